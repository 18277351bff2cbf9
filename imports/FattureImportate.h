#pragma once
// The steps the invoice imports share when they turn their rows into documents:
// the write-off of a VAT difference of a few cents, the place of a new number
// in the register's sequence, and the service of a row.

#include "common/values/Amount.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace FattureImportate {

// The difference between the VAT given (V) and the VAT of the taxable amount T
// at the rate: zero when they agree; the difference when it is at most two
// cents and T plus it gives V exactly; nullopt when no write-off reconciles them.
std::optional<Amount> Rettifica(const Amount& T, const Amount& V, const Amount& aliquota);

// Where document `numero` of `data` stands in the register IvaReg of year Anno
// against the stored documents of the kinds `tipi` (an SQL list such as
// "'F', 'N'") and those this run placed before it (`precedenti`, number to date,
// which it joins when it goes on).
enum class EsitoSequenza {
    Avanti,     // in sequence, or out of numeric sequence and the user went on
    Rifiutata,  // the number is taken or the date goes back: Msg holds why
    No,         // out of numeric sequence and the user said No
};
// `documento` names the kind in the messages ("La <documento> nr. …").
[[nodiscard]] EsitoSequenza ControllaSequenza(db::Connection& c, int Anno, int IvaReg, const QString& tipi,
                                              int numero, const QDate& data, const QString& documento,
                                              QMap<int, QDate>& precedenti, QString& Msg);

// The service of a row: its own code, else the one chosen on the page; nullopt
// with the message in Msg when the table has no such service.
std::optional<QString> Servizio(const QString& codiceRiga, const QString& scelto, QString& Msg);

}  // namespace FattureImportate
