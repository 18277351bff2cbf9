/*
 * Posts a range of receipts, active or passive, to the journal: one entry per receipt, whose
 * number is written back on it. Esegui drives the run: ControlloInput tests the typed choices,
 * Selezione reads the receipts, Controllo tests their rows and ContiClienti settles the customers'
 * accounts, asking the user where needed. Only then does a transaction open, in which Selezione
 * reads again under lock and Registra writes. The vector of receipts carries the chosen accounts
 * from step to step, and scelti_ remembers the answers. An Interruzione thrown in the transaction
 * undoes the whole range, while other exceptions end in the outer handler of Esegui.
 */
#include "invoices_window/ContabilizzaRicevute.h"

#include "invoices_window/Contabilizzazione.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "journal/claPN.h"
#include "orders/claOrdine.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;
const QString kAnnullata = u"Contabilizzazione annullata!"_s;

// Blank text gives 0, and so does text that is not a number, because toInt returns 0 on failure.
// ControlloInput therefore tests the digits on the text itself before it relies on this value.
int numero(const QString& testo) {
    return testo.trimmed().toInt();
}

// The same receipt as read before the transaction: head and rows unchanged.
bool stessaRicevuta(const Ricevuta& a, const Ricevuta& b) {
    // Compares what was read from the database only. Cliente and RagSoc are left out because
    // ContiClienti fills them on the first reading, so a fresh reading does not have them yet.
    if (a.DataReg != b.DataReg || a.CliFor != b.CliFor || a.Cassa.Mastro != b.Cassa.Mastro ||
        a.Cassa.Conto != b.Cassa.Conto || a.Cassa.Partita != b.Cassa.Partita || a.IUV != b.IUV ||
        a.Provvisorio != b.Provvisorio || a.righe.size() != b.righe.size())
        return false;
    // Rows are compared by position, which works because Selezione orders them by Progressivo in
    // both readings. The sizes were found equal above, so b.righe[i] stays in range.
    for (std::size_t i = 0; i < a.righe.size(); ++i) {
        const RigaRicevutaPN &x = a.righe[i], &y = b.righe[i];
        if (x.Codice != y.Codice || x.AccRic != y.AccRic || x.ProgRic != y.ProgRic ||
            !(x.Importo == y.Importo))
            return false;
    }
    return true;
}

}  // namespace

ContabilizzaRicevute::ContabilizzaRicevute(ScelteContabilizzaRicevute scelte) : scelte_(std::move(scelte)) {}

// The callback receives the whole text so far and not just the addition, so a receiver replaces
// what it shows.
void ContabilizzaRicevute::aggiungi(const QString& testo) {
    msg_ += testo;
    if (MostraMessaggi) MostraMessaggi(msg_);
}

// Gathers every error of the choices into one warning, so that the user can correct them together.
// Nothing has been read from the receipts at this point.
bool ContabilizzaRicevute::ControlloInput() {
    QString errori = Contabilizzazione::ControllaDate(scelte_.DallaData, scelte_.AllaData, scelte_.DataReg,
                                                      Globale::Run().AnnoCorrente);
    const QString dal = scelte_.DalN.trimmed(), al = scelte_.AlN.trimmed(),
                  serie = scelte_.SerieRicevute.trimmed();
    // Nine digits at most keep the value inside an int: 999999999 fits, while ten digits might
    // not. A blank bound passes this test and counts as 0 in the next one, so "5" to blank is
    // refused (0 < 5) and blank to blank is accepted.
    if ((!dal.isEmpty() && !Condivisa::SoloCifre(dal)) || (!al.isEmpty() && !Condivisa::SoloCifre(al)) ||
        dal.size() > 9 || al.size() > 9)
        errori += u"il numero iniziale o finale non è corretto"_s + kCRLF;
    else if (numero(al) < numero(dal))
        errori += u"il numero iniziale è MAGGIORE del numero finale"_s + kCRLF;
    if (!serie.isEmpty() && (!Condivisa::SoloCifre(serie) || serie.size() > 3))
        errori += u"la serie delle ricevute non è corretta"_s + kCRLF;
    const QString ord = scelte_.NumOrd.trimmed();
    if (!ord.isEmpty() && (!Condivisa::SoloCifre(ord) || ord.size() > 9))
        errori += (scelte_.RicevutePassive ? u"il numero del mandato non è corretto"_s
                                           : u"il numero della reversale non è corretto"_s) +
                  kCRLF;
    // The series is required whenever FlCoGe is off, because Registra dereferences scelte_.Serie
    // in that mode without testing it again.
    if (!Globale::Run().FlCoGe && !scelte_.Serie) errori += u"la serie non è stata selezionata"_s + kCRLF;
    if (errori.isEmpty()) return true;
    Seams::prompt().warning(u"Attenzione, le scelte contengono errori:"_s + kCRLF + errori);
    return false;
}

// The receipts of the range with their rows, read whole. Inside the transaction
// the heads are locked first (a row lock cannot reach across the outer join).
std::vector<Ricevuta> ContabilizzaRicevute::Selezione(bool perAggiornare) {
    // Serves both readings of a run. The same filter text and binds go to the locking query and to
    // the full one, so both address the same range.
    db::Connection& c = Globale::ConnessioneEnte();
    QVariantList binds;
    Contabilizzazione::Intervallo intervallo{scelte_.DallaData, scelte_.AllaData, scelte_.DalN, scelte_.AlN,
                                             std::nullopt};
    // A blank series leaves the register unset in the interval, which is different from passing
    // the number 0.
    if (!scelte_.SerieRicevute.trimmed().isEmpty()) intervallo.IvaReg = numero(scelte_.SerieRicevute);
    const QString w = Contabilizzazione::Filtro(intervallo, Globale::Run().AnnoCorrente,
                                                scelte_.RicevutePassive ? u"P"_s : u"R"_s, u"t"_s, binds);
    if (perAggiornare) {
        // A dialect with no locking clause returns empty text, and the separate locking query is
        // then skipped.
        const QString blocco = c.dialect().forUpdate();
        if (!blocco.isEmpty()) {
            db::Query q = c.query(u"SELECT t.NumReg FROM Ricevute t"_s + w + blocco, binds);
            // The rows are fetched and dropped: this query is run for its locks, and the data
            // comes from the next one.
            while (q.next()) {
            }
        }
    }
    std::vector<Ricevuta> out;
    // The outer join keeps a receipt that has no rows, so that Controllo can report it instead of
    // the receipt silently dropping out. The order matters twice: the rows of one receipt must be
    // adjacent for the grouping below, and their sequence must be repeatable for stessaRicevuta.
    db::Query q = c.query(
        u"SELECT t.Anno, t.Tipo, t.IvaReg, t.NumReg, t.DataReg, t.CliFor, t.Mastro, t.Conto, t.Partita, "
        u"t.IUV, "
        u"t.Provvisorio, r.Progressivo, r.Codice AS CodicePrest, r.NumRegA AS AccRic, r.ProgressivoA AS "
        u"ProgRic, "
        u"r.Importo AS ImportoRic FROM Ricevute t LEFT JOIN RicevuteRighe r ON r.Anno = t.Anno AND r.Tipo = "
        u"t.Tipo "
        u"AND r.IvaReg = t.IvaReg AND r.NumReg = t.NumReg"_s +
            w + u" ORDER BY t.IvaReg, t.NumReg, t.CliFor, t.Mastro, t.Conto, t.Partita, r.Progressivo"_s,
        binds);
    while (q.next()) {
        const int ivaReg = q.toInt(u"IvaReg"_s), numReg = q.toInt(u"NumReg"_s);
        // A new receipt starts when register or number differs from the last one built. Result
        // rows 1/10, 1/10, 1/11 thus give two receipts, the first with two rows. Year and type
        // need no comparison, since the filter is given one of each.
        if (out.empty() || out.back().IvaReg != ivaReg || out.back().NumReg != numReg) {
            Ricevuta r;
            r.Anno = q.toInt(u"Anno"_s);
            r.Tipo = q.text(u"Tipo"_s);
            r.IvaReg = ivaReg;
            r.NumReg = numReg;
            r.DataReg = q.date(u"DataReg"_s);
            r.CliFor = q.toInt(u"CliFor"_s);
            r.Cassa = {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
            r.IUV = q.text(u"IUV"_s).trimmed();
            r.Provvisorio = q.text(u"Provvisorio"_s);
            out.push_back(std::move(r));
        }
        if (q.isNull(u"Progressivo"_s)) continue;  // a receipt without rows
        RigaRicevutaPN x;
        x.Codice = q.text(u"CodicePrest"_s).trimmed();
        x.AccRic = q.toInt(u"AccRic"_s);
        x.ProgRic = q.toInt(u"ProgRic"_s);
        x.Importo = q.amount(u"ImportoRic"_s);
        out.back().righe.push_back(std::move(x));
    }
    return out;
}

// Every row of the range before anything is written.
bool ContabilizzaRicevute::Controllo(const std::vector<Ricevuta>& ricevute) {
    const claEsercizio& es = Globale::Esercizio();
    const bool completa = !Globale::Run().FlCoGe;
    const int anno = Globale::Run().AnnoCorrente;
    QString errori;
    for (const Ricevuta& r : ricevute) {
        if (r.righe.empty())
            errori += u"Attenzione: prestazione mancante nella registrazione numero "_s +
                      QString::number(r.NumReg) + kCRLF;
        for (const RigaRicevutaPN& x : r.righe) {
            // A row without a service code collects an assessment instead: that assessment row
            // must exist in the working year, and none of the service checks below apply to it.
            if (x.Codice.isEmpty()) {
                claAccRiga a;
                const auto e = a.Cerca(anno, x.AccRic, x.ProgRic);
                if (e == claAccRiga::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura dell'accertamento %1 non riuscita"_s.arg(x.AccRic));
                if (e != claAccRiga::EsitoCerca::Trovato)
                    errori += u"Attenzione, accertamento non trovato sulla ricevuta n. "_s +
                              QString::number(r.NumReg) + kCRLF;
                continue;
            }
            claTabPrestazione s;
            if (s.Cerca(x.Codice) == claTabPrestazione::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura della prestazione "_s + x.Codice + u" non riuscita"_s);
            auto riga = [&](const QString& testo) { errori += testo + s.DescrizioneExt + kCRLF; };
            // The financial account is required only when FlCoGe is off; the economic account
            // below is required in both modes.
            if (completa) {
                claPdcF f;
                const auto e = f.Cerca(s.Tipo, s.Titolo, s.Categoria, s.Capitolo, s.Voce);
                if (e == claPdcF::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura del piano finanziario non riuscita"_s);
                if (e != claPdcF::EsitoCerca::Trovato)
                    riga(u"Attenzione, conto finanziario inesistente su Prestazione "_s);
            }
            // This lookup must come before the checks on separate activity and cost centre, which
            // read Flag and FlMovCdC from the account found here.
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
            // The separate activity is demanded only on accounts flagged "C" or "R", and the cost
            // centre only on accounts that move cost centres. Each check also depends on the
            // matching management option of the financial year.
            if (es.GestSep && (k.Flag == u"C"_s || k.Flag == u"R"_s) && s.CodSep == 0)
                riga(u"Attenzione, Attività separata inesistente su Prestazione "_s);
            if (es.GestCdC && k.FlMovCdC && s.CodCdC3 == 0)
                riga(u"Attenzione, centro di Costo/Ricavo inesistente su Prestazione "_s);
        }
    }
    if (errori.isEmpty()) return true;
    // The details go to the message area and the dialog gives only the summary. Esegui stops on
    // the false result before any transaction is opened.
    aggiungi(errori);
    Seams::prompt().error(
        u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s);
    return false;
}

// The customer's account of every row that posts customer rows: the account of
// the entries that registered the assessment it collects, else the customer's
// own; one that is missing or not a customers' account is asked for (once per
// customer and account found) before the transaction.
bool ContabilizzaRicevute::ContiClienti(std::vector<Ricevuta>& ricevute) {
    db::Connection& c = Globale::ConnessioneEnte();
    const bool tutte = Globale::Ente().FlCliForRic;
    const int anno = Globale::Run().AnnoCorrente;
    for (Ricevuta& r : ricevute) {
        // The customer is read at the first row that needs it, and at most once per receipt. A
        // receipt whose rows are all skipped causes no read and keeps RagSoc unset here.
        std::optional<claCliFor> cf;
        for (RigaRicevutaPN& x : r.righe) {
            // Rows with a service code need a customer account only when FlCliForRic is set; rows
            // that collect an assessment always need one.
            if (!x.Codice.isEmpty() && !tutte) continue;
            if (!cf) {
                cf.emplace();
                if (cf->Cerca(r.CliFor) == claCliFor::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura del cliente %1 non riuscita"_s.arg(r.CliFor));
                r.RagSoc = cf->RagSoc;
            }
            ContoPdcEP conto{cf->Mastro, cf->Conto, cf->Partita};
            if (x.AccRic != 0) {
                claAccertamento a;
                if (a.Cerca(anno, x.AccRic) == claAccertamento::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura dell'accertamento %1 non riuscita"_s.arg(x.AccRic));
                // The entries are sought in the year of the assessment's own registration date,
                // not in the working year. With AccRic 12, ProgRic 2 and NumRegRes 0 the search is
                // for assessment 12, progressive 2; with NumRegRes 40 it is for assessment 40
                // under any progressive.
                QString sql =
                    u"SELECT r.Mastro, r.Conto, r.Partita FROM PrimaNotaRighe r INNER JOIN PrimaNotaFin f ON "
                    u"r.CliFor = f.CliFor AND r.NumReg = f.NumReg AND r.Anno = f.Anno WHERE r.CliFor = ? AND "
                    u"f.Anno = ? AND f.AnnoA = ? AND f.Accertamento = ?"_s;
                QVariantList b{r.CliFor, a.DataReg.year(), a.DataReg.year(),
                               a.NumRegRes != 0 ? a.NumRegRes : x.AccRic};
                if (a.NumRegRes == 0) {
                    sql += u" AND f.ProgressivoA = ?"_s;
                    b << x.ProgRic;
                }
                db::Query q = c.query(sql + u" ORDER BY r.NumReg, r.Riga"_s, b);
                // The lowest entry number and row wins when several match. With no match, the
                // customer's own account set above stays in place.
                if (q.next()) conto = {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
            }
            // The key holds the account as found and the value the account to use. If 10/1/5 was
            // replaced by 10/1/7, a later row of the same customer that finds 10/1/5 takes 10/1/7
            // without a question. Accounts accepted as they are get stored too, which saves a
            // second lookup.
            const auto chiave = std::pair{r.CliFor, std::tuple{conto.Mastro, conto.Conto, conto.Partita}};
            if (const auto it = scelti_.find(chiave); it != scelti_.end()) {
                x.Cliente = it->second;
                continue;
            }
            QString domanda;
            // Three zeros mean that no account is recorded; an account that is present must carry
            // FlagCF "C". Either failure only sets the question, so both cases share the dialog
            // below.
            if (conto.Mastro != 0 || conto.Conto != 0 || conto.Partita != 0) {
                claPdcEP k;
                if (k.Cerca(conto.Mastro, conto.Conto, conto.Partita) == claPdcEP::EsitoCerca::Errore)
                    throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s);
                if (k.FlagCF != u"C"_s)
                    domanda = u"Attenzione: la codifica di riferimento del Cliente/Fornitore \""_s +
                              cf->RagSoc + u"\" non è congruente!"_s;
            } else {
                domanda = u"Attenzione: Il Cliente/Fornitore \""_s + cf->RagSoc +
                          u"\" non ha la codifica sul conto di Riferimento!"_s;
            }
            if (!domanda.isEmpty()) {
                attesa(false);
                // The destructor turns the busy pointer on again however this block is left,
                // including the early returns. On those, Fine in Esegui turns it off for good
                // afterwards.
                struct Ripresa {
                    ContabilizzaRicevute* r;
                    ~Ripresa() { r->attesa(true); }
                } ripresa{this};
                if (Seams::prompt().message(domanda + kCRLF + u"Modificarlo manualmente?"_s, Buttons::YesNo,
                                            Icon::Information) != Answer::Yes) {
                    msg_.clear();
                    aggiungi(kAnnullata);
                    return false;
                }
                const std::optional<QVariantMap> s = Seams::pickers().pick(
                    Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}});
                // A closed picker and a choice with Partita 0 are treated alike: no usable account
                // was chosen and the run is cancelled.
                if (!s || s->value(u"Partita"_s).toInt() == 0) {
                    aggiungi(kAnnullata);
                    return false;
                }
                conto = {s->value(u"Mastro"_s).toInt(), s->value(u"Conto"_s).toInt(),
                         s->value(u"Partita"_s).toInt()};
            }
            scelti_[chiave] = conto;
            x.Cliente = conto;
        }
    }
    return true;
}

// Inside the transaction: each receipt's order check, entry, save and number.
void ContabilizzaRicevute::Registra(std::vector<Ricevuta>& ricevute) {
    db::Connection& c = Globale::ConnessioneEnte();
    const bool completa = !Globale::Run().FlCoGe;
    const auto dataScelta = Date::parse(scelte_.DataReg);
    const int numOrd = numero(scelte_.NumOrd);
    for (Ricevuta& r : ricevute) {
        // A registration date typed by the user applies to every receipt; otherwise each receipt
        // keeps its own.
        const QDate dataReg = dataScelta ? *dataScelta : r.DataReg;
        if (completa && Globale::Ente().FlDataRegMR) {
            std::unique_ptr<claOrdine> o;
            if (scelte_.RicevutePassive)
                o = std::make_unique<claMandato>();
            else
                o = std::make_unique<claReversale>();
            // With no order number typed, the check uses the one after the highest of the series,
            // for example 42 when the highest is 41. This n serves the check only: the entry's
            // parameters below receive the typed number, or 0.
            int n = numOrd;
            if (n <= 0) {
                const std::optional<int> max = o->MaxNumReg(*scelte_.Serie);
                if (!max) throw InfrastructureError(u"Lettura degli ordinativi non riuscita"_s);
                n = *max + 1;
            }
            QString m;
            if (!o->IsValid(*scelte_.Serie, n, dataReg, m, false))
                throw Interruzione{m, Interruzione::Dove::Errore};
        }
        ParametriRicevuta p;
        p.DataReg = dataReg;
        // The series may be unset here when FlCoGe is on, since ControlloInput does not require it
        // in that mode, hence the fallback to 0.
        p.Serie = scelte_.Serie.value_or(0);
        p.NumOrd = numOrd;
        p.TipPagOI = scelte_.TipPagOI;
        p.CodBollo = scelte_.CodBollo;
        claPN pn;
        ScritturaRicevuta::Costruisci(pn, r, p);
        const QVariantList chiave{r.Anno, r.Tipo, r.IvaReg, r.NumReg};
        // NumPN holds -1 while the entry is being saved and gets the real number afterwards. Both
        // updates belong to the one transaction, so a rollback restores the earlier value.
        c.exec(u"UPDATE Ricevute SET NumPN = -1 WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
               chiave);
        QString m;
        const EsitoPN esito = pn.Salva(m, true);
        // The message of the save is shown before the result is tested, so that the explanation of
        // a failure reaches the message area as well.
        aggiungi(m + kCRLF);
        if (esito != EsitoPN::Fatto)
            throw Interruzione{u"Aggiornamento Prima Nota interrorro!"_s, Interruzione::Dove::Errore};
        // The bind order follows the statement: the new entry number first, then the four key
        // values.
        c.exec(u"UPDATE Ricevute SET NumPN = ? WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
               QVariantList{pn.Testa().NumReg} + chiave);
    }
}

bool ContabilizzaRicevute::Esegui() {
    // Cleared before the first check, so a run that is refused or fails reports 0 and not the
    // count of an earlier run.
    registrate_ = 0;
    if (!ControlloInput()) return false;
    if (!Seams::prompt().yes(u"Confermi la contabilizzazione?"_s)) return false;
    attesa(true);
    // Turns the busy pointer off on every way out, exceptions included. The explicit attesa(false)
    // calls further down are still needed, because they act before a dialog opens and not after it
    // has closed.
    struct Fine {
        ContabilizzaRicevute* r;
        ~Fine() { r->attesa(false); }
    } fine{this};
    msg_.clear();
    if (MostraMessaggi) MostraMessaggi(msg_);
    try {
        std::vector<Ricevuta> ricevute = Selezione(false);
        if (ricevute.empty()) {
            attesa(false);
            Seams::prompt().warning(u"Attenzione, non ci sono ricevute da elaborare!"_s);
            return false;
        }
        if (!Controllo(ricevute)) return false;
        // Answers are valid for one run only; without this, accounts chosen in an earlier run
        // would be reused without asking.
        scelti_.clear();
        if (!ContiClienti(ricevute)) return false;
        // The stop is carried out of the block so that its message is shown after the rollback,
        // when no transaction waits on the user.
        std::optional<Interruzione> stop;
        int n = 0;
        {
            db::Transaction tr(Globale::ConnessioneEnte());
            try {
                // Read again under lock: a receipt posted meanwhile is left out; one
                // that came into the range or changed since it was checked stops the
                // run (its rows were neither checked nor asked about).
                std::vector<Ricevuta> bloccate = Selezione(true);
                std::map<std::pair<int, int>, const Ricevuta*> viste;
                // The map points into ricevute, which must therefore not grow or be reordered
                // while the locked receipts are matched against it.
                for (const Ricevuta& r : ricevute) viste[{r.IvaReg, r.NumReg}] = &r;
                for (Ricevuta& r : bloccate) {
                    const auto it = viste.find({r.IvaReg, r.NumReg});
                    if (it == viste.end() || !stessaRicevuta(*it->second, r))
                        throw Interruzione{kAnnullata, Interruzione::Dove::Messaggi};
                    // The checked copy replaces the locked one because it alone carries the
                    // accounts chosen in ContiClienti and the customer's name. The comparison just
                    // made guarantees that the rest is the same.
                    r = *it->second;
                }
                Registra(bloccate);
                // Counts the locked reading, which can be shorter than the first when some
                // receipts were posted in between.
                n = int(bloccate.size());
                tr.commit();
            } catch (const Interruzione& i) {
                stop = i;
                tr.rollback();
            }
        }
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
        // Reached only after a successful commit, so the public count never includes entries that
        // were undone.
        registrate_ = n;
    } catch (const std::exception& e) {
        // Failures of reads and writes arrive here, from the checks as well as from inside the
        // transaction, whose object has already been destroyed by the unwinding.
        attesa(false);
        Errori::Confine(e, u"ContabilizzaRicevute"_s);
        return false;
    }
    attesa(false);
    Seams::prompt().info(u"Aggiornamento Prima Nota completato"_s);
    return true;
}
