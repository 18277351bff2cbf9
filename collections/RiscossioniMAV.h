#pragma once
// The collections of a bank's CBI MAV file (mode 10 of the collections page):
// each payment the file reports, its payer found by the member's code (the
// body coded KUVAS) or by fiscal code, matched with the open assessment rows of
// the year, into the work table TmpAccRiscMAV. No split: every row offers its
// whole open amount, and the payment's amount is on its first row only.

#include "collections/LettoreMAV.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace Riscossioni {

// The columns of TmpAccRiscMAV the readings of modes 9 and 10 write, in order.
const QStringList& ColonneLetturaMAV();

struct FiltriMAV {
    QDate Dal, Al;             // the page's period (invalid: no bound)
    bool perCodiceIscrizione;  // the body coded KUVAS: the debtor's code is the member's CodiceIscrizione
};

struct EsitoMAV {
    int righe = 0;
    QString scartati;  // the payments not imported, one line each
};

// Drops and makes again TmpAccRiscMAV and fills it with the payments read. A
// payment without amount or fiscal code is not imported (listed when it has a
// name). The open assessment rows of the year are found by the payment's
// reference (record 51: by its date and number, or by its residue number when
// the date is of an earlier year, whatever the payer), else the payer's in the
// period; each is read by one bound statement.
EsitoMAV CalcolaRiscossioniMAV(db::Connection& c, int anno, const LetturaCBI& lettura,
                               const FiltriMAV& filtri);

}  // namespace Riscossioni
