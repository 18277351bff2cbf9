#pragma once
// The PagoPA collections (mode 12 of the collections page): the payments the
// payment node reported and the body has not posted whole (state "E"), each
// matched with the open assessment rows of its debt position or instalment plan,
// its amount divided over them, what exceeds them a row of its own, and a
// payment with no assessment a new spontaneous position on the accounts the
// PagoPA configuration gives its collection code. The rows go into the work
// table TmpAccRiscPagoPA, which the page shows and the posting reads.

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace Riscossioni {

// What a computation is started with: the reporting flow (0: any), the start of
// the settlement flow's identifier, the accounting date (invalid: each
// payment's settlement date), one IUV (empty: any).
struct AvvioPagoPA {
    int IdPagoPA = 0;
    QString IdentificativoFlusso;
    QDate DataContabile;
    QString IUV;
};

// Drops and makes again TmpAccRiscPagoPA on `c` and fills it for the year
// `anno`. The payments and the year's assessment rows linked to PagoPA are each
// read by one statement. The rows written (0 after "Non esistono flussi PagoPA
// da contabilizzare!"), or nullopt when the computation stopped on a payment
// with nothing left to post, an instalment plan allocated beyond the payment,
// or a new subject that could not be saved (the message shown).
std::optional<int> CalcolaRiscossioniPagoPA(db::Connection& c, int anno, const AvvioPagoPA& avvio);

}  // namespace Riscossioni
