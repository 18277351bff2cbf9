/*
 * Gathers a year's withholding data into a claCU, then prints the certificates or writes the file.
 * ElaboraCU asks for confirmation, hands layout 2015 to ElaboraCU2015 and takes the later ones
 * along one path steered by their row of kTracciati. Both paths save the representative, read the
 * payees' sums, fill the body, add the details and run the checks, and they print or write only
 * when these find nothing. A Raccolta holds the lookups and answers of one run; an error or a No
 * inside it travels as a Fine exception, which ElaboraCU turns into false.
 */
#include "withholding/RaccoltaCU.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "common/values/claConvertiNomi.h"
#include "parties/claCliFor.h"
#include "withholding/RegistroRA.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace RaccoltaCU {

namespace {

// Serves the 2015 layout only. Raccolta::contributi has its own list, where "M2" depends on the
// layout.
bool causaleConContributi(const QString& causale) {
    return causale == u"C"_s || causale == u"M"_s || causale == u"M1"_s || causale == u"V"_s;
}

QString dataTesto(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

// The birth data of a natural person decoded from the fiscal code, with the
// lines of the differences against the registry (empty when none).
QString personaFisica(const db::Query& q, claCUDettaglio& d, const QString& cartellaComuni,
                      const Dialoghi& dialoghi) {
    const QString cf = q.text(u"CodFisc"_s);
    const QString cognome = q.text(u"Cognome"_s), nome = q.text(u"Nome"_s), sesso = q.text(u"Sesso"_s);
    const QDate nascita = q.date(u"DataNascita"_s);
    const QString comune = q.text(u"ComuneNascita"_s), provincia = q.text(u"ProvinciaNascita"_s);
    const QString ragSoc = q.text(u"RagSoc"_s);
    d.CodiceFiscale = cf;

    claConvertiNomi cn;
    cn.setDbPath(cartellaComuni);
    // Only filled registry fields are handed over, so an empty one does not count as a given name.
    if (!cognome.isEmpty()) cn.setCognome(cognome);
    if (!nome.isEmpty()) cn.setNome(nome);
    cn.setSesso(sesso);
    cn.setDataNascita(nascita);
    cn.setCodiceFiscale(cf);
    // If the surname, first name or sex is still missing, the converter works from the whole
    // RagSoc.
    if (cn.Cognome().isEmpty() || cn.Nome().isEmpty() || cn.Sesso().isEmpty()) {
        cn.setCognomeNome(ragSoc);
        cn.Converti();
    }
    // The user is asked only when both names are still empty, and only if the caller supplied the
    // dialog; an empty std::function is skipped.
    if (cn.Cognome().isEmpty() && cn.Nome().isEmpty() && dialoghi.scegliNome) dialoghi.scegliNome(cn);
    cn.CalcolaNascita();
    if ((provincia.isEmpty() || comune.isEmpty() || !nascita.isValid()) && !cn.ComuneNascita().isEmpty())
        cn.setCodiceFiscale(cf);
    // The registry fills what the converter could not give. This comes before the comparison, so a
    // date taken from the registry matches itself and causes no warning. A surname that is still
    // missing takes the whole name.
    if (!cn.DataNascita().isValid()) cn.setDataNascita(nascita);
    if (cn.Cognome().isEmpty()) cn.setCognome(cn.CognomeNome());
    if (cn.ComuneNascita().isEmpty()) cn.setComuneNascita(comune);
    if (cn.ProvinciaNascita().isEmpty()) cn.setProvinciaNascita(provincia);

    QString righe;
    if (!cn.ComuneNascita().isEmpty()) {
        // Each difference is one line. A registry date of 01/02/1970 against a calculated
        // 02/02/1970 gives a line showing 02/02/1970.
        if (cn.DataNascita() != nascita)
            righe += ragSoc + u" - la data di nascita non corrisponde a quella calcolata: "_s +
                     dataTesto(cn.DataNascita()) + u"\r\n"_s;
        if (cn.ComuneNascita() != comune.trimmed())
            righe += ragSoc + u" - il comune di nascita non corrisponde a quello calcolato: "_s +
                     cn.ComuneNascita() + u"\r\n"_s;
        if (cn.ProvinciaNascita() != provincia.trimmed())
            righe += ragSoc + u" - la provincia di nascita non corrisponde a quella calcolata: "_s +
                     cn.ProvinciaNascita() + u"\r\n"_s;
        // A sex missing from the registry is not a difference.
        if (!sesso.isEmpty() && cn.Sesso() != sesso)
            righe += ragSoc + u" - il sesso non corrisponde a quello calcolato: "_s + cn.Sesso() + u"\r\n"_s;
    }
    // The detail takes the converter's values, not the registry's, so a user who continues after
    // the warnings accepts the calculated data.
    d.Cognome = cn.Cognome().toUpper();
    d.Nome = cn.Nome().toUpper();
    d.Sesso = cn.Sesso();
    d.DataNascita = cn.DataNascita();
    d.ComuneNascita = cn.ComuneNascita();
    d.ProvinciaNascita = cn.ProvinciaNascita();
    return righe;
}

// Step shared by every layout: the representative and the activity code typed
// on the page go into the body's settings, in their own short save before the
// gathering; they stay saved when the run stops later. A failed save stops it.
bool salvaRappresentante(db::Connection& c, claEnte& ente, const DatiScheda& scheda) {
    // Loading first fills the settings this function does not touch, so the save works on a
    // complete object. Only Errore stops here; any other outcome goes on to Save, which has its
    // own answer for a missing row.
    if (ente.Load(&c) == claEnte::EsitoLoad::Errore) return false;
    ente.RappCognome = scheda.RappCognome;
    ente.RappNome = scheda.RappNome;
    ente.RappCodFisc = scheda.RappCodFisc;
    // Keeps the low byte only: 258 would become 2.
    ente.RappCarica = scheda.RappCarica & 0xFF;
    ente.CodAteco = scheda.Attivita;
    // The switch has no default, so a compiler can point out an outcome added later. The return
    // after it covers a value outside the enum.
    switch (ente.Save(&c)) {
        case claEnte::EsitoSave::Salvato:
            return true;
        case claEnte::EsitoSave::Errore:
            return false;  // its message was shown
        case claEnte::EsitoSave::RigaMancante:
            Seams::prompt().error(
                u"Impossibile salvare i dati del rappresentante: manca la riga dei dati dell'Ente."_s);
            return false;
        case claEnte::EsitoSave::IbanRifiutato:
            Seams::prompt().error(
                u"Impossibile salvare i dati del rappresentante: l'IBAN dei dati dell'Ente non è valido."_s);
            return false;
    }
    return false;
}

// Runs after salvaRappresentante, because the representative and the activity code are read from
// ente, where that step put the values of the page. The signature and the intermediary come
// straight from the page and are not saved.
void datiEnte(claCU& cu, const claEnte& ente, const DatiScheda& scheda, bool eventi) {
    cu.CodiceFiscale = ente.CodFisc.toUpper();
    cu.Denominazione = ente.RagSoc.toUpper();
    cu.Comune = ente.Localita.toUpper();
    cu.Provincia = ente.Provincia.toUpper();
    cu.Cap = ente.Cap.toUpper();
    cu.Indirizzo = ente.Indirizzo.toUpper();
    cu.Telefono = ente.Telefono.toUpper();
    cu.email = ente.email;
    cu.CodiceAttivita = ente.CodAteco;
    cu.RappCodiceFiscale = ente.RappCodFisc.toUpper();
    cu.RappCognome = ente.RappCognome.toUpper();
    cu.RappNome = ente.RappNome.toUpper();
    cu.RappCarica = ente.RappCarica;
    // A layout without events gets 0 whatever the page holds; 2016 is the one that passes false.
    cu.EventiEcz = eventi ? scheda.EventiEcz & 0xFF : 0;
    cu.DataFirma = scheda.DataFirma;
    cu.CodiceFiscaleIntermediario = scheda.CodFiscIntermediario;
    cu.DataImpegno = scheda.DataImpegno;
}

// The save dialog, the name's rule and the writer of the layout; an existing
// file of the chosen name is replaced. False when nothing was written.
bool scriviFile(int annoTracciato, bool sostituzione, const Dialoghi& dialoghi, claCU& cu) {
    if (!dialoghi.nomeFile) return false;
    // The name proposed for layout 2024 is "CU2024.txt".
    const std::optional<QString> scelto =
        dialoghi.nomeFile(u"CU"_s + QString::number(annoTracciato) + u".txt"_s);
    // No name means the user gave up, so it ends without a message.
    if (!scelto) return false;
    // NomeFileCU can refuse the chosen name or return another form of it. From here on only its
    // result is used, so the existence test, the removal and the writer all work on the same path.
    const std::optional<QString> nome = RegistroRA::NomeFileCU(*scelto);
    if (!nome) {
        Seams::prompt().warning(u"Il nome indicato non è corretto!"_s);
        return false;
    }
    if (QFile::exists(*nome)) QFile::remove(*nome);
    return cu.GeneraCU(annoTracciato, *nome, sostituzione);
}

}  // namespace

// The query for layout 2015. The two placeholders are the first instant included and the first one
// excluded. The inner part sums the headers by CliFor and CollProf, so a payee with two
// collaboration types gives two rows. The LEFT JOIN keeps sums whose CliFor has no registry row,
// with null registry columns.
QString SelectPercipienti() {
    const QString interna =
        u"SELECT CliFor, CollProf, SUM(PrimaNotaTesta.TotImpRA + PrimaNotaTesta.TotNS) AS TotLordo, "
        u"SUM(PrimaNotaTesta.TotNS) AS TotNS, SUM(PrimaNotaTesta.TotImpRA) AS TotImp, "
        u"SUM(PrimaNotaTesta.TotRA) AS RitAcc, SUM(PrimaNotaTesta.TotINPS) AS INPS, "
        u"SUM(PrimaNotaTesta.TotINPSEnte) AS INPSEnte, SUM(PrimaNotaTesta.TotSpese) AS Spese "
        u"FROM PrimaNotaTesta WHERE PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ? "
        u"GROUP BY CliFor, CollProf"_s;
    return u"SELECT CliFor.FlPersonaFisica, CliFor.CodFisc, CliFor.PIva, CliFor.RagSoc, CliFor.Cognome, "
           u"CliFor.Nome, CliFor.Sesso, CliFor.DataNascita, CliFor.ComuneNascita, CliFor.ProvinciaNascita, "
           u"CliFor.Localita, CliFor.Provincia, PN.CliFor AS CodiceCliFor, PN.CollProf, PN.TotLordo, "
           u"PN.TotNS, "
           u"PN.TotImp, PN.RitAcc, PN.INPS, PN.INPSEnte, PN.Spese "
           u"FROM ("_s +
           interna +
           u") PN LEFT JOIN CliFor ON CliFor.Codice = PN.CliFor ORDER BY CliFor.CodFisc, PN.CliFor, PN.CollProf"_s;
}

// Gathers and finishes layout 2015; ElaboraCU has already asked for confirmation. Each exit with
// false before the print or the file comes after a message or a No, and cu may then hold the
// details added so far.
bool ElaboraCU2015(bool stampa, db::Connection& c, db::Connection& tmp, int anno, claEnte& ente,
                   const DatiScheda& scheda, const QString& cartellaComuni, const Dialoghi& dialoghi,
                   claCU& cu) {
    Prompt& p = Seams::prompt();
    if (!salvaRappresentante(c, ente, scheda)) return false;

    // The collaboration types, read before the payees' rows are walked.
    struct Tipo {
        QString causale, codNS;
    };
    QHash<int, Tipo> tipi;
    {
        db::Query t = c.query(u"SELECT Codice, Causale, CodNS FROM TabCollProf"_s);
        while (t.next())
            tipi.insert(t.toInt(u"Codice"_s), {t.text(u"Causale"_s), t.text(u"CodNS"_s).trimmed()});
    }
    // The range is half open: for anno 2014 it runs from 1 January 2014 up to, but not including,
    // 1 January 2015, so a payment on 31 December counts whatever its time.
    db::Query q = c.query(SelectPercipienti(), {QDateTime(QDate(anno, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(anno + 1, 1, 1), QTime(0, 0))});
    // This call both tests for an empty result and moves to the first row, which is why the loop
    // below is a do-while. A plain while would lose the first payee.
    if (!q.next()) {
        p.warning(u"Nessun percipiente trovato!"_s);
        return false;
    }

    datiEnte(cu, ente, scheda, true);

    const bool zapu = ente.CodCliente == u"ZAPU"_s;
    // Tested once, but reported only when a natural person comes up: a run with companies alone
    // does not need the database.
    const bool comuniMancanti = !QFile::exists(cartellaComuni + u"/ItaliaComuni.db"_s);
    do {
        // The detail belongs to cu from this moment; the lines below fill it in place through the
        // reference.
        claCUDettaglio& d = cu.Dettagli.Item(cu.Dettagli.AddNew());
        if (q.flag(u"FlPersonaFisica"_s)) {
            if (comuniMancanti) {
                p.error(u"Database dei comuni non trovato: "_s + cartellaComuni + u"/ItaliaComuni.db"_s);
                return false;
            }
            const QString differenze = personaFisica(q, d, cartellaComuni, dialoghi);
            // A No ends the whole run, not just this payee.
            if (!differenze.isEmpty() && !p.yes(differenze + u"Vuoi continuare?"_s)) return false;
        } else {
            d.Denominazione = q.text(u"RagSoc"_s).toUpper();
            const QString cf = q.text(u"CodFisc"_s);
            // A payee without a fiscal code is identified by its VAT number.
            d.CodiceFiscale = (cf.isEmpty() ? q.text(u"PIva"_s) : cf).toUpper();
        }
        d.Comune = q.text(u"Localita"_s);
        d.Provincia = q.text(u"Provincia"_s);

        const QVariant codColl = q.value(u"CollProf"_s);
        const QString codice = codColl.isNull() ? QString() : codColl.toString();
        // A null type and an unknown one both end as cend(), so a single test below catches them.
        // For a null type the message ends with no code.
        const auto tipo = codColl.isNull() ? tipi.cend() : tipi.constFind(codColl.toInt());
        if (tipo == tipi.cend()) {
            p.error(u"TabCollProf: codice non trovato "_s + codice);
            return false;
        }
        const QString causale = tipo->causale;
        const QString codNS = tipo->codNS;
        // toInt() gives 0 for text that is not a number, so "0" and "abc" are refused alike.
        if (causale.isEmpty() || codNS.isEmpty() || codNS.toInt() == 0) {
            p.error(
                u"TabCollProf: 'Causale' o 'Codice Non Soggetto' non inseriti sulla prestazione professionale "_s +
                codice);
            return false;
        }
        d.Anno = anno;
        d.Causale = causale;
        d.Codice = codNS.toInt();
        d.ImportoLordo = q.amount(u"TotLordo"_s);
        d.ImportoNS = q.amount(u"TotNS"_s);
        d.ImponibileRA = q.amount(u"TotImp"_s);
        d.ImportoRA = q.amount(u"RitAcc"_s);
        // For the other causals the contributions and the expenses are left unset in the detail.
        if (causaleConContributi(causale)) {
            d.ImportoINPS = q.amount(u"INPS"_s);
            // With ZAPU a contribution of 100 gives 200 for the Ente. When the payee's
            // contribution is zero, the amount registered for the Ente is used, as for the other
            // bodies.
            d.ImportoINPS_Ente =
                zapu && !d.ImportoINPS.isZero() ? d.ImportoINPS * 2 : q.amount(u"INPSEnte"_s);
            d.ImportoSpese = q.amount(u"Spese"_s);
        }
    } while (q.next());
    // Assigning an empty query lets go of the statement before the checks, the print or the file
    // start.
    q = db::Query();

    // A Verifica set by the caller takes the place of Controlli. Either way, an empty text is the
    // only result that lets the run go on.
    const QString errori = cu.Verifica ? cu.Verifica(cu, anno) : cu.Controlli(anno);
    if (!errori.isEmpty()) {
        p.error(u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s);
        FinestraTesto::mostra(errori);
        return false;
    }
    if (stampa) return cu.StampaCU(anno, tmp);

    // The checks ran above: the writer does not ask them again.
    cu.Verifica = [](claCU&, int) { return QString(); };
    // The false says that this is no substitute submission; the 2015 path does not offer one.
    return scriviFile(2015, false, dialoghi, cu);
}

namespace {

// What a layout from 2016 on does differently from the newest one.
enum class Sostituzione {
    Nessuna,   // 2016, 2017: no substitute submission
    SoloNS,    // 2020: only the rows with amounts not subject to withholding, nothing asked
    ChiedeNS,  // 2018, 2019: those rows, of the chosen payee, with the protocol asked
    Chiede,    // 2021 on: the chosen payee's rows, with the protocol asked
};

// One row holds what sets a layout apart, so the shared code asks for a flag and not for a year.
// The rows are initialised by position: a new field needs its value at the same place in each of
// them, and a new layout needs a row before ElaboraCU accepts it.
struct Tracciato {
    int anno;
    bool forfettari;  // lump-sum notice, skip and "Nessun percipiente valido per la CU!"
    Sostituzione sostituzione;
    bool protocolloSuEsenti;  // the exempt-expense detail gets the protocol too
    bool flRitenuta;          // only headers marked as subject to withholding
    bool personaDa16;         // a 16-character code makes a natural person; codes trimmed
    bool codNS;               // the collaboration type needs its non-subject code
    int codiceEsenti;         // point-6 code of the exempt-expense detail; 0 none
    bool iva;                 // VAT and the foreign state code
    bool nonResidente;
    bool causaleM2;        // M2 among the causals with social-security contributions
    bool residenzaSempre;  // the residence of every payee (else causal "N" only)
    bool codiceRA;         // per point-6 code, with special categories and events
};

// clang-format off
constexpr Tracciato kTracciati[] = {
    //  anno  forf   sostituzione            esenti flRit  p16    codNS  esenti iva    nonRes M2     resid  codRA
    {2016, false, Sostituzione::Nessuna,  false, false, false, true,  0,  false, false, false, true,  false},
    {2017, false, Sostituzione::Nessuna,  false, false, false, true,  0,  false, false, false, true,  true},
    {2018, false, Sostituzione::ChiedeNS, false, false, false, true,  0,  false, false, true,  false, true},
    {2019, false, Sostituzione::ChiedeNS, false, false, false, true,  0,  false, true,  true,  false, true},
    {2020, false, Sostituzione::SoloNS,   false, false, false, true,  8,  false, true,  true,  false, true},
    {2021, false, Sostituzione::Chiede,   true,  false, false, true,  8,  true,  true,  true,  false, true},
    {2022, false, Sostituzione::Chiede,   true,  true,  true,  false, 22, true,  true,  true,  false, true},
    {2023, false, Sostituzione::Chiede,   true,  true,  true,  false, 22, true,  true,  true,  false, true},
    {2024, false, Sostituzione::Chiede,   false, true,  true,  false, 22, true,  true,  true,  false, true},
    {2025, true,  Sostituzione::Chiede,   false, true,  true,  false, 22, true,  true,  true,  false, true},
};
// clang-format on

const Tracciato* tracciato(int anno) {
    // Returns nullptr for a year without a row. That includes 2015, which ElaboraCU sends
    // elsewhere before it needs the result.
    for (const Tracciato& t : kTracciati)
        if (t.anno == anno) return &t;
    return nullptr;
}

const QString kFine = u"\r\n"_s;

// A run's end: the message was shown (or the user said No).
struct Fine {};

// The registry rows of the social-security bodies, read once per code.
struct EntePrevidenza {
    // trovato stays false for a code that was searched without success, so the failed search is
    // remembered as well.
    QString codFisc, ragSoc, codiceEP, note;
    bool trovato = false;
};

// One row of the payees' statement, read whole before any question is asked or
// any other statement runs on the connection.
struct RigaPercipiente {
    bool FlPersonaFisica = false;
    QString CodFisc, PIva, RagSoc, Cognome, Nome, Sesso;
    QDate DataNascita;
    QString ComuneNascita, ProvinciaNascita, Localita, Provincia;
    QVariant CuCliForEP;
    QString CuCodCatEP, CuCatParticolari, CuEventiEcz, CodStato;
    // Kept as a QVariant so that a header without a type stays apart from one whose type is 0.
    QVariant CollProf;
    QString CodiceRA;
    Amount TotLordo, TotIVA, TotNS, TotEsentiT, TotImp, RitAcc, INPS, INPSEnte, INPSDovuto, INPSVersato,
        Spese;

    static std::vector<RigaPercipiente> Leggi(db::Query& q) {
        std::vector<RigaPercipiente> righe;
        // SelectPercipienti adds this column only for some layouts. Asking for it once keeps the
        // reader working for both shapes of the query; where it is missing, CodiceRA stays empty.
        const bool codiceRA = q.hasColumn(u"CodiceRA"_s);
        while (q.next()) {
            RigaPercipiente r;
            r.FlPersonaFisica = q.flag(u"FlPersonaFisica"_s);
            r.CodFisc = q.text(u"CodFisc"_s);
            r.PIva = q.text(u"PIva"_s);
            r.RagSoc = q.text(u"RagSoc"_s);
            r.Cognome = q.text(u"Cognome"_s);
            r.Nome = q.text(u"Nome"_s);
            r.Sesso = q.text(u"Sesso"_s);
            r.DataNascita = q.date(u"DataNascita"_s);
            r.ComuneNascita = q.text(u"ComuneNascita"_s);
            r.ProvinciaNascita = q.text(u"ProvinciaNascita"_s);
            r.Localita = q.text(u"Localita"_s);
            r.Provincia = q.text(u"Provincia"_s);
            r.CuCliForEP = q.value(u"CuCliForEP"_s);
            r.CuCodCatEP = q.text(u"CuCodCatEP"_s);
            r.CuCatParticolari = q.text(u"CuCatParticolari"_s);
            r.CuEventiEcz = q.text(u"CuEventiEcz"_s);
            r.CodStato = q.text(u"CodStato"_s);
            r.CollProf = q.value(u"CollProf"_s);
            if (codiceRA) r.CodiceRA = q.text(u"CodiceRA"_s);
            r.TotLordo = q.amount(u"TotLordo"_s);
            r.TotIVA = q.amount(u"TotIVA"_s);
            r.TotNS = q.amount(u"TotNS"_s);
            r.TotEsentiT = q.amount(u"TotEsentiT"_s);
            r.TotImp = q.amount(u"TotImp"_s);
            r.RitAcc = q.amount(u"RitAcc"_s);
            r.INPS = q.amount(u"INPS"_s);
            r.INPSEnte = q.amount(u"INPSEnte"_s);
            r.INPSDovuto = q.amount(u"INPSDovuto"_s);
            r.INPSVersato = q.amount(u"INPSVersato"_s);
            r.Spese = q.amount(u"Spese"_s);
            righe.push_back(std::move(r));
        }
        return righe;
    }
};

// Lives for one run. It keeps references to the layout, the connection, the page, the dialogs and
// the certificate, so these must outlive it. riga is called once for each row: avvisi_ and esente_
// are set anew for a row that is gathered, while the converter, the bodies found, the birth-data
// answer and the substitution flag carry over.
class Raccolta {
  public:
    Raccolta(const Tracciato& t, db::Connection& c, int anno, const claEnte& ente, const DatiScheda& scheda,
             const QString& cartellaComuni, const Dialoghi& dialoghi, claCU& cu)
        : t_(t),
          c_(c),
          anno_(anno),
          scheda_(scheda),
          cartella_(cartellaComuni),
          dialoghi_(dialoghi),
          cu_(cu),
          zapu_(ente.CodCliente == u"ZAPU"_s) {
        // The types are read whole here, so riga finds them without a query per payee.
        db::Query q = c_.query(u"SELECT Codice, Causale, CodNS FROM TabCollProf"_s);
        while (q.next())
            tipi_.insert(q.toInt(u"Codice"_s), {q.text(u"Causale"_s), q.text(u"CodNS"_s).trimmed()});
    }

    // Walks the payees' rows into the certificate's details.
    void riga(const RigaPercipiente& q) {
        // A row is skipped only when all three are missing: withholding, VAT and point-6 code. One
        // with no tax but with a code stays. The test must come before AddNew, or skipped payees
        // would leave empty details and ElaboraCU could not tell that none is valid.
        if (t_.forfettari && q.RitAcc.isZero() && q.TotIVA.isZero() && q.CodiceRA.trimmed().isEmpty()) return;
        // Two filters that the layout combines. In 2020 every payee with amounts not subject is
        // kept; in 2018 and 2019 only such rows of the chosen payee; from 2021 all the rows of the
        // chosen payee.
        if (t_.sostituzione != Sostituzione::Nessuna && scheda_.InvioSostitutivo) {
            if (t_.sostituzione != Sostituzione::Chiede && q.TotNS.isZero()) return;
            if (t_.sostituzione != Sostituzione::SoloNS) {
                // The missing choice is noticed here, at the first row that gets this far.
                if (scheda_.CodFiscSostituzione.trimmed().isEmpty())
                    fine(u"Attenzione: selezionare l'anagrafica di cui inviare la sostituzione!"_s);
                if (q.CodFisc.trimmed() != scheda_.CodFiscSostituzione.trimmed()) return;
            }
        }
        const QString ragSoc = q.RagSoc;
        claCUDettaglio& d = cu_.Dettagli.Item(cu_.Dettagli.AddNew());
        // The row's warning lines, shown with the first question of the row or at its end.
        avvisi_.clear();
        // Layouts without a code for exempt expenses see zero, so they get neither the warning nor
        // the second detail.
        const Amount esenti = t_.codiceEsenti ? q.TotEsentiT : Amount();
        // Exempt 50 against 50 not subject gives the warning; 50 against 80 does not.
        if (esenti > Amount() && esenti >= q.TotNS)
            avvisi_ +=
                ragSoc + u" - le spese esenti sono superiori o uguali alle spese non soggette: "_s + kFine;

        const QString cf = q.CodFisc;
        d.CodiceFiscale = t_.personaDa16 ? cf.trimmed() : cf;
        // From layout 2022 the length of the code is enough: a payee with 16 characters is a
        // natural person even when the registry does not say so. The registry's flag still counts
        // on its own.
        const bool persona = q.FlPersonaFisica || (t_.personaDa16 && cf.trimmed().size() == 16);
        if (persona) {
            personaFisica(q, d);
        } else {
            d.Denominazione = ragSoc.toUpper();
            d.CodiceFiscale = (cf.isEmpty() ? q.PIva : cf).toUpper();
        }
        // In layouts 2016 and 2017 the residence goes in for every payee unless the page excludes
        // it. Later layouts wait until the causal is known, because only "N" needs it there.
        if (t_.residenzaSempre && !scheda_.EscludiDomicilioFiscale) residenza(q, d, ragSoc);

        const QVariant codColl = q.CollProf;
        // Shown in the messages only: a header without a type appears as -1.
        const QString codice = codColl.isNull() ? u"-1"_s : codColl.toString();
        const auto tipo = codColl.isNull() ? tipi_.cend() : tipi_.constFind(codColl.toInt());
        // fine() does not return, so tipo can be dereferenced from here on.
        if (tipo == tipi_.cend()) fine(u"TabCollProf: codice non trovato "_s + codice);
        // Layouts up to 2021 need both the causal and a code other than zero. For the later ones
        // the next test asks for the causal alone.
        if (t_.codNS && (tipo->causale.isEmpty() || tipo->codNS.isEmpty() || tipo->codNS.toInt() == 0))
            fine(
                u"TabCollProf: 'Causale' o 'Codice Non Soggetto' non inseriti sulla prestazione professionale "_s +
                codice);
        if (tipo->causale.isEmpty())
            fine(u"TabCollProf: 'Causale' non inserita sulla prestazione professionale "_s + codice);
        const QString causale = tipo->causale;
        if (!t_.residenzaSempre && causale == u"N"_s) residenza(q, d, ragSoc);

        if (t_.nonResidente) d.flSoggettoNonResidente = q.Provincia.trimmed() == u"EE"_s;
        if (t_.codiceRA) {
            d.CatParticolari = q.CuCatParticolari.trimmed();
            d.EventiEcz = q.CuEventiEcz.trimmed();
            // Empty or non-numeric text becomes 0. Controlli later fills a 0 when the row has
            // amounts not subject to withholding.
            d.Codice = q.CodiceRA.trimmed().toInt() & 0xFF;
        }
        if (t_.iva) d.CodiceStatoEstero = q.CodStato.trimmed();
        d.Anno = anno_;
        d.Causale = causale;
        d.ImportoLordo = q.TotLordo;
        if (t_.iva) d.ImportoIVA = q.TotIVA;
        d.ImportoNS = q.TotNS;
        d.ImponibileRA = q.TotImp;
        d.ImportoRA = q.RitAcc;
        d.ImportoSpese = q.Spese;
        // Must be set before contributi, which decides by this amount and may put it back to zero.
        d.ImportoINPS = q.INPS;
        contributi(q, d, causale, ragSoc);

        // Exempt expenses get a detail of their own for the same person. Its gross equals its
        // amount not subject, so Controlli expects no taxable amount and no tax. With 50 exempt in
        // layout 2021 it carries code 8, gross 50 and not subject 50. Residence and contributions
        // are not copied.
        if (esenti > Amount()) {
            claCUDettaglio& e = cu_.Dettagli.Item(cu_.Dettagli.AddNew());
            e.CodiceFiscale = d.CodiceFiscale;
            e.Denominazione = d.Denominazione;
            e.Cognome = d.Cognome;
            e.Nome = d.Nome;
            e.Sesso = d.Sesso;
            e.DataNascita = d.DataNascita;
            e.ComuneNascita = d.ComuneNascita;
            e.ProvinciaNascita = d.ProvinciaNascita;
            e.Anno = d.Anno;
            e.Causale = d.Causale;
            e.Codice = t_.codiceEsenti;
            e.ImportoLordo = esenti;
            e.ImportoNS = esenti;
            // Remembered so that protocollo can give this detail the same numbers.
            esente_ = &e;
        } else {
            // Without this, protocollo could write into the exempt detail of an earlier row.
            esente_ = nullptr;
        }
        // SoloNS asks for no protocol, so a substitute run of 2020 goes past this step.
        if (scheda_.InvioSostitutivo &&
            (t_.sostituzione == Sostituzione::Chiede || t_.sostituzione == Sostituzione::ChiedeNS))
            protocollo(d);
        // Only lines not yet shown are left: a question about birth data or residence has already
        // included and cleared the earlier ones.
        if (!avvisi_.isEmpty()) chiedi(avvisi_ + u"Vuoi continuare?"_s);
    }

    // True once a protocol has been accepted for at least one row.
    bool sostituzione() const { return sostituzione_; }

  private:
    // Shows the error and ends the run. Being noreturn, it lets the callers go on as if the value
    // they tested were valid.
    [[noreturn]] static void fine(const QString& errore) {
        Seams::prompt().error(errore);
        throw Fine{};
    }
    static void chiedi(const QString& domanda) {
        if (!Seams::prompt().yes(domanda)) throw Fine{};
    }

    claConvertiNomi& convertitore() {
        // Created when first needed, so a run without natural persons or residences to look up
        // does not require the database of municipalities.
        if (!cn_) {
            if (!QFile::exists(cartella_ + u"/ItaliaComuni.db"_s))
                fine(u"Database dei comuni non trovato: "_s + cartella_ + u"/ItaliaComuni.db"_s);
            cn_ = std::make_unique<claConvertiNomi>();
            cn_->setDbPath(cartella_);
        }
        // The one converter serves all the payees; clearing it on each call keeps the data of one
        // person out of the next.
        cn_->Azzera();
        return *cn_;
    }

    // Surname, first names and birth data of a natural person, completed from
    // the fiscal code where the registry lacks them.
    void personaFisica(const RigaPercipiente& q, claCUDettaglio& d) {
        const QString cf = q.CodFisc, ragSoc = q.RagSoc;
        const QString cognome = q.Cognome, nome = q.Nome;
        // Unlike the names, these four are working copies: the calculated values may fill them,
        // and the comparison further down uses the filled copies.
        QString sesso = q.Sesso;
        QDate nascita = q.DataNascita;
        QString comune = q.ComuneNascita, provincia = q.ProvinciaNascita;
        claConvertiNomi& cn = convertitore();
        if (!cognome.isEmpty()) cn.setCognome(cognome);
        if (!nome.isEmpty()) cn.setNome(nome);
        cn.setSesso(sesso);
        cn.setDataNascita(nascita);
        // A payee with surname, first name and sex in the registry needs neither the conversion
        // nor the dialog.
        if (cn.Cognome().isEmpty() || cn.Nome().isEmpty() || cn.Sesso().isEmpty()) {
            cn.setCodiceFiscale(cf);
            cn.setCognomeNome(ragSoc);
            cn.Converti();
            if (cn.Cognome().isEmpty() && cn.Nome().isEmpty() && dialoghi_.scegliNome)
                dialoghi_.scegliNome(cn);
        }
        cn.CalcolaNascita();
        // With birth data missing from the registry, the calculation is repeated after the fiscal
        // code has been given.
        if (!nascita.isValid() || comune.isEmpty() || provincia.isEmpty()) {
            cn.setCodiceFiscale(cf);
            cn.CalcolaNascita();
            if (!cn.ComuneNascita().isEmpty()) {
                // The answer is kept for the payees that follow, and No is the default. A No does
                // not stop the run: the copies stay empty.
                if (!usaCalcolati_)
                    usaCalcolati_ = Seams::prompt().message(
                                        u"I dati anagrafici dei professionisti non sono completi."_s + kFine +
                                            u"Vuoi utilizzare quelli calcolati dal codice fiscale?"_s,
                                        Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
                // Filled copies agree with the converter and give no warning. After a No, an empty
                // birthplace still differs from the calculated one and is listed below.
                if (*usaCalcolati_) {
                    if (!nascita.isValid()) nascita = cn.DataNascita();
                    if (comune.isEmpty()) comune = cn.ComuneNascita();
                    if (provincia.isEmpty()) provincia = cn.ProvinciaNascita();
                    if (sesso.isEmpty()) sesso = cn.Sesso();
                }
            }
        }
        // The registry's values step in only where the converter has none, and before the
        // comparison, so they are not reported against themselves.
        if (!cn.DataNascita().isValid()) cn.setDataNascita(nascita);
        if (cn.Cognome().isEmpty()) cn.setCognome(cn.CognomeNome());
        if (cn.ComuneNascita().isEmpty()) cn.setComuneNascita(comune);
        if (cn.ProvinciaNascita().isEmpty()) cn.setProvinciaNascita(provincia);

        if (!cn.ComuneNascita().isEmpty()) {
            QString righe;
            // A date missing from the registry is not listed as a difference, unlike a missing
            // birthplace or province.
            if (nascita.isValid() && cn.DataNascita() != nascita)
                righe += ragSoc + u" - la data di nascita non corrisponde a quella calcolata: "_s +
                         cn.DataNascita().toString(u"dd/MM/yyyy"_s) + kFine;
            if (cn.ComuneNascita() != comune.trimmed())
                righe += ragSoc + u" - il comune di nascita non corrisponde a quello calcolato: "_s +
                         cn.ComuneNascita() + kFine;
            if (cn.ProvinciaNascita() != provincia.trimmed())
                righe += ragSoc + u" - la provincia di nascita non corrisponde a quella calcolata: "_s +
                         cn.ProvinciaNascita() + kFine;
            if (!sesso.isEmpty() && cn.Sesso() != sesso)
                righe += ragSoc + u" - il sesso non corrisponde a quello calcolato: "_s + cn.Sesso() + kFine;
            if (!righe.isEmpty()) {
                // avvisi_ may already hold the line on exempt expenses, so one question covers
                // both. Clearing it after a Yes keeps riga from asking the same again at the end.
                avvisi_ += righe;
                chiedi(avvisi_ + u"Vuoi continuare?"_s);
                avvisi_.clear();
            }
        }
        // As in the 2015 path, the detail receives the converter's values. The copies above served
        // only for the comparison.
        d.Cognome = cn.Cognome().toUpper();
        d.Nome = cn.Nome().toUpper();
        d.Sesso = cn.Sesso();
        d.DataNascita = cn.DataNascita();
        d.ComuneNascita = cn.ComuneNascita();
        d.ProvinciaNascita = cn.ProvinciaNascita();
    }

    // The residence with its cadastral code.
    void residenza(const RigaPercipiente& q, claCUDettaglio& d, const QString& ragSoc) {
        d.Comune = q.Localita;
        d.Provincia = q.Provincia;
        // Without a municipality there is nothing to look up, so no question is asked.
        if (d.Comune.isEmpty()) return;
        // Only the lookup table is needed here, so a converter that already exists is used without
        // clearing it.
        if (!cn_) convertitore();
        d.CodiceComune = cn_->TrovaCodiceComune(d.Comune);
        if (d.CodiceComune.isEmpty()) {
            avvisi_ += ragSoc + u" - comune di residenza ("_s + d.Comune +
                       u") non trovato nella tabella dei comuni italiani"_s + kFine;
            // A Yes leaves CodiceComune empty, and Controlli lists a residence without its code
            // among the findings.
            chiedi(avvisi_ + u"Vuoi continuare?"_s);
            avvisi_.clear();
        }
    }

    // The social-security amounts by the causal, and the social-security body.
    void contributi(const RigaPercipiente& q, claCUDettaglio& d, const QString& causale,
                    const QString& ragSoc) {
        const bool conContributi = causale == u"C"_s || causale == u"M"_s || causale == u"M1"_s ||
                                   causale == u"V"_s || (t_.causaleM2 && causale == u"M2"_s);
        // This branch takes the causals without contributions, and also the rows where the payee
        // has none. With causal "A", 100 from the payee and nothing from the Ente, the user is
        // asked and the 100 becomes 0.
        if (!conContributi || d.ImportoINPS.isZero()) {
            d.ImportoINPS_Ente = q.INPSEnte;
            if (d.ImportoINPS_Ente.isZero()) {
                // Payee contributions a causal without contributions cannot carry:
                // dropped, after the user agreed.
                if (!d.ImportoINPS.isZero())
                    chiedi(
                        ragSoc +
                        u" - I compensi corrisposti prevedono contributi previdenziali (INPS) non coerenti con la causale; continuo?"_s);
                d.ImportoINPS = Amount();
            } else {
                // An amount on the Ente's side is kept, and so is the payee's, but only after the
                // user has agreed.
                chiedi(
                    ragSoc +
                    u" - I compensi corrisposti prevedono contributi previdenziali (INPS) non coerenti con la causale; continuo?"_s);
                d.ImportoINPS_Dovuto = q.INPSDovuto;
                d.ImportoINPS_Versato = q.INPSVersato;
            }
        } else if (zapu_) {
            // The Ente pays twice the payee's share and everything due counts as paid: 100 gives
            // 200 for the Ente, 300 due and 300 paid.
            d.ImportoINPS_Ente = d.ImportoINPS * 2;
            d.ImportoINPS_Dovuto = d.ImportoINPS + d.ImportoINPS_Ente;
            d.ImportoINPS_Versato = d.ImportoINPS_Dovuto;
        } else {
            d.ImportoINPS_Ente = q.INPSEnte;
            d.ImportoINPS_Dovuto = q.INPSDovuto;
            d.ImportoINPS_Versato = q.INPSVersato;
        }
        // Without payee contributions the body's data are not filled; Controlli does not ask for
        // them in that case either.
        if (d.ImportoINPS.isZero()) return;
        // A payee's share with nothing from the Ente is allowed, but the user has to confirm it.
        if (d.ImportoINPS_Ente.isZero())
            chiedi(
                ragSoc +
                u" - I compensi corrisposti prevedono contributi previdenziali (INPS) per i quali non esistono cotributi a carico dell'Ente; continuo?"_s);
        d.CodiceCategoriaEP = q.CuCodCatEP;
        const QVariant codiceEP = q.CuCliForEP;
        // With no body linked to the payee its fields stay empty, and Controlli reports them as
        // missing.
        if (codiceEP.isNull() || codiceEP.toLongLong() == 0) return;
        const int codice = codiceEP.toInt();
        // Each body is searched once per run, since several payees can share it. A failed search
        // is stored too, with trovato false, and is not repeated.
        auto it = enti_.find(codice);
        if (it == enti_.end()) {
            EntePrevidenza e;
            claCliFor ep;
            if (ep.Cerca(codice, &c_) == claCliFor::EsitoCerca::Trovato)
                e = {ep.CodFisc, ep.RagSoc, ep.CuCodiceEP, ep.Note, true};
            it = enti_.insert(codice, e);
        }
        if (!it->trovato) return;
        d.CodiceFiscaleEP = it->codFisc;
        d.DenominazioneEP = it->ragSoc;
        d.CodiceEP = it->codiceEP;
        // The company code is taken from the note of the body's registry entry.
        d.CodiceAziendaEP = it->note;
    }

    // The protocol of the certificate a substitute submission replaces.
    void protocollo(claCUDettaglio& d) {
        // riga compared the registry's code; this compares the one that ended up in the detail.
        if (d.CodiceFiscale != scheda_.CodFiscSostituzione.trimmed())
            fine(u"Codice fiscale non previsto! "_s + d.CodiceFiscale);
        Prompt& p = Seams::prompt();
        // Accepts only text that reads as a whole number. A cancelled input, blanks and "12a" all
        // fail, and the number itself is thrown away.
        const auto numero = [](const std::optional<QString>& v) {
            bool ok = false;
            if (v && !v->trimmed().isEmpty()) (void)v->trimmed().toLongLong(&ok);
            return ok;
        };
        const std::optional<QString> id =
            p.input(u"Inserire l'identificativo del protocollo assegnato dall'AdE"_s);
        if (!numero(id)) fine(u"Id errato!"_s);
        const std::optional<QString> progressivo =
            p.input(u"Inserire il progressivo di invio del protocollo assegnato dall'AdE"_s);
        if (!numero(progressivo)) fine(u"Progressivo errato!"_s);
        // Stored as text, so "0012" keeps its zeros. Nothing is stored until both answers have
        // passed.
        d.IdInvio = id->trimmed();
        d.ProgressivoInvio = progressivo->trimmed();
        // In layouts 2021 to 2023 the exempt detail repeats the numbers of its main one. The
        // questions come once per gathered row, so a payee with two collaboration types is asked
        // twice.
        if (t_.protocolloSuEsenti && esente_) {
            esente_->IdInvio = d.IdInvio;
            esente_->ProgressivoInvio = d.ProgressivoInvio;
        }
        sostituzione_ = true;
    }

    struct Tipo {
        QString causale, codNS;
    };
    const Tracciato& t_;
    db::Connection& c_;
    int anno_;
    const DatiScheda& scheda_;
    QString cartella_;
    const Dialoghi& dialoghi_;
    claCU& cu_;
    bool zapu_;
    // Keyed by the type's Codice and filled in the constructor only.
    QHash<int, Tipo> tipi_;
    QHash<int, EntePrevidenza> enti_;
    // Empty until convertitore() is first called, which residenza tests before using it.
    std::unique_ptr<claConvertiNomi> cn_;
    std::optional<bool> usaCalcolati_;  // the birth-data answer, asked once per run
    QString avvisi_;
    // Points into cu_.Dettagli and does not own the detail; it is meant for use within the same
    // call of riga.
    claCUDettaglio* esente_ = nullptr;
    bool sostituzione_ = false;
};

}  // namespace

QString SelectPercipienti(int annoTracciato) {
    const Tracciato* t = tracciato(annoTracciato);
    // A layout without a row is a caller's error here. ElaboraCU tests for it first, because its
    // handler catches Fine and not this exception.
    if (!t) throw std::invalid_argument("CU: no gathering for layout " + std::to_string(annoTracciato));
    // Headers without a point-6 code are one group whether it is empty or missing;
    // an amount left empty on a header counts as 0 in the sums of two columns.
    const QString codiceRA = t->codiceRA ? u"COALESCE(PrimaNotaTesta.CodiceRA, '')"_s : QString();
    // With codiceRA the column must appear in both selections, the grouping and the order, so the
    // same flag guards each place. The amounts due and paid are those typed on the header when
    // FlInsDatiINPS is set; otherwise they are the two shares added up, so 100 and 200 give 300.
    const QString interna =
        u"SELECT PrimaNotaTesta.CliFor, PrimaNotaTesta.CollProf, "_s +
        (t->codiceRA ? codiceRA + u" AS CodiceRA, "_s : QString()) +
        u"SUM(COALESCE(PrimaNotaTesta.TotImpRA, 0) + COALESCE(PrimaNotaTesta.TotNS, 0)) AS TotLordo, "
        u"SUM(PrimaNotaTesta.TotIva) AS TotIVA, "
        u"SUM(PrimaNotaTesta.TotNS) AS TotNS, SUM(PrimaNotaTesta.TotEsenti) AS TotEsentiT, "
        u"SUM(PrimaNotaTesta.TotImpRA) AS TotImp, SUM(PrimaNotaTesta.TotRA) AS RitAcc, "
        u"SUM(PrimaNotaTesta.TotINPS) AS INPS, SUM(PrimaNotaTesta.TotINPSEnte) AS INPSEnte, "
        u"SUM(PrimaNotaTesta.TotSpese) AS Spese, "
        u"SUM(CASE WHEN PrimaNotaTesta.FlInsDatiINPS <> 0 THEN PrimaNotaTesta.TotINPSDovuto "
        u"ELSE COALESCE(PrimaNotaTesta.TotINPS, 0) + COALESCE(PrimaNotaTesta.TotINPSEnte, 0) END) AS "
        u"INPSDovuto, "
        u"SUM(CASE WHEN PrimaNotaTesta.FlInsDatiINPS <> 0 THEN PrimaNotaTesta.TotINPSVersato "
        u"ELSE COALESCE(PrimaNotaTesta.TotINPS, 0) + COALESCE(PrimaNotaTesta.TotINPSEnte, 0) END) AS "
        u"INPSVersato "
        u"FROM PrimaNotaTesta WHERE "_s +
        (t->flRitenuta ? u"PrimaNotaTesta.FlRitenuta <> 0 AND "_s : QString()) +
        u"PrimaNotaTesta.DataPagRA >= ? AND PrimaNotaTesta.DataPagRA < ? "
        u"GROUP BY PrimaNotaTesta.CliFor, PrimaNotaTesta.CollProf"_s +
        (t->codiceRA ? u", "_s + codiceRA : QString());
    // The LEFT JOIN keeps payees missing from the registry, with null data. The order puts the
    // rows of one payee next to each other and stays the same from run to run, so questions and
    // details follow in a steady sequence.
    return u"SELECT CliFor.FlPersonaFisica, CliFor.CodFisc, CliFor.PIva, CliFor.RagSoc, CliFor.Cognome, "
           u"CliFor.Nome, CliFor.Sesso, CliFor.DataNascita, CliFor.ComuneNascita, CliFor.ProvinciaNascita, "
           u"CliFor.Localita, CliFor.Provincia, CliFor.CuCliForEP, CliFor.CuCodCatEP, "
           u"CliFor.CuCatParticolari, "
           u"CliFor.CuEventiEcz, CliFor.CodStato, PN.CliFor AS CodiceCliFor, PN.CollProf, "_s +
           (t->codiceRA ? u"PN.CodiceRA, "_s : QString()) +
           u"PN.TotLordo, PN.TotIVA, PN.TotNS, PN.TotEsentiT, PN.TotImp, PN.RitAcc, PN.INPS, PN.INPSEnte, "
           u"PN.INPSDovuto, PN.INPSVersato, PN.Spese FROM ("_s +
           interna +
           u") PN LEFT JOIN CliFor ON CliFor.Codice = PN.CliFor ORDER BY CliFor.CodFisc, PN.CliFor, PN.CollProf"_s +
           (t->codiceRA ? u", PN.CodiceRA"_s : QString());
}

// The way in for all layouts. The notice and the confirmation come before anything is saved, so a
// No at that point leaves the settings untouched. The result is true only when the print or the
// writer reports success.
bool ElaboraCU(int annoTracciato, bool stampa, db::Connection& c, db::Connection& tmp, int anno,
               claEnte& ente, const DatiScheda& scheda, const QString& cartellaComuni,
               const Dialoghi& dialoghi, claCU& cu) {
    Prompt& p = Seams::prompt();
    const Tracciato* t = tracciato(annoTracciato);
    // t is null for a year without a row, so it is tested first.
    if (t && t->forfettari && scheda.ForfettariVisibile && !scheda.ForfettariLetto) {
        p.warning(
            u"Attenzione, per procedere occorre dichiarare di aver letto l'informativa relativa a forfettari e vantaggiati"_s);
        return false;
    }
    const QString nome = u"CU"_s + QString::number(annoTracciato);
    const QString domanda =
        annoTracciato == 2025
            ? u"Confermi l'elaborazione dei dati per la dichiarazione CU2025 (Redditi 2024)?"_s
            : u"Confermi l'elaborazione dei dati per la dichiarazione "_s + nome + u'?';
    if (!p.yes(domanda)) return false;
    // Placed after the confirmation, which layout 2015 needs too, and before the test on t, since
    // 2015 has no row in the table.
    if (annoTracciato == 2015)
        return ElaboraCU2015(stampa, c, tmp, anno, ente, scheda, cartellaComuni, dialoghi, cu);
    if (!t) {
        p.warning(nome + u": funzione non disponibile in questa versione."_s);
        return false;
    }

    if (!salvaRappresentante(c, ente, scheda)) return false;
    bool sostituzione = false;
    try {
        std::vector<RigaPercipiente> righe;
        {
            // The same half-open range as in the 2015 path: for anno 2024, from 1 January 2024 up
            // to the start of 2025. The inner block ends the statement before Raccolta runs others
            // on the connection.
            db::Query q = c.query(
                SelectPercipienti(annoTracciato),
                {QDateTime(QDate(anno, 1, 1), QTime(0, 0)), QDateTime(QDate(anno + 1, 1, 1), QTime(0, 0))});
            righe = RigaPercipiente::Leggi(q);
        }
        if (righe.empty()) {
            p.warning(u"Nessun percipiente trovato!"_s);
            return false;
        }
        // The flag for point-6 codes also decides whether the body carries its event code.
        datiEnte(cu, ente, scheda, t->codiceRA);
        Raccolta r(*t, c, anno, ente, scheda, cartellaComuni, dialoghi, cu);
        for (const RigaPercipiente& riga : righe) r.riga(riga);
        sostituzione = r.sostituzione() && t->sostituzione != Sostituzione::SoloNS;
    } catch (const Fine&) {
        // Needs no message of its own. The details gathered before the stop remain in cu.
        return false;
    }
    // There were rows, but riga may have skipped them all as having no withholding, VAT or code.
    if (t->forfettari && cu.Dettagli.Count() == 0) {
        p.warning(u"Nessun percipiente valido per la CU!"_s);
        return false;
    }
    // The checks go by the income year, one less than the layout: layout 2025 is checked with the
    // rules of 2024.
    const QString errori = cu.Verifica ? cu.Verifica(cu, annoTracciato - 1) : cu.Controlli(annoTracciato - 1);
    if (!errori.isEmpty()) {
        p.error(u"Si sono verificati degli errori nel controllo dei dati da inserire nella dichiarazione."_s);
        FinestraTesto::mostra(errori);
        return false;
    }
    if (stampa) return cu.StampaCU(anno, tmp);
    // The layout's year chooses the format and the proposed name. The flag tells the writer that a
    // protocol was entered.
    return scriviFile(annoTracciato, sostituzione, dialoghi, cu);
}

}  // namespace RaccoltaCU
