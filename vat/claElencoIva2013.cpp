/*
 * Collects documents into rows by party or by shared identifiers, and writes them as a file of
 * records of 1898 characters made of coded cells. AddDoc picks the quadro (FA, SA or BL), checks
 * the identifiers and adds the amounts; SalvaTabella stores the rows in TmpECF. Elabora gives the
 * rows their modules, stores them again if needed, sorts them and writes the records A, B, C, E
 * and Z through Celle. The counter versione_ against versioneTabella_ tells whether the table
 * still matches the rows. ControllaFile works apart from them: it reads such a file back into
 * TmpFileECF.
 */
#include "vat/claElencoIva2013.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Cp1252.h"
#include "vat/ElenchiIva.h"
#include "vat/FineRiga.h"
#include "vat/TracciatoFisso.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The space from 90 to 1889 is 1800 characters, which is 75 cells of 24. Celle and ControllaFile
// share these limits, so what one writes the other can read.
constexpr int kLunghezza = 1898;
constexpr int kPrimaCella = 90;
constexpr int kUltimaPosizione = 1889;

// A party's registry data, read from CliFor.
struct Anagrafica {
    bool trovata = false;
    qint32 Codice = 0;
    QString RagSoc, Cognome, Nome, ComuneNascita, CodStatoNascita, Localita, Indirizzo, CodStato, Provincia;
    QDate DataNascita;
    bool FlPersonaFisica = false;
};

// An unknown code gives back empty fields with trovata false and no error. AddDoc does not test
// trovata: it meets blank fields of a party that is not a person, and notes them as missing.
Anagrafica anagrafica(qint32 codice) {
    Anagrafica a;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, RagSoc, FlPersonaFisica, Cognome, Nome, DataNascita, ComuneNascita, "
        u"CodStatoNascita, "
        u"Localita, Indirizzo, CodStato, Provincia FROM CliFor WHERE Codice = ?"_s,
        {codice});
    if (!q.next()) return a;
    a.trovata = true;
    a.Codice = qint32(q.integer(u"Codice"_s));
    a.RagSoc = q.text(u"RagSoc"_s);
    a.FlPersonaFisica = q.flag(u"FlPersonaFisica"_s);
    a.Cognome = q.text(u"Cognome"_s);
    a.Nome = q.text(u"Nome"_s);
    a.DataNascita = q.date(u"DataNascita"_s);
    a.ComuneNascita = q.text(u"ComuneNascita"_s);
    a.CodStatoNascita = q.text(u"CodStatoNascita"_s);
    a.Localita = q.text(u"Localita"_s);
    a.Indirizzo = q.text(u"Indirizzo"_s);
    a.CodStato = q.text(u"CodStato"_s);
    a.Provincia = q.text(u"Provincia"_s);
    return a;
}

// The party's name as the look-ups show it (the registry's RagSocExt: its
// category and number when the body keeps categories); its code and name when
// the registry's look-up is not there or does not know it.
QString nomeEsteso(qint32 codice) {
    // The look-up is asked for first because it may not be registered; when it is absent or finds
    // nothing, the name is put together from the code and RagSoc.
    if (Seams::pickers().has(Anagrafiche::CercaCliFor))
        if (const std::optional<QVariantMap> p =
                Seams::pickers().pick(Anagrafiche::CercaCliFor, {{u"Codice"_s, codice}}))
            return p->value(u"RagSocExt"_s).toString();
    return QString::number(codice) + u" - "_s + anagrafica(codice).RagSoc;
}

// Both TmpECF and TmpFileECF get the same layout, which lets scriviRiga serve the two of them.
void creaTabella(const QString& nome) {
    db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpECF2013"_s, nome);
}

// The order must be the one in which scriviRiga hands over its 31 values, since these go in by
// position and carry no names.
const QStringList& colonne() {
    static const QStringList c{
        u"Progressivo"_s, u"Ordinamento"_s, u"Modulo"_s,   u"Quadro"_s,    u"CliFor"_s,   u"CodiceFiscale"_s,
        u"PartitaIVA"_s,  u"Provincia"_s,   u"FlErrCF"_s,  u"FlErrPIVA"_s, u"Nota"_s,     u"FA004"_s,
        u"FA005"_s,       u"FA007"_s,       u"FA008"_s,    u"FA009"_s,     u"FA010"_s,    u"FA011"_s,
        u"FA012"_s,       u"FA013"_s,       u"FA014"_s,    u"FA015"_s,     u"FA016"_s,    u"SA002"_s,
        u"SA003"_s,       u"BL003001"_s,    u"BL003002"_s, u"BL006001"_s,  u"BL006002"_s, u"ImponibileOut"_s,
        u"ImpostaOut"_s};
    return c;
}

// One row of TmpECF or TmpFileECF, numbered n.
void scriviRiga(db::BulkInsert& w, qint32 n, const claElencoIva2013::Riga& r) {
    // Texts are cut here to 16, 28 and 2 characters; the row in memory keeps them whole.
    w.integer(n).text(r.Ordinamento).integer(r.Modulo).text(r.Quadro).integer(r.CliFor);
    w.text(r.CodiceFiscale.left(16)).text(r.PartitaIVA.left(28)).text(r.Provincia.left(2));
    w.flag(r.FlErrCF).flag(r.FlErrPIVA).text(r.Nota).integer(r.FA004).integer(r.FA005);
    w.amount(r.FA007).amount(r.FA008).amount(r.FA009).amount(r.FA010).amount(r.FA011);
    w.amount(r.FA012).amount(r.FA013).amount(r.FA014).amount(r.FA015).amount(r.FA016);
    w.integer(r.SA002).amount(r.SA003);
    w.amount(r.BL003001).amount(r.BL003002).amount(r.BL006001).amount(r.BL006002);
    w.amount(r.ImponibileOut).amount(r.ImpostaOut);
    w.endRow();
}

// Makes the table anew and numbers the rows from 1 without gaps. Elabora relies on that numbering
// to see whether the table is still its own.
void scriviRighe(const QString& tabella, const QVector<claElencoIva2013::Riga>& righe) {
    creaTabella(tabella);
    db::BulkInsert w(Globale::ConnessioneEnte(), tabella, colonne());
    qint32 n = 0;
    for (const claElencoIva2013::Riga& r : righe) scriviRiga(w, ++n, r);
    w.finish();
}

// Pads with zeros and does not cut: numero(42, 5) is 00042, while a number with more digits comes
// out longer than asked.
QString numero(qint64 n, int cifre) {
    return QStringLiteral("%1").arg(n, cifre, 10, QLatin1Char('0'));
}

// The digits of n >= 0 with leading zeros up to `minimo`, written at d; their count.
int cifre(char* d, qint64 n, int minimo) {
    char t[24];
    int k = 0;
    // The digits come out last first, so they wait in t and are copied backwards after the zeros:
    // 42 with a minimum of 3 becomes 042 and the result is 3. The test at the end of the loop lets
    // 0 produce one digit. No terminator is written, so callers use the count.
    do {
        t[k++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    int scritti = 0;
    for (int z = k; z < minimo; ++z) d[scritti++] = '0';
    while (k) d[scritti++] = t[--k];
    return scritti;
}

// The sort key of a row: module (7 digits), kind letter, sequence (7 digits; none
// for BL).
QString chiaveOrdine(qint32 modulo, char lettera, qint32 progressivo) {
    // Module 2, kind A, sequence 4 gives 0000002A0000004; module 3 of kind C, called with -1,
    // gives 0000003C. The fixed width makes text order equal to number order as long as 7 digits
    // are enough.
    char b[48];
    int n = cifre(b, modulo, 7);
    b[n++] = lettera;
    if (progressivo >= 0) n += cifre(b + n, progressivo, 7);
    return QString::fromLatin1(b, n);
}

// The same key as one number in the same order, when module and sequence have
// no more than 7 digits (else nullopt); an empty key is the least.
std::optional<quint64> chiaveNumerica(qint32 modulo, char lettera, qint32 progressivo) {
    // A module takes four steps of ten million, and the letters A, B and C take steps 1 to 3 of
    // them. Module 2, kind A, sequence 4 is 1 + (2 * 4 + 1) * 10,000,000 + 4 = 90,000,005. The
    // leading 1 keeps 0 free for the empty key, and a sequence of -1 counts as 0.
    constexpr qint64 kSette = 10'000'000;
    if (modulo < 0 || modulo >= kSette || progressivo >= kSette) return std::nullopt;
    return 1 + (quint64(modulo) * 4 + quint64(lettera - 'A' + 1)) * quint64(kSette) +
           quint64(std::max(progressivo, 0));
}

// The C and E records being filled with cells of 24 characters (code, value) from
// position 90; a value whose cells do not fit before 1889 goes to a continuation
// record of the same module.
class Celle {
  public:
    // The template carries the body's tax code, and apri copies it into each new record. The file
    // is held by reference, so it must outlive this object.
    Celle(Tracciato::File& file, const QString& cfEnte) : file_(file) { modello_.testo(2, 16, cfEnte); }

    // Starting from the template wipes the cells of the record before. Nothing is written out
    // here: an open record must first go through scriviFuori, or its cells are lost.
    void apri(char tipo, qint32 modulo) {
        rec_ = modello_;
        rec_.ascii(1, 1, QByteArrayView(&tipo, 1));
        rec_.zeri(18, 8, modulo);
        modulo_ = modulo;
        p_ = kPrimaCella;
        aperto_ = true;
        conCelle_ = false;
    }
    bool aperto() const { return aperto_; }
    // Writes the record out when it holds a cell; a record without cells is dropped.
    void scriviFuori() {
        if (aperto_ && conCelle_) {
            file_.Scrivi(rec_);
            // Continuation records count too, because they pass through here; E records do not.
            // The closing record needs this number.
            if (rec_.tipo() == 'C') ++recordC_;
        }
        aperto_ = false;
    }
    qint64 recordC() const { return recordC_; }

    // The code of a cell: quadro, row number of at least 3 digits, field.
    static QByteArray codice(const char* quadro, qint64 riga, const char* campo) {
        char b[32];
        b[0] = quadro[0];
        b[1] = quadro[1];
        // Quadro FA, row 2, field 004 gives FA002004. The code fills its 8 characters as long as
        // the row number has 3 digits, and numbering restarts with the module.
        int n = 2 + cifre(b + 2, riga, 3);
        for (int i = 0; i < 3; ++i) b[n++] = campo[i];
        return QByteArray(b, n);
    }

    // A text cut to its cell, left-aligned.
    void sinistra(const QByteArray& codice, QStringView v) {
        // The place is taken first because posto may write out the full record and open another;
        // rec_ must be filled after that.
        const int p = posto(1);
        rec_.ascii(p, 8, codice);
        rec_.testo(p + 8, 16, Iva::SenzaSpazi(v));
    }
    // A whole number right-aligned in its cell (a counter or whole euros: never
    // more than 16 characters).
    void numero(const QByteArray& codice, qint64 n) {
        const int p = posto(1);
        rec_.ascii(p, 8, codice);
        rec_.intero(p + 8, 16, n);
    }
    // The cents are cut off, not rounded: 10.99 gives 10 and -10.99 gives -10.
    void importo(const QByteArray& codice, const Amount& a) { numero(codice, a.raw() / Amount::Scale); }
    // A text right-aligned in its cell.
    void destra(const QByteArray& codice, const QString& v) {
        cella(codice, v.size() >= 16 ? v.left(16) : QString(16 - v.size(), u' ') + v);
    }
    // The chain of an AN value: its first 16 characters, then "+" and the next 15
    // in as many cells as it takes; nothing for an empty text.
    void catena(const QByteArray& codice, const QString& v) {
        const QString t = v.trimmed();
        if (t.isEmpty()) return;
        // The part beyond 16 characters is divided by 15 and rounded up. A text of 40 leaves 24,
        // so (24 + 14) / 15 = 2 further cells, 3 in all, holding 16, 15 and 9 characters.
        const int n = 1 + int(t.size() > 16 ? (t.size() - 16 + 14) / 15 : 0);
        // The cells are reserved in one go so that a chain is not split between two records.
        int p = posto(n);
        scrivi(p, codice, t.left(16));
        for (qsizetype x = 16; x < t.size(); x += 15) scrivi(p += 24, codice, u'+' + t.mid(x, 15));
    }
    void data(const QByteArray& codice, const QDate& d) {
        // A valid date becomes 8 digits at the right of the cell: 1 March 1970 is 01031970 after 8
        // blanks. An invalid one still takes its cell, filled with blanks.
        if (d.isValid())
            destra(codice, d.toString(u"ddMMyyyy"_s));
        else
            cella(codice, QString(16, u' '));
    }

  private:
    // The position of the first of n cells placed together.
    int posto(int n) {
        // The last cell that fits starts at 1866 and ends at 1889. Past that, the record is
        // written out and another of the same type and module opened; the type is read beforehand
        // so that the new record can take it over.
        if (p_ + 24 * n - 1 > kUltimaPosizione) {
            const char t = rec_.tipo();
            scriviFuori();
            apri(t, modulo_);
        }
        const int p = p_;
        p_ += 24 * n;
        // Set after the possible apri, which lowers it; otherwise scriviFuori would drop the new
        // record as empty.
        conCelle_ = true;
        return p;
    }
    void cella(const QByteArray& codice, const QString& valore) { scrivi(posto(1), codice, valore); }
    void scrivi(int p, const QByteArray& codice, const QString& valore) {
        rec_.ascii(p, 8, codice);
        rec_.testo(p + 8, 16, valore);
    }

    Tracciato::File& file_;
    // The type given here is provisional: apri overwrites position 1 with the one it is asked for.
    Tracciato::Record modello_{'C', kLunghezza};
    Tracciato::Record rec_{'C', kLunghezza};
    qint32 modulo_ = 0;
    int p_ = kPrimaCella;
    bool aperto_ = false, conCelle_ = false;
    qint64 recordC_ = 0;
};

// A value of a cell read back: its 16 bytes trimmed as the text they decode to.
// The bytes of a value in plain ASCII are trimmed and read as they are; any
// other value goes through the code page.
QString valoreCella(const char* v) {
    bool ascii = true;
    for (int i = 0; i < 16; ++i) ascii = ascii && static_cast<unsigned char>(v[i]) < 0x80;
    if (!ascii) return Cp1252::decode(QByteArray(v, 16)).trimmed();
    // These are the blank and the control characters from tab to carriage return, the ASCII
    // characters that trimmed() removes too, so both ways give the same text.
    auto spazio = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    int a = 0, b = 16;
    while (a < b && spazio(v[a])) ++a;
    while (b > a && spazio(v[b - 1])) --b;
    return QString::fromLatin1(v + a, b - a);
}

// The whole number of a value, as QString::toLongLong reads it; nullopt when it
// is none.
std::optional<qint64> interoCella(const char* v) {
    bool ascii = true;
    for (int i = 0; i < 16; ++i) ascii = ascii && static_cast<unsigned char>(v[i]) < 0x80;
    if (!ascii) {
        bool ok = false;
        const qint64 n = valoreCella(v).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    auto spazio = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    int a = 0, b = 16;
    while (a < b && spazio(v[a])) ++a;
    while (b > a && spazio(v[b - 1])) --b;
    bool negativo = false;
    if (a < b && (v[a] == '-' || v[a] == '+')) negativo = v[a++] == '-';
    // A blank value or a lone sign has no digits and is not a number; it is not taken as 0.
    if (a == b) return std::nullopt;
    quint64 n = 0;
    for (; a < b; ++a) {
        if (v[a] < '0' || v[a] > '9') return std::nullopt;
        n = n * 10 + quint64(v[a] - '0');
        // The limit allows one more for negatives, since the smallest qint64 is one further from
        // zero than the largest. Sixteen characters stay far below it in any case.
        if (n > quint64(std::numeric_limits<qint64>::max()) + (negativo ? 1 : 0)) return std::nullopt;
    }
    // The sign is applied while the number is still unsigned, which cannot overflow.
    return negativo ? qint64(0 - n) : qint64(n);
}

// The lines of a file read in large blocks: each without its line feed and the
// carriage returns before it, as a line of readLine() with those chopped.
class LettoreRighe {
  public:
    explicit LettoreRighe(QFile& f) : f_(f) {}
    // The next line; false at the end. A failed read throws InfrastructureError.
    bool prossima(QByteArrayView& riga) {
        // Looks for a line feed in what is buffered and reads more until it finds one or the file
        // ends. The view handed out points into b_ and holds good until the next call, which may
        // move or replace those bytes.
        for (;;) {
            const char* inizio = b_.constData() + da_;
            const qsizetype resto = b_.size() - da_;
            const char* lf = static_cast<const char*>(std::memchr(inizio, '\n', size_t(resto)));
            // At the end of the file a remainder without line feed is still given as a line. An
            // empty remainder is not, so a final line feed adds no empty line.
            if (lf || (fine_ && resto > 0)) {
                qsizetype n = lf ? lf - inizio : resto;
                da_ += lf ? n + 1 : n;
                while (n > 0 && inizio[n - 1] == '\r') --n;
                riga = QByteArrayView(inizio, n);
                return true;
            }
            if (fine_) return false;
            leggi();
        }
    }

  private:
    static constexpr qsizetype kBlocco = qsizetype(1) << 20;
    // Keeps the part of a line not yet given and appends the next block.
    void leggi() {
        // Dropping the lines already given moves the rest to the front, so the buffer grows beyond
        // a block by no more than the unfinished line.
        b_.remove(0, da_);
        da_ = 0;
        const qsizetype c = b_.size();
        b_.resize(c + kBlocco);
        const qint64 n = f_.read(b_.data() + c, kBlocco);
        if (n < 0) throw InfrastructureError(u"Impossibile leggere il file"_s, f_.errorString());
        b_.resize(c + qsizetype(n));
        // A read of zero bytes marks the end; a block that is just shorter than asked does not.
        fine_ = n == 0;
    }
    QFile& f_;
    QByteArray b_;
    qsizetype da_ = 0;
    bool fine_ = false;
};

}  // namespace

// The year is taken from the run once, here. If the table cannot be made the user is told and the
// object still exists, without creata_ being set.
claElencoIva2013::claElencoIva2013() : anno_(Globale::Run().AnnoCorrente) {
    try {
        creaTabella(u"TmpECF"_s);
        creata_ = true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
    }
}

bool claElencoIva2013::Azzera() {
    // A new version together with -1 for the table makes the next Elabora write the rows again.
    ++versione_;
    versioneTabella_ = -1;
    righe_.clear();
    indice_.clear();
    MsgErr.clear();
    errCF_ = errPIVA_ = false;
    try {
        creaTabella(u"TmpECF"_s);
        return creata_ = true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return creata_ = false;
    }
}

// Adds one document to its row and makes the row if needed. A text in Nota changes its treatment:
// the identifiers are not checked and the amounts go to ImponibileOut and ImpostaOut, away from
// the fields of the three quadri. The result is false when the document is refused or the database
// fails.
bool claElencoIva2013::AddDoc(int TipoDoc, qint32 CliFor, const QString& Provincia,
                              const QString& CodiceFiscale, const QString& PartitaIVA,
                              const Amount& ImponibileEsenteNonImponibile, const Amount& Imposta,
                              const Amount& ImponibileIvaNonEsposta, const QString& Nota, bool flRaggruppa) {
    ++versione_;
    try {
        // Province EE is tested first, so it leads to BL even for type 4.
        const QString quadro = Provincia == u"EE"_s ? u"BL"_s : TipoDoc == 4 ? u"SA"_s : u"FA"_s;
        const QString cf = CodiceFiscale.toUpper();
        // When grouping, parties with the same tax code, VAT number and quadro share a row;
        // otherwise the party's own code decides, as in C|12|FA. The prefix keeps the two sorts of
        // key apart.
        const QString chiave = flRaggruppa ? u"G|"_s + cf + u'|' + PartitaIVA + u'|' + quadro
                                           : u"C|"_s + QString::number(CliFor) + u'|' + quadro;
        // The work is done on a copy that goes back into righe_ at the end, so a refusal or an
        // error halfway leaves the rows as they were.
        Riga r;
        const auto it = indice_.constFind(chiave);
        const bool nuova = it == indice_.constEnd();
        if (!nuova) {
            r = righe_[*it];
        } else {
            r.Quadro = quadro;
            r.CliFor = CliFor;
            r.CodiceFiscale = cf;
            r.PartitaIVA = PartitaIVA;
            r.Provincia = Provincia;
        }

        QString nota = Nota;
        // A grouped row keeps the code and identifiers of its first document; a later party that
        // falls into it is named in the note.
        if (r.CliFor != CliFor) nota += u"Anagrafica Raggruppata: "_s + nomeEsteso(CliFor) + kCrLf;
        bool nonResidente = false;
        if (Nota.isEmpty()) {
            const QString piva = PartitaIVA.trimmed(), codice = cf.trimmed();
            // One identifier is checked, the first that is present: with a VAT number the tax code
            // is not looked at. Province EE counts as non-resident treatment just when both are
            // blank.
            if (!piva.isEmpty()) {
                if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) {
                    nota += u"Partita IVA ERRATA"_s + kCrLf;
                    errPIVA_ = r.FlErrPIVA = true;
                }
            } else if (!codice.isEmpty()) {
                if (!Globale::ControllaCodiceFiscale(codice)) {
                    nota += u"Codice Fiscale ERRATO"_s + kCrLf;
                    errCF_ = r.FlErrCF = true;
                }
            } else if (Provincia == u"EE"_s) {
                nota += u"Soggetto non residente in Italia"_s + kCrLf;
                const Anagrafica a = anagrafica(CliFor);
                // Missing registry data is written in the note and raises no flag, so by itself it
                // does not stop Elabora.
                auto manca = [&](const QString& v, const char16_t* testo) {
                    if (v.trimmed().isEmpty()) nota += QString::fromUtf16(testo) + kCrLf;
                };
                if (a.FlPersonaFisica) {
                    manca(a.Cognome, u"Cognome non inserito");
                    manca(a.Nome, u"Nome non inserito");
                    if (!a.DataNascita.isValid()) nota += u"Data di nascita non inserita"_s + kCrLf;
                    manca(a.ComuneNascita, u"Comune o Stato estero di nascita non inserito");
                    manca(a.CodStatoNascita, u"Codice Stato esterno di nascita non inserito");
                } else {
                    manca(a.RagSoc, u"Denominazione non inserita");
                    manca(a.Localita, u"Città estera del recapito non inserita");
                    manca(a.Indirizzo, u"Indirizzo estero del recapito non inserito");
                }
                manca(a.CodStato, u"Codice Stato estero del recapito non inserito");
                // State 037 with types 1 and 3 is refused outright, before the row is stored,
                // because purchases from San Marino do not go with this form of presentation.
                if (a.CodStato == u"037"_s && (TipoDoc == 1 || TipoDoc == 3)) {
                    Seams::prompt().error(
                        u"Attenzione: la dichiarazione comprende un'anagrafica di San Marino ("_s + a.RagSoc +
                        u"), ma la modalità di presentazione aggregata non è compatibile con la presenza di "
                        u"acquisti "
                        u"da operatori economici sanmarinesi!"_s);
                    return false;
                }
                nonResidente = true;
            } else {
                nota += u"Partita IVA e/o Codice Fiscale mancante"_s + kCrLf;
                errCF_ = errPIVA_ = r.FlErrCF = r.FlErrPIVA = true;
            }
        }
        // The note is replaced, not extended, so the row shows what was found for its last
        // document.
        r.Nota = nota;

        if (!Nota.isEmpty()) {
            r.ImponibileOut += ImponibileEsenteNonImponibile;
            r.ImpostaOut += Imposta;
        } else if (nonResidente) {
            if (TipoDoc == 0) {
                r.BL003001 += ImponibileEsenteNonImponibile;
                r.BL003002 += Imposta;
            } else if (TipoDoc == 1) {
                r.BL006001 += ImponibileEsenteNonImponibile;
                r.BL006002 += Imposta;
            }
        } else {
            // Types 0 and 2 share the counter FA004, types 1 and 3 share FA005, but their amounts
            // stay apart. A type 0 of 100 plus 22 and a type 2 of 10 plus 2 give FA004 = 2, FA007
            // = 100, FA008 = 22, FA010 = 10 and FA011 = 2.
            switch (TipoDoc) {
                case 0:
                    ++r.FA004;
                    r.FA007 += ImponibileEsenteNonImponibile;
                    r.FA008 += Imposta;
                    r.FA009 += ImponibileIvaNonEsposta;
                    break;
                case 1:
                    ++r.FA005;
                    r.FA012 += ImponibileEsenteNonImponibile;
                    r.FA013 += Imposta;
                    r.FA014 += ImponibileIvaNonEsposta;
                    break;
                case 2:
                    ++r.FA004;
                    r.FA010 += ImponibileEsenteNonImponibile;
                    r.FA011 += Imposta;
                    break;
                case 3:
                    ++r.FA005;
                    r.FA015 += ImponibileEsenteNonImponibile;
                    r.FA016 += Imposta;
                    break;
                case 4:
                    ++r.SA002;
                    r.SA003 += ImponibileEsenteNonImponibile;
                    break;
                default:
                    break;
            }
        }
        if (nuova) {
            // The index is the size before the row is appended, so it is recorded first.
            indice_.insert(chiave, int(righe_.size()));
            righe_.append(r);
        } else {
            righe_[*it] = r;
        }
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Stores the rows with the keys and modules they have at this moment, which are blank before a
// first successful numbering.
bool claElencoIva2013::SalvaTabella() {
    try {
        scriviRighe(u"TmpECF"_s, righe_);
        versioneTabella_ = -1;  // the modules are written by the next Elabora
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

namespace {

using Riga = claElencoIva2013::Riga;

// One pass over the rows: the identifiers met twice in a quadro (said at the
// second row, the VAT numbers first), and the rows by kind for the modules:
// invoices, then without invoice, then the others, each kind in the order its
// rows were made.
std::array<QVector<int>, 3> righePerTipo(const QVector<Riga>& righe_,
                                         const std::function<void(const QString&)>& msg) {
    std::array<QVector<int>, 3> perTipo;
    std::vector<Iva::VoceRipetuta> pive, codici;
    std::vector<int> righePive, righeCodici;
    for (int n = 0; n < righe_.size(); ++n) {
        const Riga& r = righe_[n];
        // The quadro enters the hash and the comparison, so the same VAT number in FA and in SA is
        // no repetition.
        const int q = r.Quadro == u"FA"_s ? 0 : r.Quadro == u"SA"_s ? 1 : r.Quadro == u"BL"_s ? 2 : 3;
        if (!Iva::SoloSpazi(r.PartitaIVA)) {
            pive.push_back({r.PartitaIVA, Iva::HashTesto(r.PartitaIVA, q), q});
            // Blank identifiers are skipped, so a place in pive is not a row number; righePive
            // leads back to the row.
            righePive.push_back(n);
        }
        if (!Iva::SoloSpazi(r.CodiceFiscale)) {
            codici.push_back({r.CodiceFiscale, Iva::HashTesto(r.CodiceFiscale, q), q});
            righeCodici.push_back(n);
        }
        // The third group also takes rows that have nothing but amounts out of the list.
        perTipo[r.FA004 > 0 || r.FA005 > 0 ? 0 : r.SA002 > 0 ? 1 : 2].append(n);
    }
    for (const qsizetype i : Iva::Ripetuti(pive))
        msg(u"Attenzione, la Partita IVA "_s + righe_[righePive[size_t(i)]].PartitaIVA +
            u" è presente più volte sull'elenco"_s);
    for (const qsizetype i : Iva::Ripetuti(codici))
        msg(u"Attenzione, il CodiceFiscale "_s + righe_[righeCodici[size_t(i)]].CodiceFiscale +
            u" è presente più volte sull'elenco"_s);
    return perTipo;
}

// The modules of the rows: how many of each kind, each row's key as a number
// (when it fits in one) and whether every key did.
struct Moduli {
    qint32 i = 0, j = 0, k = 0;
    QVector<std::optional<quint64>> chiavi;
    bool numeriche = true;
};

// Every row gets its key and module (or the previous row's), in the given order.
Moduli assegnaModuli(QVector<Riga>& righe_, const QVector<int>& ordine) {
    // Modules are counted from 1 for each kind, so one module can hold 3 FA rows, 10 SA rows and 1
    // BL row. With 4 FA and 2 SA rows, the fourth FA row goes to module 2 and both SA rows to
    // module 1; Elabora therefore sorts by key afterwards to bring the SA rows ahead of that
    // fourth one.
    Moduli m;
    qint32 &i = m.i, &j = m.j, &k = m.k;
    QVector<std::optional<quint64>>& chiavi = m.chiavi;
    bool& numeriche = m.numeriche;
    QString chiave;
    // Zero is the empty key, held by rows that come before one with a module of its own.
    std::optional<quint64> chiaveN = 0;
    chiavi.resize(righe_.size());
    qint32 modulo = 0;
    for (int n : ordine) {
        Riga& r = righe_[n];
        if (r.FA004 > 0 || r.FA005 > 0) {
            // The division uses the count before this row: 0, 1 and 2 give module 1, and 3 gives
            // module 2.
            modulo = i / 3 + 1;
            ++i;
            chiave = chiaveOrdine(modulo, 'A', i);
            chiaveN = chiaveNumerica(modulo, 'A', i);
        }
        if (r.SA002 > 0) {
            modulo = j / 10 + 1;
            ++j;
            chiave = chiaveOrdine(modulo, 'B', j);
            chiaveN = chiaveNumerica(modulo, 'B', j);
        }
        if (r.BL006001 > Amount() || r.BL003001 > Amount()) {
            ++k;
            modulo = k;
            chiave = chiaveOrdine(modulo, 'C', -1);
            chiaveN = chiaveNumerica(modulo, 'C', -1);
        }
        // A row that met none of the tests takes the key and module of the row before it, so the
        // order of the kinds matters. chiavi goes by row number, not by place in ordine, as the
        // sort expects.
        r.Ordinamento = chiave;
        r.Modulo = modulo;
        chiavi[n] = chiaveN;
        numeriche = numeriche && chiaveN.has_value();
    }
    return m;
}

// The file's heading records: the supplier (A) and the frontispiece (B).
void testata(Tracciato::File& file, const claEnte& ente, const QString& cfEnte, int anno_, const Moduli& m,
             const QString& CodiceFiscaleIntermediario, qint32 NumCAF, const QString& TipoImpegno,
             const QString& DataImpegno) {
    const qint32 i = m.i, j = m.j, k = m.k;
    const bool intermediario = !CodiceFiscaleIntermediario.isEmpty();
    Tracciato::Record a('A', kLunghezza);
    a.ascii(16, 5, "NSP00");
    // With an intermediary the heading carries its tax code and 10, otherwise the body's own tax
    // code and 01.
    a.ascii(21, 2, intermediario ? "10" : "01");
    a.testo(23, 16, intermediario ? CodiceFiscaleIntermediario : cfEnte);
    a.ascii(522, 8, "00000000");
    file.Scrivi(a);

    Tracciato::Record b('B', kLunghezza);
    b.testo(2, 16, cfEnte);
    b.ascii(18, 8, "00000001");
    b.ascii(90, 3, "100");
    b.ascii(93, 23, QByteArray(23, '0'));
    b.ascii(116, 2, "10");
    // Three marks tell which quadri have rows, so the modules must be assigned before this record
    // is made.
    b.ascii(118, 1, i > 0 ? "1" : "0");
    b.ascii(119, 1, j > 0 ? "1" : "0");
    b.ascii(120, 1, k > 0 ? "1" : "0");
    b.ascii(121, 8, "00000000");
    b.ascii(129, 1, "1");
    b.testo(130, 11, ente.Piva.toUpper());
    b.testo(141, 6, ente.CodAteco.toUpper());
    b.ascii(266, 8, "00000000");
    b.testo(316, 60, ente.RagSoc.toUpper());
    b.ascii(376, 4, numero(anno_, 4).toLatin1());
    b.ascii(398, 2, "00");
    b.ascii(400, 16, QByteArray(16, '0'));
    b.ascii(461, 8, "00000000");
    if (intermediario) {
        b.testo(571, 16, CodiceFiscaleIntermediario);
        // A negative number becomes 0 and just the last five digits fit: 42 is 00042 and 123456 is
        // 23456.
        b.ascii(587, 5, numero(std::max(NumCAF, 0), 5).right(5).toLatin1());
        b.testo(592, 1, TipoImpegno);
        b.testo(594, 8, DataImpegno);
    } else {
        b.ascii(587, 5, "00000");
        b.ascii(592, 1, "0");
        b.ascii(594, 8, "00000000");
    }
    file.Scrivi(b);
}

// The codes of the FA and SA rows, made once per row number.
using Codici = QVector<std::array<QByteArray, 17>>;
const std::array<QByteArray, 17>& codici(Codici& tutti, const char* quadro, int riga) {
    static const char* const kCampi[17] = {"001", "002", "003", "004", "005", "006", "007", "008", "009",
                                           "010", "011", "012", "013", "014", "015", "016", "017"};
    // Fills the list up to the row asked for, counted from 1. The reference returned lasts until
    // the list grows, so callers use it before asking for the next row.
    while (tutti.size() < riga) {
        std::array<QByteArray, 17> a;
        for (int x = 0; x < 17; ++x) a[x] = Celle::codice(quadro, tutti.size() + 1, kCampi[x]);
        tutti.append(a);
    }
    return tutti[riga - 1];
}

// A row of the invoices' quadro (FA).
void rigaFA(Celle& c, const std::array<QByteArray, 17>& cod, const Riga& r) {
    auto campo = [&](int nnn) -> const QByteArray& { return cod[nnn - 1]; };
    // The row opens with one identifier, the VAT number or, without it, the tax code.
    // ControllaFile takes either cell as the start of a new row, so it has to come before the
    // others.
    if (!Iva::SoloSpazi(r.PartitaIVA))
        c.sinistra(campo(1), r.PartitaIVA);
    else
        c.sinistra(campo(2), r.CodiceFiscale);
    c.numero(campo(4), r.FA004);
    c.numero(campo(5), r.FA005);
    auto importo = [&](int nnn, const Amount& v, bool sempre) {
        if (sempre || v != Amount()) c.importo(campo(nnn), v);
    };
    // With documents of this side, the first two amounts are written even when zero, the others
    // just when they are not. Without documents the whole group is left out.
    if (r.FA004 > 0) {
        importo(7, r.FA007, true);
        importo(8, r.FA008, true);
        importo(9, r.FA009, false);
        importo(10, r.FA010, false);
        importo(11, r.FA011, false);
    }
    if (r.FA005 > 0) {
        importo(12, r.FA012, true);
        importo(13, r.FA013, true);
        importo(14, r.FA014, false);
        importo(15, r.FA015, false);
        importo(16, r.FA016, false);
    }
}

// A row of the black-list quadro (BL): the party's data and its amounts.
void rigaBL(Celle& c, const Riga& r) {
    // The registry is read again here, so the file carries the data as they are now and not as
    // they were when the document was added.
    const Anagrafica a = anagrafica(r.CliFor);
    if (a.FlPersonaFisica) {
        c.catena("BL001001", a.Cognome);
        c.catena("BL001002", a.Nome);
        c.data("BL001003", a.DataNascita);
        c.catena("BL001004", a.ComuneNascita);
        c.catena("BL001005", a.Provincia);
        c.destra("BL001006", a.CodStato.trimmed());
    } else {
        c.catena("BL001007", a.RagSoc);
        c.catena("BL001008", a.Localita);
        c.destra("BL001009", a.CodStato.trimmed());
        c.catena("BL001010", a.Indirizzo);
    }
    // These three cells are the same in any BL row.
    c.numero("BL002002", 0);
    c.numero("BL002003", 1);
    c.numero("BL002004", 0);
    // The two amounts go together: if either is above zero both are written, one of them possibly
    // as 0.
    if (r.BL003002 > Amount() || r.BL003001 > Amount()) {
        c.importo("BL003001", r.BL003001);
        c.importo("BL003002", r.BL003002);
    }
    if (r.BL006002 > Amount() || r.BL006001 > Amount()) {
        c.importo("BL006001", r.BL006001);
        c.importo("BL006002", r.BL006002);
    }
}

// The C records: each row in its module's record, a new record at each module.
void moduliC(Celle& c, const QVector<Riga>& righe_, const QVector<int>& ordine) {
    qint32 moduloCorrente = 1;
    Codici codiciFA, codiciSA;
    int fa = 0, sa = 0;
    for (int n : ordine) {
        const Riga& r = righe_[n];
        if (!c.aperto()) c.apri('C', moduloCorrente);
        if (r.Modulo > moduloCorrente) {
            c.scriviFuori();
            // One step is enough. The modules of each kind run from 1 without gaps, so in key
            // order the next row is at most one module ahead.
            ++moduloCorrente;
            c.apri('C', moduloCorrente);
            // Row numbers start again in the new module: the fourth FA row is written as FA001 of
            // module 2.
            fa = sa = 0;
        }
        if (r.FA004 > 0 || r.FA005 > 0) rigaFA(c, codici(codiciFA, "FA", ++fa), r);
        if (r.SA002 > 0) {
            const auto& cod = codici(codiciSA, "SA", ++sa);
            c.sinistra(cod[0], r.CodiceFiscale);
            c.numero(cod[1], r.SA002);
            c.importo(cod[2], r.SA003);
        }
        if (r.BL006001 > Amount() || r.BL003001 > Amount()) rigaBL(c, r);
    }
    // The last module has no following row to push it out.
    c.scriviFuori();
}

// The totals (E) and the closing record (Z).
void coda(Tracciato::File& file, Celle& c, const Moduli& m) {
    const qint32 i = m.i, j = m.j, k = m.k;
    // moduliC has already written out its last record, so opening the E record loses nothing.
    c.apri('E', 1);
    c.numero("TA001001", i);
    c.numero("TA002001", j);
    c.numero("TA003002", k);
    c.scriviFuori();

    Tracciato::Record z('Z', kLunghezza);
    z.ascii(16, 9, "000000001");
    // Read after the C records are finished, so it includes the continuations.
    z.ascii(25, 9, numero(c.recordC(), 9).toLatin1());
    z.ascii(34, 9, "000000000");
    z.ascii(43, 9, "000000001");
    file.Scrivi(z);
}

}  // namespace

// Checks, numbers the rows, brings TmpECF up to date, then writes the file. Findings go to MsgErr
// and stop it before table or file are touched; a database or file error is shown by the prompt
// and also gives false.
bool claElencoIva2013::Elabora(const QString& FilePath, const QString& CodiceFiscaleIntermediario,
                               qint32 NumCAF, const QString& TipoImpegno, const QString& DataImpegno) {
    MsgErr.clear();
    auto msg = [this](const QString& m) { MsgErr += m + kCrLf; };
    MsgErr += Iva::ErroriAnagrafiche(errPIVA_, errCF_);
    MsgErr += Iva::ErroriEnte();
    const claEnte& ente = Globale::Ente();
    std::array<QVector<int>, 3> perTipo = righePerTipo(righe_, msg);
    if (righe_.isEmpty()) msg(u"Informazioni inesistenti"_s);
    if (!MsgErr.isEmpty()) {
        // Keys and modules of an earlier run are removed, so a later SalvaTabella does not store
        // them for a list that failed.
        for (Riga& r : righe_) {
            r.Ordinamento.clear();
            r.Modulo = 0;
        }
        return false;
    }

    try {
        // Modules; every row gets its key and module (or the previous row's).
        QVector<int> ordine = std::move(perTipo[0]);
        // The groups are joined in this order before numbering, since a row without a module of
        // its own copies the one before it.
        ordine += perTipo[1];
        ordine += perTipo[2];
        const Moduli m = assegnaModuli(righe_, ordine);
        // The same rows always get the same modules: the table is written again only
        // when a document was added since it was last written with them, or when it
        // no longer holds them (another list made a table of that name).
        bool scritta = versioneTabella_ == versione_;
        if (scritta) {
            // With 5 rows the count from 5 on must be 1: fewer rows give 0, a sixth gives 2. A
            // table that lacks these columns makes the query fail, which counts as not written.
            try {
                // Its rows are numbered 1 to n: the last one there and none after it.
                scritta = Globale::ConnessioneEnte().scalarInt(
                              u"SELECT COUNT(*) FROM TmpECF WHERE Progressivo >= ? AND Modulo >= 0"_s,
                              {qint32(righe_.size())}) == 1;
            } catch (const InfrastructureError&) {
                scritta = false;
            }
        }
        if (!scritta) {
            // Lowered before writing, so that a failure halfway does not leave the table marked as
            // current.
            versioneTabella_ = -1;
            scriviRighe(u"TmpECF"_s, righe_);
            versioneTabella_ = versione_;
        }
        // The rows in the order of their keys (as numbers when every key fits in one).
        if (m.numeriche)
            std::stable_sort(ordine.begin(), ordine.end(),
                             [&](int a, int b) { return *m.chiavi[a] < *m.chiavi[b]; });
        else
            std::stable_sort(ordine.begin(), ordine.end(),
                             [&](int a, int b) { return righe_[a].Ordinamento < righe_[b].Ordinamento; });

        const QString cfEnte = ente.CodFisc.trimmed().toUpper();
        Tracciato::File file;
        file.Apri(FilePath);

        testata(file, ente, cfEnte, anno_, m, CodiceFiscaleIntermediario, NumCAF, TipoImpegno, DataImpegno);

        // The same object serves the C records and the totals, because it carries the count of C
        // records.
        Celle c(file, cfEnte);
        moduliC(c, righe_, ordine);
        coda(file, c, m);
        file.Chiudi();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Rebuilds the rows from the C records of a file and stores them in TmpFileECF. At the first error
// reading stops, the rows found so far are still stored, and the user is told the line.
bool claElencoIva2013::ControllaFile(const QString& FilePathName) {
    if (!QFileInfo::exists(FilePathName)) {
        Seams::prompt().error(u"Il file non esiste!"_s);
        return false;
    }
    QString errore;
    try {
        QFile f(FilePathName);
        if (!f.open(QIODevice::ReadOnly))
            throw InfrastructureError(u"Impossibile leggere il file"_s, f.errorString());
        // Each row goes to the table as soon as the next one starts.
        creaTabella(u"TmpFileECF"_s);
        db::BulkInsert w(Globale::ConnessioneEnte(), u"TmpFileECF"_s, colonne());
        qint32 lette = 0;
        std::optional<Riga> aperta;
        auto chiudi = [&] {
            if (aperta) {
                // The chain of a name keeps its inner blanks; the padding of its last cell goes.
                while (aperta->Nota.endsWith(u' ')) aperta->Nota.chop(1);
                scriviRiga(w, ++lette, *aperta);
            }
            aperta.reset();
        };
        qint64 numeroRiga = 0;
        LettoreRighe righe(f);
        QByteArrayView riga;
        while (righe.prossima(riga)) {
            ++numeroRiga;
            if (riga.isEmpty() || riga.at(0) != 'C') continue;
            if (riga.size() != kLunghezza) {
                errore = u"riga "_s + QString::number(numeroRiga) + u": lunghezza "_s +
                         QString::number(riga.size()) + u" invece di 1898"_s;
                break;
            }
            const char* d = riga.data();
            // Positions count from 1, hence the 1 taken off for the pointer. The bound lets the
            // last cell start at 1866.
            for (int pos = kPrimaCella; pos + 23 <= kUltimaPosizione; pos += 24) {
                const char* cella = d + pos - 1;
                const char* v = cella + 8;
                // Cells are written without gaps, so the first blank one ends the record.
                if (std::all_of(cella, cella + 24,
                                [](char x) { return x == ' ' || (x >= '\t' && x <= '\r'); }))
                    break;
                auto importo = [&]() -> std::optional<Amount> {
                    const std::optional<qint64> n = interoCella(v);
                    // The reason is left in errore; the caller then leaves the cells, and the test
                    // after them leaves the lines.
                    if (!n) {
                        errore = u"riga "_s + QString::number(numeroRiga) +
                                 u": valore non numerico nella cella "_s + QString::fromLatin1(cella, 8);
                        return std::nullopt;
                    }
                    return Amount::fromUnits(*n);
                };
                const bool fa = cella[0] == 'F' && cella[1] == 'A', sa = cella[0] == 'S' && cella[1] == 'A';
                // The field: the three digits after the row number (0 when they are not digits).
                int campo = 0;
                // FA001004 gives 4. A character that is not a digit turns the value to -1, which
                // stays so to the end and matches no field.
                for (int x = 5; x < 8; ++x)
                    campo =
                        campo >= 0 && cella[x] >= '0' && cella[x] <= '9' ? campo * 10 + (cella[x] - '0') : -1;
                if (fa || sa) {
                    // An identifier cell closes the row in hand and starts another. Amount cells
                    // met before a first identifier have no row to go to and are passed over.
                    if ((fa && (campo == 1 || campo == 2)) || (sa && campo == 1)) {
                        chiudi();
                        aperta.emplace();
                        aperta->Quadro = fa ? u"FA"_s : u"SA"_s;
                        (fa && campo == 1 ? aperta->PartitaIVA : aperta->CodiceFiscale) = valoreCella(v);
                    } else if (aperta) {
                        const auto a = importo();
                        if (!a) break;
                        const qint32 n = qint32(a->raw() / Amount::Scale);
                        Riga& r = *aperta;
                        if (fa) {
                            switch (campo) {
                                case 4:
                                    r.FA004 = n;
                                    break;
                                case 5:
                                    r.FA005 = n;
                                    break;
                                case 7:
                                    r.FA007 = *a;
                                    break;
                                case 8:
                                    r.FA008 = *a;
                                    break;
                                case 9:
                                    r.FA009 = *a;
                                    break;
                                case 10:
                                    r.FA010 = *a;
                                    break;
                                case 11:
                                    r.FA011 = *a;
                                    break;
                                case 12:
                                    r.FA012 = *a;
                                    break;
                                case 13:
                                    r.FA013 = *a;
                                    break;
                                case 14:
                                    r.FA014 = *a;
                                    break;
                                case 15:
                                    r.FA015 = *a;
                                    break;
                                case 16:
                                    r.FA016 = *a;
                                    break;
                                default:
                                    break;
                            }
                        } else if (campo == 2) {
                            r.SA002 = n;
                        } else if (campo == 3) {
                            r.SA003 = *a;
                        }
                    }
                    continue;
                }
                if (cella[0] != 'B' || cella[1] != 'L') continue;
                const QByteArray codice(cella, 8);
                if (codice == "BL001001" || codice == "BL001007") {
                    // Decoded without trimming, because a blank may belong to the name:
                    // COSTRUZIONI ALFA BETA is cut after ALFA, and the next cell starts with a
                    // plus sign, a blank and BETA.
                    const QString intero = Cp1252::decode(QByteArray(v, 16));
                    // The plus sign marks a continuation, which is added to Nota without it; other
                    // text starts a new BL row.
                    if (intero.trimmed().startsWith(u'+') && aperta) {
                        aperta->Nota += intero.mid(1);
                    } else {
                        chiudi();
                        aperta.emplace();
                        aperta->Quadro = u"BL"_s;
                        aperta->Nota = intero;
                    }
                } else if (codice == "BL003001" || codice == "BL003002" || codice == "BL006001" ||
                           codice == "BL006002") {
                    if (!aperta) continue;
                    const auto a = importo();
                    if (!a) break;
                    (codice == "BL003001"   ? aperta->BL003001
                     : codice == "BL003002" ? aperta->BL003002
                     : codice == "BL006001" ? aperta->BL006001
                                            : aperta->BL006002) = *a;
                }
            }
            if (!errore.isEmpty()) break;
        }
        // The last row has no successor to close it, so it is written here, before the insertion
        // is finished.
        chiudi();
        w.finish();
    } catch (const InfrastructureError& e) {
        errore = e.text();
    }
    if (!errore.isEmpty()) {
        Seams::prompt().error(u"Errore sul file "_s + FilePathName + kCrLf + errore);
        return false;
    }
    Seams::prompt().info(u"Elaborazione terminata!"_s);
    return true;
}
