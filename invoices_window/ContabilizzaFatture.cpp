/*
 * Posts a chosen range of invoices or credit notes to the journal, one entry for each document,
 * and writes the entry's number back on it. Esegui drives the run: it checks the choices, asks for
 * confirmation, checks the services' accounts, and settles the customers' accounts in clienti_
 * from a first, unlocked reading. It then opens one transaction, reads the heads again under lock
 * and hands them to Registra. A stop raised there undoes the whole range, not just the document
 * concerned. The readings share one filter, so checks and entries work on the same choices.
 */
#include "invoices_window/ContabilizzaFatture.h"

#include "invoices_window/Contabilizzazione.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "journal/claPN.h"
#include "orders/claOrdine.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;
const QString kAnnullata = u"Contabilizzazione annullata!"_s;

// Empty text gives 0, which Registra takes as no number chosen.
int numero(const QString& testo) {
    return testo.trimmed().toInt();
}

}  // namespace

ContabilizzaFatture::ContabilizzaFatture(ScelteContabilizzaFatture scelte) : scelte_(std::move(scelte)) {}

// The callback gets the whole text collected so far, not the piece just added, so a receiver must
// replace what it shows. It may be left unset.
void ContabilizzaFatture::aggiungi(const QString& testo) {
    msg_ += testo;
    if (MostraMessaggi) MostraMessaggi(msg_);
}

// Gathers every error in the choices before showing them in one warning, so the user can correct
// them together.
bool ContabilizzaFatture::ControlloInput() {
    QString errori = Contabilizzazione::ControllaDate(scelte_.DallaData, scelte_.AllaData, scelte_.DataReg,
                                                      Globale::Run().AnnoCorrente);
    const QString dal = scelte_.DalN.trimmed(), al = scelte_.AlN.trimmed();
    bool okDal = true, okAl = true;
    // An empty bound counts as 0. Both empty pass the comparison, while from 5 with an empty end
    // is reported, because 0 is less than 5.
    const qint64 nDal = dal.isEmpty() ? 0 : dal.toLongLong(&okDal),
                 nAl = al.isEmpty() ? 0 : al.toLongLong(&okAl);
    if (!okDal || !okAl || nDal < 0 || nAl < 0)
        errori += u"il numero iniziale o finale non è corretto"_s + kCRLF;
    else if (nAl < nDal)
        errori += u"il numero iniziale è MAGGIORE del numero finale"_s + kCRLF;
    const QString rev = scelte_.NumRev.trimmed();
    bool okRev = true;
    // The comma expression runs the conversion for its effect on okRev and then tests it. An empty
    // number is accepted: Registra then works out the next one.
    if (!rev.isEmpty() && (rev.toLongLong(&okRev), !okRev))
        errori += u"il numero della reversale non è corretto"_s + kCRLF;
    // Registra reads the series without testing it when it checks a collection, under these same
    // two conditions, so this check must not be loosened on its own.
    if (fatture() && !Globale::Run().FlCoGe && !scelte_.Serie)
        errori += u"la serie non è stata selezionata"_s + kCRLF;
    if (errori.isEmpty()) return true;
    Seams::prompt().warning(u"Attenzione, le scelte contengono errori:"_s + kCRLF + errori);
    return false;
}

// The body's VAT accounts matter just for the VAT modes M and T; with another mode the check
// passes at once. An account is missing as soon as one of its levels is 0 or empty.
bool ContabilizzaFatture::ControlloEnte() {
    const claEnte& e = Globale::Ente();
    if (e.GestIVA != u"M"_s && e.GestIVA != u"T"_s) return true;
    QString righe;
    if (e.MastroPdcIva == 0 || e.ContoPdcIva == 0 || e.PartitaPdcIva == 0)
        righe += u"Conto economico/patrimoniale dell'IVA inesistente in Anagrafica Ente "_s + kCRLF;
    // The financial account is required unless the run keeps general accounting alone, the same
    // switch that decides on the services' financial accounts.
    if (!Globale::Run().FlCoGe && (e.TipoPdcIva.trimmed().isEmpty() || e.TitoloPdcIva == 0 ||
                                   e.CategoriaPdcIva == 0 || e.CapitoloPdcIva == 0))
        righe += u"Conto finanziario dell'IVA inesistente in Anagrafica Ente "_s + kCRLF;
    if (righe.isEmpty()) return true;
    righe +=
        u"(si impostano in Tabelle, Anagrafica Ente, scheda \"Dati Generali\", riquadro \"Gestione "
        u"IVA\": \"Conto Patrimoniale IVA vendite\" e \"Conto Finanziario IVA vendite\")"_s +
        kCRLF;
    Seams::prompt().error(
        u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s +
        kCRLF + righe);
    return false;
}

namespace {

// The filter shared by the two selections, with its values in order.
QString filtro(const ScelteContabilizzaFatture& s, bool fatture, QVariantList& binds, const QString& alias) {
    // A register of 0 leaves the field unset, so the range is not narrowed to one register. The
    // values go into binds along with the condition, and the caller must pass them to the query
    // unchanged.
    Contabilizzazione::Intervallo i{s.DallaData, s.AllaData, s.DalN, s.AlN, std::nullopt};
    if (s.IvaReg != 0) i.IvaReg = s.IvaReg;
    return Contabilizzazione::Filtro(i, Globale::Run().AnnoCorrente, fatture ? u"F"_s : u"N"_s, alias, binds);
}

}  // namespace

// Every service of the range, each with the checks of its accounts and codes.
bool ContabilizzaFatture::ControlloPrestazioni() {
    QVariantList binds;
    // The left join keeps a document that has no rows, with a null service code. An inner join
    // would drop it here, and it would reach the posting unchecked.
    const QString sql =
        u"SELECT t.NumReg AS NumRegFatt, r.Codice AS CodicePrest FROM Ricevute t LEFT JOIN RicevuteRighe r "
        u"ON "
        u"r.Anno = t.Anno AND r.Tipo = t.Tipo AND r.IvaReg = t.IvaReg AND r.NumReg = t.NumReg"_s +
        filtro(scelte_, fatture(), binds, u"t"_s) +
        u" ORDER BY t.IvaReg, t.NumReg, t.DataReg, t.CliFor, t.Mastro, t.Conto, t.Partita, r.Progressivo"_s;
    // The rows are copied out first, so the query is closed before the loop starts its own lookups
    // on services and accounts.
    std::vector<std::pair<int, std::optional<QString>>> righe;
    {
        db::Query q = Globale::ConnessioneEnte().query(sql, binds);
        while (q.next())
            righe.emplace_back(
                q.toInt(u"NumRegFatt"_s),
                q.isNull(u"CodicePrest"_s) ? std::nullopt : std::optional<QString>(q.text(u"CodicePrest"_s)));
    }
    if (righe.empty()) {
        Seams::prompt().warning(u"Attenzione, non ci sono fatture da elaborare!"_s);
        return false;
    }
    // Comes after the test for an empty range, so an empty selection is reported as such and not
    // as a problem of the body's settings.
    if (!ControlloEnte()) return false;

    const claEsercizio& es = Globale::Esercizio();
    const bool completa = !Globale::Run().FlCoGe;
    QString errori;
    for (const auto& [num, codice] : righe) {
        // A missing service ends the check at once with the document's number. The faults found
        // further down are collected instead and shown together at the end.
        if (!codice || codice->trimmed().isEmpty()) {
            aggiungi(u"Attenzione: prestazione mancante nella registrazione numero "_s +
                     QString::number(num));
            Seams::prompt().error(
                u"Attenzione, impossibile contabilizzare le ricevute a causa di informazioni insufficienti!"_s);
            return false;
        }
        claTabPrestazione s;
        // Throws just when the read itself fails, so that a database problem is not shown to the
        // user as a wrong code.
        if (s.Cerca(*codice) == claTabPrestazione::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura della prestazione "_s + *codice + u" non riuscita"_s);
        // Adds the service's own description to each fault. A service used on several rows is
        // reported once for each of them.
        auto riga = [&](const QString& testo) { errori += testo + s.DescrizioneExt + kCRLF; };
        if (completa) {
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
        // This and the following checks apply when the financial year manages that dimension. Two
        // of them also depend on the account k just read: the separate activity on its flag being
        // C or R, the cost centre on FlMovCdC.
        if (es.GestCdR && s.CodCdR == 0)
            riga(u"Attenzione, centro di Responsabilità inesistente su Prestazione "_s);
        if (es.GestUPB && s.CodUPB == 0)
            riga(u"Attenzione, Unità Previsionale di Base inesistente su Prestazione "_s);
        if (es.GestSep && (k.Flag == u"C"_s || k.Flag == u"R"_s) && s.CodSep == 0)
            riga(u"Attenzione, Attività separata inesistente su Prestazione "_s);
        if (es.GestCdC && k.FlMovCdC && s.CodCdC3 == 0)
            riga(u"Attenzione, centro di Costo/Ricavo inesistente su Prestazione "_s);
    }
    if (errori.isEmpty()) return true;
    aggiungi(errori);
    Seams::prompt().error(
        u"Attenzione, impossibile contabilizzare le fatture a causa di informazioni insufficienti!"_s);
    return false;
}

// The heads of the range, read whole; inside the transaction locked for update.
std::vector<TestaFattura> ContabilizzaFatture::Teste(bool perAggiornare) {
    db::Connection& c = Globale::ConnessioneEnte();
    QVariantList binds;
    QString sql =
        u"SELECT Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Totale, Imponibile, ImportoIVA, ImportoIVASP, "
        u"Mastro, Conto, Partita, Descrizione, NumPN, FlIvaSospesa, FlPagamenti, Acconto, ImportoR1, "
        u"ImportoR2, "
        u"ImportoR3, ImportoR4, ImportoR5, ScadenzaR1, ScadenzaR2, ScadenzaR3, ScadenzaR4, ScadenzaR5, IUV, "
        u"Provvisorio FROM Ricevute"_s +
        filtro(scelte_, fatture(), binds, {}) +
        u" ORDER BY IvaReg, NumReg, DataReg, CliFor, Mastro, Conto, Partita"_s;
    // The locking clause comes from the dialect, because the kinds of database differ in it, and
    // it has to follow the ORDER BY.
    if (perAggiornare) sql += c.dialect().forUpdate();
    std::vector<TestaFattura> out;
    db::Query q = c.query(sql, binds);
    while (q.next()) {
        TestaFattura t;
        t.Anno = q.toInt(u"Anno"_s);
        t.Tipo = q.text(u"Tipo"_s);
        t.IvaReg = q.toInt(u"IvaReg"_s);
        t.NumReg = q.toInt(u"NumReg"_s);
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
        t.ContoIncasso = {q.toInt(u"Mastro"_s), q.toInt(u"Conto"_s), q.toInt(u"Partita"_s)};
        t.Descrizione = q.text(u"Descrizione"_s);
        t.NumPN = q.toInt(u"NumPN"_s);
        t.FlIvaSospesa = q.flag(u"FlIvaSospesa"_s);
        t.FlPagamenti = q.flag(u"FlPagamenti"_s);
        t.Acconto = q.amount(u"Acconto"_s);
        // Columns count from 1 and the arrays from 0: ImportoR1 and ScadenzaR1 go to index 0, the
        // fifth pair to index 4.
        for (int i = 0; i < 5; ++i) {
            t.ImportoR[size_t(i)] = q.amount(u"ImportoR%1"_s.arg(i + 1));
            t.ScadenzaR[size_t(i)] = q.date(u"ScadenzaR%1"_s.arg(i + 1));
        }
        t.IUV = q.text(u"IUV"_s).trimmed();
        t.Provvisorio = q.text(u"Provvisorio"_s);
        out.push_back(std::move(t));
    }
    return out;
}

// The customers' accounts of the range, asked about before the transaction: a
// customer without an account, or with one that is not a customers' account,
// gets one from the picker (written into the record in the first case).
bool ContabilizzaFatture::ContiClienti(const std::vector<TestaFattura>& teste) {
    // Drops the accounts settled in an earlier run, so each run asks again on the data as it is
    // now.
    clienti_.clear();
    for (const TestaFattura& t : teste) {
        // A customer is settled once for the range: three invoices of the same customer raise at
        // most one question.
        if (clienti_.count(t.CliFor)) continue;
        claCliFor cf;
        if (cf.Cerca(t.CliFor) == claCliFor::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura del cliente %1 non riuscita"_s.arg(t.CliFor));
        ContoCliente cc;
        cc.RagSoc = cf.RagSoc;
        cc.CodPag = cf.CodPag;
        cc.conto = {cf.Mastro, cf.Conto, cf.Partita};
        QString domanda;
        // One level other than 0 is enough to count as an account. It is then looked up, and
        // accepted if its FlagCF is C.
        if (cf.Mastro != 0 || cf.Conto != 0 || cf.Partita != 0) {
            claPdcEP k;
            if (k.Cerca(cf.Mastro, cf.Conto, cf.Partita) == claPdcEP::EsitoCerca::Errore)
                throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s);
            if (k.FlagCF != u"C"_s)
                domanda = u"Attenzione: la codifica di riferimento del Cliente/Fornitore \""_s + cf.RagSoc +
                          u"\" non è congruente!"_s;
        } else {
            domanda = u"Attenzione: Il Cliente/Fornitore \""_s + cf.RagSoc +
                      u"\" non ha la codifica sul conto di Riferimento!"_s;
            // Marks the account to be stored on the customer's record. An account picked to
            // replace an unsuitable one is not marked: it serves this run's entries and the record
            // keeps its own.
            cc.scrivi = true;
        }
        if (!domanda.isEmpty()) {
            attesa(false);
            // Turns the wait state on again however the block is left, by an answer, a refusal or
            // an exception. On a refusal Esegui's own guard then runs later and switches it off
            // for good.
            struct Ripresa {
                ContabilizzaFatture* r;
                ~Ripresa() { r->attesa(true); }
            } ripresa{this};
            // A refusal cancels the whole run, not just this customer's documents. Nothing has
            // been written yet, so there is nothing to undo.
            if (Seams::prompt().message(domanda + kCRLF + u"Modificarlo manualmente?"_s, Buttons::YesNo,
                                        Icon::Information) != Answer::Yes) {
                aggiungi(kAnnullata);
                return false;
            }
            const std::optional<QVariantMap> s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}});
            // Closing the picker and choosing an entry without a third level both count as giving
            // up.
            if (!s || s->value(u"Partita"_s).toInt() == 0) {
                aggiungi(kAnnullata);
                return false;
            }
            cc.conto = {s->value(u"Mastro"_s).toInt(), s->value(u"Conto"_s).toInt(),
                        s->value(u"Partita"_s).toInt()};
        }
        // Stored after the questions are answered, so an entry here means the customer is settled.
        // Registra relies on that when it looks the customer up.
        clienti_[t.CliFor] = cc;
    }
    return true;
}

// Inside the transaction: each head's checks, entry, save and number.
void ContabilizzaFatture::Registra(const std::vector<TestaFattura>& teste) {
    db::Connection& c = Globale::ConnessioneEnte();
    const bool completa = !Globale::Run().FlCoGe;
    // Without a chosen date each document is posted on its own date.
    const auto dataScelta = Date::parse(scelte_.DataReg);
    const int numRev = numero(scelte_.NumRev);
    std::map<int, bool> scritti;
    for (const TestaFattura& t : teste) {
        const QDate dataReg = dataScelta ? *dataScelta : t.DataReg;
        // An invoice of 1 March can be posted up to 16 March; from 17 March the run stops. Credit
        // notes are not subject to this limit.
        if (fatture() && dataReg > t.DataReg.addDays(15))
            throw Interruzione{
                u"Attenzione, Impossibile contabilizzare la Fattura n."_s + QString::number(t.NumReg) +
                    u": "_s + kCRLF +
                    u" la data di registrazione non può superare i 15 giorni dalla data della fattura!"_s,
                Interruzione::Dove::Errore};
        if (fatture() && completa && Globale::Ente().FlDataRegMR && t.conIncasso) {
            claReversale rev;
            // With no number chosen, the check uses the one after the highest of the series: if
            // that is 41, it tests 42.
            int n = numRev;
            if (n <= 0) {
                const std::optional<int> max = rev.MaxNumReg(*scelte_.Serie);
                if (!max) throw InfrastructureError(u"Lettura delle reversali non riuscita"_s);
                n = *max + 1;
            }
            QString m;
            // The call fills m with the reason, which becomes the text of the stop.
            if (!rev.IsValid(*scelte_.Serie, n, dataReg, m, false))
                throw Interruzione{m, Interruzione::Dove::Errore};
        }
        // A customer that came into the range after the questions: its account
        // must be usable as it stands.
        auto it = clienti_.find(t.CliFor);
        if (it == clienti_.end()) throw Interruzione{kAnnullata, Interruzione::Dove::Messaggi};
        const ContoCliente& cc = it->second;
        // The account is written on the first document of the customer and skipped on the next
        // ones. It is part of the transaction, so a later stop takes it back too.
        if (cc.scrivi && !scritti[t.CliFor]) {
            ServiziCliFor* anagrafiche = Servizi::di<ServiziCliFor>();
            if (!anagrafiche)
                throw InfrastructureError(
                    u"Aggiornamento delle anagrafiche non disponibile in questa versione"_s);
            anagrafiche->ImpostaContoCliFor(c, t.CliFor, cc.conto.Mastro, cc.conto.Conto, cc.conto.Partita);
            scritti[t.CliFor] = true;
        }

        ParametriScrittura p;
        p.DataReg = dataReg;
        // The series can be unset for credit notes or when general accounting is kept alone, since
        // ControlloInput does not ask for it there; 0 then stands for none.
        p.Serie = scelte_.Serie.value_or(0);
        p.NumRev = numRev;
        p.TipPagOI = scelte_.TipPagOI;
        p.Cliente = cc.conto;
        p.RagSoc = cc.RagSoc;
        p.CodPag = cc.CodPag;
        claPN pn;
        ScritturaFattura::Costruisci(pn, t, p);
        QString m;
        const EsitoPN esito = pn.Salva(m, true);
        // Added before the outcome is tested, so the messages of a failed save are on view when
        // the run stops. Text already added stays there even if the transaction is undone.
        aggiungi(m + kCRLF);
        if (esito != EsitoPN::Fatto)
            throw Interruzione{u"Aggiornamento Prima Nota interrotto!"_s, Interruzione::Dove::Errore};
        // The four key columns pick out exactly the head just posted. The update shares the
        // transaction, so a stop on a later document removes this link as well.
        c.exec(u"UPDATE Ricevute SET NumPN = ? WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
               {pn.Testa().NumReg, t.Anno, t.Tipo, t.IvaReg, t.NumReg});
    }
}

bool ContabilizzaFatture::Esegui() {
    // Reset first, so a run that is refused or fails reports no documents posted.
    registrate_ = 0;
    if (!ControlloInput()) return false;
    if (!Seams::prompt().yes(u"Confermi la contabilizzazione?"_s)) return false;
    msg_.clear();
    if (MostraMessaggi) MostraMessaggi(msg_);
    attesa(true);
    // Ends the wait state on every way out, exceptions included. After a stop it has already been
    // ended by hand, so attesa(false) can be called twice in a row.
    struct Fine {
        ContabilizzaFatture* r;
        ~Fine() { r->attesa(false); }
    } fine{this};
    try {
        if (!ControlloPrestazioni()) return false;
        // Every question before the transaction: nothing stays locked while the user answers.
        if (!ContiClienti(Teste(false))) return false;
        // Kept outside the block so that the message is shown after the rollback, when no row is
        // locked while the user reads it.
        std::optional<Interruzione> stop;
        int n = 0;
        {
            db::Transaction tr(Globale::ConnessioneEnte());
            try {
                // Read again because the documents may have changed while the user was answering.
                // These heads, not those of the first reading, are the ones posted.
                const std::vector<TestaFattura> teste = Teste(true);
                Registra(teste);
                n = int(teste.size());
                tr.commit();
            } catch (const Interruzione& i) {
                // Catches just the planned stops. Other exceptions leave the block without a
                // commit and are handled by the outer catch.
                stop = i;
                tr.rollback();
            }
        }
        if (stop) {
            // The wait state ends before a message box may open; the text then goes to the message
            // list, a warning or an error, as the stop asks. An empty error text opens no box.
            attesa(false);
            if (stop->dove == Interruzione::Dove::Messaggi)
                aggiungi(stop->testo);
            else if (stop->dove == Interruzione::Dove::Avviso)
                Seams::prompt().warning(stop->testo);
            else if (!stop->testo.isEmpty())
                Seams::prompt().error(stop->testo);
            return false;
        }
        // Set once the commit has succeeded, so the count covers documents that are really stored.
        registrate_ = n;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"ContabilizzaFatture"_s);
        return false;
    }
    Seams::prompt().info(u"Aggiornamento Prima Nota completato"_s);
    return true;
}
