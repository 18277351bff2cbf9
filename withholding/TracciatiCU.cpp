/*
 * Writes the CU file of fixed-length records and a CSV with the same payees beside it. Genera
 * picks the layout by year, runs the checks on the claCU and lets scrivi send the records through
 * Uscita: A, B, a D and an H for each payee, then Z. What changes between years lies in tables:
 * kTracciati for fixed fields, kCelleD and kCelleH for the coded cells. Problems met while writing
 * are thrown as Errore and shown by Genera, and the files are confirmed only after the last
 * record.
 */
#include "withholding/TracciatiCU.h"

#include "common/run/FileAccanto.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "common/values/Cp1252.h"
#include "common/values/FiltriInput.h"
#include "withholding/claCU.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace TracciatiCU {
namespace {

using Errore = claCU::ErroreCampo;

// The notice for the layouts from 2017 on.
const QString kAvvisoCompleto =
    u"Attenzione, la procedura non gestisce: le ritenute effettuate nei confronti di soggetti non residenti, "
    u"le provvigioni, le ritenute d'imposta, le ritenute sospese, le anticipazioni relative ad anni "
    u"precedenti, le somme liquidate a seguito di pignoramenti presso terzi, le somme corrisposte a titolo "
    u"di "
    u"indennità di esproprio, altre indennità e interessi."_s;
// Differs from kAvvisoCompleto only by the missing colon after "gestisce".
const QString kAvviso2016 =
    u"Attenzione, la procedura non gestisce le ritenute effettuate nei confronti di soggetti non residenti, "
    u"le provvigioni, le ritenute d'imposta, le ritenute sospese, le anticipazioni relative ad anni "
    u"precedenti, le somme liquidate a seguito di pignoramenti presso terzi, le somme corrisposte a titolo "
    u"di "
    u"indennità di esproprio, altre indennità e interessi."_s;
// The shorter list of 2015: suspended withholdings, seizures, expropriation indemnities and
// interest are not named.
const QString kAvviso2015 =
    u"Attenzione, la procedura non gestisce le ritenute effettuate nei confronti di soggetti non residenti, "
    u"le provvigioni, le ritenute d'imposta, le anticipazioni relative ad anni precedenti."_s;

// The sets of CSV columns. Csv2017 serves every layout from 2017 on, so a new year needs a new
// value only when its columns change.
enum class Csv { Csv2015, Csv2016, Csv2017 };

// What a layout year holds where outside the cells. Columns are 1-based; 0: the
// layout has no such field.
struct Tracciato {
    int anno;
    bool sostituzione;                        // B 92 and the replaced certificate in D
    int eventi;                               // B: the body's exceptional event
    int larghezzaEventi;                      // its digits
    int rappCF, carica, cognome, nome, cf11;  // B: representative and agent
    bool zeri394;                             // B: "00000000" at 394 to 401
    bool zero527;                             // B: "0" at 527
    bool zeriZ61;                             // Z: "000000000" at 61 to 69
    Csv csv;
    const QString* avviso;
};

// One row per year, in order and without gaps, since Genera finds the row by position: 2018 is
// index 3. From 2021 the event takes two digits instead of one, which moves the representative's
// columns along by one, 310 to 311 up to 372 to 373.
const std::array<Tracciato, 11> kTracciati = {{
    {2015, false, 0, 0, 321, 337, 339, 363, 383, true, false, false, Csv::Csv2015, &kAvviso2015},
    {2016, false, 0, 0, 321, 337, 339, 363, 383, true, false, false, Csv::Csv2016, &kAvviso2016},
    {2017, false, 309, 1, 310, 326, 328, 352, 372, false, false, false, Csv::Csv2017, &kAvvisoCompleto},
    {2018, true, 309, 1, 310, 326, 328, 352, 372, false, false, true, Csv::Csv2017, &kAvvisoCompleto},
    {2019, true, 309, 1, 310, 326, 328, 352, 372, false, false, true, Csv::Csv2017, &kAvvisoCompleto},
    {2020, true, 309, 1, 310, 326, 328, 352, 372, false, false, true, Csv::Csv2017, &kAvvisoCompleto},
    {2021, true, 309, 2, 311, 327, 329, 353, 373, false, false, true, Csv::Csv2017, &kAvvisoCompleto},
    {2022, true, 309, 2, 311, 327, 329, 353, 373, false, true, true, Csv::Csv2017, &kAvvisoCompleto},
    {2023, true, 309, 2, 311, 327, 329, 353, 373, false, true, true, Csv::Csv2017, &kAvvisoCompleto},
    {2024, true, 309, 2, 311, 327, 329, 353, 373, false, true, true, Csv::Csv2017, &kAvvisoCompleto},
    {2025, true, 309, 2, 311, 327, 329, 353, 373, false, true, true, Csv::Csv2017, &kAvvisoCompleto},
}};

// What a cell's functions can see. It holds references only, so it must not outlive the payee
// being written; anno is the layout year, one more than the income year.
struct Contesto {
    const claCU& cu;
    const claCUDettaglio& d;
    int anno;
};

// A cell of record D or H: its code, type and value, the condition on which it
// is written (none: always) and the layout years that have it.
struct Cella {
    // dal and al are both included. valore and scrivi are plain function pointers, so the lambdas
    // in the tables cannot capture anything and read all they need from the Contesto.
    const char16_t* codice;
    const char16_t* tipo;
    int dal, al;
    QString (*valore)(const Contesto&);
    bool (*scrivi)(const Contesto&);
};

// 5 March 2024 gives "05032024"; an invalid date gives an empty text.
QString data(const QDate& d) {
    return d.isValid() ? d.toString(u"ddMMyyyy"_s) : QString();
}
// A payee with a surname is written as a person, one without by its Denominazione; rigaCsv makes
// the same choice.
bool conCognome(const Contesto& c) {
    return !c.d.Cognome.isEmpty();
}
// Tells when ImportoNS goes in AU001006 and AU001007. From layout 2019 a non-resident's amount
// moves to AU001005, whose condition in kCelleH is the counterpart of this one.
bool nsResidente(const Contesto& c) {
    return !c.d.ImportoNS.isZero() && (!c.d.flSoggettoNonResidente || c.anno <= 2018);
}

// The tables read best one cell a line.
// clang-format off
#define V [](const Contesto& c) -> QString
// The condition that goes with V; both take the Contesto as c, the name the table entries use.
#define S [](const Contesto& c) -> bool
// Gives two initialisers at once, value and condition, so a zero amount makes no cell.
#define IMPORTO(campo) V { return claCU::Importo(c.d.campo); }, S { return !c.d.campo.isZero(); }
// The same for a text: an empty one makes no cell.
#define TESTO(campo) V { return c.d.campo; }, S { return !c.d.campo.isEmpty(); }

// The cells are written in table order, so the order of the entries is that of the file. DA002002
// stands twice, for the surname and for the Denominazione, with conditions that exclude each
// other. A "Z" as twelfth character of the payee's fiscal code turns the birth province into "EE".
// The domicile changes codes with the year: DA002023 to DA002025 up to 2017, DA002020 to DA002022
// from 2018. A phone number is written only when SoloCifre accepts it.
const Cella kCelleD[] = {
    {u"DA001001", u"CF", 2015, 2025, V { return c.cu.CodiceFiscale; }, nullptr},
    {u"DA001002", u"AN", 2015, 2025, V { return c.cu.Denominazione; }, nullptr},
    {u"DA001004", u"AN", 2015, 2025, V { return c.cu.Comune; }, nullptr},
    {u"DA001005", u"AN", 2015, 2025, V { return c.cu.Provincia; }, nullptr},
    {u"DA001006", u"AN", 2015, 2025, V { return c.cu.Cap; }, nullptr},
    {u"DA001007", u"AN", 2015, 2025, V { return c.cu.Indirizzo; }, nullptr},
    {u"DA001008", u"AN", 2015, 2025, V { return c.cu.Telefono; }, S { return Condivisa::SoloCifre(c.cu.Telefono); }},
    {u"DA001009", u"AN", 2015, 2025, V { return c.cu.email; }, S { return !c.cu.email.trimmed().isEmpty(); }},
    {u"DA001010", u"AN", 2015, 2025, V { return c.cu.CodiceAttivita; }, nullptr},
    {u"DA002001", u"CF", 2015, 2025, V { return c.d.CodiceFiscale; }, nullptr},
    {u"DA002002", u"AN", 2015, 2025, V { return c.d.Cognome.trimmed(); }, conCognome},
    {u"DA002003", u"AN", 2015, 2025, V { return c.d.Nome.trimmed(); }, conCognome},
    {u"DA002004", u"AN", 2015, 2025, V { return c.d.Sesso; }, conCognome},
    {u"DA002005", u"DT", 2015, 2025, V { return data(c.d.DataNascita); }, conCognome},
    {u"DA002006", u"AN", 2015, 2025, V { return c.d.ComuneNascita; }, conCognome},
    {u"DA002007", u"PN", 2015, 2025,
     V { return c.d.CodiceFiscale.mid(11, 1) == u"Z"_s ? u"EE"_s : c.d.ProvinciaNascita; }, conCognome},
    {u"DA002002", u"AN", 2015, 2025, V { return c.d.Denominazione.trimmed(); }, S { return c.d.Cognome.isEmpty(); }},
    {u"DA002008", u"AN", 2017, 2025, TESTO(CatParticolari)},
    {u"DA002009", u"N1", 2017, 2025, TESTO(EventiEcz)},
    {u"DA002011", u"N3", 2021, 2025, V { return c.d.CodiceStatoEstero; },
     S { return !c.d.CodiceStatoEstero.trimmed().isEmpty(); }},
    // The payee's fiscal domicile, whenever given (an empty text makes no cell).
    {u"DA002023", u"AN", 2015, 2017, V { return c.d.Comune; }, nullptr},
    {u"DA002024", u"AN", 2015, 2017, V { return c.d.Provincia; }, nullptr},
    {u"DA002025", u"AN", 2016, 2017, V { return c.d.CodiceComune; }, nullptr},
    {u"DA002020", u"AN", 2018, 2025, V { return c.d.Comune; }, nullptr},
    {u"DA002021", u"AN", 2018, 2025, V { return c.d.Provincia; }, nullptr},
    {u"DA002022", u"AN", 2018, 2025, V { return c.d.CodiceComune; }, nullptr},
    {u"DA003001", u"DT", 2015, 2025, V { return data(c.cu.DataFirma); }, nullptr},
    {u"DA003002", u"CB", 2015, 2025, V { return u"1"_s; }, nullptr},
};

// One code can have several entries, for other years or other conditions: AU001020 is
// ImportoINPS_Ente in 2015 and ImportoSpese from 2016. AU001031 is written in 2016 and 2025 only,
// from different fields. TabellaCU reads these codes back through its own tables in destinazione,
// so a code that changes meaning must change there as well.
const Cella kCelleH[] = {
    {u"AU001001", u"AN", 2015, 2025, V { return c.d.Causale; }, nullptr},
    {u"AU001004", u"VP", 2015, 2025, V { return claCU::Importo(c.d.ImportoLordo); }, nullptr},
    {u"AU001005", u"VP", 2015, 2025, IMPORTO(ImportoNS_RC)},
    {u"AU001005", u"VP", 2019, 2025, V { return claCU::Importo(c.d.ImportoNS); },
     S { return !c.d.ImportoNS.isZero() && c.d.flSoggettoNonResidente; }},
    {u"AU001006", u"NP", 2015, 2025, V { return QString::number(c.d.Codice); }, nsResidente},
    {u"AU001007", u"VP", 2015, 2025, V { return claCU::Importo(c.d.ImportoNS); }, nsResidente},
    {u"AU001008", u"VP", 2015, 2025, IMPORTO(ImponibileRA)},
    {u"AU001009", u"VP", 2015, 2025, IMPORTO(ImportoRA)},
    {u"AU001010", u"VP", 2015, 2025, IMPORTO(ImportoRI)},
    {u"AU001020", u"VP", 2015, 2015, IMPORTO(ImportoINPS_Ente)},
    {u"AU001021", u"VP", 2015, 2015, IMPORTO(ImportoINPS)},
    {u"AU001022", u"VP", 2015, 2015, IMPORTO(ImportoSpese)},
    {u"AU001020", u"VP", 2016, 2025, IMPORTO(ImportoSpese)},
    {u"AU001029", u"AN", 2016, 2025, TESTO(CodiceFiscaleEP)},
    {u"AU001030", u"AN", 2016, 2025, TESTO(DenominazioneEP)},
    {u"AU001031", u"AN", 2016, 2016, TESTO(CodiceEP)},
    {u"AU001031", u"AN", 2025, 2025, TESTO(TipoRapportoEP)},
    {u"AU001032", u"AN", 2016, 2025, TESTO(CodiceAziendaEP)},
    {u"AU001033", u"AN", 2016, 2025, TESTO(CodiceCategoriaEP)},
    {u"AU001034", u"VP", 2016, 2025, IMPORTO(ImportoINPS_Ente)},
    {u"AU001035", u"VP", 2016, 2025, IMPORTO(ImportoINPS)},
    {u"AU001038", u"VP", 2016, 2025, IMPORTO(ImportoINPS_Dovuto)},
    {u"AU001039", u"VP", 2016, 2025, IMPORTO(ImportoINPS_Versato)},
};

#undef V
#undef S
#undef IMPORTO
#undef TESTO
// clang-format on

QString nuovo(QChar tipo) {
    // Starts as blanks over the full record length, so columns no one writes stay blank; the last
    // three are filled by Uscita::record.
    QString r(kLunghezzaRecord, u' ');
    r[0] = tipo;
    return r;
}

// A fixed field: refused when it holds a character the file cannot carry.
void testo(QString& r, const QString& valore, int posizione, int lunghezza, const QString& chi,
           const QString& campo) {
    // Checked before writing, so the message can name the payee, the field and the character.
    // Constant fields pass an empty campo, as their digits cannot fail. Positions count from 1,
    // the record type being column 1.
    for (const QChar c : valore)
        if (Cp1252::code(c) < 0)
            throw Errore(u"%1, campo %2: il carattere \"%3\" non è ammesso nel file"_s.arg(chi, campo, c));
    claCU::ScriviCampo(r, valore, posizione, lunghezza);
}

// Fills with zeros on the left: numero(7, 5) is "00007". A number with more digits than cifre is
// returned whole.
QString numero(qint64 n, int cifre) {
    return QString::number(n).rightJustified(cifre, u'0');
}

// The cells of a record D or H from column 90, refused past column 1889.
void celle(QString& r, const Cella* tabella, size_t n, const Contesto& c, const QString& chi) {
    // The column where the next cell goes; it moves only when something is written, so skipped
    // entries leave no gap.
    int posizione = 90;
    for (size_t i = 0; i < n; ++i) {
        const Cella& cella = tabella[i];
        // The year is tested before the condition, so scrivi and valore run only for entries the
        // layout has.
        if (c.anno < cella.dal || c.anno > cella.al) continue;
        if (cella.scrivi && !cella.scrivi(c)) continue;
        const QString codice = QString::fromUtf16(cella.codice);
        QString testoCelle;
        // SetCampo does not know the payee, so its error is thrown again with the payee and the
        // cell code in front.
        try {
            testoCelle = claCU::SetCampo(codice, QString::fromUtf16(cella.tipo), cella.valore(c));
        } catch (const Errore& e) {
            throw Errore(u"%1, campo %2: %3"_s.arg(chi, codice, e.testo()));
        }
        // Tested before the write, on the last column the text would take: a cell at 1866 ends at
        // 1889 and fits, the next would end at 1913 and is refused. The limit counts cells, not
        // fields, as a long value takes several.
        if (posizione + testoCelle.size() - 1 > kUltimaColonnaCelle)
            throw Errore(u"%1: il record %2 richiede più di 75 caselle e non può essere scritto"_s.arg(
                chi, r.left(1)));
        claCU::ScriviCampo(r, testoCelle, posizione, 0);
        // Moves on by the real length: one cell takes 90 to 114, an empty text leaves the position
        // where it is.
        posizione += int(testoCelle.size());
    }
}

// The CSV has decimal commas; the semicolon as separator leaves the comma free for them.
QString importoCsv(const Amount& a) {
    return a.toString().replace(u'.', u',');
}

// The names must stay in step with the fields of rigaCsv: 19 columns for 2015, 27 for 2016, 29
// from 2017.
QString intestazioneCsv(Csv csv) {
    switch (csv) {
        case Csv::Csv2015:
            return u"Progressivo;CodiceFiscale;Cognome o Ragione "
                   u"Sociale;Nome;Sesso;DataNascita;ComuneNascita;"
                   u"ProvinciaNascita;Localita;Provincia;Causale;TotLordo;CodRit;TotNS;TotImp;RitAcc;"
                   u"InpsEnte;"
                   u"InpsSogg;Spese Rimb."_s;
        case Csv::Csv2016:
            return u"Progressivo;CodiceFiscale;Cognome o Ragione "
                   u"Sociale;Nome;Sesso;DataNascita;ComuneNascita;"
                   u"ProvinciaNascita;Localita;Provincia;CodiceComune;Causale;TotLordo;CodRit;TotNS;TotImp;"
                   u"RitAcc;"
                   u"SpeseRimb;CFEntePrev;DenominazioneEntePrev;CodiceEntePrev;CodAziendaEntePrev;"
                   u"CategoriaEntePrev;ContributiEnte;ContributiSogg;ContributiDovuti;ContributiVersati"_s;
        // Leaves the switch for the return below, which gives the function a result on every path.
        case Csv::Csv2017:
            break;
    }
    return u"Progressivo;CodiceFiscale;Cognome o Ragione Sociale;Nome;Sesso;DataNascita;ComuneNascita;"
           u"ProvinciaNascita;Localita;Provincia;CodiceComune;CategorieParticolari;EventiEccezionali;Causale;"
           u"TotLordo;CodRit;TotNS;TotImp;RitAcc;SpeseRimb;CFEntePrev;DenominazioneEntePrev;CodiceEntePrev;"
           u"CodAziendaEntePrev;CategoriaEntePrev;ContributiEnte;ContributiSogg;ContributiDovuti;"
           u"ContributiVersati"_s;
}

// One payee's CSV line, without line end. The first ten fields are common to all the sets; after
// them each set goes its own way.
QString rigaCsv(Csv csv, int n, const claCUDettaglio& d) {
    const bool persona = !d.Cognome.isEmpty();
    QStringList f;
    // A code made of digits only gets an apostrophe in front, "01234567890" becoming
    // "'01234567890", because a spreadsheet would read it as a number and drop the leading zero.
    f << QString::number(n)
      << (Condivisa::SoloCifre(d.CodiceFiscale) ? u"'"_s + d.CodiceFiscale : d.CodiceFiscale)
      << (persona ? d.Cognome : d.Denominazione);
    // Without a surname the five personal fields are left empty but still present, or the later
    // columns would shift to the left.
    if (persona)
        f << d.Nome << d.Sesso
          << (d.DataNascita.isValid() ? d.DataNascita.toString(u"dd/MM/yyyy"_s) : QString())
          << d.ComuneNascita << d.ProvinciaNascita;
    else
        f << QString() << QString() << QString() << QString() << QString();
    f << d.Comune << d.Provincia;
    // The 2015 set has its own order, with the contributions before the expenses, and ends here.
    if (csv == Csv::Csv2015) {
        f << d.Causale << importoCsv(d.ImportoLordo) << QString::number(d.Codice) << importoCsv(d.ImportoNS)
          << importoCsv(d.ImponibileRA) << importoCsv(d.ImportoRA) << importoCsv(d.ImportoINPS_Ente)
          << importoCsv(d.ImportoINPS) << importoCsv(d.ImportoSpese);
        return f.join(u';');
    }
    f << d.CodiceComune;
    // The two columns that only this set has, placed before Causale as in the heading.
    if (csv == Csv::Csv2017) f << d.CatParticolari << d.EventiEcz;
    // In the 2017 set a Codice of 0 is left blank; in the 2016 set it is written as "0".
    f << d.Causale << importoCsv(d.ImportoLordo)
      << (csv == Csv::Csv2017 && d.Codice == 0 ? QString() : QString::number(d.Codice))
      << importoCsv(d.ImportoNS) << importoCsv(d.ImponibileRA) << importoCsv(d.ImportoRA)
      << importoCsv(d.ImportoSpese) << d.CodiceFiscaleEP << d.DenominazioneEP << d.CodiceEP
      << d.CodiceAziendaEP << d.CodiceCategoriaEP << importoCsv(d.ImportoINPS_Ente)
      << importoCsv(d.ImportoINPS) << importoCsv(d.ImportoINPS_Dovuto) << importoCsv(d.ImportoINPS_Versato);
    return f.join(u';');
}

// The two files of one run, put in place together.
class Uscita {
  public:
    // base is the path without extension; the CSV takes its name from it.
    Uscita(const QString& txt, const QString& base) : txt_(txt), csv_(base + u".csv"_s) {}
    // Both files are opened before anything is written, so a path that cannot be opened stops the
    // run at its start.
    void apri() {
        if (!txt_.apri()) throw Errore(txt_.errore());
        if (!csv_.apri()) throw Errore(csv_.errore());
    }
    // Fills the record's last three columns, 1898 to 1900, and writes it. They lie beyond the last
    // cell column, 1889, so no cell is overwritten. The record is changed in place, which is why
    // it comes by reference.
    void record(QString& r) {
        r[kLunghezzaRecord - 3] = u'A';
        r[kLunghezzaRecord - 2] = u'\r';
        r[kLunghezzaRecord - 1] = u'\n';
        if (!txt_.scrivi(Cp1252::encode(r))) throw Errore(txt_.errore());
    }
    // The line is checked as a whole, since some values in it never pass through testo(); the
    // message can therefore name the payee but not the field.
    void riga(const QString& riga, const QString& chi) {
        if (!Cp1252::canEncode(riga))
            throw Errore(u"%1: un carattere del file CSV non è ammesso nel file"_s.arg(chi));
        if (!csv_.scrivi(Cp1252::encode(riga + u"\r\n"_s))) throw Errore(csv_.errore());
    }
    // To be called once, after the last record and the last line.
    void conferma() {
        if (!txt_.conferma()) throw Errore(txt_.errore());
        if (!csv_.conferma()) throw Errore(csv_.errore());
    }

  private:
    FileAccanto txt_, csv_;
};

// Writes everything in file order. sostituzione is expected to be already false for layouts that
// have no replacement.
void scrivi(const claCU& cu, const Tracciato& t, bool sostituzione, Uscita& out) {
    const bool intermediario = !cu.CodiceFiscaleIntermediario.isEmpty();
    const QString sostituto = u"sostituto d'imposta"_s;

    QString a = nuovo(u'A');
    // Layout 2025 gives "CUR25" in columns 16 to 20, the mark by which TabellaCU recognises the
    // year when it reads the file back.
    testo(a, u"CUR"_s + numero(t.anno % 100, 2), 16, 5, sostituto, u"fornitura"_s);
    // With an intermediary the supplier is that intermediary, type "10" with its own fiscal code;
    // otherwise it is the issuer itself, type "01".
    testo(a, intermediario ? u"10"_s : u"01"_s, 21, 2, sostituto, u"tipo fornitore"_s);
    testo(a, intermediario ? cu.CodiceFiscaleIntermediario : cu.CodiceFiscale, 23, 16, sostituto,
          u"codice fiscale del fornitore"_s);
    out.record(a);

    QString b = nuovo(u'B');
    testo(b, cu.CodiceFiscale, 2, 16, sostituto, u"codice fiscale"_s);
    testo(b, u"00000001"_s, 18, 8, sostituto, {});
    testo(b, u"0"_s, 91, 1, sostituto, {});
    testo(b, sostituzione ? u"1"_s : u"0"_s, 92, 1, sostituto, {});
    testo(b, cu.Denominazione, 137, 60, sostituto, u"denominazione"_s);
    // A column of 0 means the layout has no such field, and nothing may be written there.
    if (t.eventi)
        testo(b, numero(cu.EventiEcz, t.larghezzaEventi), t.eventi, t.larghezzaEventi, sostituto, {});
    testo(b, cu.RappCodiceFiscale, t.rappCF, 16, sostituto, u"codice fiscale del rappresentante"_s);
    testo(b, numero(cu.RappCarica, 2), t.carica, 2, sostituto, {});
    testo(b, cu.RappCognome, t.cognome, 24, sostituto, u"cognome del rappresentante"_s);
    testo(b, cu.RappNome, t.nome, 20, sostituto, u"nome del rappresentante"_s);
    testo(b, cu.CodiceFiscale, t.cf11, 11, sostituto, u"codice fiscale"_s);
    if (t.zeri394) testo(b, u"00000000"_s, 394, 8, sostituto, {});
    // The number of payees, known before the loop because the B record comes ahead of them.
    testo(b, numero(cu.Dettagli.Count(), 8), 402, 8, sostituto, {});
    testo(b, u"0"_s, 410, 1, sostituto, {});
    testo(b, u"1"_s, 411, 1, sostituto, {});
    if (intermediario)
        testo(b, cu.CodiceFiscaleIntermediario, 412, 16, sostituto, u"codice fiscale dell'intermediario"_s);
    testo(b, intermediario ? u"2"_s : u"0"_s, 428, 1, sostituto, {});
    // An intermediary without a valid date gets eight zeros as well: data() returns an empty text
    // and the filling does the rest.
    testo(b, intermediario ? data(cu.DataImpegno).rightJustified(8, u'0') : u"00000000"_s, 429, 8, sostituto,
          {});
    testo(b, intermediario ? u"1"_s : u"0"_s, 437, 1, sostituto, {});
    if (t.zero527) testo(b, u"0"_s, 527, 1, sostituto, {});
    out.record(b);
    // The CSV heading goes out once, before the first payee's line.
    out.riga(intestazioneCsv(t.csv), sostituto);

    int n = 0;
    QString r;
    for (const auto& p : cu.Dettagli) {
        const claCUDettaglio& d = *p;
        // Numbers the payee from 1: the same n goes in its D and H records, in its CSV line and,
        // after the loop, in the totals of record Z.
        ++n;
        const QString chi = u"percipiente n. %1 (%2)"_s.arg(n).arg(d.CodiceFiscale);
        const Contesto c{cu, d, t.anno};
        // D and H share the same head, up to the payee's number in columns 42 to 46, and H follows
        // its D directly.
        for (const QChar tipo : {u'D', u'H'}) {
            r = nuovo(tipo);
            testo(r, cu.CodiceFiscale, 2, 16, chi, u"codice fiscale del sostituto"_s);
            testo(r, u"00000001"_s, 18, 8, chi, {});
            testo(r, d.CodiceFiscale, 26, 16, chi, u"codice fiscale"_s);
            testo(r, numero(n, 5), 42, 5, chi, {});
            if (tipo == u'D') {
                // A replacement names the certificate it replaces by protocol and progressive
                // number; an ordinary one has zeros over the same widths, 17 and 6.
                testo(r, sostituzione ? d.IdInvio : QString(17, u'0'), 47, 17, chi,
                      u"protocollo sostituito"_s);
                testo(r, sostituzione ? d.ProgressivoInvio : QString(6, u'0'), 64, 6, chi,
                      u"progressivo sostituito"_s);
                if (sostituzione) testo(r, u"S"_s, 84, 1, chi, {});
                testo(r, u"0"_s, 89, 1, chi, {});
                celle(r, kCelleD, std::size(kCelleD), c, chi);
            } else {
                celle(r, kCelleH, std::size(kCelleH), c, chi);
            }
            out.record(r);
        }
        out.riga(rigaCsv(t.csv, n, d), chi);
        // Long runs report every 1000 payees that they are still alive.
        if (n % 1000 == 0) Seams::progress().keepAlive();
    }

    QString z = nuovo(u'Z');
    // The closing counts. n stands in it twice because each payee gave exactly one D and one H
    // record; with no payees it is 0 in both places.
    testo(z, numero(1, 9), 16, 9, sostituto, {});
    testo(z, numero(0, 9), 25, 9, sostituto, {});
    testo(z, numero(n, 9), 34, 9, sostituto, {});
    testo(z, numero(0, 9), 43, 9, sostituto, {});
    testo(z, numero(n, 9), 52, 9, sostituto, {});
    if (t.zeriZ61) testo(z, numero(0, 9), 61, 9, sostituto, {});
    out.record(z);
}

}  // namespace

// True only when both files are confirmed. A year without a layout is the caller's mistake and
// throws std::invalid_argument, which the catch below does not handle; all other refusals are
// shown to the user and return false.
bool Genera(claCU& cu, int annoTracciato, const QString& filePath, bool flSostituzione) {
    if (annoTracciato < kPrimoAnno || annoTracciato > kUltimoAnno)
        throw std::invalid_argument("CU: no layout of year " + std::to_string(annoTracciato));
    const Tracciato& t = kTracciati[size_t(annoTracciato - kPrimoAnno)];
    Prompt& prompt = Seams::prompt();
    // Shown on every run, before the checks, so the user reads it even when the data are then
    // refused.
    prompt.info(*t.avviso);

    // The checks of the income year (the 2015 layout's too: with year 0 no
    // signature date could ever pass).
    const int annoControlli = t.anno - 1;
    // A Verifica set on the claCU takes the place of Controlli, it is not added to it. An empty
    // result means the data pass; anything else is shown as it is, and no file is touched.
    const QString esito = cu.Verifica ? cu.Verifica(cu, annoControlli) : cu.Controlli(annoControlli);
    if (!esito.isEmpty()) {
        prompt.error(
            u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s);
        FinestraTesto::mostra(esito);
        return false;
    }

    // The name as given ("CU2015.TXT" stays so); the CSV beside it.
    QString base = filePath;
    // Cuts the extension in any case, so "CU2025.TXT" gives the CSV "CU2025.csv".
    if (base.endsWith(u".txt"_s, Qt::CaseInsensitive)) base.chop(4);
    // A shorter base shows that an extension was cut and the name stands as typed; otherwise
    // ".txt" is added, "CU2025" becoming "CU2025.txt".
    const QString txt = base.size() < filePath.size() ? filePath : base + u".txt"_s;
    try {
        // The order matters: conferma comes last, so an Errore from any record skips it.
        Uscita out(txt, base);
        out.apri();
        // The request for a replacement counts only from layout 2018; for 2015 to 2017 it is
        // ignored and ordinary certificates are written.
        scrivi(cu, t, t.sostituzione && flSostituzione, out);
        out.conferma();
    } catch (const Errore& e) {
        prompt.error(u"Errore: "_s + e.testo());
        return false;
    }
    prompt.info(u"Generato file "_s + txt + u"\nGenerato file "_s + base + u".csv"_s);
    return true;
}

}  // namespace TracciatiCU
