/*
 * Deletes reported payments, singly, as duplicates or by whole flow, and brings the positions they
 * belonged to up to date. Two helpers build the SQL conditions, "posted" and "same payment", that
 * the removals share. Each removal opens a transaction, notes the affected positions while the
 * payments still exist, deletes, recomputes through ricalcolaPosizioni and only then commits. A
 * return or an exception before the commit abandons the work, with the reason in MsgErr.
 */
#include "pagopa/ManutenzioneVersamenti.h"

#include "pagopa/claPagoPA.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// A payment "p" is posted when its posted amount is not zero (an empty amount
// counts as posted) or a collection-order row names it.
QString postato(const QString& p) {
    // The name is pasted into the SQL as it is, so it must be a table name or alias of the
    // enclosing query. With ImportoPN 0 and no row in ReversaliRighe the payment is not posted;
    // with ImportoPN null it is.
    return u"(COALESCE(%1.ImportoPN, 1) <> 0 OR EXISTS (SELECT 1 FROM ReversaliRighe r "
           u"WHERE r.IdPagoPaVersamento = %1.IdPagoPaVersamento))"_s.arg(p);
}

// Payment "w" is the same payment as "v": same position, IUV, payment date and
// amount paid, and the same collection identifier when both carry one.
QString stessoPagamento(const QString& v, const QString& w) {
    // The first condition keeps a row from matching itself. A null IUV, date or amount matches
    // nothing, since SQL equality with null is not true. A payment without a collection identifier
    // matches one with any identifier.
    return u"%2.IdPagoPaVersamento <> %1.IdPagoPaVersamento AND %2.IdPagoPaRiga = %1.IdPagoPaRiga "
           u"AND %2.IUV = %1.IUV AND %2.DataPagamento = %1.DataPagamento "
           u"AND %2.ImportoPagato = %1.ImportoPagato "
           u"AND (COALESCE(%1.IdRiscossione, '') = '' OR COALESCE(%2.IdRiscossione, '') = '' "
           u"OR %2.IdRiscossione = %1.IdRiscossione)"_s.arg(v, w);
}

}  // namespace

ManutenzioneVersamenti::ManutenzioneVersamenti(db::Connection& c) : c_(c) {}

// Must run after the delete and before the commit, so that the sums leave out the removed payments
// and a failure can still undo them. Ids of zero or less are skipped: a null position reads as 0.
// The first failure stops the loop and hands its text to MsgErr.
bool ManutenzioneVersamenti::ricalcolaPosizioni(const QList<int>& righe) {
    claPagoPA p;
    p.flAggiornamentiAutomatici = true;
    for (int r : righe)
        if (r > 0 && !p.AggiornaPagoPaRiscosso(r)) {
            MsgErr = p.MsgErr;
            return false;
        }
    return true;
}

int ManutenzioneVersamenti::EliminaDoppiVersamenti(int Anno, const QDate& dallaData) {
    MsgErr.clear();
    IUVDoppiIncassati.clear();
    QVariantList binds;
    QString periodo;
    // A valid start date has no upper limit and makes Anno irrelevant. Otherwise the range is half
    // open: for 2024 it runs from 1 January 2024 up to but excluding midnight of 1 January 2025,
    // so a payment late on 31 December is included.
    if (dallaData.isValid()) {
        periodo = u"PagoPaVersamenti.DataPagamento >= ?"_s;
        binds << QDateTime(dallaData, QTime(0, 0));
    } else {
        periodo = u"PagoPaVersamenti.DataPagamento >= ? AND PagoPaVersamenti.DataPagamento < ?"_s;
        binds << QDateTime(QDate(Anno, 1, 1), QTime(0, 0)) << QDateTime(QDate(Anno + 1, 1, 1), QTime(0, 0));
    }
    // Removed: an unposted payment with a same payment that is posted or comes
    // first.
    const QString doppio = periodo + u" AND PagoPaVersamenti.IdPagoPaRiga IS NOT NULL AND NOT "_s +
                           postato(u"PagoPaVersamenti"_s) +
                           u" AND COALESCE(PagoPaVersamenti.Stato, '') <> 'R' AND EXISTS (SELECT 1 FROM "
                           u"PagoPaVersamenti w WHERE "_s +
                           stessoPagamento(u"PagoPaVersamenti"_s, u"w"_s) + u" AND ("_s + postato(u"w"_s) +
                           u" OR w.IdPagoPaVersamento < PagoPaVersamenti.IdPagoPaVersamento))"_s;
    try {
        db::Transaction t(c_);
        // Read before the delete with the same condition and binds, because afterwards nothing
        // would tell which positions lost a payment.
        QList<int> righe;
        {
            db::Query q =
                c_.query(u"SELECT DISTINCT IdPagoPaRiga FROM PagoPaVersamenti WHERE "_s + doppio, binds);
            while (q.next()) righe << q.value(0).toInt();
        }
        // With equal unposted payments 10, 11 and 12, the last two go and 10 stays. If 12 is
        // posted, 10 and 11 go instead. A payment in state "R" is never deleted, though it can be
        // the one that makes another a duplicate.
        const int eliminati = c_.exec(u"DELETE FROM PagoPaVersamenti WHERE "_s + doppio, binds);
        if (!ricalcolaPosizioni(righe)) return -1;
        t.commit();
        // What stays: duplicates that are all posted.
        db::Query q = c_.query(u"SELECT DISTINCT PagoPaVersamenti.IUV FROM PagoPaVersamenti WHERE "_s +
                                   periodo + u" AND "_s + postato(u"PagoPaVersamenti"_s) +
                                   u" AND EXISTS (SELECT 1 FROM PagoPaVersamenti w WHERE "_s +
                                   stessoPagamento(u"PagoPaVersamenti"_s, u"w"_s) + u" AND "_s +
                                   postato(u"w"_s) + u") ORDER BY PagoPaVersamenti.IUV"_s,
                               binds);
        while (q.next()) IUVDoppiIncassati << q.value(0).toString();
        return eliminati;
    } catch (const std::exception& e) {
        MsgErr = QString::fromUtf8(e.what());
        return -1;
    }
}

bool ManutenzioneVersamenti::EliminaVersamento(int IdPagoPaVersamento) {
    MsgErr.clear();
    try {
        db::Transaction t(c_);
        QList<int> righe;
        QString iuv;
        int flusso = 0;
        {
            db::Query q = c_.query(u"SELECT Stato, IdPagoPaRiga, IUV, IdPagoPA, "_s + postato(u"v"_s) +
                                       u" FROM PagoPaVersamenti v WHERE IdPagoPaVersamento = ?"_s,
                                   {IdPagoPaVersamento});
            if (!q.next()) {
                MsgErr = u"Versamento non trovato!"_s;
                return false;
            }
            // Column 4 is the result of the "posted" condition, so even a payment in state "E" is
            // refused once it has been posted.
            if (q.value(0).toString() != u"E"_s || q.value(4).toBool()) {
                MsgErr =
                    u"Attenzione, il versamento risulta già riscosso o contabilizzato: cancellazione non "
                    u"permessa!"_s;
                return false;
            }
            righe << q.value(1).toInt();
            iuv = q.value(2).toString();
            flusso = q.value(3).toInt();
        }
        {
            // Other positions can carry the same IUV, so they are recomputed as well; the
            // payment's own position is already in the list and is not added twice.
            db::Query r = c_.query(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IUV = ?"_s, {iuv});
            while (r.next())
                if (!righe.contains(r.value(0).toInt())) righe << r.value(0).toInt();
        }
        c_.exec(u"DELETE FROM PagoPaVersamenti WHERE IdPagoPaVersamento = ?"_s, {IdPagoPaVersamento});
        if (!ricalcolaPosizioni(righe)) return false;
        claPagoPA p;
        p.flAggiornamentiAutomatici = true;
        // Comes after the delete so that the flow's state is worked out from the payments left. A
        // payment without a flow has 0 here and skips the step.
        if (flusso > 0 && !p.AggiornaStatoPagoPaVersamenti(flusso)) {
            MsgErr = p.MsgErr;
            return false;
        }
        t.commit();
        return true;
    } catch (const std::exception& e) {
        MsgErr = QString::fromUtf8(e.what());
        return false;
    }
}

// A flow without payments, or an id that does not exist, also gives true, because only blocking
// payments are counted; EliminaFlusso finds the missing flow when its own delete touches no row.
bool ManutenzioneVersamenti::FlussoEliminabile(int IdPagoPA) {
    MsgErr.clear();
    const QVariant bloccati =
        c_.scalar(u"SELECT COUNT(*) FROM PagoPaVersamenti v WHERE IdPagoPA = ? AND (v.Stato = 'R' OR "_s +
                      postato(u"v"_s) + u")"_s,
                  {IdPagoPA});
    if (bloccati.toLongLong() == 0) return true;
    MsgErr = u"Attenzione, il flusso presenta versamenti già riscossi: cancellazione non permessa!"_s;
    return false;
}

bool ManutenzioneVersamenti::EliminaFlusso(int IdPagoPA) {
    MsgErr.clear();
    try {
        db::Transaction t(c_);
        if (!FlussoEliminabile(IdPagoPA)) return false;
        QList<int> righe;
        {
            db::Query q = c_.query(
                u"SELECT DISTINCT IdPagoPaRiga FROM PagoPaVersamenti WHERE IdPagoPA = ? AND IdPagoPaRiga IS "
                u"NOT NULL"_s,
                {IdPagoPA});
            while (q.next()) righe << q.value(0).toInt();
        }
        c_.exec(u"DELETE FROM PagoPaVersamenti WHERE IdPagoPA = ?"_s, {IdPagoPA});
        // Exactly one flow row must go. Otherwise the return leaves the transaction uncommitted,
        // and the payments deleted just above are not lost.
        if (c_.exec(u"DELETE FROM PagoPA WHERE IdPagoPA = ?"_s, {IdPagoPA}) != 1) {
            MsgErr = u"Flusso non trovato!"_s;
            return false;
        }
        if (!ricalcolaPosizioni(righe)) return false;
        t.commit();
        return true;
    } catch (const std::exception& e) {
        MsgErr = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace PagoPA
