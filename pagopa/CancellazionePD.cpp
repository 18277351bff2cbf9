/*
 * Marks debt positions for cancellation and takes the marked ones off the payment node. The
 * marking methods only set flDaCancellare in PagoPaRighe; GeneraFlussoCancellazione later collects
 * the marked rows that are still cancellable, narrowed to the chosen service if there is one, and
 * passes them to perWS, with one node call for a position, or to perFile, with one file for all.
 * EliminaPdScadute does both steps in one go and asks no confirmation when run unattended.
 * Modificato tells whether a run changed rows, even when it returned false.
 */
#include "pagopa/CancellazionePD.h"

#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "pagopa/ClienteNodo.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/DomandaSiNo.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/IUVPagoPA.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/PasswordServizio.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

const QString kNessunFlusso = u"Nessun flusso selezionato!"_s;
const QString kCancellazioneAnnullata = u"Generazione flusso eliminazione posizioni debitorie ANNULLATA!"_s;
// A position still active and not collected.
const QString kAttiva =
    u"COALESCE(flRiscosso, 0) = 0 AND COALESCE(ImportoRiscosso, 0) = 0 AND COALESCE(flStornato, 0) = 0 "
    u"AND DataCancellazione IS NULL"_s;
// A position that can be cancelled now.
const QString kCancellabile =
    u"COALESCE(flRiscosso, 0) = 0 AND COALESCE(flStornato, 0) = 0 AND "
    u"COALESCE(flDaCancellare, 0) = 1 AND DataCancellazione IS NULL"_s;

QString nrContrassegnate(int n) {
    return u"Nr. "_s + QString::number(n) + u" posizioni debitorie contrassegnate per la cancellazione."_s;
}

// The audit columns of a change, as binds after "ModData = ?, ModUtente = ?, ModComputer = ?".
QVariantList mod() {
    // The order is fixed by the statements: time, user, computer. The names are cut to 50
    // characters, and the insert in perFile uses the same three values for its Ins columns.
    return {Seams::now(), Globale::Run().UtenteCorrente.Nome.left(50), Seams::workstation().name().left(50)};
}

}  // namespace

QString NomeFlussoCancellazione(const QString& codEnte, const QString& codServizio, int posizioni,
                                const QDate& giorno, int progressivo) {
    return codEnte + u'.' + codServizio.leftJustified(7, u' ', true) + u'.' + QString::number(posizioni) +
           u'.' + giorno.toString(u"yyyyMMdd"_s) + u'.' + u"%1"_s.arg(progressivo, 2, 10, QChar(u'0')) +
           u".CANC.N001"_s;
}

CancellazionePD::CancellazionePD(db::Connection& c, LogPagoPA& log) : c_(c), log_(log) {}

bool CancellazionePD::ContrassegnaCancellazione(const SelezioneLista& s) {
    if (s.IdPagoPA <= 0 || s.IdPagoPaRiga > 0) {
        Seams::prompt().warning(kNessunFlusso);
        return false;
    }
    if (!PasswordServizio::Chiedi()) return false;
    if (!ChiediSiNo(
            u"Vuoi contrassegnare le posizioni debitorie attive non riscosse sul flusso per la cancellazione "
            u"dal nodo dei pagamenti?"_s))
        return false;
    // Rows already marked are left out, so n counts the newly marked ones; 0 is still a success.
    const int n = c_.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IdPagoPA = ? AND "_s + kAttiva +
                              u" AND COALESCE(flDaCancellare, 0) = 0"_s,
                          {s.IdPagoPA});
    Seams::prompt().info(nrContrassegnate(n));
    return true;
}

bool CancellazionePD::ContrassegnaFineValidita() {
    if (!ChiediSiNo(u"Vuoi contrassegnare le posizioni debitorie attive non riscosse in fine validità per la "
                    u"cancellazione dal nodo dei pagamenti?"_s))
        return false;
    // The limit is today's midnight: a flow whose validity ends today is not touched until
    // tomorrow.
    const int n =
        c_.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE "_s + kAttiva +
                    u" AND COALESCE(flDaCancellare, 0) = 0 AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPA "
                    u"WHERE DataFineValidita < ?)"_s,
                {Seams::today().startOfDay()});
    Seams::prompt().info(nrContrassegnate(n));
    return true;
}

// Refuses a wrong selection without a message. Compared with ContrassegnaCancellazione it asks no
// password, leaves out rows with CodWS 'I' and does not look at ImportoRiscosso.
bool CancellazionePD::ContrassegnaDaCancellare(const SelezioneLista& s) {
    if (s.IdPagoPA <= 0 || s.IdPagoPaRiga > 0) return false;
    if (Seams::prompt().message(
            u"Confermi l'aggiornamento dello stato delle posizioni debitorie contenute nel "
            u"flusso da cancellare?"_s,
            Buttons::YesNo, Icon::Question) != Answer::Yes)
        return false;
    // The rows the list shows open: not reversed, cancelled, collected, marked
    // or waiting for their web-service publication.
    c_.exec(
        u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE IdPagoPA = ? AND COALESCE(flStornato, 0) = 0 AND "
        u"DataCancellazione IS NULL AND COALESCE(flRiscosso, 0) = 0 AND COALESCE(flDaCancellare, 0) = 0 AND "
        u"COALESCE(CodWS, '') <> 'I'"_s,
        {s.IdPagoPA});
    return true;
}

// Sets flPubblicato or flInviato to 0, on one row when the selection names one, else on the whole
// flow. The flow's id is required in both cases.
bool CancellazionePD::marca(bool pubblicazione, const SelezioneLista& s) {
    if (s.IdPagoPA <= 0) {
        Seams::prompt().warning(kNessunFlusso);
        return false;
    }
    const bool singola = s.IdPagoPaRiga > 0;
    const QString domanda = (singola ? u"Vuoi contrassegnare la singola posizione debitoria per "_s
                                     : u"Vuoi contrassegnare le posizioni debitorie nel flusso per "_s) +
                            (pubblicazione ? u"la pubblicazione"_s : u"l'invio dell'avviso di pagamento"_s) +
                            u"?"_s;
    if (!ChiediSiNo(domanda)) return false;
    // Sending takes just the rows neither collected nor reversed; for publication the user
    // decides, and a No widens the update to all rows of the selection instead of stopping it.
    bool filtro = !pubblicazione;
    if (pubblicazione)
        filtro = ChiediSiNo(u"Vuoi pubblicare solo le posizioni debitorie ancora da incassare?"_s);
    const QString colonna = pubblicazione ? u"flPubblicato"_s : u"flInviato"_s;
    const int n = c_.exec(
        u"UPDATE PagoPaRighe SET "_s + colonna + u" = 0 WHERE "_s +
            (singola ? u"IdPagoPaRiga = ?"_s : u"IdPagoPA = ?"_s) +
            (filtro ? u" AND COALESCE(flRiscosso, 0) = 0 AND COALESCE(flStornato, 0) = 0"_s : QString()),
        {singola ? s.IdPagoPaRiga : s.IdPagoPA});
    Seams::prompt().info(u"Nr. "_s + QString::number(n) + u" posizioni debitorie aggiornate"_s);
    return true;
}

bool CancellazionePD::ContrassegnaPubblicazione(const SelezioneLista& s) {
    return marca(true, s);
}

bool CancellazionePD::ContrassegnaInvio(const SelezioneLista& s) {
    return marca(false, s);
}

// Marks the positions past their validity or their due date and starts the cancellation at once.
// True also covers a run with nothing to do and one held back by the debug setting.
bool CancellazionePD::EliminaPdScadute(bool FineValidita) {
    const bool automatico = Globale::Run().FlAutomatici;
    const QString domanda =
        FineValidita
            ? u"Confermi l'eliminazione delle posizioni debitorie non più valide dal nodo PagoPA?"_s
            : u"Confermi l'eliminazione delle posizioni debitorie scadute "_s +
                  (DelScadute > 0 ? u"da "_s + QString::number(DelScadute) + u" giorni "_s : QString()) +
                  u"dal nodo PagoPA?"_s;
    if (!automatico && !ChiediSiNo(domanda)) return false;
    const QDate oggi = Seams::today();
    int n = 0;
    try {
        // Rows already marked match again here, unlike in ContrassegnaFineValidita, so positions
        // left over from an earlier run can still lead on to the cancellation when nothing new has
        // expired. By due date, DelScadute 30 on 31 March puts the limit at 1 March: a position
        // due on 28 February is taken, one due on 1 March not yet.
        n = FineValidita
                ? c_.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE "_s + kAttiva +
                              u" AND IdPagoPA IN (SELECT IdPagoPA FROM PagoPA WHERE DataFineValidita < ?)"_s,
                          {oggi.startOfDay()})
                : c_.exec(u"UPDATE PagoPaRighe SET flDaCancellare = 1 WHERE "_s + kAttiva +
                              u" AND DataScadenza < ?"_s,
                          {oggi.addDays(-DelScadute).startOfDay()});
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        return false;
    }
    if (n == 0) {
        log_.AggLog(u"Non esistono posizioni debitorie scadute o non valide da cancellare."_s, 64);
        return true;
    }
    log_.AggLog(nrContrassegnate(n), 64);
    // The marks are already written at this point; the setting holds back just the cancellation,
    // so a later GeneraFlussoCancellazione can pick these rows up.
    if (Impostazioni::leggi(u"Options"_s, u"DebugDelScadute"_s, false).toBool()) {
        log_.AggLog(u"DebugDelScadute: nessuna posizione debitoria eliminata"_s);
        return true;
    }
    // A cancellation that failed is reported as a failure.
    return GeneraFlussoCancellazione();
}

// Works on the marks in the database and not on a selection, so it also takes rows marked by other
// methods or on earlier days.
bool CancellazionePD::GeneraFlussoCancellazione() {
    Focus.clear();
    Modificato = false;
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    const bool ws = !cfg.PagoPaFlagWS.trimmed().isEmpty();
    const QDate oggi = Seams::today();
    const auto ferma = [](const QString& m) {
        Condivisa::MostraMessaggio(m, kStileErrore);
        return false;
    };
    // The file road closes after 30 December of the year worked on: with Anno 2024, 30 December
    // 2024 passes and the 31st is refused. The web service is not held to this, but the next
    // check, on a year not yet begun, applies to both.
    if (!ws && oggi > QDate(Anno, 12, 30))
        return ferma(
            u"Attenzione, per inviare cancellazioni dopo il 30 dicembre occorre procedere nell'esercizio successivo!"_s);
    if (Anno > oggi.year())
        return ferma(u"Attenzione, è possibile inviare richieste di cancellazione solo dopo il 1 gennaio "_s +
                     QString::number(Anno) + u"!"_s);
    if (ws) {
        QString messaggio;
        if (!ClienteNodo::ControllaVersione(ClienteNodo::Uso::Annullamento, messaggio)) return false;
    }
    // The service: the base one when the box holds fewer than two.
    QString codServizio = cfg.PagoPaCodServizio;
    const QString scelto = ServizioScelto.trimmed();
    // With two or more services the file needs a choice, as the code goes into its name. The web
    // service can do without, because perWS looks the service up from each IUV.
    if (ServiziLista.size() >= 2) {
        if (scelto.isEmpty() && !ws) {
            Focus = u"cboServizio"_s;
            return ferma(u"Occorre indicare il servizio sul quale effettuare la cancellazione!"_s);
        }
        if (!scelto.isEmpty()) codServizio = scelto;
    }
    QString gestionale;
    if (!scelto.isEmpty()) {
        gestionale = scelto == cfg.PagoPaCodServizio.trimmed() ? cfg.PagoPaIdGestionale : QString();
        // The additional services are searched only while no code has been found, so the first
        // filled one wins.
        for (const claPagoPaCfg::ServizioAgg& a : cfg.Servizi)
            if (gestionale.isEmpty() && a.CodServizio.trimmed() == scelto) gestionale = a.IdGestionale;
        // A "7" becomes "07"; an empty code becomes "00" and so still filters the positions.
        gestionale = gestionale.trimmed().rightJustified(2, u'0');
    }

    QList<int> posizioni;
    {
        db::Query q = c_.query(u"SELECT IdPagoPaRiga, IUV FROM PagoPaRighe WHERE "_s + kCancellabile +
                               u" ORDER BY IdPagoPaRiga"_s);
        while (q.next()) {
            const QString iuv = q.text(u"IUV"_s);
            // The service's management code: characters 1-2 of a 15-character IUV, else 3-4.
            if (!gestionale.isEmpty() && (iuv.size() == 15 ? iuv.mid(0, 2) : iuv.mid(2, 2)) != gestionale)
                continue;
            posizioni << q.toInt(u"IdPagoPaRiga"_s);
        }
    }
    if (posizioni.isEmpty())
        return ferma(u"Attenzione, non esistono posizioni debitorie valide per l'eliminazione!"_s);
    if (!Globale::Run().FlAutomatici &&
        !ChiediSiNo(
            u"Confermi l'eliminazione delle posizioni debitorie contrassegnate per la cancellazione dal nodo "
            u"PagoPA?"_s))
        return false;
    // An answer given in an earlier run must not decide for this one; within the run Storno is
    // handed on from position to position.
    Storno.SceltaErrore = StatoStorno::Scelta::Chiedi;
    const bool fatto = ws ? perWS(posizioni) : perFile(posizioni, codServizio);
    Seams::progress().setPercent(-1);
    return fatto;
}

// Cancels the positions one by one, each in its own transaction, so a stop halfway leaves the
// earlier ones cancelled. A rollback here cannot undo a call to the node, which is why the order
// is questions, node call, then database.
bool CancellazionePD::perWS(const QList<int>& posizioni) {
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    const bool automatico = Globale::Run().FlAutomatici;
    OpzioniStorno o;
    o.SoloPagoPA = SoloPagoPA;
    o.TreliscoQ = TreliscoQ;
    o.Avvisi = AvvisiDaEliminare(cfg);
    // Positions never published are deleted for good: asked once, before any call.
    if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE CodWS = 'I' AND "_s + kCancellabile) > 0 &&
        !automatico &&
        !ChiediSiNo(
            u"La procedura ha rilevato la presenza di posizioni debitorie ancora da pubblicare che saranno "
            u"eliminate definitivamente. Confermi?"_s))
        return false;
    const bool test = NodoPagoPA::ModoTest();
    for (qsizetype i = 0; i < posizioni.size(); ++i) {
        const int id = posizioni.at(i);
        Seams::progress().setPercent(int((i + 1) * 100 / posizioni.size()));
        db::Query q =
            c_.query(u"SELECT IdPagoPA, IUV, CodWS FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {id});
        if (!q.next()) continue;
        const int flusso = q.toInt(u"IdPagoPA"_s);
        const QString iuv = q.text(u"IUV"_s);
        const bool maiPubblicata = q.text(u"CodWS"_s) == u"I"_s;
        // The reversal's questions, before the position's transaction.
        if (!SoloPagoPA && !DomandeStorno(ErroriStorno(c_, {id}, Storno), o.Avvisi, Storno)) {
            log_.AggLog(kCancellazioneAnnullata);
            return false;
        }
        // A row still to be published needs no node call. It is reversed before the delete, while
        // its id still leads to a row, and the flow's state is refreshed after it, before the
        // commit.
        if (maiPubblicata) {
            {
                db::Transaction t(c_);
                if (!StornaPosizioni(c_, 0, {}, id, o, Storno, log_)) return false;
                c_.exec(u"DELETE FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {id});
                claPagoPA p;
                p.flAggiornamentiAutomatici = true;
                (void)p.AggiornaStatoPagoPaRighe(flusso);
                t.commit();
            }
            Modificato = true;
            continue;
        }
        QString gestionale, codServizio, idApplicazione;
        if (!CercaServizioIUV(cfg, log_, iuv, gestionale, codServizio, idApplicazione)) return false;
        std::unique_ptr<ClienteNodo> nodo = ClienteNodo::Nuovo();
        nodo->setCodiceEnte(cfg.PagoPaCodEnte);
        nodo->setCodiceServizio(codServizio);
        nodo->setIdApplicazione(idApplicazione);
        if (test) nodo->setTest(true);
        // The database is written only after the node has agreed. If the write then fails, the row
        // keeps its mark and a later run can ask the node again.
        if (!nodo->AnnullaPosizione(iuv)) {
            log_.AggLog(u"Si è verificato un errore: "_s + nodo->UltimoErrore(), kStileErrore);
            // Unattended the position stays marked for the next run.
            if (automatico) continue;
            return false;
        }
        // The last error is read after a successful call too: a position the node had already
        // revoked is logged and then reversed like the others.
        if (ClienteNodo::GiaRevocata(nodo->UltimoErrore()))
            log_.AggLog(
                u"Si è verificato un errore - Procedo ugualmente con lo storno della posizione "
                u"debitoria!"_s +
                nodo->UltimoErrore());
        {
            db::Transaction t(c_);
            // The binds follow the statement: date, code, outcome, the three audit values that
            // mod() appends one by one, and the row's id as the seventh.
            QVariantList b{Seams::today().startOfDay(), u"C"_s, u"WS"_s};
            b << mod() << id;
            c_.exec(
                u"UPDATE PagoPaRighe SET DataCancellazione = ?, flDaCancellare = 0, CodCancellazione = ?, "
                u"EsitoCancellazione = ?, ModData = ?, ModUtente = ?, ModComputer = ? WHERE IdPagoPaRiga = ?"_s,
                b);
            // The row's cancellation and the reversal share one commit, so a reversal that fails
            // leaves the update above uncommitted.
            if (!StornaPosizioni(c_, 0, {}, id, o, Storno, log_)) return false;
            t.commit();
        }
        Modificato = true;
    }
    return true;
}

// Builds one flow for all positions in a single transaction and tries the upload once that is
// closed. False can therefore mean two things: nothing stored, with Modificato still false, or a
// flow stored but not uploaded, with Modificato true.
bool CancellazionePD::perFile(const QList<int>& posizioni, const QString& codServizio) {
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    const QDate oggi = Seams::today();
    qint64 invio = 0;
    QString nome;
    {
        db::Transaction t(c_);
        const int id = NuovoId(c_, Identificativo::IdPagoPA);
        // Counts over the day's cancellation flows whatever their service: with 2 as the highest
        // number the new flow gets 3.
        const int progressivo =
            1 + int(c_.scalarInt(
                    u"SELECT MAX(ProgressivoFlusso) FROM PagoPA WHERE NomeFile LIKE ? AND DataReg >= ? "
                    u"AND DataReg < ?"_s,
                    {u"%.CANC.N001"_s, oggi.startOfDay(), oggi.addDays(1).startOfDay()}));
        nome =
            NomeFlussoCancellazione(cfg.PagoPaCodEnte, codServizio, int(posizioni.size()), oggi, progressivo);
        log_.AggLog(u"Generazione flusso di cancellazione posizioni debitorie ["_s + nome + u"]"_s);
        c_.exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
            u"flWS, "
            u"InsData, InsUtente, InsComputer) VALUES (?, 'C', 'I', ?, ?, 'Eliminazione posizioni "
            u"debitorie', ?, 0, "
            u"?, ?, ?)"_s,
            QVariantList{id, oggi.startOfDay(), progressivo, nome} + mod());
        // The rows are tied to the flow before the file is made, because GeneraFileFlusso receives
        // the flow's id and not the list of positions.
        for (int p : posizioni) {
            QVariantList b{id, oggi.startOfDay()};
            b << mod() << p;
            c_.exec(
                u"UPDATE PagoPaRighe SET IdPagoPaCancellazione = ?, DataCancellazione = ?, flDaCancellare = "
                u"0, "
                u"CodCancellazione = '', ModData = ?, ModUtente = ?, ModComputer = ? WHERE IdPagoPaRiga = ?"_s,
                b);
            log_.AggLog(u"Inserito IUV "_s +
                        c_.scalar(u"SELECT IUV FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s, {p}).toString() +
                        u" nel flusso di eliminazione"_s);
        }
        OpzioniFlusso o;
        o.CodEnte = cfg.PagoPaCodEnte;
        o.CodServizio = codServizio;
        o.ServiziAggiuntivi = cfg.flPosizioniSpontanee;
        if (!GeneraFileFlusso(c_, id, u"C"_s, o, log_, &invio)) {
            // Takes back the new flow and the changes to its rows, so the positions stay marked as
            // before.
            t.rollback();
            log_.AggLog(kCancellazioneAnnullata, kStileErrore);
            return false;
        }
        t.commit();
    }
    Modificato = true;
    log_.AggLog(u"Flusso eliminazione posizioni debitorie generato correttamente!"_s, 64);
    bool inviato = true;
    // The upload starts after the commit because its failure must not undo the flow; invio, filled
    // while the file was made, names the queued call.
    for (const Chiamate::Esito& e : EseguiCodaChiamate(c_, {invio}))
        if (e.stato != Chiamate::Stato::Eseguita) {
            // The flow is stored and its upload waits in the outbox.
            inviato = false;
            log_.AggLog(u"Errore durante l'invio del flusso al servizio Plug & Pay!\r\n"_s + e.errore,
                        kStileErrore);
        }
    return inviato;
}

}  // namespace PagoPA
