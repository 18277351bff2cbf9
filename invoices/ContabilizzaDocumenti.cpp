/*
 * Posts a range of invoices or receipts to the journal in one run that is committed whole or
 * undone. Esegui drives it: it checks the choices, reads the documents, checks their services and
 * accounts, and settles doubtful customer accounts with the user, all before the transaction
 * opens. Inside it the range is read again under lock, compared with what was checked and handed
 * to Registra, which builds, saves and numbers one entry per document. A LatoContabilizzazione row
 * holds what differs between the kinds of document, and an Interruzione tells Esegui why to stop
 * and how to show it.
 */
#include "invoices/ContabilizzaDocumenti.h"

#include "invoices/Contabilizzazione.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

const LatoContabilizzazione& DatiLato(TipoContabilizzazione tipo) {
    using O = LatoContabilizzazione::Ordine;
    const QString fatture = u"fatture"_s, ricevute = u"ricevute"_s;
    const QString insufficientiF =
        u"Attenzione, impossibile contabilizzare le fatture a causa di informazioni insufficienti!"_s;
    const QString insufficientiR =
        u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s;
    const QString reversale = u"il numero della reversale non è corretto"_s;
    // Built once, on the first call, and kept for the life of the program, so the reference
    // returned stays valid. The strings above are read only during that first build.
    static const LatoContabilizzazione lati[] = {
        {u"F"_s, true, false, true, true, O::SeIncassato, fatture, insufficientiF, reversale,
         u"Aggiornamento Prima Nota interrotto!"_s, u"ContabilizzaFatture"_s},
        {u"N"_s, true, false, false, false, O::Mai, fatture, insufficientiF, reversale,
         u"Aggiornamento Prima Nota interrotto!"_s, u"ContabilizzaFatture"_s},
        {u"R"_s, false, false, false, true, O::Sempre, ricevute, insufficientiR, reversale,
         u"Aggiornamento Prima Nota interrorro!"_s, u"ContabilizzaRicevute"_s},
        {u"P"_s, false, true, false, true, O::Sempre, ricevute, insufficientiR,
         u"il numero del mandato non è corretto"_s, u"Aggiornamento Prima Nota interrorro!"_s,
         u"ContabilizzaRicevute"_s},
    };
    // The enum's value is the index: value 2, for example, gives the row of type "R". The rows
    // must therefore stay in the order of TipoContabilizzazione, and a new value needs its row
    // here.
    return lati[int(tipo)];
}

namespace {

const QString kCRLF = u"\r\n"_s;
const QString kAnnullata = u"Contabilizzazione annullata!"_s;

int numero(const QString& testo) {
    // Empty text gives 0, as does text that is not a number, since toInt returns 0 when it fails.
    // Callers that must tell a typed 0 from an empty field have to look at the text itself.
    return testo.trimmed().toInt();
}

// The same document as read before the transaction: what the checks and the
// questions relied on is unchanged.
bool stessoDocumento(const TestaFattura& a, const std::vector<RigaRicevutaPN>& ra, const TestaFattura& b,
                     const std::vector<RigaRicevutaPN>& rb) {
    // Only these head fields and the rows are compared. Others, such as Totale, may have changed
    // in between without stopping the run, because Registra posts from the head read under lock.
    if (a.DataReg != b.DataReg || a.CliFor != b.CliFor || a.conIncasso != b.conIncasso ||
        a.ContoIncasso != b.ContoIncasso || a.IUV != b.IUV || a.Provvisorio != b.Provvisorio ||
        ra.size() != rb.size())
        return false;
    // The rows are compared by position, which works because both reads come from Selezione with
    // the same ordering by Progressivo. The sizes were found equal above, so rb[i] exists.
    for (std::size_t i = 0; i < ra.size(); ++i) {
        const RigaRicevutaPN &x = ra[i], &y = rb[i];
        if (x.Codice != y.Codice || x.AccRic != y.AccRic || x.ProgRic != y.ProgRic || x.Importo != y.Importo)
            return false;
    }
    return true;
}

// The lines of the checks of one service of the range (its accounts and codes).
void controllaPrestazione(const QString& codice, QString& errori) {
    const claEsercizio& es = Globale::Esercizio();
    claTabPrestazione s;
    // Only a failed read throws. It ends the whole run as an error, whereas the problems found
    // below are gathered as lines for the user to put right.
    if (s.Cerca(codice) == claTabPrestazione::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura della prestazione "_s + codice + u" non riuscita"_s);
    auto riga = [&](const QString& testo) { errori += testo + s.DescrizioneExt + kCRLF; };
    // With FlCoGe on there is no check of the financial account, here or in ControlloEnte; the
    // economic account is checked in both cases.
    if (!Globale::Run().FlCoGe) {
        claPdcF f;
        const auto e = f.Cerca(s.Tipo, s.Titolo, s.Categoria, s.Capitolo, s.Voce);
        if (e == claPdcF::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura del piano finanziario non riuscita"_s);
        if (e != claPdcF::EsitoCerca::Trovato)
            riga(u"Attenzione, conto finanziario inesistente su Prestazione "_s);
    }
    claPdcEP k;
    const auto e = k.Cerca(s.Mastro, s.Conto, s.Partita);
    if (e == claPdcEP::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s);
    if (e != claPdcEP::EsitoCerca::Trovato)
        riga(u"Attenzione, conto economico/patrimoniale inesistente su Prestazione "_s);
    if (es.GestCdR && s.CodCdR == 0)
        riga(u"Attenzione, centro di Responsabilità inesistente su Prestazione "_s);
    if (es.GestUPB && s.CodUPB == 0)
        riga(u"Attenzione, Unità Previsionale di Base inesistente su Prestazione "_s);
    // The last two checks depend on the account just read into k, so they have to stay after its
    // Cerca. Each also needs its own option of the financial year: with GestSep on, an account
    // flagged "C" or "R" asks for CodSep, and one with another flag does not.
    if (es.GestSep && (k.Flag == u"C"_s || k.Flag == u"R"_s) && s.CodSep == 0)
        riga(u"Attenzione, Attività separata inesistente su Prestazione "_s);
    if (es.GestCdC && k.FlMovCdC && s.CodCdC3 == 0)
        riga(u"Attenzione, centro di Costo/Ricavo inesistente su Prestazione "_s);
}

// The account of the entries that registered the assessment a receipt row
// collects, for that customer; nullopt when there is none.
std::optional<ContoPdcEP> contoAccertamento(int cliFor, int accRic, int progRic) {
    db::Connection& c = Globale::ConnessioneEnte();
    // Both stay at their defaults when the assessment is not stored. An invalid QDate has year 0,
    // so the search below then runs on year 0 instead of failing.
    QDate dataReg;
    int numRegRes = 0;
    {
        db::Query a = c.query(u"SELECT DataReg, NumRegRes FROM Accertamenti WHERE Anno = ? AND NumReg = ?"_s,
                              {Globale::Run().AnnoCorrente, accRic});
        if (a.next()) {
            dataReg = a.date(u"DataReg"_s);
            numRegRes = a.toInt(u"NumRegRes"_s);
        }
    }
    QString sql =
        u"SELECT r.Mastro, r.Conto, r.Partita FROM PrimaNotaRighe r INNER JOIN PrimaNotaFin f ON "
        u"r.CliFor = f.CliFor AND r.NumReg = f.NumReg AND r.Anno = f.Anno WHERE r.CliFor = ? AND "
        u"f.Anno = ? AND f.AnnoA = ? AND f.Accertamento = ?"_s;
    // An assessment with a NumRegRes is searched under that number, in the year of its own
    // registration date. With AccRic 40 and NumRegRes 12 the entry sought is that of assessment
    // 12; with NumRegRes 0 it is that of 40, and the row's progressive must match too.
    QVariantList b{cliFor, dataReg.year(), dataReg.year(), numRegRes != 0 ? numRegRes : accRic};
    if (numRegRes == 0) {
        sql += u" AND f.ProgressivoA = ?"_s;
        // The value goes in last because its placeholder is the last one in the text; the order of
        // b has to follow that of the question marks.
        b << progRic;
    }
    // Several entries may match. The ordering makes the choice repeatable: the first row of the
    // lowest entry number wins.
    db::Query q = c.query(sql + u" ORDER BY r.NumReg, r.Riga"_s, b);
    if (!q.next()) return std::nullopt;
    return ContoPdcEP{q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
}

// The assessment row a receipt row collects, when it is stored: its link to
// another system.
std::optional<QString> rigaAccertamento(int anno, int numReg, int progressivo) {
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Travaso FROM AccertamentiRighe WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
        {anno, numReg, progressivo});
    // Presence is what Controllo tests: a stored row with an empty Travaso still gives a value,
    // and only a missing row gives nullopt.
    if (!q.next()) return std::nullopt;
    return q.text(u"Travaso"_s);
}

}  // namespace

ContabilizzaDocumenti::ContabilizzaDocumenti(const LatoContabilizzazione& lato,
                                             ScelteContabilizzazione scelte)
    : lato_(lato), scelte_(std::move(scelte)) {}

void ContabilizzaDocumenti::aggiungi(const QString& testo) {
    // The text grows through the run and is handed over whole each time, so the receiver should
    // replace what it shows, not append to it. The callback may be unset.
    msg_ += testo;
    if (MostraMessaggi) MostraMessaggi(msg_);
}

bool ContabilizzaDocumenti::ControlloInput() {
    // Each check adds its lines to the same text, so the user sees the problems together in one
    // warning rather than one at a time.
    QString errori = Contabilizzazione::ControllaDate(scelte_.DallaData, scelte_.AllaData, scelte_.DataReg,
                                                      Globale::Run().AnnoCorrente);
    const QString dal = scelte_.DalN.trimmed(), al = scelte_.AlN.trimmed(),
                  registro = scelte_.Registro.trimmed();
    // Nine digits at most keep the numbers inside an int: 999,999,999 fits, while ten digits could
    // pass 2,147,483,647 and toInt would turn them into 0. The comparison of the two ends is made
    // only once both have passed this test.
    if ((!dal.isEmpty() && !Condivisa::SoloCifre(dal)) || (!al.isEmpty() && !Condivisa::SoloCifre(al)) ||
        dal.size() > 9 || al.size() > 9)
        errori += u"il numero iniziale o finale non è corretto"_s + kCRLF;
    else if (numero(al) < numero(dal))
        errori += u"il numero iniziale è MAGGIORE del numero finale"_s + kCRLF;
    if (!registro.isEmpty() && (!Condivisa::SoloCifre(registro) || registro.size() > 3))
        errori += u"la serie delle ricevute non è corretta"_s + kCRLF;
    const QString ord = scelte_.NumOrd.trimmed();
    if (!ord.isEmpty() && (!Condivisa::SoloCifre(ord) || ord.size() > 9))
        errori += lato_.NumeroOrdine + kCRLF;
    // The series matters only where the side asks for it and FlCoGe is off. ControllaOrdine later
    // reads scelte_.Serie without testing it, so loosening this check means guarding that read as
    // well.
    if (lato_.SerieRichiesta && !Globale::Run().FlCoGe && !scelte_.Serie) {
        errori += u"la serie non è stata selezionata"_s + kCRLF;
        // A body with no series yet is told where they are made.
        if (Globale::ConnessioneEnte().scalarInt(u"SELECT COUNT(*) FROM TabSerie"_s) == 0)
            errori += DoveSiImposta::SerieMandatiReversali() + kCRLF;
    }
    if (errori.isEmpty()) return true;
    Seams::prompt().warning(u"Attenzione, le scelte contengono errori:"_s + kCRLF + errori);
    return false;
}

// The body's VAT accounts, which every invoice's VAT rows post on.
bool ContabilizzaDocumenti::ControlloEnte() {
    const claEnte& e = Globale::Ente();
    // Bodies with another VAT setting need no VAT accounts, so nothing is checked for them.
    if (e.GestIVA != u"M"_s && e.GestIVA != u"T"_s) return true;
    QString righe;
    if (e.MastroPdcIva == 0 || e.ContoPdcIva == 0 || e.PartitaPdcIva == 0)
        righe += u"Conto economico/patrimoniale dell'IVA inesistente in Anagrafica Ente "_s + kCRLF;
    if (!Globale::Run().FlCoGe && (e.TipoPdcIva.trimmed().isEmpty() || e.TitoloPdcIva == 0 ||
                                   e.CategoriaPdcIva == 0 || e.CapitoloPdcIva == 0))
        righe += u"Conto finanziario dell'IVA inesistente in Anagrafica Ente "_s + kCRLF;
    if (righe.isEmpty()) return true;
    righe += DoveSiImposta::ContiIvaVendite() + kCRLF;
    Seams::prompt().error(
        u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s +
        kCRLF + righe);
    return false;
}

// The documents of the range with their rows, read whole. Inside the
// transaction the heads are locked first (a row lock cannot reach across the
// outer join).
std::vector<ContabilizzaDocumenti::Documento> ContabilizzaDocumenti::Selezione(bool perAggiornare) {
    db::Connection& c = Globale::ConnessioneEnte();
    QVariantList binds;
    Contabilizzazione::Intervallo intervallo{scelte_.DallaData, scelte_.AllaData, scelte_.DalN, scelte_.AlN,
                                             std::nullopt};
    // An empty register leaves IvaReg without a value instead of setting it to 0, so that "no
    // choice" stays distinct from register 0.
    if (!scelte_.Registro.trimmed().isEmpty()) intervallo.IvaReg = numero(scelte_.Registro);
    // Filtro fills binds along with the text it returns. The lock query and the main query use the
    // same pair, so the rows locked are those of the range that is then read.
    const QString w =
        Contabilizzazione::Filtro(intervallo, Globale::Run().AnnoCorrente, lato_.Tipo, u"t"_s, binds);
    if (perAggiornare) {
        // An empty clause comes from a dialect that has no such lock; the range is then read
        // directly.
        const QString blocco = c.dialect().forUpdate();
        if (!blocco.isEmpty()) {
            db::Query q = c.query(u"SELECT t.NumReg FROM Ricevute t"_s + w + blocco, binds);
            // The numbers themselves are not needed: the loop only walks the result to its end, so
            // that each head of the range is reached.
            while (q.next()) {
            }
        }
    }
    std::vector<Documento> out;
    db::Query q = c.query(
        u"SELECT t.Anno, t.Tipo, t.IvaReg, t.NumReg, t.DataReg, t.CliFor, t.Totale, t.Imponibile, "
        u"t.ImportoIVA, t.ImportoIVASP, t.Mastro, t.Conto, t.Partita, t.Descrizione, t.NumPN, "
        u"t.FlIvaSospesa, t.FlPagamenti, t.Acconto, t.ImportoR1, t.ImportoR2, t.ImportoR3, t.ImportoR4, "
        u"t.ImportoR5, t.ScadenzaR1, t.ScadenzaR2, t.ScadenzaR3, t.ScadenzaR4, t.ScadenzaR5, t.IUV, "
        u"t.Provvisorio, r.Progressivo, r.Codice AS CodicePrest, r.NumRegA AS AccRic, r.ProgressivoA AS "
        u"ProgRic, r.Importo AS ImportoRic FROM Ricevute t LEFT JOIN RicevuteRighe r ON r.Anno = t.Anno AND "
        u"r.Tipo = t.Tipo AND r.IvaReg = t.IvaReg AND r.NumReg = t.NumReg"_s +
            w +
            u" ORDER BY t.IvaReg, t.NumReg, t.DataReg, t.CliFor, t.Mastro, t.Conto, t.Partita, "
            u"r.Progressivo"_s,
        binds);
    while (q.next()) {
        const int ivaReg = q.toInt(u"IvaReg"_s), numReg = q.toInt(u"NumReg"_s);
        // The join repeats the head on each of its rows, and a new document starts when the
        // register or the number changes. Rows (1, 7), (1, 7), (1, 8) give two documents, the
        // first with two rows. This relies on the ORDER BY starting with IvaReg and NumReg: in
        // another order one document would be split in several.
        if (out.empty() || out.back().testa.IvaReg != ivaReg || out.back().testa.NumReg != numReg) {
            TestaFattura t;
            t.Anno = q.toInt(u"Anno"_s);
            t.Tipo = q.text(u"Tipo"_s);
            t.IvaReg = ivaReg;
            t.NumReg = numReg;
            t.DataReg = q.date(u"DataReg"_s);
            t.CliFor = q.toInt(u"CliFor"_s);
            t.Totale = q.amount(u"Totale"_s);
            t.Imponibile = q.amount(u"Imponibile"_s);
            t.ImportoIVA = q.amount(u"ImportoIVA"_s);
            t.ImportoIVASP = q.amount(u"ImportoIVASP"_s);
            // Collected on a cash or bank account: the three levels given (a zero
            // account, as a head written with empty fields stores it, is none).
            t.conIncasso = !q.isNull(u"Mastro"_s) && !q.isNull(u"Conto"_s) && !q.isNull(u"Partita"_s) &&
                           q.toInt(u"Partita"_s) != 0;
            // Filled whatever conIncasso says, so the flag has to be tested before this account is
            // taken as a real one.
            t.ContoIncasso = {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
            t.Descrizione = q.text(u"Descrizione"_s);
            t.NumPN = q.toInt(u"NumPN"_s);
            t.FlIvaSospesa = q.flag(u"FlIvaSospesa"_s);
            t.FlPagamenti = q.flag(u"FlPagamenti"_s);
            t.Acconto = q.amount(u"Acconto"_s);
            // The columns are numbered from 1 and the arrays from 0: i = 0 reads ImportoR1 and
            // ScadenzaR1.
            for (int i = 0; i < 5; ++i) {
                t.ImportoR[size_t(i)] = q.amount(u"ImportoR%1"_s.arg(i + 1));
                t.ScadenzaR[size_t(i)] = q.date(u"ScadenzaR%1"_s.arg(i + 1));
            }
            t.IUV = q.text(u"IUV"_s).trimmed();
            t.Provvisorio = q.text(u"Provvisorio"_s);
            // The empty places are the rows, added just below, and the customer's data, which
            // ContiClienti fills in later.
            out.push_back({std::move(t), {}, {}, false, {}, {}});
        }
        if (q.isNull(u"Progressivo"_s)) continue;  // a document without rows
        RigaRicevutaPN x;
        x.Codice = q.text(u"CodicePrest"_s).trimmed();
        x.AccRic = q.toInt(u"AccRic"_s);
        x.ProgRic = q.toInt(u"ProgRic"_s);
        x.Importo = q.amount(u"ImportoRic"_s);
        out.back().righe.push_back(std::move(x));
    }
    return out;
}

// Every row of the range before anything is written: its service, or for a
// receipt row without one the assessment row it collects. An invoice without
// rows (or a row without a service) stops the checks at once; a receipt without
// rows is listed with the other problems.
bool ContabilizzaDocumenti::Controllo(const std::vector<Documento>& documenti) {
    const int anno = Globale::Run().AnnoCorrente;
    const QString mancante = u"Attenzione: prestazione mancante nella registrazione numero "_s;
    // For receipts the problems of the whole range are collected here and shown together at the
    // end.
    QString errori;
    // The lines of each service, made once: a service on many rows gives them for each row.
    std::map<QString, QString> righePrestazione;
    for (const Documento& d : documenti) {
        if (lato_.Fatture) {
            const bool senza =
                d.righe.empty() ||
                std::any_of(d.righe.begin(), d.righe.end(), [](const auto& x) { return x.Codice.isEmpty(); });
            if (senza) {
                aggiungi(mancante + QString::number(d.testa.NumReg));
                Seams::prompt().error(
                    u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s);
                return false;
            }
        } else if (d.righe.empty()) {
            errori += mancante + QString::number(d.testa.NumReg) + kCRLF;
        }
        for (const RigaRicevutaPN& x : d.righe) {
            if (!x.Codice.isEmpty()) {
                // An empty text is stored as well, so a service without problems is not looked up
                // again. Its lines are repeated for each row using it: two problems on a service
                // used by three rows make six lines.
                auto it = righePrestazione.find(x.Codice);
                if (it == righePrestazione.end()) {
                    QString righe;
                    controllaPrestazione(x.Codice, righe);
                    it = righePrestazione.emplace(x.Codice, righe).first;
                }
                errori += it->second;
                continue;
            }
            // Only receipt rows get here, since an invoice with a row lacking its service has
            // already returned above.
            if (!rigaAccertamento(anno, x.AccRic, x.ProgRic))
                errori += u"Attenzione, accertamento non trovato sulla ricevuta n. "_s +
                          QString::number(d.testa.NumReg) + kCRLF;
        }
    }
    if (errori.isEmpty()) return true;
    aggiungi(errori);
    Seams::prompt().error(lato_.Insufficienti);
    return false;
}

const ContabilizzaDocumenti::Cliente& ContabilizzaDocumenti::cliente(int codice) {
    // Read once per run for each code. The reference points into clienti_, which Esegui clears
    // before asking its questions, so it must not be kept from one run to the next.
    if (const auto it = clienti_.find(codice); it != clienti_.end()) return it->second;
    Cliente cf;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT RagSoc, CodPag, Mastro, Conto, Partita FROM CliFor WHERE Codice = ?"_s, {codice});
    if (q.next())
        cf = {q.text(u"RagSoc"_s).trimmed(),
              q.text(u"CodPag"_s),
              {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)}};
    // A code that is not found is stored with empty values. Its account is then 0/0/0, which
    // ContoScelto treats as a customer without an account.
    return clienti_[codice] = cf;
}

// The customer's account to post, from the account found: kept when it is a
// customers' account, else asked for (once per customer and account found)
// through the picker. nullopt when the user declined: the run is cancelled.
std::optional<ContoPdcEP> ContabilizzaDocumenti::ContoScelto(int cliFor, const QString& ragSoc,
                                                             const ContoPdcEP& trovato) {
    // The account found is part of the key because a receipt's customer can reach different
    // accounts through different assessments. Customer 5 with two such accounts can be asked about
    // twice, but ten rows with the same one ask only once.
    const auto chiave = std::pair{cliFor, std::tuple{trovato.Mastro, trovato.Conto, trovato.Partita}};
    if (const auto it = scelti_.find(chiave); it != scelti_.end()) return it->second;
    QString domanda;
    // One level other than zero is enough to look the account up; only 0/0/0 counts as having
    // none, and gets the other question.
    if (trovato.Mastro != 0 || trovato.Conto != 0 || trovato.Partita != 0) {
        claPdcEP k;
        if (k.Cerca(trovato.Mastro, trovato.Conto, trovato.Partita) == claPdcEP::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s);
        if (k.FlagCF != u"C"_s)
            domanda = u"Attenzione: la codifica di riferimento del Cliente/Fornitore \""_s + ragSoc +
                      u"\" non è congruente!"_s;
    } else {
        domanda = u"Attenzione: Il Cliente/Fornitore \""_s + ragSoc +
                  u"\" non ha la codifica sul conto di Riferimento!"_s;
    }
    ContoPdcEP conto = trovato;
    if (!domanda.isEmpty()) {
        attesa(false);
        // Waiting is switched off while the question and the picker are open. The guard switches
        // it on again on each way out of this block: account chosen, refusal or exception.
        struct Ripresa {
            ContabilizzaDocumenti* r;
            ~Ripresa() { r->attesa(true); }
        } ripresa{this};
        if (Seams::prompt().message(domanda + kCRLF + u"Modificarlo manualmente?"_s, Buttons::YesNo,
                                    Icon::Information) != Answer::Yes) {
            aggiungi(kAnnullata);
            return std::nullopt;
        }
        const std::optional<QVariantMap> s =
            Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}});
        // Closing the picker and choosing an entry that stops above the third level both count as
        // a refusal, since an entry can only post on a complete account.
        if (!s || s->value(u"Partita"_s).toInt() == 0) {
            aggiungi(kAnnullata);
            return std::nullopt;
        }
        conto = {s->value(u"Mastro"_s).toInt(), s->value(u"Conto"_s).toInt(), s->value(u"Partita"_s).toInt()};
    }
    // Accounts that raised no question are remembered too, which saves looking them up again for
    // the next document. Refusals are not stored, as they end the run.
    scelti_[chiave] = conto;
    return conto;
}

// The customers' accounts, with their questions, before the transaction. An
// invoice posts its customer's own account; a customer without one gets the
// account chosen, written into its record with the entry. A receipt row that
// posts customer rows (a row collecting an assessment, or every row when the
// body posts the customer for services too) takes the account of the entries
// that registered that assessment, else the customer's own.
bool ContabilizzaDocumenti::ContiClienti(std::vector<Documento>& documenti) {
    const bool tutte = Globale::Ente().FlCliForRic;
    for (Documento& d : documenti) {
        const int cliFor = d.testa.CliFor;
        if (lato_.Fatture) {
            const Cliente& cf = cliente(cliFor);
            d.RagSoc = cf.RagSoc;
            d.CodPag = cf.CodPag;
            const std::optional<ContoPdcEP> conto = ContoScelto(cliFor, cf.RagSoc, cf.conto);
            if (!conto) return false;
            d.Cliente = *conto;
            // The test is on the stored account, not on the chosen one. A customer with 0/0/0 gets
            // the choice written to its record; one whose account is of the wrong kind has the
            // choice used for this entry only, and its record stays as it is.
            d.scriviConto = cf.conto == ContoPdcEP{};
            continue;
        }
        for (RigaRicevutaPN& x : d.righe) {
            // A row with a service posts no customer rows unless the body asks for them on every
            // row, so it raises no question and its Cliente is left unset.
            if (!x.Codice.isEmpty() && !tutte) continue;
            const Cliente& cf = cliente(cliFor);
            d.RagSoc = cf.RagSoc;
            ContoPdcEP trovato = cf.conto;
            // The account of the assessment's entries takes precedence; without an assessment, or
            // without entries for it, the customer's own account stays.
            if (x.AccRic != 0)
                if (const auto c = contoAccertamento(cliFor, x.AccRic, x.ProgRic)) trovato = *c;
            const std::optional<ContoPdcEP> conto = ContoScelto(cliFor, cf.RagSoc, trovato);
            if (!conto) return false;
            x.Cliente = *conto;
        }
    }
    return true;
}

// The order the document's collection (payment) will make must be valid: its
// number (typed, else the series' next) and the registration date.
void ContabilizzaDocumenti::ControllaOrdine(const QDate& dataReg) {
    ServiziOrdini* ordini = Servizi::di<ServiziOrdini>();
    // The service writes its reason into m when it refuses the order, and that text travels in the
    // Interruzione for Esegui to show once the transaction is over.
    QString m;
    if (!ordini)
        m = u"Controllo degli ordinativi: funzione non disponibile in questa versione."_s;
    else if (ordini->ControllaNuovoOrdine(lato_.Passivo, *scelte_.Serie, numero(scelte_.NumOrd), dataReg, m))
        return;
    throw Interruzione{m, Interruzione::Dove::Errore};
}

// Inside the transaction: each document's checks, entry, save and number.
void ContabilizzaDocumenti::Registra(std::vector<Documento>& documenti) {
    db::Connection& c = Globale::ConnessioneEnte();
    const bool completa = !Globale::Run().FlCoGe;
    const auto dataScelta = Date::parse(scelte_.DataReg);
    ServiziPrimaNota* giornale = Servizi::di<ServiziPrimaNota>();
    if (!giornale)
        throw Interruzione{u"Registrazione in Prima Nota: funzione non disponibile in questa versione."_s,
                           Interruzione::Dove::Avviso};
    std::set<int> scritti;
    // One object serves the whole run and is passed to each entry by pointer, so it has to outlive
    // the loop.
    LettureScrittura letture;
    for (Documento& d : documenti) {
        const TestaFattura& t = d.testa;
        // A date typed by the user applies to every document; without one each document is
        // registered on its own date.
        const QDate dataReg = dataScelta ? *dataScelta : t.DataReg;
        // The fifteenth day is still accepted: an invoice of 1 March can be registered up to 16
        // March, and 17 March stops the whole run.
        if (lato_.Regola15Giorni && dataReg > t.DataReg.addDays(15))
            throw Interruzione{
                u"Attenzione, Impossibile contabilizzare la Fattura n."_s + QString::number(t.NumReg) +
                    u": "_s + kCRLF +
                    u" la data di registrazione non può superare i 15 giorni dalla data della fattura!"_s,
                Interruzione::Dove::Errore};
        using O = LatoContabilizzazione::Ordine;
        if (completa && Globale::Ente().FlDataRegMR &&
            (lato_.ControlloOrdine == O::Sempre || (lato_.ControlloOrdine == O::SeIncassato && t.conIncasso)))
            ControllaOrdine(dataReg);
        // Two invoices of one customer both carry scriviConto, but insert succeeds only for the
        // first, so the record is written once. Both have the same account, as ContoScelto
        // remembers the choice.
        if (d.scriviConto && scritti.insert(t.CliFor).second) {
            ServiziCliFor* anagrafiche = Servizi::di<ServiziCliFor>();
            if (!anagrafiche)
                throw InfrastructureError(
                    u"Aggiornamento delle anagrafiche non disponibile in questa versione"_s);
            anagrafiche->ImpostaContoCliFor(c, t.CliFor, d.Cliente.Mastro, d.Cliente.Conto,
                                            d.Cliente.Partita);
        }

        ParametriScrittura p;
        p.DataReg = dataReg;
        // Missing choices become 0 here, for the series as for the order number.
        p.Serie = scelte_.Serie.value_or(0);
        p.NumOrd = numero(scelte_.NumOrd);
        p.TipPagOI = scelte_.TipPagOI;
        p.CodBollo = scelte_.CodBollo;
        p.Cliente = d.Cliente;
        p.RagSoc = d.RagSoc;
        p.CodPag = d.CodPag;
        p.Letture = &letture;
        Scrittura::Registrazione pn;
        const QVariantList chiave{t.Anno, t.Tipo, t.IvaReg, t.NumReg};
        if (lato_.Fatture) {
            ScritturaFattura::Costruisci(pn, t, p);
        } else {
            Ricevuta r;
            r.Anno = t.Anno;
            r.Tipo = t.Tipo;
            r.IvaReg = t.IvaReg;
            r.NumReg = t.NumReg;
            r.DataReg = t.DataReg;
            r.CliFor = t.CliFor;
            r.Cassa = t.ContoIncasso;
            r.IUV = t.IUV;
            r.Provvisorio = t.Provvisorio;
            r.RagSoc = d.RagSoc;
            r.righe = d.righe;
            ScritturaRicevuta::Costruisci(pn, r, p);
            // The receipt is marked as being posted while its entry is saved.
            c.exec(
                u"UPDATE Ricevute SET NumPN = -1 WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
                chiave);
        }
        QString m;
        int numPN = 0;
        const bool fatto = giornale->RegistraScrittura(pn, m, numPN);
        // The journal's message is shown before the result is looked at, so the reason for a
        // failure reaches the user too. What is shown stays on screen even when the run is rolled
        // back.
        aggiungi(m + kCRLF);
        if (!fatto) throw Interruzione{lato_.Interrotto, Interruzione::Dove::Errore};
        // This replaces the -1 set above on a receipt and gives an invoice its number. The new
        // value comes first in the list, as its placeholder comes before the four of the key.
        c.exec(u"UPDATE Ricevute SET NumPN = ? WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
               QVariantList{numPN} + chiave);
    }
}

bool ContabilizzaDocumenti::Esegui() {
    // Reset before the first check and set again only after the commit, so a run that stops
    // anywhere leaves 0.
    registrate_ = 0;
    if (!ControlloInput()) return false;
    if (!Seams::prompt().yes(u"Confermi la contabilizzazione?"_s)) return false;
    msg_.clear();
    if (MostraMessaggi) MostraMessaggi(msg_);
    attesa(true);
    // Covers the returns that do not switch waiting off themselves. The branches that open a
    // prompt do it beforehand, so attesa(false) may run twice in a row and has to allow it.
    struct Fine {
        ContabilizzaDocumenti* r;
        ~Fine() { r->attesa(false); }
    } fine{this};
    try {
        std::vector<Documento> documenti = Selezione(false);
        if (documenti.empty()) {
            attesa(false);
            Seams::prompt().warning(u"Attenzione, non ci sono "_s + lato_.Documenti + u" da elaborare!"_s);
            return false;
        }
        if (lato_.Fatture && !ControlloEnte()) return false;
        if (!Controllo(documenti)) return false;
        // Every question before the transaction: nothing stays locked while the user answers.
        clienti_.clear();
        // Answers belong to one run: without clearing, a choice made in a cancelled run would be
        // reused without asking.
        scelti_.clear();
        if (!ContiClienti(documenti)) return false;
        // Declared outside the block so that the reason survives it. The prompt is then opened
        // after the transaction has ended, with no lock held while the user reads it.
        std::optional<Interruzione> stop;
        int n = 0;
        {
            // The whole run is undone on any failure: the engines' own guards join
            // its transaction instead of each opening a savepoint.
            db::Transaction tr(Globale::ConnessioneEnte(), db::Transaction::Nesting::Joined);
            try {
                // Read again under lock: a document posted meanwhile is left out; one
                // that came into the range or changed since it was checked stops the
                // run (its rows were neither checked nor asked about).
                std::vector<Documento> bloccati = Selezione(true);
                std::map<std::pair<int, int>, const Documento*> visti;
                // The map holds pointers into documenti, which must therefore not grow or be moved
                // until the loop below is done.
                for (const Documento& d : documenti) visti[{d.testa.IvaReg, d.testa.NumReg}] = &d;
                for (Documento& d : bloccati) {
                    const auto it = visti.find({d.testa.IvaReg, d.testa.NumReg});
                    if (it == visti.end() ||
                        !stessoDocumento(it->second->testa, it->second->righe, d.testa, d.righe))
                        throw Interruzione{kAnnullata, Interruzione::Dove::Messaggi};
                    // The rows are taken from the checked copy because only those carry the
                    // accounts chosen for them. stessoDocumento has just found them otherwise
                    // equal.
                    d.righe = it->second->righe;
                    d.Cliente = it->second->Cliente;
                    d.scriviConto = it->second->scriviConto;
                    d.RagSoc = it->second->RagSoc;
                    d.CodPag = it->second->CodPag;
                }
                Registra(bloccati);
                // Counts the documents read under lock, so it can be lower than the number first
                // checked. It goes to registrate_ only after the commit.
                n = int(bloccati.size());
                tr.commit();
            } catch (const Interruzione& i) {
                stop = i;
                tr.rollback();
            }
        }
        // Dove decides how the stop is shown: in the message area, as a warning, or as an error
        // when there is a text to show. The result is false in all three cases.
        if (stop) {
            attesa(false);
            if (stop->dove == Interruzione::Dove::Messaggi)
                aggiungi(stop->testo);
            else if (stop->dove == Interruzione::Dove::Avviso)
                Seams::prompt().warning(stop->testo);
            else if (!stop->testo.isEmpty())
                Seams::prompt().error(stop->testo);
            return false;
        }
        registrate_ = n;
    } catch (const std::exception& e) {
        // Waiting ends before the error is reported, as it does before the other prompts.
        attesa(false);
        Errori::Confine(e, lato_.Procedura);
        return false;
    }
    attesa(false);
    Seams::prompt().info(u"Aggiornamento Prima Nota completato"_s);
    return true;
}
