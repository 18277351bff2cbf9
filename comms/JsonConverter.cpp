/*
 * Reads JSON text into a tree of QVariant values, writes such a tree back, and converts dates
 * between local time, UTC and ISO 8601. For reading, LeggiTestoJson drops line breaks and tabs and
 * hands the text to Lettore, whose methods share one position and call each other down the
 * nesting. For writing, both ScriviTestoJson variants run the same recursive scrivi over an Uscita
 * buffer, whose type decides between UTF-16 and Windows-1252. Dates met by scrivi pass through
 * ConvertToIso and so leave as UTC. The date routines wrap an inner error in an ErroreComms with
 * their own number.
 */
#include "comms/JsonConverter.h"

#include "common/values/Amount.h"
#include "common/values/Cp1252.h"
#include "comms/JsonBag.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {
// Up to 16 members the names are scanned one by one and indice_ stays empty; from the 17th on,
// indice_ holds every name with its position. posizione, setItem and Remove all rely on this
// threshold and have to agree on it.
constexpr qsizetype kMembriSenzaIndice = 16;
}

// Gives the 0-based position, or -1. Above the threshold the answer comes from indice_ alone, so
// an index out of step with chiavi_ would give wrong positions without any error.
qsizetype JsonDizionario::posizione(const QString& chiave) const {
    if (chiavi_.size() > kMembriSenzaIndice) return indice_.value(chiave, -1);
    return chiavi_.indexOf(chiave);
}

// chiavi_ and valori_ are parallel lists and must keep the same length. Replacing a value moves
// nothing, so that path leaves indice_ as it is.
void JsonDizionario::setItem(const QString& chiave, const QVariant& valore) {
    const qsizetype p = posizione(chiave);
    if (p >= 0) {
        valori_[p] = valore;
        return;
    }
    chiavi_.append(chiave);
    valori_.append(valore);
    if (chiavi_.size() > kMembriSenzaIndice) {
        // An empty index here means that the 17th member has just been added, so all 17 are
        // entered; later calls enter just the new last one.
        if (indice_.isEmpty())
            for (qsizetype i = 0; i < chiavi_.size(); ++i) indice_.insert(chiavi_.at(i), i);
        else
            indice_.insert(chiave, chiavi_.size() - 1);
    }
}

void JsonDizionario::Remove(const QString& chiave) {
    const qsizetype p = posizione(chiave);
    if (p < 0) return;
    chiavi_.removeAt(p);
    valori_.removeAt(p);
    // A removal shifts the later members down by one, which makes the stored positions stale, so
    // the index is built again. Going from 17 to 16 members leaves it empty, and that is what
    // makes setItem refill it when the object grows again.
    indice_.clear();
    if (chiavi_.size() > kMembriSenzaIndice)
        for (qsizetype i = 0; i < chiavi_.size(); ++i) indice_.insert(chiavi_.at(i), i);
}

QVariant JsonLista::Item(int posizione) const {
    // Item(1) is voci_[0]. Position 0 raises, and so does every position of an empty list.
    if (posizione < 1 || posizione > voci_.size())
        throw ErroreComms(9, u"JSONConverter"_s, u"Subscript out of range"_s);
    return voci_.at(posizione - 1);
}

namespace JsonConverter {

namespace {

const QString kCrLf = u"\r\n"_s;
// Each level of nesting adds two calls to the stack, valore plus oggetto or array, so this cap
// bounds the stack that reading can use.
constexpr int kProfonditaMassima = 400;
constexpr qsizetype kLunghezzaMassima = qsizetype(256) * 1024 * 1024;

// Recursive-descent reader over one text. pos_ is 1-based, the index into t_ being pos_ - 1, and
// each reading method leaves it just past what it has consumed.
class Lettore {
  public:
    explicit Lettore(QString testo) : t_(std::move(testo)), n_(t_.size()) {}

    QVariant leggi() {
        salta();
        const QChar c = at(pos_);
        if (c == u'{') return oggetto(1);
        if (c == u'[') return array(1);
        errore(u"Expecting '{' or '['"_s);
    }

    // The four-line description of a failure at the current position.
    [[noreturn]] void errore(const QString& messaggio) const {
        // The excerpt runs from ten characters before the position to ten after it, cut at the
        // ends of the text. With pos_ 15 in a text of 40, it covers 5 to 25 and the caret follows
        // 10 blanks, under the eleventh character shown, which is number 15.
        const qsizetype inizio = pos_ > 10 ? pos_ - 10 : 1;
        const qsizetype fine = pos_ + 10 < n_ ? pos_ + 10 : n_;
        const QString estratto = fine >= inizio ? t_.mid(inizio - 1, fine - inizio + 1) : QString();
        throw ErroreComms(10001, u"JSONConverter"_s,
                          u"Error parsing JSON:"_s + kCrLf + estratto + kCrLf +
                              QString(qMax<qsizetype>(0, pos_ - inizio), u' ') + u'^' + kCrLf + messaggio);
    }

  private:
    // Outside the text this gives the null character, which matches none of the marks the callers
    // look for, so they need no end test of their own.
    QChar at(qsizetype p) const { return p >= 1 && p <= n_ ? t_.at(p - 1) : QChar(); }
    // Blanks are enough here because LeggiTestoJson has already taken out line breaks and tabs.
    void salta() {
        while (pos_ <= n_ && t_.at(pos_ - 1) == u' ') ++pos_;
    }
    // The root counts as level 1, so 400 open brackets pass and the 401st is refused. The check
    // runs before the bracket is consumed, so the caret falls on it.
    void profondita(int livello) const {
        if (livello > kProfonditaMassima)
            errore(u"Nesting deeper than "_s + QString::number(kProfonditaMassima) + u" levels"_s);
    }

    QVariant oggetto(int livello) {
        profondita(livello);
        auto d = std::make_shared<JsonDizionario>();
        if (at(pos_) != u'{') errore(u"Expecting '{'"_s);
        ++pos_;
        // Each turn reads one member or returns at '}'. When the text runs out, at gives a
        // character that is neither a brace nor a quote, so the loop ends in an error instead of
        // running on.
        while (true) {
            salta();
            if (at(pos_) == u'}') {
                ++pos_;
                return Valore(d);
            }
            if (at(pos_) == u',') {
                ++pos_;
                salta();
            }
            const QChar q = at(pos_);
            if (q != u'"' && q != u'\'') errore(u"Expecting '\"' or '''"_s);
            const QString nome = stringa();
            salta();
            if (at(pos_) != u':') errore(u"Expecting ':'"_s);
            ++pos_;
            d->setItem(nome, valore(livello));
        }
    }

    QVariant array(int livello) {
        profondita(livello);
        auto l = std::make_shared<JsonLista>();
        if (at(pos_) != u'[') errore(u"Expecting '['"_s);
        ++pos_;
        while (true) {
            salta();
            if (at(pos_) == u']') {
                ++pos_;
                return Valore(l);
            }
            // Once a comma is consumed a value must follow: "[1,]" fails at the ']' with the
            // message of valore.
            if (at(pos_) == u',') {
                ++pos_;
                salta();
            }
            l->Add(valore(livello));
        }
    }

    QVariant valore(int livello) {
        salta();
        const QChar c = at(pos_);
        // The level grows for containers alone, so a flat array of any length stays at its own
        // level.
        if (c == u'{') return oggetto(livello + 1);
        if (c == u'[') return array(livello + 1);
        if (c == u'"' || c == u'\'') return stringa();
        if (QStringView(t_).mid(pos_ - 1, 4) == u"true") {
            pos_ += 4;
            return true;
        }
        if (QStringView(t_).mid(pos_ - 1, 5) == u"false") {
            pos_ += 5;
            return false;
        }
        if (QStringView(t_).mid(pos_ - 1, 4) == u"null") {
            pos_ += 4;
            return Null();
        }
        if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')) return numero();
        errore(u"Expecting 'STRING', 'NUMBER', null, true, false, '{', or '['"_s);
    }

    // Starts on the opening quote, and just the same kind of quote closes the text: 'a"b' reads as
    // a"b. If the text ends first, pos_ is left past the end, so the caller's next step raises the
    // error.
    QString stringa() {
        const QChar quota = at(pos_);
        ++pos_;
        QString out;
        while (pos_ <= n_) {
            const QChar c = t_.at(pos_ - 1);
            if (c == quota) {
                ++pos_;
                return out;
            }
            if (c != u'\\') {
                // A run of plain characters is copied at once.
                qsizetype fino = pos_;
                // fino is a 0-based index while pos_ is 1-based, so starting at pos_ means
                // starting one character further on. For "abc" with pos_ 2 on the a, fino goes
                // from 2 to 4, the closing quote; three characters are copied from index 1 and
                // pos_ becomes 5, the quote itself.
                while (fino < n_) {
                    const QChar d = t_.at(fino);
                    if (d == quota || d == u'\\') break;
                    ++fino;
                }
                out += QStringView(t_).mid(pos_ - 1, fino - pos_ + 1);
                pos_ = fino + 1;
                continue;
            }
            ++pos_;
            const QChar e = at(pos_);
            switch (e.unicode()) {
                case u'b':
                    out += QChar(0x08);
                    ++pos_;
                    break;
                case u'f':
                    out += QChar(0x0C);
                    ++pos_;
                    break;
                case u'n':
                    // The escape becomes two characters, CR and LF, so "a\nb" reads as a text of
                    // four characters.
                    out += kCrLf;
                    ++pos_;
                    break;
                case u'r':
                    out += QChar(0x0D);
                    ++pos_;
                    break;
                case u't':
                    out += QChar(0x09);
                    ++pos_;
                    break;
                case u'u': {
                    ++pos_;
                    // The leading hexadecimal digits of the next four characters.
                    uint codice = 0;
                    for (QChar h : QStringView(t_).mid(pos_ - 1, 4)) {
                        const int d = QStringLiteral("0123456789abcdef").indexOf(h.toLower());
                        if (d < 0) break;
                        codice = codice * 16 + uint(d);
                    }
                    out += QChar(char16_t(codice));
                    pos_ += 4;
                    break;
                }
                default:
                    // \" \\ \/ \' and any other character: the character itself.
                    if (!e.isNull()) out += e;
                    ++pos_;
            }
        }
        // The text ended before the closing quote.
        return QString();
    }

    QVariant numero() {
        const qsizetype inizio = pos_;
        while (pos_ <= n_) {
            const char16_t c = t_.at(pos_ - 1).unicode();
            if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E'))
                break;
            ++pos_;
        }
        const QString testo = t_.mid(inizio - 1, pos_ - inizio);
        // A double keeps 15 significant digits, so longer numbers stay texts to lose none. The
        // length counts the sign and the exponent too: "123456789012345" becomes a double,
        // "1234567890123456" stays a text.
        if ((testo.contains(u'.') && testo.size() > 16) || (!testo.contains(u'.') && testo.size() > 15))
            return testo;
        // The leading numeric part: sign, digits, point, digits, exponent.
        const QByteArray b = testo.toLatin1();
        qsizetype i = 0;
        if (i < b.size() && (b[i] == '+' || b[i] == '-')) ++i;
        while (i < b.size() && std::isdigit(uchar(b[i]))) ++i;
        if (i < b.size() && b[i] == '.') {
            ++i;
            while (i < b.size() && std::isdigit(uchar(b[i]))) ++i;
        }
        if (i < b.size() && (b[i] == 'e' || b[i] == 'E')) {
            // The exponent is taken only if a digit follows the letter and its optional sign. For
            // "2e+", j stops at 3 without finding one, i stays at 1 and the value is 2.
            qsizetype j = i + 1;
            if (j < b.size() && (b[j] == '+' || b[j] == '-')) ++j;
            if (j < b.size() && std::isdigit(uchar(b[j]))) {
                while (j < b.size() && std::isdigit(uchar(b[j]))) ++j;
                i = j;
            }
        }
        const QByteArray parte = b.left(i);
        const double v = std::strtod(parte.constData(), nullptr);
        if (!std::isfinite(v)) {
            // Back to the first character of the number, so that the caret points at its start and
            // not past its end, as for "1e999".
            pos_ = inizio;
            errore(u"Number overflow"_s);
        }
        return v;
    }

    // Has to stay declared before n_: members are initialised in the order of declaration, and n_
    // takes its value from the text already moved in here.
    const QString t_;
    const qsizetype n_;
    qsizetype pos_ = 1;
};

// Texts that pass this test are written without quotes, so a long whole number that numero kept as
// text, such as "1234567890123456", goes back out digit for digit. Shorter digit texts, such as
// "123", are quoted.
bool numeroLungo(const QString& t) {
    if (t.size() < 16 || t.size() > 100) return false;
    for (QChar c : t)
        if (!u"0123456789.Ee"_s.contains(c)) return false;
    return true;
}

// The text being written: characters put straight into a buffer that grows by
// doubling, with no per-piece bookkeeping (a member that writes nothing is
// taken back by cutting the length). Into a QString as they are, or into bytes
// of Windows-1252 (a character with no place there becomes '?').
template <class Testo>
class Uscita {
    using Unita = std::conditional_t<std::is_same_v<Testo, QString>, char16_t, char>;

  public:
    // The floor of 256 units serves callers that give no expected length. This call also sets p_,
    // which the writing methods use directly.
    explicit Uscita(qsizetype capacita) { cresci(qMax<qsizetype>(capacita, 256)); }
    void operator+=(char16_t c) {
        spazio(1);
        p_[n_++] = unita(c);
    }
    void operator+=(QChar c) { *this += c.unicode(); }
    void operator+=(QStringView v) { append(v); }
    void append(QStringView v) {
        if (v.isEmpty()) return;  // an empty view may hold no buffer at all
        spazio(v.size());
        const char16_t* d = v.utf16();
        if constexpr (std::is_same_v<Unita, char16_t>) {
            std::memcpy(p_ + n_, d, size_t(v.size()) * sizeof(char16_t));
        } else {
            for (qsizetype i = 0; i < v.size(); ++i) p_[n_ + i] = unita(d[i]);
        }
        n_ += v.size();
    }
    // Latin-1 text of the program's own (marks and escapes).
    void ascii(const char* t) {
        const qsizetype k = qsizetype(std::strlen(t));
        spazio(k);
        for (qsizetype i = 0; i < k; ++i) p_[n_ + i] = Unita(uchar(t[i]));
        n_ += k;
    }
    void ripeti(char16_t c, qsizetype k) {
        if (k <= 0) return;
        spazio(k);
        std::fill_n(p_ + n_, k, unita(c));
        n_ += k;
    }
    qsizetype size() const { return n_; }
    // Just the length goes back; the buffer keeps its size and the next write covers the dropped
    // characters.
    void truncate(qsizetype k) { n_ = qMin(n_, k); }
    // Callable only on an object being given up, since it hands the buffer away. s_ is as long as
    // the reserved space, so without the cut its unused tail would become part of the text.
    Testo testo() && {
        s_.truncate(n_);
        return std::move(s_);
    }

  private:
    static Unita unita(char16_t c) {
        if constexpr (std::is_same_v<Unita, char16_t>) {
            return c;
        } else {
            if (c < 0x80) return char(c);
            // scriviTesto has already turned its texts into ASCII, so this lookup matters for
            // values written as they are and for the indentation character.
            const int b = Cp1252::code(QChar(c));
            return b < 0 ? '?' : char(b);
        }
    }
    void spazio(qsizetype k) {
        // With 250 units used of 256, writing 10 more grows the buffer to 512, the double; writing
        // 600 more grows it to the 850 needed. Whatever writes through p_ has to call this first.
        if (n_ + k > s_.size()) cresci(qMax(n_ + k, s_.size() * 2));
    }
    void cresci(qsizetype k) {
        s_.resize(k);
        // A resize can move the buffer, so the pointer is taken again each time; the old one could
        // point to freed memory.
        p_ = reinterpret_cast<Unita*>(s_.data());
    }
    Testo s_;
    Unita* p_ = nullptr;
    qsizetype n_ = 0;
};

// The indentation asked for, read once: none, or a character repeated per level.
struct Rientro {
    // An invalid value means one line. An empty text still asks for line breaks but indents
    // nothing, and a negative number counts as 0. The number 2 gives two blanks per level, a text
    // of two tabs gives one tab per level.
    explicit Rientro(const QVariant& r) : aCapo(r.isValid()) {
        if (!aCapo) return;
        if (r.metaType().id() == QMetaType::QString) {
            const QString t = r.toString();
            if (!t.isEmpty()) {
                carattere = t.at(0).unicode();
                perLivello = 1;
            }
        } else {
            perLivello = qMax(0, r.toInt());
        }
    }
    bool aCapo;
    char16_t carattere = u' ';
    int perLivello = 0;
};

template <class U>
void scriviTesto(U& out, QStringView t) {
    out += u'"';
    const char16_t* p = t.utf16();
    const qsizetype n = t.size();
    qsizetype inizio = 0;  // the run of characters written as they are
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Whatever is not printable ASCII gets escaped, so both kinds of output carry the same
        // characters. For a"b the run a is written at i = 1, then the escaped quote; inizio
        // becomes 2 and the b goes out after the loop.
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') continue;
        out.append(QStringView(p + inizio, i - inizio));
        inizio = i + 1;
        switch (c) {
            case 0x08:
                out.ascii("\\b");
                break;
            case 0x09:
                out.ascii("\\t");
                break;
            case 0x0A:
                out.ascii("\\n");
                break;
            case 0x0C:
                out.ascii("\\f");
                break;
            case 0x0D:
                out.ascii("\\r");
                break;
            case u'"':
                out.ascii("\\\"");
                break;
            case u'\\':
                out.ascii("\\\\");
                break;
            default:
                out += u"\\u"_s + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    out.append(QStringView(p + inizio, n - inizio));
    out += u'"';
}

// A line break and the indentation of the level.
template <class U>
void nuovaRiga(U& out, const Rientro& rientro, int livello) {
    out.ascii("\r\n");
    // The product is made in qsizetype, so a wide indentation at a deep level does not overflow an
    // int.
    if (livello > 0) out.ripeti(rientro.carattere, qsizetype(livello) * rientro.perLivello);
}

// True for the values whose empty text means "undefined": the empty value and
// empty references.
bool indefinito(const QVariant& v) {
    if (!v.isValid()) return true;
    if (v.metaType() == QMetaType::fromType<JsonDizionario::Rif>())
        return !*static_cast<const JsonDizionario::Rif*>(v.constData());
    if (v.metaType() == QMetaType::fromType<JsonLista::Rif>())
        return !*static_cast<const JsonLista::Rif*>(v.constData());
    return false;
}

template <class U>
void scrivi(U& out, const QVariant& v, const Rientro& rientro, int livello);

template <class U>
void scriviVoci(U& out, const QList<QVariant>& voci, const Rientro& rientro, int livello) {
    const bool aCapo = rientro.aCapo;
    out += u'[';
    bool primo = true;
    for (const QVariant& voce : voci) {
        if (!primo) out += u',';
        primo = false;
        if (aCapo) nuovaRiga(out, rientro, livello + 1);
        const qsizetype prima = out.size();
        scrivi(out, voce, rientro, livello + 1);
        // An undefined item becomes null because dropping it would shift the positions of the
        // items after it.
        if (out.size() == prima && indefinito(voce)) out.ascii("null");
    }
    if (aCapo) nuovaRiga(out, rientro, livello);
    out += u']';
}

// Writes nothing at all for an undefined value and leaves its meaning to the caller: scriviVoci
// puts null, the dictionary branch drops the member, and at the root the whole result is empty.
template <class U>
void scrivi(U& out, const QVariant& v, const Rientro& rientro, int livello) {
    const bool aCapo = rientro.aCapo;
    if (!v.isValid()) return;
    const QMetaType tipo = v.metaType();
    // The built-in types have ids fixed at compile time and can be case labels; Amount,
    // JsonDecimale and the two references get theirs at run time and are compared after the
    // switch. Each cast of constData holds only because the type was matched just before.
    switch (tipo.id()) {
        case QMetaType::Nullptr:
            out.ascii("null");
            return;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            out += u'"';
            // A plain date stands for local midnight, so in a zone one hour ahead of UTC it is
            // written as 23:00 of the day before. An invalid date raises 10014 and ends the
            // writing.
            out += ConvertToIso(tipo.id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime());
            out += u'"';
            return;
        case QMetaType::Bool:
            out.ascii(v.toBool() ? "true" : "false");
            return;
        case QMetaType::QString: {
            const QString& t = *static_cast<const QString*>(v.constData());
            if (numeroLungo(t))
                out += t;
            else
                scriviTesto(out, t);
            return;
        }
        case QMetaType::Double:
            // Fifteen digits match what numero accepts as a double. The upper-casing is for the
            // exponent: 1e20 comes out as 1E+20.
            out += QString::number(v.toDouble(), 'g', 15).toUpper();
            return;
        case QMetaType::Float:
            // At 15 digits a float of 0.1 would show as 0.100000001490116; seven digits give 0.1.
            out += QString::number(double(v.toFloat()), 'g', 7).toUpper();
            return;
        case QMetaType::QVariantList:
            scriviVoci(out, *static_cast<const QVariantList*>(v.constData()), rientro, livello);
            return;
        default:
            break;
    }
    if (tipo == QMetaType::fromType<Amount>()) {
        out += v.value<Amount>().toString();
        return;
    }
    if (tipo == QMetaType::fromType<JsonDecimale>()) {
        out += static_cast<const JsonDecimale*>(v.constData())->testo;
        return;
    }
    if (tipo == QMetaType::fromType<JsonLista::Rif>()) {
        if (const auto& l = *static_cast<const JsonLista::Rif*>(v.constData()))
            scriviVoci(out, l->Voci(), rientro, livello);
        return;
    }
    if (tipo == QMetaType::fromType<JsonDizionario::Rif>()) {
        const auto& d = *static_cast<const JsonDizionario::Rif*>(v.constData());
        if (!d) return;
        out += u'{';
        bool primo = true;
        const QStringList& chiavi = d->Keys();
        const QList<QVariant>& valori = d->Items();
        for (qsizetype i = 0; i < chiavi.size(); ++i) {
            const QString& chiave = chiavi.at(i);
            const QVariant& valore = valori.at(i);
            // Written in place (a member that writes nothing is taken back), so
            // that a deep tree is not copied once per level.
            const qsizetype inizio = out.size();
            if (!primo) out += u',';
            if (aCapo) nuovaRiga(out, rientro, livello + 1);
            // Keys are escaped as texts, so that any key read back is the same.
            scriviTesto(out, chiave);
            out.ascii(aCapo ? ": " : ":");
            const qsizetype prima = out.size();
            scrivi(out, valore, rientro, livello + 1);
            if (out.size() == prima && indefinito(valore)) {
                // Cutting back to inizio also removes the comma, line break and name. primo stays
                // true until a member is kept, so with a undefined and b 1 the result is {"b":1},
                // with no leading comma.
                out.truncate(inizio);
                continue;
            }
            primo = false;
        }
        if (aCapo) nuovaRiga(out, rientro, livello);
        out += u'}';
        return;
    }
    // Whole numbers, bytes and other kinds: their plain text (empty when they have none).
    if (tipo.flags() & QMetaType::PointerToQObject) return;
    out += v.toString();
}

// Puts the inner number and description behind the prefix, so wrapped errors chain. An invalid
// date in ConvertToIso ends as 10014 with "ISO 8601 conversion error: 10012 - UTC conversion
// error: 13 - Type mismatch".
[[noreturn]] void rilancia(int numero, const QString& sorgente, const QString& prefisso, int numeroInterno,
                           const QString& descrizione) {
    throw ErroreComms(numero, sorgente, prefisso + QString::number(numeroInterno) + u" - "_s + descrizione);
}

// Blanks around the number are accepted. An empty part or one that is not a whole number raises
// 13, which ParseIso turns into 10013.
int intero(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok) throw ErroreComms(13, QString(), u"Type mismatch"_s);
    return v;
}

}  // namespace

// False for the empty value that JsonDizionario::Item gives for a missing name, so a member that
// is null can be told from one that is absent.
bool IsNull(const QVariant& v) {
    return v.metaType().id() == QMetaType::Nullptr;
}

// The type must match exactly. Whatever else the value holds, the result is a null reference and
// not an error, so callers have to test it before use.
JsonDizionario::Rif Dizionario(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<JsonDizionario::Rif>() ? v.value<JsonDizionario::Rif>()
                                                                      : nullptr;
}

JsonLista::Rif Lista(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<JsonLista::Rif>() ? v.value<JsonLista::Rif>() : nullptr;
}

QVariant LeggiTestoJson(const QString& testo) {
    if (testo.size() > kLunghezzaMassima) {
        // Just the first 20 characters go to the reader, enough for the excerpt of an error at
        // position 1 without copying the huge text.
        Lettore l(testo.left(20));
        l.errore(u"Text longer than "_s + QString::number(kLunghezzaMassima) + u" characters"_s);
    }
    try {
        QString pulito;
        pulito.reserve(testo.size());
        // These characters go wherever they stand, inside quoted texts too; an escaped \n is two
        // ordinary characters here and survives. Positions in error messages therefore count in
        // the cleaned text.
        for (QChar c : testo)
            if (c != u'\r' && c != u'\n' && c != u'\t') pulito += c;
        return Lettore(std::move(pulito)).leggi();
    } catch (const std::bad_alloc&) {
        throw ErroreComms(7, u"JSONConverter"_s, u"Out of memory"_s);
    }
}

QString ScriviTestoJson(const QVariant& valore, const QVariant& rientro, int livello, qsizetype capacita) {
    Uscita<QString> out(capacita);
    scrivi(out, valore, Rientro(rientro), livello);
    return std::move(out).testo();
}

QByteArray ScriviTestoJsonCp1252(const QVariant& valore, const QVariant& rientro, int livello,
                                 qsizetype capacita) {
    Uscita<QByteArray> out(capacita);
    scrivi(out, valore, Rientro(rientro), livello);
    return std::move(out).testo();
}

QDateTime ConvertToUtc(const QDateTime& locale) {
    const QDate d = locale.date();
    const QTime t = locale.time();
    if (!d.isValid() || !t.isValid())
        rilancia(10012, u"UtcConverter.ConvertToUtc"_s, u"UTC conversion error: "_s, 13, u"Type mismatch"_s);
    // The clock reading is taken as local time whatever time zone the argument carries. Building
    // the time from hour, minute and second is what drops the milliseconds.
    const QDateTime l(d, QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
    return l.toUTC();
}

QDateTime ParseUtc(const QDateTime& utc) {
    const QDate d = utc.date();
    const QTime t = utc.time();
    if (!d.isValid() || !t.isValid())
        rilancia(10011, u"UtcConverter.ParseUtc"_s, u"UTC parsing error: "_s, 13, u"Type mismatch"_s);
    return QDateTime(d, QTime(t.hour(), t.minute(), t.second()), Qt::UTC).toLocalTime();
}

QString ConvertToIso(const QDateTime& locale) {
    try {
        // The ".000" is fixed text, and true because ConvertToUtc has already dropped the
        // milliseconds.
        return ConvertToUtc(locale).toString(u"yyyy-MM-ddTHH:mm:ss.000Z"_s);
    } catch (const ErroreComms& e) {
        rilancia(10014, u"UtcConverter.ConvertToIso"_s, u"ISO 8601 conversion error: "_s, e.numero(),
                 e.descrizione());
    }
}

QDateTime ParseIso(const QString& testo) {
    try {
        const QStringList parti = testo.split(u'T');
        const QStringList data = parti.at(0).split(u'-');
        if (data.size() < 3) throw ErroreComms(9, QString(), u"Subscript out of range"_s);
        const QDate giorno(intero(data.at(0)), intero(data.at(1)), intero(data.at(2)));
        if (!giorno.isValid()) throw ErroreComms(5, QString(), u"Invalid procedure call or argument"_s);
        // A date without a time part is local midnight and skips the UTC conversion, so the day
        // never shifts.
        if (parti.size() < 2) return QDateTime(giorno, QTime(0, 0), Qt::LocalTime);
        QString ora = parti.at(1);
        int scarto = 0;  // seconds
        bool conScarto = false;
        if (ora.contains(u'Z')) {
            ora.remove(u'Z');
        } else {
            qsizetype s = ora.indexOf(u'+');
            int segno = 1;
            if (s < 0) {
                s = ora.indexOf(u'-');
                segno = -1;
            }
            if (s >= 0) {
                const QStringList o = ora.mid(s + 1).split(u':');
                // The sign is applied to the whole sum, so "-03:30" gives -(3 * 3600 + 30 * 60) =
                // -12600 seconds.
                scarto = intero(o.at(0)) * 3600 + (o.size() > 1 ? intero(o.at(1)) * 60 : 0) +
                         (o.size() > 2 ? intero(o.at(2)) : 0);
                scarto *= segno;
                conScarto = true;
                ora = ora.left(s);
            }
        }
        const QStringList h = ora.split(u':');
        int secondi = 0;
        if (h.size() > 2) {
            bool ok = false;
            const double s = h.at(2).trimmed().toDouble(&ok);
            if (!ok) throw ErroreComms(13, QString(), u"Type mismatch"_s);
            // Fractions are cut, not rounded: "59.9" gives 59, where rounding would give 60, which
            // QTime refuses.
            secondi = int(std::floor(s));
        }
        const QTime tempo(intero(h.at(0)), h.size() > 1 ? intero(h.at(1)) : 0, secondi);
        if (!tempo.isValid()) throw ErroreComms(5, QString(), u"Invalid procedure call or argument"_s);
        QDateTime r = ParseUtc(QDateTime(giorno, tempo, Qt::UTC));
        // The time was read as if it were UTC, so the offset is taken away: 12:00 with "+02:00" is
        // 10:00 UTC, and with "-05:00" it is 17:00 UTC. A time with neither Z nor offset stays as
        // UTC.
        if (conScarto) r = r.addSecs(-scarto);
        return r;
    } catch (const ErroreComms& e) {
        rilancia(10013, u"UtcConverter.ParseIso"_s, u"ISO 8601 parsing error for "_s + testo + u": "_s,
                 e.numero(), e.descrizione());
    }
}

}  // namespace JsonConverter
