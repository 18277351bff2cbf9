/*
 * Writes payment and collection orders as lines of fixed-width fields, each record 400 bytes plus
 * a line end. The constructor builds one list of fields per record layout, and these lists are
 * shared state that is cleared and refilled for each order. An export reads the order, opens the
 * file for appending, then fills the layouts and writes them one record at a time. A value that
 * does not fit its numeric field stops the order. On failure the file is cut back to what it held
 * before, so an order is never left half written.
 */
#include "treasury/claT2000.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Amount.h"
#include "common/values/Cp1252.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Every layout must add up to this. The common start takes 38 characters and the common end 4, so
// the fields listed for each layout below have to total 358; the last one, for example, is 7 + 15
// + 336. ScriviRecord refuses any other length.
constexpr int kLunghezzaRecord = 400;
constexpr int A = claT2000Campo::Alfanumerico, N = claT2000Campo::Numerico;

// One field: the name used to look it up, its width, its type and its implied decimals. No decimal
// separator is written, so 12.50 in a field with two decimals is stored as 1250.
struct Def {
    const char* id;
    int lun, tipo, dec;
};

// The fields of each layout between the common start and the common end.
const std::vector<Def> kCampi[claT2000::NumeroTracciati] = {
    // payment order, 0: order header
    {{"DTRSDST", 8, N, 0},
     {"IMAN", 15, N, 2},
     {"NCAP", 7, N, 0},
     {"NART", 3, N, 0},
     {"NRES", 4, N, 0},
     {"CVOCNEW", 3, N, 0},
     {"NCNT", 7, N, 0},
     {"CENTFDL", 7, N, 0},
     {"SLEX", 1, A, 0},
     {"IDOCCOP", 15, N, 2},
     {"FILLER1", 268, A, 0},
     {"NMANCOL", 7, N, 0},
     {"FILLER2", 3, A, 0},
     {"STIPEL", 3, A, 0},
     {"NELENCO", 7, A, 0}},
    // payment order, 1: beneficiary and payment
    {{"NCAP", 7, N, 0},     {"NART", 3, N, 0},     {"NRES", 4, N, 0},    {"CVOCNEW", 3, N, 0},
     {"NCNT", 7, N, 0},     {"IBEN", 15, N, 2},    {"CDIVBEN", 3, A, 0}, {"CPAGPRE", 2, N, 0},
     {"DPAGPRE", 8, N, 0},  {"DVALBEN", 8, N, 0},  {"CBLL", 3, N, 0},    {"IBLL", 9, N, 2},
     {"CSPE", 3, N, 0},     {"ISPE", 9, N, 2},     {"CTIPIPU", 2, N, 0}, {"NCNTBIT", 7, N, 0},
     {"SMANCOP", 1, A, 0},  {"CFISBEN", 16, A, 0}, {"NISTBEN", 7, N, 0}, {"STIPBLG", 1, A, 0},
     {"ZANABEN", 30, A, 0}, {"ZINDBEN", 30, A, 0}, {"CCAPBEN", 5, N, 0}, {"ZLOCBEN", 28, A, 0},
     {"ZPROBEN", 2, A, 0},  {"CABIBEN", 5, N, 0},  {"CCABBEN", 5, N, 0}, {"NCNTBEN", 12, A, 0},
     {"CCIN", 1, A, 0},     {"CCAU", 3, N, 0},     {"ZCAU1", 30, A, 0},  {"ZCAU2", 30, A, 0},
     {"ZCAU3", 30, A, 0},   {"CBEN", 16, A, 0},    {"CTIPBEN", 4, A, 0}, {"CNOT1", 3, N, 0},
     {"CNOT2", 3, N, 0},    {"CNOT3", 3, N, 0}},
    // payment order, 4 "B": rest of the beneficiary's name
    {{"CINF", 1, A, 0},
     {"ZINF01", 70, A, 0},
     {"ZINF02", 70, A, 0},
     {"ZINF03", 70, A, 0},
     {"ZINF04", 70, A, 0},
     {"FILLER", 77, A, 0}},
    // payment order, 4 "D": delegate
    {{"CINF", 1, A, 0},
     {"ZANADEL", 30, A, 0},
     {"ZINDDEL", 30, A, 0},
     {"CCAPDEL", 5, N, 0},
     {"ZLOCDEL", 30, A, 0},
     {"CFISDEL", 16, A, 0},
     {"ZANADEL2", 100, A, 0},
     {"FILLER", 146, A, 0}},
    // payment order, 4 "I": bank account
    {{"CINF", 1, A, 0},
     {"CBAN", 34, A, 0},
     {"CBIC", 11, A, 0},
     {"DBDEST", 120, A, 0},
     {"CBICTRA", 11, A, 0},
     {"DBTRA", 120, A, 0},
     {"CVERCAS", 10, A, 0},
     {"FILLER", 51, A, 0}},
    // payment order, 6: provisional receipt
    {{"NPRO", 7, N, 0}, {"IREG", 15, N, 2}, {"FILLER", 336, A, 0}},
    // collection order, 0: order header
    {{"DTRSDST", 8, N, 0},
     {"IREV", 15, N, 2},
     {"NCAP", 7, N, 0},
     {"NART", 3, N, 0},
     {"NRES", 4, N, 0},
     {"CVOCNEW", 3, N, 0},
     {"NCNT", 7, N, 0},
     {"CENTFDL", 7, N, 0},
     {"IDOCCOP", 15, N, 2},
     {"FILLER1", 269, A, 0},
     {"NREVCOL", 7, N, 0},
     {"FILLER2", 3, A, 0},
     {"STIPEL", 3, A, 0},
     {"NELENCO", 7, A, 0}},
    // collection order, 1: payer
    {{"NCAP", 7, N, 0},     {"NART", 3, N, 0},     {"NRES", 4, N, 0},     {"CVOCNEW", 3, N, 0},
     {"NCNT", 7, N, 0},     {"IVER", 15, N, 2},    {"CDIVVER", 3, A, 0},  {"DVALVER", 8, N, 0},
     {"CBLL", 3, N, 0},     {"IBLL", 9, N, 2},     {"CSPE", 3, N, 0},     {"ISPE", 9, N, 2},
     {"CTIPIPU", 2, N, 0},  {"SREVCOP", 1, A, 0},  {"CFISVER", 16, A, 0}, {"NISTVER", 7, N, 0},
     {"STIPBLG", 1, A, 0},  {"ZANAVER", 30, A, 0}, {"ZINDVER", 30, A, 0}, {"CCAPVER", 5, N, 0},
     {"ZLOCVER", 28, A, 0}, {"ZPROVER", 2, A, 0},  {"CABIVER", 5, N, 0},  {"CCABVER", 5, N, 0},
     {"NCNTVER", 12, A, 0}, {"CCIN", 1, A, 0},     {"CCAU", 3, N, 0},     {"ZCAU1", 30, A, 0},
     {"ZCAU2", 30, A, 0},   {"ZCAU3", 30, A, 0},   {"CVER", 16, A, 0},    {"CTIPVER", 4, A, 0},
     {"NCNTBIT", 7, N, 0},  {"CRIS", 2, N, 0},     {"CNOT1", 3, N, 0},    {"CNOT2", 3, N, 0},
     {"CNOT3", 3, N, 0},    {"FILLER", 8, N, 0}},
    // collection order, 4 "D": delegate
    {{"CINF", 1, A, 0},
     {"ZANADEL", 30, A, 0},
     {"ZINDDEL", 30, A, 0},
     {"CCAPDEL", 5, N, 0},
     {"ZLOCDEL", 30, A, 0},
     {"CFISDEL", 16, A, 0},
     {"ZANADEL2", 246, A, 0}},
    // collection order, 4 "V": rest of the payer's name
    {{"CINF", 1, A, 0},
     {"ZINF01", 70, A, 0},
     {"ZINF02", 70, A, 0},
     {"ZINF03", 70, A, 0},
     {"ZINF04", 70, A, 0},
     {"FILLER", 77, A, 0}},
    // collection order, 6: provisional receipt
    {{"NPRO", 7, N, 0}, {"IREG", 15, N, 2}, {"FILLER", 336, A, 0}},
};

// Depends on the order of the layout enumeration: those of payment orders come first and end at
// M6. The table above is indexed by the same values, so a new layout has to go in the right half
// of both.
bool diMandato(int t) {
    return t <= claT2000::M6;
}

// A value as a whole number of 10^-scala units; nullopt when it is not a number.
struct Numero {
    __int128 valore = 0;
    int scala = 0;
};

// Keeps three cases apart: null or blank counts as zero, a readable number gives its digits and
// scale, and anything else gives nullopt, which makes the field refuse it. An Amount enters as its
// raw value with four decimals.
std::optional<Numero> numero(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Numero{};
    if (v.typeId() == qMetaTypeId<Amount>()) return Numero{v.value<Amount>().raw(), 4};
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::SChar:
            return Numero{v.toLongLong(), 0};
        case QMetaType::Bool:
            return Numero{v.toBool() ? 1 : 0, 0};
        case QMetaType::Double:
        case QMetaType::Float:
            // Reals go through Amount first, so binary fractions do not reach the rounding in
            // Formatta.
            return Numero{Amount::fromReal(v.toDouble()).raw(), 4};
        default:
            break;
    }
    const QString t = v.toString().trimmed();
    // Blank as zero matters to the callers: an empty stamp or expense code becomes "000", the text
    // their warnings look for.
    if (t.isEmpty()) return Numero{};
    // Takes a point or a comma as the decimal mark and no thousands separator, so "1.234,56" is
    // refused. Plain 0-9 is required because the digits are converted by subtracting the code of
    // '0'.
    static const QRegularExpression forma(u"^(-?)([0-9]{1,30})(?:[.,]([0-9]{1,8}))?$"_s);
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch()) return std::nullopt;
    Numero n;
    const QString cifre = m.captured(2) + m.captured(3);
    // 36 digits stay below the limit of the 128-bit type, about 1.7 × 10^38, so the loop below
    // cannot overflow.
    if (cifre.size() > 36) return std::nullopt;
    // "-12,5" gives the digits 125, scale 1 and finally the value -125.
    for (const QChar c : cifre) n.valore = n.valore * 10 + (c.unicode() - u'0');
    n.scala = int(m.captured(3).size());
    if (!m.captured(1).isEmpty()) n.valore = -n.valore;
    return n;
}

// Gives 1 for an exponent of zero, so a value already at the right scale is left unchanged.
__int128 potenza(int e) {
    __int128 p = 1;
    for (int i = 0; i < e; ++i) p *= 10;
    return p;
}

// Takes digits off the low end and puts each in front. Zero needs its own case because the loop
// would return an empty text, and so would a negative number; Formatta turns negatives away before
// calling.
QString testoDi(__int128 v) {
    if (v == 0) return u"0"_s;
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

QString numeroOrdine(int NumReg, int Serie) {
    return QString::number(NumReg) + u'/' + QString::number(Serie);
}

}  // namespace

// One order with its party's data, filled by esporta and then only read by the two writing
// methods. The mandato flag also picks the word used for the order in messages.
struct claT2000::Ordine {
    bool mandato = true;
    int NumReg = 0, Serie = 0, Distinta = 0, CliForDelegato = 0;
    Amount Totale;
    QString CodBollo, CodSpese, Provvisorio, Descrizione, TipoPagamento;
    QString RagSoc, Indirizzo, Cap, Localita, Provincia, IBAN, Banca;
    // Set apart from the text field by its small initial. A non-blank receipt number changes the
    // codes written, skips the bank data and adds a record of type 6.
    bool provvisorio() const { return !Provvisorio.trimmed().isEmpty(); }
    QString nome() const { return (mandato ? u"Mandato "_s : u"Reversale "_s) + numeroOrdine(NumReg, Serie); }
};

claT2000::claT2000() {
    // Fields are added in the order they appear in the record, because Record joins them in that
    // order.
    for (int t = 0; t < NumeroTracciati; ++t) {
        claT2000Campi& c = tracciati_[t];
        c.AddNew(u"CIST"_s, 5, N);
        c.AddNew(u"CENT"_s, 7, N);
        c.AddNew(u"CESE"_s, 4, N);
        c.AddNew(u"NDST"_s, 7, N);
        // The name must agree with the one inizio looks up, which it chooses from its own mandato
        // argument.
        c.AddNew(diMandato(t) ? u"NMAN"_s : u"NREV"_s, 7, N);
        c.AddNew(u"NSUB"_s, 7, N);
        c.AddNew(u"CTIPREC"_s, 1, N);
        for (const Def& d : kCampi[t]) c.AddNew(QString::fromLatin1(d.id), d.lun, d.tipo, d.dec);
        c.AddNew(u"SOPE"_s, 3, A);
        c.AddNew(u"SDOC"_s, 1, A);
    }
    claAbilitazioni& ab = Globale::Abilitazioni();
    // Blank and non-numeric settings both convert to 0 and give the same warning. The object is
    // still built, and exports would carry zeros in that field.
    cist_ = ab.T2000CIST().trimmed().toLong();
    if (cist_ == 0)
        Seams::prompt().warning(
            u"Attenzione, Codice Istituto non valorizzato nella tabella delle Abilitazioni! (T2000)"_s);
    cent_ = ab.T2000CENT().trimmed().toLong();
    if (cent_ == 0)
        Seams::prompt().warning(
            u"Attenzione, Codice Ente non valorizzato nella tabella delle Abilitazioni! (T2000)"_s);
    // Kept as text, unlike the two codes above, because the internal transfer check falls back to
    // comparing text when a code is not a number.
    cabi_ = ab.T2000CABI().trimmed();
    if (cabi_.toLong() == 0)
        Seams::prompt().warning(
            u"Attenzione, Codice Abi non valorizzato nella tabella delle Abilitazioni! (T2000)"_s);
}

claT2000::~claT2000() = default;

// Text that is too long is trimmed and cut without notice, while a number that does not fit is
// refused, since dropping digits would change its value.
std::optional<QString> claT2000::Formatta(const claT2000Campo& Campo, const QVariant& Valore) {
    if (Campo.Tipo != claT2000Campo::Numerico) {
        QString t =
            Valore.typeId() == qMetaTypeId<Amount>() ? Valore.value<Amount>().toString() : Valore.toString();
        return t.trimmed().left(Campo.Lun);
    }
    const std::optional<Numero> n = numero(Valore);
    if (!n) return std::nullopt;
    // Rounded to the field's decimals, halves away from zero.
    __int128 v = n->valore;
    // Amount 12.3456 in a field with two decimals has value 123456 and scale 4, so diff is -2 and
    // the divisor 100. (123456 + 50) / 100 gives 1235, padded with zeros to the field's width.
    const int diff = Campo.Dec - n->scala;
    if (diff >= 0) {
        v *= potenza(diff);
    } else {
        const __int128 d = potenza(-diff);
        const bool negativo = v < 0;
        // The sign is taken off first because integer division cuts towards zero, so adding half
        // the divisor rounds correctly only for positive values.
        __int128 a = negativo ? -v : v;
        a = (a + d / 2) / d;
        v = negativo ? -a : a;
    }
    // Checked after rounding: -0.004 with two decimals becomes 0 and is accepted, while -0.01 is
    // refused because the field has no place for a sign.
    if (v < 0) return std::nullopt;
    const QString cifre = testoDi(v);
    if (cifre.size() > Campo.Lun) return std::nullopt;
    return cifre.rightJustified(Campo.Lun, u'0');
}

// A refused value puts the field back to its initial content, so nothing from an earlier order can
// remain in it; the caller learns of the refusal from the result.
bool claT2000::ImpostaCampo(claT2000Campo& Campo, const QVariant& Valore) {
    const std::optional<QString> t = Formatta(Campo, Valore);
    Campo.Valore = t ? *t : Campo.ValoreIniziale();
    return t.has_value();
}

QByteArray claT2000::Record(const claT2000Campi& Campi) {
    // Each field at its length, one after the other: a layout whose fields do
    // not add up to the record's length gives a record of another length.
    QString riga;
    // Formatta leaves text without trailing blanks, so the padding that keeps later fields in
    // position happens here.
    for (const claT2000Campo& c : Campi) riga += c.Valore.left(c.Lun).leftJustified(c.Lun, u' ');
    // One byte per character: a character the code page lacks is written "?",
    // a control character (CR, LF, TAB, NUL ...) a blank, so that no record is
    // split and no later position shifts.
    QByteArray b;
    // Works on UTF-16 units, the same units the widths were counted in, so a character made of two
    // units becomes two bytes and the length still holds.
    for (const QChar c : riga) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F) {
            b.append(' ');
            continue;
        }
        const int codice = Cp1252::code(c);
        b.append(codice < 0 ? '?' : char(codice));
    }
    return b;
}

// Returns false without a message of its own. Callers leave their error text empty in that case,
// and esporta then reports that the file cannot be written.
bool claT2000::ScriviRecord(const claT2000Campi& Campi) {
    if (!file_ || !file_->isOpen()) return false;
    const QByteArray record = Record(Campi);
    // A record that is not exactly its length, or holds a line end, would not be
    // read back as one: the order's export fails and the file is put back.
    if (record.size() != kLunghezzaRecord || record.contains('\r') || record.contains('\n')) return false;
    // The line end is added after the length check, so each record takes 402 bytes in the file. A
    // partial write counts as a failure.
    const QByteArray riga = record + "\r\n";
    return file_->write(riga) == riga.size();
}

// NomeFile goes in as the suggested name and comes out as the chosen one. Cancelling returns false
// silently; the other refusals show a message.
bool claT2000::TrovaNomeFile(QString& NomeFile) {
    const std::optional<QString> scelto =
        Seams::files().saveFile(u"Esportazione T2000"_s, NomeFile, u"File di Testo (*.txt)"_s);
    if (!scelto) return false;
    if (!scelto->endsWith(u".txt"_s, Qt::CaseInsensitive)) {
        Seams::prompt().warning(u"Il nome indicato non è corretto!"_s);
        return false;
    }
    NomeFile = *scelto;
    // The export appends: an existing file of that name starts again empty.
    if (QFile::exists(NomeFile) && !QFile::remove(NomeFile)) {
        Seams::prompt().error(u"Impossibile sostituire il file '"_s + NomeFile + u"'"_s);
        return false;
    }
    return true;
}

// Fills the fields shared by all layouts and leaves the rest alone. The mandato argument must
// match the layout, because NMAN exists just in payment layouts and NREV just in collection ones.
// The callers pass sub 0 for the header record and 1 for the records after it.
void claT2000::inizio(Tracciato t, bool mandato, int NumReg, int sub, int tipoRecord) {
    claT2000Campi& c = tracciati_[t];
    // The common start: its values always fit but for a code of the settings too long.
    (void)ImpostaCampo(c.Item(u"CIST"_s), qlonglong(cist_));
    (void)ImpostaCampo(c.Item(u"CENT"_s), qlonglong(cent_));
    (void)ImpostaCampo(c.Item(u"CESE"_s), Globale::Run().AnnoCorrente);
    (void)ImpostaCampo(c.Item(u"NDST"_s), Distinta);
    (void)ImpostaCampo(c.Item(mandato ? u"NMAN"_s : u"NREV"_s), NumReg);
    (void)ImpostaCampo(c.Item(u"NSUB"_s), sub);
    (void)ImpostaCampo(c.Item(u"CTIPREC"_s), tipoRecord);
    (void)ImpostaCampo(c.Item(u"SDOC"_s), mandato ? u"M"_s : u"R"_s);
}

bool claT2000::imposta(Tracciato t, const QString& campo, const QVariant& valore, QString& errore,
                       const QString& ordine) {
    // On success the error text is left untouched; esporta relies on that to tell a refused value
    // from a failed write.
    if (ImpostaCampo(tracciati_[t].Item(campo), valore)) return true;
    errore = u"Il valore '"_s + valore.toString().trimmed() + u"' non è valido per il campo "_s + campo +
             u" - "_s + ordine;
    return false;
}

claT2000::Esito claT2000::EsportaMandato(const QString& NomeFile, int Serie, int NumReg, bool flDistinta,
                                         bool NoMsgBox) {
    return esporta(true, NomeFile, Serie, NumReg, flDistinta, NoMsgBox);
}

claT2000::Esito claT2000::EsportaReversale(const QString& NomeFile, int Serie, int NumReg, bool flDistinta,
                                           bool NoMsgBox) {
    return esporta(false, NomeFile, Serie, NumReg, flDistinta, NoMsgBox);
}

// Shared by both kinds of order. NonTrovato means the file was not touched, Fallito that a message
// was shown and the file put back, Scritto that the whole order is in the file. NoMsgBox silences
// only the final success message; warnings and errors still appear.
claT2000::Esito claT2000::esporta(bool mandato, const QString& NomeFile, int Serie, int NumReg,
                                  bool flDistinta, bool NoMsgBox) {
    Ordine o;
    o.mandato = mandato;
    // These three values tell ripristina what to undo. Until fileAperto is set it leaves the file
    // alone, so it can be called from any point of failure.
    bool fileAperto = false, esisteva = false;
    qint64 dimensione = 0;
    // Whatever this call wrote goes; what the file held before stays.
    const auto ripristina = [&] {
        // Closing comes first, since bytes still in the buffer would otherwise reach the file
        // after it had been cut back.
        if (file_) file_->close();
        file_.reset();
        if (!fileAperto) return;
        // A file created by this call is removed. One that already held two records is cut back to
        // its 804 bytes.
        if (!esisteva)
            QFile::remove(NomeFile);
        else
            QFile::resize(NomeFile, dimensione);
    };
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        const QString t = mandato ? u"Mandati"_s : u"Reversali"_s;
        // The LEFT JOINs keep an order whose party or payment type is missing, with those columns
        // null. Collection orders select a null TipoPagamento so that the reading code below
        // serves both tables.
        db::Query q = c.query(
            u"SELECT o.NumReg, o.Serie, o.Totale, o.CodBollo, o.CodSpese, o.Provvisorio, o.Descrizione, o.Distinta, "_s +
                (mandato ? u"TabTipPag.Flag AS TipoPagamento, "_s : u"NULL AS TipoPagamento, "_s) +
                u"CliFor.RagSoc, CliFor.Indirizzo, CliFor.Cap, CliFor.Localita, CliFor.Provincia, "
                u"CliFor.IBAN, "
                u"CliFor.Banca, CliFor.CliForDelegato FROM "_s +
                t + u" o LEFT JOIN CliFor ON CliFor.Codice = o.CliFor"_s +
                (mandato ? u" LEFT JOIN TabTipPag ON TabTipPag.Codice = o.TipPag"_s : QString()) +
                u" WHERE o.Anno = ? AND o.Serie = ? AND o.NumReg = ?"_s,
            {Globale::Run().AnnoCorrente, Serie, NumReg});
        // Leaves before the file is opened, so an unknown number creates no file.
        if (!q.next()) return Esito::NonTrovato;
        o.NumReg = q.toInt(u"NumReg"_s);
        o.Serie = q.toInt(u"Serie"_s);
        o.Totale = q.amount(u"Totale"_s);
        o.CodBollo = q.text(u"CodBollo"_s);
        o.CodSpese = q.text(u"CodSpese"_s);
        o.Provvisorio = q.text(u"Provvisorio"_s);
        o.Descrizione = q.text(u"Descrizione"_s);
        o.Distinta = q.toInt(u"Distinta"_s);
        // Trimmed and put in capitals because scriviMandato compares it with single capital
        // letters.
        o.TipoPagamento = q.text(u"TipoPagamento"_s).trimmed().toUpper();
        o.RagSoc = q.text(u"RagSoc"_s);
        o.Indirizzo = q.text(u"Indirizzo"_s);
        o.Cap = q.text(u"Cap"_s);
        o.Localita = q.text(u"Localita"_s);
        o.Provincia = q.text(u"Provincia"_s);
        // Inner blanks are removed because the IBAN is later split by fixed positions.
        o.IBAN = q.text(u"IBAN"_s).trimmed().remove(u' ');
        o.Banca = q.text(u"Banca"_s);
        o.CliForDelegato = q.toInt(u"CliForDelegato"_s);
        // Releases the result before the writing methods run a query of their own for the
        // delegate.
        q = db::Query();

        // Every layout starts again from its zeros and blanks.
        for (claT2000Campi& l : tracciati_) l.ClearAll();
        // Without flDistinta the member keeps the value it had, and inizio writes that one into
        // NDST; a value taken from an order also stays for later calls.
        if (flDistinta) Distinta = o.Distinta;

        // Must be noted before the opening, which creates a missing file.
        esisteva = QFile::exists(NomeFile);
        dimensione = esisteva ? QFileInfo(NomeFile).size() : 0;
        file_ = std::make_unique<QFile>(NomeFile);
        // Append mode lets several orders be exported one after another into the same file.
        if (!file_->open(QIODevice::WriteOnly | QIODevice::Append)) {
            const QString motivo = file_->errorString();
            file_.reset();
            Seams::prompt().error(u"Impossibile scrivere il file '"_s + NomeFile + u"': "_s + motivo);
            return Esito::Fallito;
        }
        fileAperto = true;
        QString errore;
        const bool scritto = mandato ? scriviMandato(o, errore) : scriviReversale(o, errore);
        if (!scritto) {
            ripristina();
            // No text means that no value was refused, so the write itself must have failed.
            if (errore.isEmpty()) errore = u"Impossibile scrivere il file '"_s + NomeFile + u"'"_s;
            Seams::prompt().error(errore);
            return Esito::Fallito;
        }
        file_->close();
        // Closing flushes the buffer, so a full disk may show up only here and not in the writes
        // before.
        const bool chiuso = file_->error() == QFileDevice::NoError;
        file_.reset();
        if (!chiuso) {
            ripristina();
            Seams::prompt().error(u"Impossibile scrivere il file '"_s + NomeFile + u"'"_s);
            return Esito::Fallito;
        }
    } catch (const std::exception& e) {
        ripristina();
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return Esito::Fallito;
    }
    if (!NoMsgBox) Seams::prompt().info(u"File '"_s + NomeFile + u"' generato correttamente"_s);
    return Esito::Scritto;
}

// Writes header, beneficiary, rest of the name, delegate, bank account and provisional receipt,
// the last four only when they apply. It stops at the first failure and does not clean up: esporta
// removes the records already written.
bool claT2000::scriviMandato(const Ordine& o, QString& errore) {
    const QString nome = o.nome();
    const QString anagrafica = u"sull'anagrafica '"_s + o.RagSoc + u"' - "_s + nome;
    // Returns the outcome so that calls can be chained with ||. The chain ends at the first
    // refused value, and the error text names that field.
    const auto set = [&](Tracciato t, const char* campo, const QVariant& v) {
        return imposta(t, QString::fromLatin1(campo), v, errore, nome);
    };

    inizio(M0, true, o.NumReg, 0, 0);
    if (!set(M0, "IMAN", QVariant::fromValue(o.Totale)) || !ScriviRecord(tracciati_[M0])) return false;

    inizio(M1, true, o.NumReg, 1, 1);
    const QString& flag = o.TipoPagamento;
    const int codice = flag == u"B" ? 53 : flag == u"I" ? 52 : flag == u"C" ? 9 : 1;
    if (!set(M1, "IBEN", QVariant::fromValue(o.Totale)) || !set(M1, "CPAGPRE", codice) ||
        !set(M1, "CBLL", o.CodBollo) || !set(M1, "CSPE", o.CodSpese) || !set(M1, "CTIPIPU", 0))
        return false;
    // A provisional order overwrites the payment, stamp and expense codes set just above with 1, 0
    // and 0. Those codes must still have been valid, because a refused one has already ended the
    // order.
    const bool provvisorio = o.provvisorio();
    if (!provvisorio) {
        (void)set(M1, "SMANCOP", u"N"_s);
        // "000" is what an empty, null or zero code looks like in a field three wide. It brings a
        // warning and the export goes on.
        if (tracciati_[M1].Item(u"CBLL"_s).Valore == u"000")
            Seams::prompt().warning(u"Codice Bollo non presente sul "_s + nome);
        if (tracciati_[M1].Item(u"CSPE"_s).Valore == u"000")
            Seams::prompt().warning(u"Codice Spese non presente sul "_s + nome);
    } else {
        (void)set(M1, "SMANCOP", u"S"_s);
        (void)set(M1, "CPAGPRE", 1);
        (void)set(M1, "CBLL", 0);
        (void)set(M1, "CSPE", 0);
    }
    const bool incompleto = o.RagSoc.trimmed().isEmpty() || o.Indirizzo.trimmed().isEmpty() ||
                            o.Cap.trimmed().isEmpty() || o.Localita.trimmed().isEmpty() ||
                            o.Provincia.trimmed().isEmpty();
    // Only flag A requires the full address. With other flags missing parts go out as blanks, and
    // a missing postal code as zeros.
    if (incompleto && flag == u"A") {
        errore = u"Indirizzo non completo "_s + anagrafica;
        return false;
    }
    // Name and address are cut to the field's width, and a name over 30 characters continues in a
    // record below. The postal code field is numeric, so a code with letters stops the order.
    if (!set(M1, "ZANABEN", o.RagSoc) || !set(M1, "ZINDBEN", o.Indirizzo) || !set(M1, "CCAPBEN", o.Cap) ||
        !set(M1, "ZLOCBEN", o.Localita) || !set(M1, "ZPROBEN", o.Provincia))
        return false;
    const bool bonifico = flag == u"I" || flag == u"B";
    if (!provvisorio && bonifico) {
        if (o.IBAN.isEmpty()) {
            errore = u"IBAN non inserito "_s + anagrafica;
            return false;
        }
        // Follows the Italian IBAN: after two country letters and two check digits come the CIN at
        // position 4, the ABI at 5 to 9, the CAB at 10 to 14 and the account from 15 on.
        const QString cin = o.IBAN.mid(4, 1), abi = o.IBAN.mid(5, 5), cab = o.IBAN.mid(10, 5),
                      conto = o.IBAN.mid(15);
        if (flag == u"I") {
            bool a = false, b = false;
            const long abiIban = abi.toLong(&a), abiEnte = cabi_.toLong(&b);
            // Compared as numbers when both can be read as such, so 01234 and 1234 match;
            // otherwise the texts must be equal.
            if (a && b ? abiIban != abiEnte : abi != cabi_) {
                errore = u"Bonifico Interno: il codice ABI dell'anagrafica '"_s + o.RagSoc +
                         u"' deve corrispondere a quello della Banca Ente - "_s + nome;
                return false;
            }
        }
        if (!set(M1, "CABIBEN", abi) || !set(M1, "CCABBEN", cab) || !set(M1, "NCNTBEN", conto) ||
            !set(M1, "CCIN", cin))
            return false;
    } else if (!provvisorio && flag == u"P") {
        // Flag P takes the account number from the party's Banca text, not from the IBAN.
        if (o.Banca.trimmed().isEmpty()) {
            errore = u"Numero CCP non inserito "_s + anagrafica;
            return false;
        }
        if (!set(M1, "NCNTBEN", o.Banca)) return false;
    }
    // The description fills three fields of 30 and anything past 90 characters is dropped. The
    // underscore follows a description shorter than 30, so "Saldo" becomes "Saldo_" and the first
    // field is never blank, even without a description.
    if (!set(M1, "ZCAU1", (o.Descrizione + u'_').left(30)) || !set(M1, "ZCAU2", o.Descrizione.mid(30, 30)) ||
        !set(M1, "ZCAU3", o.Descrizione.mid(60, 30)) || !ScriviRecord(tracciati_[M1]))
        return false;

    // ZANABEN already holds the first 30 characters. A name of 45 puts the other 15 in ZINF01;
    // ZINF02 takes those from position 100, and whatever lies beyond 170 is left out.
    if (o.RagSoc.size() > 30) {
        inizio(M4B, true, o.NumReg, 1, 4);
        if (!set(M4B, "CINF", u"B"_s) || !set(M4B, "ZINF01", o.RagSoc.mid(30, 70)) ||
            !set(M4B, "ZINF02", o.RagSoc.mid(100, 70)) || !ScriviRecord(tracciati_[M4B]))
            return false;
    }
    if (o.CliForDelegato != 0) {
        db::Query d = Globale::ConnessioneEnte().query(
            u"SELECT RagSoc, Indirizzo, Cap, Localita, CodFisc FROM CliFor WHERE Codice = ?"_s,
            {o.CliForDelegato});
        // A delegate code with no matching party fails the whole order, though the records before
        // it are already written; esporta takes them out again.
        if (!d.next()) {
            errore = u"Delegato non trovato "_s + anagrafica;
            return false;
        }
        const QString r = d.text(u"RagSoc"_s);
        inizio(M4D, true, o.NumReg, 1, 4);
        if (!set(M4D, "CINF", u"D"_s) || !set(M4D, "ZANADEL", r.left(30)) ||
            !set(M4D, "ZINDDEL", d.text(u"Indirizzo"_s)) || !set(M4D, "CCAPDEL", d.text(u"Cap"_s)) ||
            !set(M4D, "ZLOCDEL", d.text(u"Localita"_s)) || !set(M4D, "CFISDEL", d.text(u"CodFisc"_s)) ||
            !set(M4D, "ZANADEL2", r.mid(30, 100)) || !ScriviRecord(tracciati_[M4D]))
            return false;
    }
    // Carries the IBAN whole, where the beneficiary record has just its pieces. It cannot be empty
    // here, because the check above has already refused that case.
    if (!provvisorio && bonifico) {
        inizio(M4I, true, o.NumReg, 1, 4);
        if (!set(M4I, "CINF", u"I"_s) || !set(M4I, "CBAN", o.IBAN) || !ScriviRecord(tracciati_[M4I]))
            return false;
    }
    // The receipt number goes into a numeric field of seven digits, so letters or a longer number
    // stop the order. The receipt is charged with the order's full total.
    if (provvisorio) {
        inizio(M6, true, o.NumReg, 1, 6);
        if (!set(M6, "NPRO", o.Provvisorio) || !set(M6, "IREG", QVariant::fromValue(o.Totale)) ||
            !ScriviRecord(tracciati_[M6]))
            return false;
    }
    return true;
}

// Follows the same steps as scriviMandato on the collection layouts, but with no payment type,
// bank data or address check. Here the delegate's record comes before the rest of the name.
bool claT2000::scriviReversale(const Ordine& o, QString& errore) {
    const QString nome = o.nome();
    const QString anagrafica = u"sull'anagrafica '"_s + o.RagSoc + u"' - "_s + nome;
    const auto set = [&](Tracciato t, const char* campo, const QVariant& v) {
        return imposta(t, QString::fromLatin1(campo), v, errore, nome);
    };

    inizio(R0, false, o.NumReg, 0, 0);
    if (!set(R0, "IREV", QVariant::fromValue(o.Totale)) || !ScriviRecord(tracciati_[R0])) return false;

    inizio(R1, false, o.NumReg, 1, 1);
    if (!set(R1, "IVER", QVariant::fromValue(o.Totale)) || !set(R1, "CBLL", o.CodBollo) ||
        !set(R1, "CSPE", o.CodSpese) || !set(R1, "CTIPIPU", 0))
        return false;
    // As for payment orders, a provisional receipt sets the stamp and expense codes to zero after
    // they have been accepted, and no warning is given about them.
    const bool provvisorio = o.provvisorio();
    if (!provvisorio) {
        (void)set(R1, "SREVCOP", u"N"_s);
        if (tracciati_[R1].Item(u"CBLL"_s).Valore == u"000")
            Seams::prompt().warning(u"Codice Bollo non presente sulla "_s + nome);
        if (tracciati_[R1].Item(u"CSPE"_s).Valore == u"000")
            Seams::prompt().warning(u"Codice Spese non presente sulla "_s + nome);
    } else {
        (void)set(R1, "SREVCOP", u"S"_s);
        (void)set(R1, "CBLL", 0);
        (void)set(R1, "CSPE", 0);
    }
    // The description is split as in scriviMandato, with the same closing underscore. Missing
    // address parts are accepted and give blanks or zeros.
    if (!set(R1, "ZANAVER", o.RagSoc) || !set(R1, "ZINDVER", o.Indirizzo) || !set(R1, "CCAPVER", o.Cap) ||
        !set(R1, "ZLOCVER", o.Localita) || !set(R1, "ZPROVER", o.Provincia) ||
        !set(R1, "ZCAU1", (o.Descrizione + u'_').left(30)) || !set(R1, "ZCAU2", o.Descrizione.mid(30, 30)) ||
        !set(R1, "ZCAU3", o.Descrizione.mid(60, 30)) || !set(R1, "CRIS", 1) || !ScriviRecord(tracciati_[R1]))
        return false;

    if (o.CliForDelegato != 0) {
        db::Query d = Globale::ConnessioneEnte().query(
            u"SELECT RagSoc, Indirizzo, Cap, Localita, CodFisc FROM CliFor WHERE Codice = ?"_s,
            {o.CliForDelegato});
        if (!d.next()) {
            errore = u"Delegato non trovato "_s + anagrafica;
            return false;
        }
        // The name is split at 30 characters. The second field here is 246 wide, so the rest is
        // passed whole and Formatta cuts any excess.
        const QString r = d.text(u"RagSoc"_s);
        inizio(R4D, false, o.NumReg, 1, 4);
        if (!set(R4D, "CINF", u"D"_s) || !set(R4D, "ZANADEL", r.left(30)) ||
            !set(R4D, "ZINDDEL", d.text(u"Indirizzo"_s)) || !set(R4D, "CCAPDEL", d.text(u"Cap"_s)) ||
            !set(R4D, "ZLOCDEL", d.text(u"Localita"_s)) || !set(R4D, "CFISDEL", d.text(u"CodFisc"_s)) ||
            !set(R4D, "ZANADEL2", r.mid(30)) || !ScriviRecord(tracciati_[R4D]))
            return false;
    }
    // The first 30 characters are already in ZANAVER; this record takes the next 140 in two fields
    // of 70.
    if (o.RagSoc.size() > 30) {
        inizio(R4V, false, o.NumReg, 1, 4);
        if (!set(R4V, "CINF", u"V"_s) || !set(R4V, "ZINF01", o.RagSoc.mid(30, 70)) ||
            !set(R4V, "ZINF02", o.RagSoc.mid(100, 70)) || !ScriviRecord(tracciati_[R4V]))
            return false;
    }
    if (provvisorio) {
        inizio(R6, false, o.NumReg, 1, 6);
        if (!set(R6, "NPRO", o.Provvisorio) || !set(R6, "IREG", QVariant::fromValue(o.Totale)) ||
            !ScriviRecord(tracciati_[R6]))
            return false;
    }
    return true;
}

// Exports each number of the range, both ends included, to a file of its own. The first failure
// ends the run, and the files finished before it stay in the folder. Cancelling the folder choice
// returns false without a message.
bool claT2000::AggiungiReversali(int Serie, int NumRegIni, int NumRegFin) {
    const std::optional<QString> cartella =
        Seams::files().chooseFolder(u"Seleziona la cartella dove posizionare i files"_s, QString());
    if (!cartella) return false;
    const int anno = Globale::Run().AnnoCorrente;
    for (int n = NumRegIni; n <= NumRegFin; ++n) {
        // Number 12 of series 1 in year 2030 gives Reversale_12_1_2030.txt, so different orders
        // never share a file.
        const QString file =
            QDir(*cartella).filePath(u"Reversale_%1_%2_%3.txt"_s.arg(n).arg(Serie).arg(anno));
        // A run replaces the files of an earlier one.
        if (QFile::exists(file) && !QFile::remove(file)) {
            Seams::prompt().error(u"Impossibile sostituire il file '"_s + file + u"'"_s);
            return false;
        }
        // Only Fallito stops the loop. A gap in the numbering returns NonTrovato and is passed
        // over, and no file is made for it.
        if (EsportaReversale(file, Serie, n, false, true) == Esito::Fallito) return false;
    }
    Seams::prompt().message(u"Files T2000 elaborati correttamente"_s, Buttons::Ok, Icon::None);
    return true;
}
