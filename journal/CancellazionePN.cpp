/*
 * Deletes a journal entry together with the linked documents the user agrees to remove, in two
 * phases. The first asks the questions and gathers the answers in lists: documents, closed items,
 * calls to other systems, PagoPA positions. The second works through those lists in one
 * transaction and queues the external calls, which run after the commit. Prepara() runs the first
 * phase alone, and a later Esegui() then writes without asking again; Esegui() by itself runs
 * both. A step that gives up throws Abbandono, which undoes the open transaction and comes out as
 * EsitoPN::Fallito.
 */
#include "journal/CancellazionePN.h"

#include "body/claEnte.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/ServiziCollegati.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "journal/DocumentiVendita.h"
#include "journal/MessaggiPN.h"
#include "journal/SalvataggioPN.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "orders/Cancellazioni.h"
#include "orders/DocumentoOrdine.h"
#include "parties/ChiamateAnagrafiche.h"
#include "parties/claAlbo.h"
#include "parties/claVendamo.h"
#include "shell/claAbilitazioni.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The user or a step gave up the delete: Msg holds the reason where it has one.
struct Abbandono {};

bool servizioWebInUso() {
    return !claAbilitazioni().Vendamo().isEmpty();
}

// Case-sensitive test that ignores blanks around the text. The trimming stays local, so a caller
// that keeps the marker trims it again: markers are later grouped by exact comparison.
bool inizia(const QString& testo, std::initializer_list<const char16_t*> prefissi) {
    const QString t = testo.trimmed();
    for (const char16_t* p : prefissi)
        if (t.startsWith(QStringView(p))) return true;
    return false;
}

}  // namespace

// Only the address of m is kept, so the caller's string must outlive this object, including the
// time between Prepara() and Esegui().
CancellazionePN::CancellazionePN(claPN& pn, int Anno, int NumReg, QString& m)
    : pn_(pn), anno_(Anno), numReg_(NumReg), msg_(&m), c_(Globale::ConnessioneEnte()) {}

// A No here just leaves the document in question where it is and the delete goes on, unlike
// conferma(), where the callers throw Abbandono on a No.
bool CancellazionePN::chiedi(const QString& domanda) {
    return Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
}

// A confirmation whose No gives up the whole delete.
bool CancellazionePN::conferma(const QString& domanda) {
    return Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::Yes) == Answer::Yes;
}

// After a completed Prepara() the gathered lists are used as they stand; without one, or after one
// that was given up, the questions are asked now.
EsitoPN CancellazionePN::Esegui() {
    return esegui(!preparata_, true);
}

EsitoPN CancellazionePN::Prepara() {
    return esegui(true, false);
}

// Fills all that scrivi() needs. It reads from the entry's stored rows, so it has to finish before
// scrivi() starts deleting them. The lists are emptied first, so that asking twice does not gather
// the same document twice.
void CancellazionePN::chiediTutto() {
    RigheFPrec.RemoveAll();
    RigheECChiuse.RemoveAll();
    domande();
    if (Globale::Run().FlCoGe) {
        // The list belongs to the claPN object, not to this one: scrivi() finds there the entries
        // whose paid totals must be worked out again once this one is gone.
        claPNRigheRif& rif = pn_.RigheRif();
        rif.RemoveAll();
        db::Query q = c_.query(
            u"SELECT AnnoPN, NumRegPN FROM PrimaNotaRigheRif WHERE Anno = ? AND NumReg = ? "
            u"ORDER BY Riga"_s,
            {anno_, numReg_});
        while (q.next()) {
            claPNRigaRif& r = rif.Item(rif.AddNew());
            r.AnnoPN = q.toInt(u"AnnoPN"_s);
            r.NumRegPN = q.toInt(u"NumRegPN"_s);
        }
    }
    SalvataggioPN::LeggiPartiteChiuse(c_, anno_, numReg_, RigheECChiuse);
    // Runs after domande() because it goes through the documents chosen there, looking for the
    // markers of other systems on their rows.
    domandeRegistri();
    // Set last, so that a question given up half way leaves it false and the incomplete lists are
    // not taken for finished answers.
    preparata_ = true;
}

void CancellazionePN::scrivi() {
    // Own transaction, or a savepoint in the caller's: an abandon leaves
    // nothing of this delete in the entity database.
    db::Transaction tr(c_);
    // The entry's own rows go first: the steps below that rework items, commitments and paid
    // totals must no longer find them.
    SalvataggioPN::CancellaTabelle(c_, anno_, numReg_);
    // An element of RigheFPrec carries a single document, so just one of the four tests holds for
    // it. The orders found through a commitment were added before that commitment, so ordine() has
    // already put their rows among the links that rigaImpegno() then removes or flags.
    for (const claPNRigaF& e : voci(RigheFPrec)) {
        if (e.Mandato.Numero != 0) ordine(e, false);
        if (e.Reversale.Numero != 0) ordine(e, true);
        if (e.Impegno.Numero != 0) rigaImpegno(e, false);
        if (e.Accertamento.Numero != 0) rigaImpegno(e, true);
    }
    // The rows of the orders kept that still point at the entry lose the
    // link, so that no row names a deleted entry; the log line names them.
    for (const auto& [tipo, d] : DocumentoOrdine::ScollegaLiquidazione(c_, anno_, numReg_))
        scollegati_ << (tipo == TipoOrdine::Mandato ? u"mandato "_s : u"reversale "_s) +
                           QString::number(d.Anno) + u'/' + QString::number(d.Serie) + u'/' +
                           QString::number(d.Numero);
    // The items the entry had closed reopen when they no longer balance.
    for (const claPNRigaEC& r : voci(RigheECChiuse))
        if (RigheECChiuse.ElaboraPartita(r.CliFor, r.Partita, 0, r.CodChiuso) ==
            PartiteAperte::EsitoPartita::Rifiutata) {
            // The reason is copied out before the throw, since Abbandono carries no text of its
            // own.
            msg() = RigheECChiuse.MsgErr;
            throw Abbandono{};
        }
    // The documents it posted are no longer posted.
    documenti_vendita::Scollega(c_, anno_, numReg_);
    // Must follow the loop over the chosen documents, which builds up the links in pn_.RigheF()
    // and drops those whose document no longer exists.
    if (pn_.AggiornaImpAcc(msg()) == EsitoPN::Fallito) throw Abbandono{};
    if (Globale::Run().FlCoGe)
        for (const claPNRigaRif& r : voci(pn_.RigheRif())) pn_.CalcolaTotPag(r.AnnoPN, r.NumRegPN, true);
    // The PagoPA positions the user marked.
    for (const int idRiga : pagoPA_) (void)Collegati::ControllaPagoPaRiga(idRiga, true);
    // Last, the other systems: the member register, then its web service,
    // called after the commit.
    accodaChiamate();
    // Leaving earlier by an exception skips this line, and the transaction is undone when tr is
    // destroyed.
    tr.commit();
}

// The one place where exceptions become a result. Abbandono leaves the message as the step that
// threw it set it, while other errors replace it with their text. Since fatto becomes true only
// after the phases asked for, a failure in either one gives Fallito.
EsitoPN CancellazionePN::esegui(bool chiedere, bool scrivere) {
    bool fatto = false;
    try {
        if (chiedere) chiediTutto();
        if (scrivere) scrivi();
        fatto = true;
    } catch (const Abbandono&) {
    } catch (const std::exception& e) {
        // An InfrastructureError has its text as a QString already; for other exceptions only
        // what() is at hand, read in the local 8-bit encoding.
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        msg() = u"Si è verificato un errore: "_s + (inf ? inf->text() : QString::fromLocal8Bit(e.what()));
    }
    // A delete done or given up is logged (whatever the log switch of the
    // entry says); questions answered for a later delete are not.
    if (fatto && !scrivere) return EsitoPN::Fatto;
    // A Prepara() that was given up gets here too and is logged as a failed delete, though nothing
    // had been written.
    const QString chiave = QString::number(anno_) + u'/' + QString::number(numReg_);
    Globale::ScriviLog(
        Globale::LogPrimaNota,
        (fatto ? u"Cancellato registrazione PN "_s : u"Errore su cancella registrazione PN "_s) + chiave +
            u'\t' + msg() +
            (fatto && !scollegati_.isEmpty()
                 ? u"\tCollegamento tolto dalle righe di: "_s + scollegati_.join(u", "_s)
                 : QString()));
    return fatto ? EsitoPN::Fatto : EsitoPN::Fallito;
}

// --- the questions -------------------------------------------------------------------------

void CancellazionePN::domande() {
    // The links are copied to memory and the query closed before the first question: the questions
    // wait for the user, and domandeImpegno() runs queries of its own on the same connection.
    claPNRigheF links;
    {
        db::Query q = c_.query(
            u"SELECT Impegno, AnnoI, ProgressivoI, Accertamento, AnnoA, ProgressivoA, Mandato, "
            u"AnnoM, SerieM, Reversale, AnnoR, SerieR, Importo FROM PrimaNotaFin "
            u"WHERE Anno = ? AND NumReg = ? ORDER BY Riga"_s,
            {anno_, numReg_});
        while (q.next()) {
            claPNRigaF& l = links.Item(links.AddNew());
            l.Impegno.Numero = q.toInt(u"Impegno"_s);
            l.Impegno.Anno = q.toInt(u"AnnoI"_s);
            l.Impegno.Progressivo = q.toInt(u"ProgressivoI"_s);
            l.Accertamento.Numero = q.toInt(u"Accertamento"_s);
            l.Accertamento.Anno = q.toInt(u"AnnoA"_s);
            l.Accertamento.Progressivo = q.toInt(u"ProgressivoA"_s);
            l.Mandato.Numero = q.toInt(u"Mandato"_s);
            l.Mandato.Anno = q.toInt(u"AnnoM"_s);
            l.Mandato.Serie = q.toInt(u"SerieM"_s);
            l.Reversale.Numero = q.toInt(u"Reversale"_s);
            l.Reversale.Anno = q.toInt(u"AnnoR"_s);
            l.Reversale.Serie = q.toInt(u"SerieR"_s);
            l.Importo = q.amount(u"Importo"_s);
        }
    }
    // Called only after a Yes, so a refused document never enters RigheFPrec and scrivi() does not
    // touch it.
    const auto aggiungi = [&](auto&& riempi) { riempi(RigheFPrec.Item(RigheFPrec.AddNew())); };
    for (const claPNRigaF& l : voci(links)) {
        if (l.Impegno.Numero != 0) domandeImpegno(l, false);
        if (l.Accertamento.Numero != 0) domandeImpegno(l, true);
        if (l.Mandato.Numero != 0 &&
            chiedi(u"Eliminare anche il Mandato nr. "_s + QString::number(l.Mandato.Numero) + u" serie "_s +
                   QString::number(l.Mandato.Serie) + u"?"_s))
            aggiungi([&](claPNRigaF& e) {
                e.Mandato.Anno = l.Mandato.Anno;
                e.Mandato.Serie = l.Mandato.Serie;
                e.Mandato.Numero = l.Mandato.Numero;
            });
        if (l.Reversale.Numero != 0 &&
            chiedi(u"Eliminare anche la Reversale nr. "_s + QString::number(l.Reversale.Numero) +
                   u" serie "_s + QString::number(l.Reversale.Serie) + u"?"_s))
            aggiungi([&](claPNRigaF& e) {
                e.Reversale.Anno = l.Reversale.Anno;
                e.Reversale.Serie = l.Reversale.Serie;
                e.Reversale.Numero = l.Reversale.Numero;
            });
    }
}

// Asks first about the orders that draw on the commitment or assessment row, then about the row
// itself. The flag acc picks the side: false reads the columns ending in I, true those ending in
// A.
void CancellazionePN::domandeImpegno(const claPNRigaF& l, bool acc) {
    // Commitment: payment orders first; assessment: collection orders first.
    domandaOrdine(l, acc, acc);
    domandaOrdine(l, acc, !acc);
    const QString col = acc ? u"Accertamento"_s : u"Impegno"_s;
    const QString sfx = acc ? u"A"_s : u"I"_s;
    const int num = acc ? l.Accertamento.Numero : l.Impegno.Numero;
    const int annoDoc = acc ? l.Accertamento.Anno : l.Impegno.Anno;
    const int prog = acc ? l.Accertamento.Progressivo : l.Impegno.Progressivo;
    // A row that another entry of the same year links as well is not offered. With entries 40 and
    // 41 both on row 1 of commitment 12, deleting 40 finds 41 and returns without asking. The
    // questions about the orders have been put by then, whatever this check finds.
    const bool altri =
        c_.query(u"SELECT NumReg FROM PrimaNotaFin WHERE Anno = ? AND "_s + col + u" = ? AND Anno"_s + sfx +
                     u" = ? AND Progressivo"_s + sfx + u" = ? AND NumReg <> ?"_s,
                 {anno_, num, annoDoc, prog, numReg_})
            .next();
    if (altri) return;
    if (!chiedi((acc ? u"Eliminare anche l'Accertamento nr. "_s : u"Eliminare anche l'Impegno nr. "_s) +
                QString::number(num) + u"?"_s))
        return;
    // The row number is kept along with the document, because rigaImpegno() deletes that row and
    // takes the whole document only when no other row is left.
    claPNRigaF& e = RigheFPrec.Item(RigheFPrec.AddNew());
    if (acc) {
        e.Accertamento.Anno = annoDoc;
        e.Accertamento.Numero = num;
        e.Accertamento.Progressivo = prog;
    } else {
        e.Impegno.Anno = annoDoc;
        e.Impegno.Numero = num;
        e.Impegno.Progressivo = prog;
    }
}

// Looks for an order that this same entry made on the given commitment or assessment row and
// offers to delete it too. The flags are independent: acc says which kind of row the order draws
// on, rev whether the order is a collection or a payment order.
void CancellazionePN::domandaOrdine(const claPNRigaF& l, bool acc, bool rev) {
    // The two flags give the table and column names, the numbers are bound as values. With both
    // false the query reads Mandati and MandatiRighe and filters on MandatiRighe.AnnoI, Impegno
    // and ProgressivoI. That filter also drops the rows the outer joins leave without an order
    // row, as their columns are null.
    const QString T = rev ? u"Reversali"_s : u"Mandati"_s;
    const QString R = T + u"Righe"_s;
    const QString k = rev ? u"R"_s : u"M"_s;
    const QString numCol = rev ? u"Reversale"_s : u"Mandato"_s;
    const QString sfx = acc ? u"A"_s : u"I"_s;
    const QString doc = acc ? u"Accertamento"_s : u"Impegno"_s;
    // The order rows, one by one, of the orders this entry links, on the link's
    // commitment (assessment) row; only the first counts.
    db::Query q = c_.query(
        u"SELECT SUM("_s + R + u".Importo) AS Importo, "_s + R + u".Anno, "_s + R + u".Serie, "_s + R +
            u".NumReg, "_s + R + u".Progressivo FROM ("_s + T + u" RIGHT JOIN PrimaNotaFin ON ("_s + T +
            u".NumReg = PrimaNotaFin."_s + numCol + u") AND ("_s + T + u".Serie = PrimaNotaFin.Serie"_s + k +
            u") AND ("_s + T + u".Anno = PrimaNotaFin.Anno"_s + k + u")) LEFT JOIN "_s + R + u" ON ("_s + T +
            u".NumReg = "_s + R + u".NumReg) AND ("_s + T + u".Serie = "_s + R + u".Serie) AND ("_s + T +
            u".Anno = "_s + R + u".Anno) WHERE PrimaNotaFin.Anno = ? AND PrimaNotaFin.NumReg = ? AND "_s + R +
            u".Anno"_s + sfx + u" = ? AND "_s + R + u"."_s + doc + u" = ? AND "_s + R + u".Progressivo"_s +
            sfx + u" = ? GROUP BY "_s + R + u".Anno, "_s + R + u".Serie, "_s + R + u".NumReg, "_s + R +
            u".Progressivo ORDER BY "_s + R + u".Anno, "_s + R + u".Serie, "_s + R + u".NumReg, "_s + R +
            u".Progressivo"_s,
        {anno_, numReg_, acc ? l.Accertamento.Anno : l.Impegno.Anno,
         acc ? l.Accertamento.Numero : l.Impegno.Numero,
         acc ? l.Accertamento.Progressivo : l.Impegno.Progressivo});
    if (!q.next()) return;
    const std::optional<Amount> somma = q.amountOrNull(u"Importo"_s);
    // The order is offered only when its row stays within the amount of the link. For a link of
    // 100.00 a row of 80.00 or 100.00 leads to the question; one of 150.00 ends here, without a
    // word to the user.
    if (!somma || *somma > l.Importo) return;
    const int anno = q.toInt(u"Anno"_s), serie = q.toInt(u"Serie"_s), numero = q.toInt(u"NumReg"_s);
    // Closes the query before the user is asked; the values needed from it have been copied just
    // above.
    q = db::Query();
    const QString domanda = (acc ? u"L'Accertamento nr. "_s + QString::number(l.Accertamento.Numero) +
                                       u" è registrato e versato con la stessa registrazione."_s
                                 : u"L'Impegno nr. "_s + QString::number(l.Impegno.Numero) +
                                       u" è liquidato e pagato con la stessa registrazione."_s) +
                            kCR +
                            (rev ? u"Vuoi eliminare la relativa Reversale nr. "_s
                                 : u"Vuoi eliminare il relativo Mandato nr. "_s) +
                            QString::number(numero) + u" ?"_s;
    if (!chiedi(domanda)) return;
    claPNRigaF& e = RigheFPrec.Item(RigheFPrec.AddNew());
    if (rev) {
        e.Reversale.Anno = anno;
        e.Reversale.Serie = serie;
        e.Reversale.Numero = numero;
    } else {
        e.Mandato.Anno = anno;
        e.Mandato.Serie = serie;
        e.Mandato.Numero = numero;
    }
}

// --- the documents chosen -------------------------------------------------------------------

void CancellazionePN::ordine(const claPNRigaF& e, bool rev) {
    // Deletes one order. Its rows are read into the links first, because after EliminaOrdine()
    // there would be nothing left to tell which commitments, assessments and liquidations need a
    // refresh.
    const int anno = rev ? e.Reversale.Anno : e.Mandato.Anno;
    const int serie = rev ? e.Reversale.Serie : e.Mandato.Serie;
    const int numero = rev ? e.Reversale.Numero : e.Mandato.Numero;
    const QString testa = rev ? u"Reversali"_s : u"Mandati"_s;
    claPNRigheF& righeF = pn_.RigheF();
    const bool pagoPA = claAbilitazioni().PagoPA();
    {
        // Each row of the order becomes a link to refresh: the documents it drew on.
        db::Query q =
            c_.query(u"SELECT * FROM "_s + testa +
                         u"Righe WHERE Anno = ? AND Serie = ? AND NumReg = ? ORDER BY Progressivo"_s,
                     {anno, serie, numero});
        // The column is looked for in the result before it is read, so a table without it only
        // leaves the PagoPA link unset.
        const bool colonnaPagoPA = q.hasColumn(u"IdPagoPaVersamento"_s);
        while (q.next()) {
            claPNRigaF& l = righeF.Item(righeF.AddNew());
            // A null column leaves the fields of the new link at their initial values, so an order
            // row on an assessment alone does not pass for one on a commitment.
            if (!q.isNull(u"Impegno"_s)) {
                l.Impegno.Anno = q.toInt(u"AnnoI"_s);
                l.Impegno.Numero = q.toInt(u"Impegno"_s);
                l.Impegno.Progressivo = q.toInt(u"ProgressivoI"_s);
            }
            if (!q.isNull(u"Accertamento"_s)) {
                l.Accertamento.Anno = q.toInt(u"AnnoA"_s);
                l.Accertamento.Numero = q.toInt(u"Accertamento"_s);
                l.Accertamento.Progressivo = q.toInt(u"ProgressivoA"_s);
            }
            if (!q.isNull(u"NumRegPN"_s)) {
                l.NumRegPN = q.toInt(u"NumRegPN"_s);
                l.AnnoPN = q.toInt(u"AnnoPN"_s);
            }
            if (pagoPA && colonnaPagoPA && !q.isNull(u"IdPagoPaVersamento"_s))
                l.IdPagoPaVersamento = q.toInt(u"IdPagoPaVersamento"_s);
        }
    }
    const claEnte& ente = Globale::Ente();
    if (rev) {
        // A payment order tied to this collection order alone loses the tie.
        (void)DocumentoOrdine::SciogliReversale(c_, anno, serie, numero);
    }
    // Where the body keeps a record of cancelled orders, it is made while the order still exists,
    // and a failure to make it stops the whole delete.
    if (ente.FlCancMR &&
        Globale::SalvaCancellazione(anno, serie, numero, rev ? u"R"_s : u"M"_s) == Globale::EsitoLog::Fallito)
        throw Abbandono{};
    DocumentoOrdine::EliminaOrdine(c_, rev ? TipoOrdine::Reversale : TipoOrdine::Mandato, anno, serie,
                                   numero);
    // Payment orders end here; the PagoPA payments are brought up to date for collection orders
    // only, and after the deletion, so that the deleted rows no longer count.
    if (!rev) return;
    // The PagoPA payments the collection order had collected are counted again;
    // a payment that refuses stops the delete.
    for (const claPNRigaF& l : voci(righeF))
        if (l.IdPagoPaVersamento > 0 && !Collegati::AggiornaPagoPaVersamenti(l.IdPagoPaVersamento)) {
            msg() = u"Attenzione, errore durante l'aggiornamento del versamento PagoPA"_s + kCR;
            throw Abbandono{};
        }
}

// An order row on an assessment row that a member register recorded.
void CancellazionePN::rigaOrdineRegistri(const QString& travaso, const Amount& importo) {
    // The tests run in order and the first that fits decides, so a row leads to one record at
    // most. A refusal gives up the delete, because the order row and its record in the other
    // system must go together. Nothing is sent from here: the calls are only gathered, for
    // accodaChiamate() to queue.
    const claEnte& ente = Globale::Ente();
    if (ente.FlAggAlbo && travaso.startsWith(u"Albo"_s)) {
        if (!conferma(u"La riga è collegata ad una riscossione su Albo: sarà cancellata anche la relativa "
                      u"riscossione su Albo. Confermi?"_s))
            throw Abbandono{};
        albo_.emplace_back(Chiamate::kAlboCancellaPagata, travaso);
        return;
    }
    if (ente.FlAggAlbo && travaso.startsWith(u"Mav"_s)) {
        if (!conferma(u"La riga è collegata ad una riscossione MAV su Albo che sarà riportata allo stato "
                      u"precedente (da importare). Confermi?"_s))
            throw Abbandono{};
        albo_.emplace_back(Chiamate::kAlboMav, travaso);
        return;
    }
    // A row without one of these markers, or met while the web service is not in use, needs no
    // question and no call.
    if (!servizioWebInUso() || !inizia(travaso, {u"VendmQ", u"VendmP", u"VendmA"})) return;
    if (Seams::prompt().message(
            u"La riga è collegata ad una riscossione su Vendamo: sarà cancellata anche la "
            u"relativa riscossione su Albo. Confermi?"_s,
            Buttons::OkCancel, Icon::Question, {}, Answer::Cancel) != Answer::Ok)
        throw Abbandono{};
    QString marcatore = travaso.trimmed();
    if (marcatore.startsWith(u"VendmA"_s)) {
        // A write-off counts under the fee it reduces: the gathered fee whose ID
        // is the write-off's IdQuota.
        QString idQuota;
        // Without the ID of its fee a write-off cannot be counted under any marker, so the delete
        // stops instead of leaving its amount out.
        if (!Condivisa::LeggiTag(marcatore, u"IdQuota"_s, idQuota)) {
            Seams::prompt().error(u"Attenzione: ID quota di Vendamo non trovato per l'abbuono! ("_s +
                                  marcatore + u")"_s);
            throw Abbandono{};
        }
        QString quota;
        // Only the markers gathered so far are searched, so the fee must come from an earlier row
        // or an earlier document. A write-off whose IdQuota is 7 takes the VendmQ marker whose ID
        // is 7, compared as text.
        for (const RegistroWeb& voce : registriWeb_) {
            const QString& m = voce.marcatore;
            QString id;
            if (m.startsWith(u"VendmQ"_s) && Condivisa::LeggiTag(m, u"ID"_s, id) && id == idQuota) {
                quota = m;
                break;
            }
        }
        if (quota.isEmpty()) {
            Seams::prompt().error(u"Attenzione: riferimento quota di Vendamo non trovato per l'abbuono!"_s);
            throw Abbandono{};
        }
        marcatore = quota;
    }
    // The party is left at 0, since the order rows are read without it; accodaChiamate() takes it
    // from an assessment row with the same marker, if there is one.
    registriWeb_.push_back({marcatore, importo, 0});
}

void CancellazionePN::rigaImpegno(const claPNRigaF& e, bool acc) {
    const QString testa = acc ? u"Accertamenti"_s : u"Impegni"_s;
    const int anno = acc ? e.Accertamento.Anno : e.Impegno.Anno;
    const int numero = acc ? e.Accertamento.Numero : e.Impegno.Numero;
    const int prog = acc ? e.Accertamento.Progressivo : e.Impegno.Progressivo;
    // The result is negated: altre is true when other rows keep the document alive, false when the
    // document went with its last row.
    const bool altre = !DocumentoImpAcc::EliminaRigaODocumento(c_, acc ? Lato::Accertamenti : Lato::Impegni,
                                                               anno, numero, prog);
    // The links on the row: gone with the whole document, or flagged so that
    // the refresh recomputes its header but not the row.
    claPNRigheF& righeF = pn_.RigheF();
    // The keys are gathered in the loop and deleted after it, because removing an element of
    // righeF while going through it would upset the iteration.
    QStringList via;
    for (auto& p : righeF) {
        claPNRigaF& l = *p;
        const bool stessa =
            acc ? (l.Accertamento.Anno == anno && l.Accertamento.Numero == numero &&
                   l.Accertamento.Progressivo == prog)
                : (l.Impegno.Anno == anno && l.Impegno.Numero == numero && l.Impegno.Progressivo == prog);
        if (!stessa) continue;
        if (altre)
            l.FlDelete = true;
        else
            via << l.ID();
    }
    for (const QString& k : via) righeF.Delete(k);
}

// The member-register records and the PagoPA position of an assessment row
// being deleted. The row is read whatever the member-register switches say: a
// position published for the assessment must be checked on every body.
void CancellazionePN::registriAccertamento(const claPNRigaF& e) {
    const claEnte& ente = Globale::Ente();
    const bool web = servizioWebInUso();
    db::Query q = c_.query(
        u"SELECT AccertamentiRighe.Travaso, AccertamentiRighe.Accertato, Accertamenti.IUV, "
        u"Accertamenti.IdPagoPaRiga, "
        u"Accertamenti.CliFor FROM AccertamentiRighe LEFT JOIN Accertamenti ON (Accertamenti.NumReg = "
        u"AccertamentiRighe.NumReg) AND (Accertamenti.Anno = AccertamentiRighe.Anno) WHERE "
        u"AccertamentiRighe.Anno = "
        u"? AND AccertamentiRighe.NumReg = ? AND AccertamentiRighe.Progressivo = ?"_s,
        {e.Accertamento.Anno, e.Accertamento.Numero, e.Accertamento.Progressivo});
    // With no such assessment row there is nothing to ask and nothing to gather.
    if (!q.next()) return;
    const QString travaso = q.text(u"Travaso"_s);
    const Amount accertato = q.amount(u"Accertato"_s);
    const QString iuv = q.text(u"IUV"_s);
    const int idRiga = q.toInt(u"IdPagoPaRiga"_s);
    const int cliFor = q.toInt(u"CliFor"_s);
    // Releases the query before the questions and the call to the member register, either of which
    // can take long.
    q = db::Query();
    if (ente.FlAggAlbo && travaso.startsWith(u"Albo"_s)) {
        if (!conferma(u"La riga è stata generata da Albo: sarà cancellata anche la relativa quota su Albo. "
                      u"Confermi?"_s))
            throw Abbandono{};
        // A fee with a payment linked cannot go: said now, before anything is deleted.
        const std::optional<bool> pagata = claAlbo().QuotaDovutaPagata(travaso);
        // When it cannot be told whether the fee is paid the delete is given up, not carried on as
        // if the fee were unpaid.
        if (!pagata) throw Abbandono{};
        if (*pagata) {
            Seams::prompt().error(
                u"Attenzione, cancellazione annullata: l'accertamento è collegato ad una quota su Albo "
                u"che risulta pagata!"_s);
            throw Abbandono{};
        }
        albo_.emplace_back(Chiamate::kAlboCancellaDovuta, travaso);
    }
    if (web && inizia(travaso, {u"VendmQ", u"VendmA"})) {
        if (!conferma(u"La riga è stata generata da Vendamo: sarà cancellata anche "_s +
                      (inizia(travaso, {u"VendmQ"}) ? u"la quota"_s : u"l'abbuono"_s) +
                      u" su Albo. Confermi?"_s))
            throw Abbandono{};
        // Here the party is known from the assessment's header, and a write-off keeps its own
        // marker instead of going under its fee as it does on an order row.
        registriWeb_.push_back({travaso.trimmed(), accertato, cliFor});
    }
    // A filled IUV marks an assessment with a published position. The call with false comes before
    // the question, and scrivi() repeats it with true for the positions the user chose to mark.
    if (!iuv.trimmed().isEmpty()) {
        if (!Collegati::ControllaPagoPaRiga(idRiga, false)) {
            Seams::prompt().error(
                u"Attenzione, l'Accertamento è collegato ad una posizione debitoria PagoPA che "
                u"non può essere eliminata!"_s);
            throw Abbandono{};
        }
        const Answer a = Seams::prompt().message(
            u"Attenzione, l'Accertamento è collegato ad una posizione debitoria PagoPA. Vuoi contrassegnare "
            u"la "
            u"posizione debitoria per la successiva eliminazione?"_s,
            Buttons::YesNoCancel, Icon::Question, {}, Answer::No);
        // Three ways out: Cancel gives up the whole delete, No deletes the assessment and leaves
        // the position unmarked, Yes leaves the marking to scrivi(), within the transaction.
        if (a == Answer::Cancel) throw Abbandono{};
        if (a == Answer::Yes) pagoPA_.push_back(idRiga);
    }
}

// The questions of the other systems on the documents chosen, before the
// transaction: the rows of each order chosen, then the assessment rows.
void CancellazionePN::domandeRegistri() {
    // Starting from empty lists keeps a second round of questions from queuing a call twice or
    // doubling the amounts of a marker.
    albo_.clear();
    registriWeb_.clear();
    pagoPA_.clear();
    for (const claPNRigaF& e : voci(RigheFPrec)) {
        for (const bool rev : {false, true}) {
            const int numero = rev ? e.Reversale.Numero : e.Mandato.Numero;
            if (numero == 0) continue;
            // The rows are gathered first and the query closed, because rigaOrdineRegistri() may
            // stop to ask the user. Order rows without an assessment are passed over.
            std::vector<std::pair<QString, Amount>> registri;
            {
                db::Query q = c_.query(u"SELECT Accertamento, Travaso, Importo FROM "_s +
                                           (rev ? u"Reversali"_s : u"Mandati"_s) +
                                           u"Righe WHERE Anno = ? AND Serie = ? AND NumReg = ? ORDER BY "
                                           u"Progressivo"_s,
                                       {rev ? e.Reversale.Anno : e.Mandato.Anno,
                                        rev ? e.Reversale.Serie : e.Mandato.Serie, numero});
                while (q.next())
                    if (!q.isNull(u"Accertamento"_s))
                        registri.emplace_back(q.text(u"Travaso"_s), q.amount(u"Importo"_s));
            }
            for (const auto& [travaso, importo] : registri) rigaOrdineRegistri(travaso, importo);
        }
        if (e.Accertamento.Numero != 0) registriAccertamento(e);
    }
}

// The calls of the delete, made after the commit: the member register's, then
// the web service's, one per marker with the amounts of its rows. The entry's
// calls not made yet are withdrawn: nothing reached the other system.
void CancellazionePN::accodaChiamate() {
    // Names the entry the calls belong to, so that Ritira() finds those queued for it earlier. It
    // withdraws them before new ones are added; the other way round it would take the new ones as
    // well.
    const DocumentoChiamata doc{u"PN"_s, anno_, 0, numReg_};
    Chiamate::Ritira(c_, doc);
    std::vector<qint64> ids;
    for (const auto& [tipo, travaso] : albo_)
        ids.push_back(Chiamate::Accoda(c_, tipo, Chiamate::DatiRiferimento(travaso), doc));
    if (servizioWebInUso() && !registriWeb_.empty()) {
        // Grouped by marker, in the order of first appearance.
        std::vector<RegistroWeb> gruppi;
        // Amounts under one marker add up, and a party other than 0 replaces the one held. Two
        // VendmP rows of 60.00 and 40.00 give one call for 100.00. An order row without party and
        // an assessment row of party 321 on the same VendmQ marker give one call with party 321.
        for (const RegistroWeb& r : registriWeb_) {
            auto it = std::find_if(gruppi.begin(), gruppi.end(),
                                   [&](const RegistroWeb& g) { return g.marcatore == r.marcatore; });
            if (it == gruppi.end()) it = gruppi.insert(gruppi.end(), RegistroWeb{r.marcatore, {}, 0});
            it->importo += r.importo;
            if (r.cliFor != 0) it->cliFor = r.cliFor;
        }
        for (const RegistroWeb& v : gruppi) {
            // Deleting a fee sends its marker and party, without the amount; the other markers
            // send the amount and no party.
            const bool quota = v.marcatore.startsWith(u"VendmQ"_s);
            ids.push_back(Chiamate::Accoda(c_,
                                           quota ? Chiamate::kVendamoEliminaQuota : Chiamate::kVendamoElimina,
                                           quota ? Chiamate::DatiRiferimento(v.marcatore, {}, v.cliFor)
                                                 : Chiamate::DatiRiferimento(v.marcatore, v.importo),
                                           doc));
        }
    }
    // With no calls to make, pn_.EsitoChiamate is left as it was.
    if (ids.empty()) return;
    // The result is shared by the claPN object and the function run after the commit, so it stays
    // valid whichever goes first. Until eseguite turns true the calls have not been carried out,
    // which is the case while a caller's outer transaction is still open.
    auto esito = std::make_shared<EsitoChiamatePN>();
    pn_.EsitoChiamate = esito;
    db::Connection& c = c_;
    // The ids and the result are captured by value because this object may be gone when the
    // function runs. A call that fails by then can no longer undo the delete: it is reported in
    // fallite and shown to the user.
    db::DopoCommit(c_, [&c, ids, esito] {
        const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(c, ids);
        esito->eseguite = true;
        esito->fallite = Chiamate::MessaggioFallite(esiti);
        Chiamate::AvvisaFallite(esiti);
    });
}
