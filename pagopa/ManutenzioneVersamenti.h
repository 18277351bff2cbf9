#pragma once
// The hand maintenance of reported payments: removal of duplicate payments, of
// one payment and of a whole reporting flow.
//
// A duplicate is a payment of the same position that the reporting check would
// call the same payment (same IUV and payment date, same collection identifier
// when both carry one) of the same amount paid: a genuine second payment is never
// removed. Of a group of duplicates the posted ones (posted amount not zero, or
// named by a collection-order row) and else the first one stay. A payment or a
// flow is removed only when none of its payments is collected, posted or named
// by a collection-order row. Each removal runs in one transaction with the
// positions' collected amounts recomputed; a refusal or an error leaves its text
// in MsgErr and nothing changed. No question is asked here: the caller asks
// before calling.

#include "common/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace PagoPA {

class ManutenzioneVersamenti {
  public:
    explicit ManutenzioneVersamenti(db::Connection& c);

    // Removes the duplicates among the payments made from dallaData when valid,
    // else in the year Anno, in one statement; the count removed (-1 on error).
    // IUVDoppiIncassati then lists the IUVs whose duplicates are all posted and
    // so were left.
    int EliminaDoppiVersamenti(int Anno, const QDate& dallaData);
    // Removes one payment in state "E" that nothing has posted.
    bool EliminaVersamento(int IdPagoPaVersamento);
    // Whether the flow may be removed (none of its payments collected, posted or
    // named by a collection row): read before the question, checked again by
    // EliminaFlusso inside its transaction. MsgErr says why not.
    bool FlussoEliminabile(int IdPagoPA);
    // Removes a reporting flow and its payments when none is collected or posted.
    bool EliminaFlusso(int IdPagoPA);

    QString MsgErr;
    QStringList IUVDoppiIncassati;

  private:
    bool ricalcolaPosizioni(const QList<int>& righe);

    db::Connection& c_;
};

}  // namespace PagoPA
