/*
 * Builds, reads and writes JSON objects and arrays held in memory. Reading goes from setJSON to a
 * Lettore, a recursive-descent reader whose one cursor moves through the text and which stores
 * what it finds through setItem, so parsed and hand-built members obey the same rules. Writing
 * goes from JSON to scriviBag and scriviValore, which call each other for nested bags and append
 * to one shared string. In an object bag the values, the names and the set of names must change
 * together; an array bag uses the values alone. Failures leave as ErroreComms exceptions, and a
 * failed read can leave the bag partly filled.
 */
#include "comms/JsonBag.h"

#include <cmath>
#include <cstdlib>
#include <new>

using namespace Qt::StringLiterals;

namespace {

const QString kSorgenteJsonBag = u"JsonBag"_s;
// Two characters long: scriviBag relies on this when it chops the last comma and line break as 3
// characters.
const QString kACapoJson = u"\r\n"_s;

// Never returns. Callers rely on that: they go on after a failed check without a return or an
// else.
[[noreturn]] void erroreJsonBag(int numero, const QString& descrizione) {
    throw ErroreComms(numero, kSorgenteJsonBag, descrizione);
}

// Null is a QVariant holding nullptr, which is not the same as an invalid QVariant: as a key the
// first means "append" in an array, while the second counts as position 0.
bool isNullo(const QVariant& v) {
    return v.metaType().id() == QMetaType::Nullptr;
}
bool isTesto(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}
// A key that is a number (or the empty value, which stands for 0) as a position.
bool comeIndice(const QVariant& v, qsizetype& indice) {
    switch (v.metaType().id()) {
        case QMetaType::UnknownType:
            indice = 0;
            return true;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            indice = qsizetype(v.toLongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2
            // and 3.5 gives 4. Amount keys below are rounded the same way, so both kinds pick the
            // same position.
            indice = qsizetype(std::nearbyint(v.toDouble()));
            return true;
        default:
            if (v.metaType() == QMetaType::fromType<Amount>()) {
                indice = qsizetype(v.value<Amount>().rounded(0, Rounding::HalfEven).units());
                return true;
            }
            // Texts, booleans, Null and JsonDecimale end here, and most callers turn this into a
            // type mismatch. The range is not checked in this function: 0 and negative positions
            // come back as they are for the caller to judge.
            return false;
    }
}

[[noreturn]] void fuoriIntervallo() {
    erroreJsonBag(9, u"Subscript out of range"_s);
}

// Characters written as \uXXXX: controls, invisible and direction marks,
// separators, variation selectors, the byte-order mark and lone surrogates.
bool daCodificare(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x034F || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || c == 0x2060 || (c >= 0xFE01 && c <= 0xFE0F) || c == 0xFEFF ||
           c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF);
}

// Appends the text with its quotes; used for member names and text values alike. The slash is
// written plain, though the reader also accepts it escaped.
void scriviTesto(QString& out, const QString& t) {
    out.reserve(out.size() + t.size() + t.size() / 2 + 2);
    out += u'"';
    for (QChar qc : t) {
        const char16_t c = qc.unicode();
        switch (c) {
            case u'"':
                out += u"\\\""_s;
                break;
            case u'\\':
                out += u"\\\\"_s;
                break;
            case 0x08:
                out += u"\\b"_s;
                break;
            case 0x0C:
                out += u"\\f"_s;
                break;
            case 0x0A:
                out += u"\\n"_s;
                break;
            case 0x0D:
                out += u"\\r"_s;
                break;
            case 0x09:
                out += u"\\t"_s;
                break;
            default:
                if (daCodificare(c))
                    out += u"\\u"_s + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
                else
                    out += qc;
        }
    }
    out += u'"';
}

// The variant type number a value of an unsupported kind is reported with.
int numeroTipo(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime:
            return 7;
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return 8204;
        case QMetaType::QByteArray:
            return 8209;
        default:
            return 13;
    }
}

// The text of a number or boolean in the invariant form, lower-cased; empty when
// the value is neither.
bool testoNumero(const QVariant& v, QString& testo) {
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            testo = v.toBool() ? u"true"_s : u"false"_s;
            return true;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Char:
            testo = v.toString();
            return true;
        case QMetaType::Float:
            // Seven significant digits are what a float carries; widening it to double and
            // printing more would show digits the value never had, such as 0.100000001490116 for
            // 0.1.
            testo = QString::number(double(v.toFloat()), 'g', 7).toLower();
            return true;
        case QMetaType::Double: {
            const double d = v.toDouble();
            // JSON has no form for infinity or NaN. Returning false here lets scriviValore report
            // the double with the member's name.
            if (!std::isfinite(d)) return false;
            // Fifteen digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3. The price is
            // that a double needing 16 or 17 digits does not come back bit for bit.
            testo = QString::number(d, 'g', 15).toLower();
            return true;
        }
        default:
            if (v.metaType() == QMetaType::fromType<Amount>()) {
                testo = v.value<Amount>().toString();
                return true;
            }
            if (v.metaType() == QMetaType::fromType<JsonDecimale>()) {
                testo = v.value<JsonDecimale>().testo.toLower();
                return true;
            }
            return false;
    }
}

// The plain decimal form of a number text ("1.50e2" -> "150"); false when the
// text is no number or needs more than 29 whole digits. Fraction digits beyond
// 28 significant ones are cut.
bool decimale(const QString& numero, QString& testo) {
    // Works on the digits as text, so nothing passes through a double. Example "-12.5e-3": the
    // sign is set aside, the digits are "125" with 2 whole ones, the exponent makes that -1, one
    // zero is put in front ("0125", 0 whole), and the result is "-0.0125".
    QString mantissa = numero;
    long long esponente = 0;
    const qsizetype e = numero.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        esponente = numero.mid(e + 1).toLongLong(&ok);
        // Limits the zeros that the padding below may add. An exponent without digits, as in "1e",
        // fails the conversion and is refused here too.
        if (!ok || std::llabs(esponente) > 1000) return false;
        mantissa = numero.left(e);
    }
    bool negativo = mantissa.startsWith(u'-');
    if (negativo) mantissa.remove(0, 1);
    const qsizetype punto = mantissa.indexOf(u'.');
    QString cifre = mantissa;
    long long interi = mantissa.size();
    if (punto >= 0) {
        cifre.remove(punto, 1);
        interi = punto;
    }
    // Reached by a lone "-" or ".", which leave no digit once sign and point are gone.
    if (cifre.isEmpty()) return false;
    for (QChar c : cifre)
        if (!c.isDigit() || c.unicode() > 127) return false;
    interi += esponente;
    // The point lies beyond the last digit, so zeros fill the gap: "5e3" has 1 digit and 4 whole
    // places and becomes "5000".
    if (interi > qsizetype(cifre.size())) cifre += QString(qsizetype(interi - cifre.size()), u'0');
    if (interi < 0) {
        cifre.prepend(QString(qsizetype(-interi), u'0'));
        interi = 0;
    }
    QString parteIntera = cifre.left(qsizetype(interi));
    QString frazione = cifre.mid(qsizetype(interi));
    while (parteIntera.size() > 1 && parteIntera.startsWith(u'0')) parteIntera.remove(0, 1);
    if (parteIntera.isEmpty()) parteIntera = u"0"_s;
    while (frazione.endsWith(u'0')) frazione.chop(1);
    if (parteIntera.size() > 29) return false;
    // A whole part of "0" takes none of the 28 places, so 0.x keeps up to 28 fraction digits,
    // while 123.x keeps 25. With 29 whole digits the difference is negative, and qMax turns it
    // into dropping the whole fraction.
    const qsizetype significative = parteIntera == u"0" ? 0 : parteIntera.size();
    if (significative + frazione.size() > 28) frazione.truncate(qMax<qsizetype>(0, 28 - significative));
    while (frazione.endsWith(u'0')) frazione.chop(1);
    testo = parteIntera + (frazione.isEmpty() ? QString() : u"."_s + frazione);
    // Zero carries no sign: "-0.00" ends as "0". This must wait until the fraction is cut, since
    // the cut can itself leave zero.
    if (testo == u"0") negativo = false;
    if (negativo) testo.prepend(u'-');
    return true;
}

}  // namespace

// --- reading -----------------------------------------------------------------------

class JsonBag::Lettore {
  public:
    // Only a reference to the text is kept, so the text must outlive the reader. setJSON uses a
    // temporary reader for one leggi call.
    explicit Lettore(const QString& testo) : t_(testo), n_(testo.size()) {}

    // Expects a cleared bag, which setJSON provides: oggetto adds to what is there and needs an
    // object bag. The outermost bag is level 1, and reading stops just after its closing bracket.
    void leggi(JsonBag& bag) {
        salta();
        const QChar c = at(pos_);
        if (c == u'{') {
            ++pos_;
            oggetto(bag, 1);
        } else if (c == u'[') {
            ++pos_;
            array(bag, 1);
        } else {
            erroreJsonBag(13, u"Expected either { or [ at character "_s + QString::number(pos_));
        }
    }

  private:
    // 1-based position; the character there, or null past the end.
    QChar at(qsizetype p) const { return p >= 1 && p <= n_ ? t_.at(p - 1) : QChar(); }
    bool fine() const { return pos_ > n_; }
    void salta() {
        while (pos_ <= n_) {
            const char16_t c = t_.at(pos_ - 1).unicode();
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') break;
            ++pos_;
        }
    }
    [[noreturn]] void atteso(const QString& cosa) const {
        erroreJsonBag(13, u"Expected "_s + cosa + u" at character "_s + QString::number(pos_));
    }

    // Entered with the cursor past the opening brace and left with it past the closing one. At the
    // end of the text at() gives a null character, which falls into the last branch and raises the
    // error, so the loop cannot run on.
    void oggetto(JsonBag& bag, int livello) {
        bool primo = true;
        while (true) {
            salta();
            const QChar c = at(pos_);
            const qsizetype qui = pos_;
            ++pos_;
            if (c == u'"') {
                const QString nome = testo();
                salta();
                if (at(pos_) != u':') atteso(u":"_s);
                ++pos_;
                // The value is read completely before setItem runs, so a failure inside it adds
                // nothing under this name. A repeated name keeps its last value and moves to the
                // end: {"a":1,"b":2,"a":3} gives b, then a = 3.
                bag.setItem(nome, valore(bag, livello));
                primo = false;
            } else if (c == u',') {
                if (primo)
                    erroreJsonBag(13,
                                  u"Found \",\" before first item at character "_s + QString::number(qui));
            } else if (c == u'}') {
                return;
            } else {
                // The cursor has already moved on; it is put back so that the message names the
                // unexpected character itself.
                pos_ = qui;
                atteso(u", or }"_s);
            }
        }
    }

    void array(JsonBag& bag, int livello) {
        // Clear must come first: it resets the kind to object, and setIsArray refuses a bag that
        // still has items.
        bag.Clear();
        bag.setIsArray(true);
        while (true) {
            salta();
            const QChar c = at(pos_);
            if (c == u',') {
                ++pos_;
            } else if (c == u']') {
                ++pos_;
                return;
            } else {
                // The Null key appends. At the end of the text valore finds no value and raises
                // the error, which also ends this loop.
                bag.setItem(Null(), valore(bag, livello));
            }
        }
    }

    // The first character decides the kind of value. The cursor ends just after the value; the bag
    // passed in only supplies DecimalMode and is not changed here.
    QVariant valore(const JsonBag& padre, int livello) {
        salta();
        const QChar c = at(pos_);
        if (c == u'"') {
            ++pos_;
            return testo();
        }
        if (c == u'{' || c == u'[') {
            // Each level costs recursive calls, so this limit also bounds stack use. With the
            // outer bag at level 1, 400 levels are read and the opening bracket of a 401st is
            // refused.
            if (livello >= kProfonditaMassima)
                erroreJsonBag(13, u"Nesting deeper than "_s + QString::number(kProfonditaMassima) +
                                      u" levels at character "_s + QString::number(pos_));
            Rif figlio = Nuovo();
            // Without this, numbers in nested bags would be read as doubles although the outer bag
            // asks for decimals.
            figlio->setDecimalMode(padre.DecimalMode());
            ++pos_;
            // The nested bag is stored once complete; a failure inside it leaves the
            // parent with what was read before.
            if (c == u'{')
                oggetto(*figlio, livello + 1);
            else
                array(*figlio, livello + 1);
            return Valore(figlio);
        }
        // A number starts with a digit or a minus; ".5" and "+1" end as a bad value.
        if (c == u'-' || (c >= u'0' && c <= u'9')) return numero(padre.DecimalMode());
        // The words are compared without regard to case, so "NULL" and "True" are read as well.
        const QString quattro = t_.mid(pos_ - 1, 4).toLower();
        if (quattro == u"null") {
            pos_ += 4;
            return Null();
        }
        if (quattro == u"true") {
            pos_ += 4;
            return true;
        }
        if (t_.mid(pos_ - 1, 5).toLower() == u"false") {
            pos_ += 5;
            return false;
        }
        erroreJsonBag(13, u"Bad value at character "_s + QString::number(pos_));
    }

    // Entered just after the opening quote; returns the unescaped text with the cursor just after
    // the closing one.
    QString testo() {
        QString out;
        while (true) {
            if (fine()) erroreJsonBag(13, u"Expected \" at character "_s + QString::number(n_ + 1));
            const char16_t c = t_.at(pos_ - 1).unicode();
            if (c == u'"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) erroreJsonBag(13, u"Invalid string character at "_s + QString::number(pos_));
            if (c != u'\\') {
                // A run of plain characters is copied at once.
                qsizetype fino = pos_;
                // Positions are 1-based but t_.at is 0-based, so t_.at(fino) is the character
                // after the run. For "abc" with its quotes, the cursor is 2 at the a, fino stops
                // at 4 on the c, three characters are copied and the cursor becomes 5, the closing
                // quote.
                while (fino < n_) {
                    const char16_t d = t_.at(fino).unicode();
                    if (d == u'"' || d == u'\\' || d < 0x20) break;
                    ++fino;
                }
                out += QStringView(t_).mid(pos_ - 1, fino - pos_ + 1);
                pos_ = fino + 1;
                continue;
            }
            ++pos_;
            if (fine())
                erroreJsonBag(13, u"Bad string character escape at character "_s + QString::number(pos_));
            const char16_t e = QChar(t_.at(pos_ - 1)).toLower().unicode();
            switch (e) {
                case u'"':
                case u'\\':
                case u'/':
                    out += QChar(e);
                    break;
                case u'b':
                    out += QChar(0x08);
                    break;
                case u'f':
                    out += QChar(0x0C);
                    break;
                case u'n':
                    out += QChar(0x0A);
                    break;
                case u'r':
                    out += QChar(0x0D);
                    break;
                case u't':
                    out += QChar(0x09);
                    break;
                case u'u': {
                    bool ok = false;
                    // The cursor is the 1-based position of the "u", which as a 0-based index is
                    // the first hex digit. Adding 4 later puts it on the last digit, and the
                    // shared step after the switch moves past it.
                    const QString hex = t_.mid(pos_, 4);
                    const uint codice = hex.size() == 4 ? hex.toUInt(&ok, 16) : 0;
                    bool cifre = ok;
                    // toUInt by itself can take more than bare digits, such as a leading sign, so
                    // each character is checked too.
                    for (QChar h : hex) cifre = cifre && QStringLiteral("0123456789abcdefABCDEF").contains(h);
                    if (!cifre)
                        erroreJsonBag(13,
                                      u"Bad string character escape at character "_s + QString::number(pos_));
                    out += QChar(char16_t(codice));
                    pos_ += 4;
                    break;
                }
                default:
                    erroreJsonBag(13, u"Bad string character escape at character "_s + QString::number(pos_));
            }
            ++pos_;
        }
    }

    // Collects the characters that can belong to a number, then lets the conversion judge the
    // whole token: "1e5-3" passes the scan and fails there. Running into the end of the text is an
    // error, because a number always stands inside an object or array that has yet to be closed.
    QVariant numero(bool decimali) {
        const qsizetype inizio = pos_;
        bool punto = false, esponente = false, segno = false;
        while (true) {
            if (fine()) erroreJsonBag(13, u"Ran off end of string while parsing a number"_s);
            const QChar c = at(pos_);
            if (!esponente) {
                if (c == u'.') {
                    if (punto)
                        erroreJsonBag(13, u"Second decimal point at character "_s + QString::number(pos_));
                    if (pos_ == inizio + 1 && at(inizio) == u'-')
                        erroreJsonBag(13, u"Digit expected at character "_s + QString::number(pos_));
                    punto = true;
                } else if (c == u'e' || c == u'E') {
                    esponente = true;
                } else if (!(c.isDigit() && c.unicode() < 128) && !(pos_ == inizio && c == u'-')) {
                    break;
                }
            } else if (c == u'+' || c == u'-') {
                if (segno) erroreJsonBag(13, u"Second exponent sign at character "_s + QString::number(pos_));
                segno = true;
            } else if (!(c.isDigit() && c.unicode() < 128)) {
                break;
            }
            ++pos_;
        }
        const QString testo = t_.mid(inizio - 1, pos_ - inizio);
        auto guasto = [&]() -> QVariant {
            erroreJsonBag(6, u"Number overflow or parse error at character "_s + QString::number(inizio));
        };
        if (decimali) {
            QString d;
            // Keeps the digits as written, where a double could only come near a value like 0.1.
            // Numbers with more than 29 whole digits, such as 1e40, are refused with the overflow
            // error.
            if (!decimale(testo, d)) return guasto();
            return QVariant::fromValue(JsonDecimale{d});
        }
        const QByteArray latino = testo.toLatin1();
        char* fineNumero = nullptr;
        const double v = std::strtod(latino.constData(), &fineNumero);
        // The whole token must be used up, and a value too large for a double, such as 1e999,
        // becomes infinity and is refused.
        if (fineNumero != latino.constData() + latino.size() || !std::isfinite(v) || latino == "-")
            return guasto();
        return v;
    }

    const QString& t_;
    const qsizetype n_;
    qsizetype pos_ = 1;
};

// --- the bag --------------------------------------------------------------------------

JsonBag::Rif JsonBag::BagDi(const QVariant& valore) {
    if (valore.metaType() != QMetaType::fromType<Rif>()) return nullptr;
    return valore.value<Rif>();
}

void JsonBag::setIsArray(bool v) {
    // Raised even when the setting would not change, so it must be chosen before the first item.
    // Items stored under one kind would have names, or lack them, against the rules of the other.
    if (!valori_.isEmpty()) erroreJsonBag(5, u"Cannot change IsArray setting after items have been added"_s);
    array_ = v;
    nomi_.clear();
    presenti_.clear();
}

qsizetype JsonBag::posizioneNome(const QString& nome) const {
    // The set answers for new names without walking the list, which keeps adding many members to
    // an object from slowing down with each one. It only works while the set and the list hold the
    // same names.
    if (!presenti_.contains(nome)) return -1;
    return nomi_.indexOf(nome);
}

// An object can be read by name or by 1-based position, an array by position only. A name that is
// not there raises error 5 instead of giving an empty value, so callers unsure of it should ask
// Exists first.
QVariant JsonBag::Item(const QVariant& chiave) const {
    if (isNullo(chiave)) erroreJsonBag(94, u"Key must be String or an index)"_s);
    if (isTesto(chiave)) {
        if (array_) erroreJsonBag(5, u"Array values can only be acessed by index"_s);
        const qsizetype p = posizioneNome(chiave.toString());
        if (p < 0) erroreJsonBag(5, u"Invalid procedure call or argument"_s);
        return valori_.at(p);
    }
    qsizetype i = 0;
    if (!comeIndice(chiave, i)) erroreJsonBag(13, u"Type mismatch"_s);
    if (i < 1 || i > valori_.size()) fuoriIntervallo();
    return valori_.at(i - 1);
}

// An array takes a position or Null, an object only a name. Replacing an array item keeps its
// place, whereas replacing an object member moves it to the end.
void JsonBag::setItem(const QVariant& chiave, const QVariant& valore) {
    if (array_) {
        if (isTesto(chiave))
            erroreJsonBag(5, u"Array values can only be changed by index or added via Null"_s);
        qsizetype i = 0;
        if (isNullo(chiave)) {
            valori_.append(valore);
            return;
        }
        if (!comeIndice(chiave, i)) erroreJsonBag(13, u"Type mismatch"_s);
        // Any position past the end appends at the next free place and leaves no gap: in an array
        // of 2, key 7 makes item 3.
        if (i > valori_.size())
            valori_.append(valore);
        else if (i >= 1)
            valori_[i - 1] = valore;
        else
            fuoriIntervallo();
        return;
    }
    if (!isTesto(chiave))
        erroreJsonBag(5, u"Object values can only be changed or added by key not by index"_s);
    const QString nome = chiave.toString();
    const qsizetype p = posizioneNome(nome);
    if (p >= 0) {
        // An existing name moves to the end with its new value.
        nomi_.removeAt(p);
        valori_.removeAt(p);
    }
    // Name and value go in at the same index; Item, Remove and scriviBag all rely on the two lists
    // running in step.
    nomi_.append(nome);
    valori_.append(valore);
    presenti_.insert(nome);
}

QString JsonBag::Name(const QVariant& indice) const {
    if (array_) erroreJsonBag(5, u"Array items do not have names"_s);
    qsizetype i = 0;
    if (!comeIndice(indice, i)) erroreJsonBag(13, u"Type mismatch"_s);
    if (i < 1 || i > nomi_.size()) fuoriIntervallo();
    return nomi_.at(i - 1);
}

JsonBag::Rif JsonBag::AddNewArray(const QVariant& chiave) {
    // The kind is set while the new bag is still empty, as setIsArray demands. The caller fills
    // the returned bag after it has been stored, which works because parent and caller share it.
    // The default Null key suits an array parent only; an object parent raises error 5.
    Rif b = Nuovo();
    b->setIsArray(true);
    setItem(chiave, Valore(b));
    return b;
}

JsonBag::Rif JsonBag::AddNewObject(const QVariant& chiave) {
    Rif b = Nuovo();
    setItem(chiave, Valore(b));
    return b;
}

// Makes the bag an empty object again, even if it was an array. DecimalMode and Whitespace are
// kept, so both can be set before setJSON.
void JsonBag::Clear() {
    valori_.clear();
    nomi_.clear();
    presenti_.clear();
    array_ = false;
}

bool JsonBag::Exists(const QVariant& chiave) const {
    // False for an array whatever the key, even a valid position; use Count there. Unlike Item,
    // this method answers false for an unsupported key instead of raising an error.
    if (array_) return false;
    if (isTesto(chiave)) return presenti_.contains(chiave.toString());
    qsizetype i = 0;
    if (!comeIndice(chiave, i)) return false;
    return i >= 1 && i <= nomi_.size();
}

QStringList JsonBag::NewEnum() const {
    if (array_) erroreJsonBag(5, u"Arrays must be iterated using index values"_s);
    return nomi_;
}

// A name that is not there, or a position past the end, is ignored; a position below 1 raises
// error 9.
void JsonBag::Remove(const QVariant& chiave) {
    if (isTesto(chiave)) {
        if (array_) erroreJsonBag(5, u"Must remove by index for arrays"_s);
        const qsizetype p = posizioneNome(chiave.toString());
        if (p < 0) return;
        // The set entry goes first, because the name is read from the list position that the next
        // line removes.
        presenti_.remove(nomi_.at(p));
        nomi_.removeAt(p);
        valori_.removeAt(p);
        return;
    }
    qsizetype i = 0;
    if (!comeIndice(chiave, i)) erroreJsonBag(13, u"Type mismatch"_s);
    if (i > valori_.size()) return;
    if (i < 1) fuoriIntervallo();
    valori_.removeAt(i - 1);
    if (!array_) {
        presenti_.remove(nomi_.at(i - 1));
        nomi_.removeAt(i - 1);
    }
}

// --- writing ------------------------------------------------------------------------------

void JsonBag::scriviValore(QString& out, const QString& nome, bool conNome, const QVariant& v, int livello,
                           bool spazi) const {
    // Each line is indented once: before the name for an object member, before the value for an
    // array item, which is what rientroValore decides.
    const QString rientro = spazi ? QString(qsizetype(livello) * 4, u' ') : QString();
    if (conNome) {
        out += rientro;
        scriviTesto(out, nome);
        out += u':';
    }
    auto rientroValore = [&] {
        if (!conNome) out += rientro;
    };
    // The empty value and Null are both written as null, so an empty value comes back as Null when
    // the text is read again.
    if (!v.isValid() || isNullo(v)) {
        rientroValore();
        out += u"null"_s;
        return;
    }
    if (v.metaType() == QMetaType::fromType<Rif>()) {
        const Rif b = v.value<Rif>();
        if (!b) erroreJsonBag(91, u"Object variable or With block variable not set"_s);
        rientroValore();
        b->scriviBag(out, livello, spazi);
        return;
    }
    if (isTesto(v)) {
        rientroValore();
        scriviTesto(out, v.toString());
        return;
    }
    QString numero;
    if (testoNumero(v, numero)) {
        rientroValore();
        out += numero;
        return;
    }
    // A finite double has already been written above, so one that arrives here is infinite or NaN.
    if (v.metaType().id() == QMetaType::Double)
        erroreJsonBag(51, nome + u", value "_s + v.toString() + u" failed to serialize"_s);
    erroreJsonBag(51, nome + u", unknown/unsupported type = "_s + QString::number(numeroTipo(v)));
}

// The opening bracket is not indented here, since scriviValore has already placed it after the
// name or the indent. An empty bag is closed at once and stays [] or {} even with Whitespace.
void JsonBag::scriviBag(QString& out, int livello, bool spazi) const {
    out += array_ ? u'[' : u'{';
    if (valori_.isEmpty()) {
        out += array_ ? u']' : u'}';
        return;
    }
    if (spazi) out += kACapoJson;
    for (qsizetype i = 0; i < valori_.size(); ++i) {
        if (array_)
            scriviValore(out, QString(), false, valori_.at(i), livello + 1, spazi);
        else
            scriviValore(out, nomi_.at(i), true, valori_.at(i), livello + 1, spazi);
        out += u',';
        if (spazi) out += kACapoJson;
    }
    // Every item was followed by a comma, and with Whitespace by a line break too; the last of
    // these is taken off. The early return for an empty bag ensures there is one to remove. With
    // Whitespace, one member a = 1 gives a brace, a line with four blanks and "a":1, then the
    // closing brace on its own line.
    out.chop(spazi ? 3 : 1);
    if (spazi) out += kACapoJson + QString(qsizetype(livello) * 4, u' ');
    out += array_ ? u']' : u'}';
}

QString JsonBag::JSON() const {
    QString out;
    try {
        out.reserve(512);
        // The Whitespace of this bag is handed down, so nested bags are laid out by it and not by
        // their own setting.
        scriviBag(out, 0, Whitespace);
    } catch (const std::bad_alloc&) {
        erroreJsonBag(7, u"Out of memory"_s);
    }
    return out;
}

// The old content goes before anything is checked, so text that is too long leaves an empty bag,
// and a syntax error leaves the members read before it: {"a":1,"b":x} keeps a.
void JsonBag::setJSON(const QString& testo) {
    Clear();
    if (testo.size() > kLunghezzaMassima)
        erroreJsonBag(13, u"Text longer than "_s + QString::number(kLunghezzaMassima) +
                              u" characters at character "_s + QString::number(kLunghezzaMassima + 1));
    try {
        Lettore(testo).leggi(*this);
    } catch (const std::bad_alloc&) {
        erroreJsonBag(7, u"Out of memory"_s);
    }
}
