#pragma once
// The CIG (or CUP) codes of a party's open contracts, for the value list of a grid
// cell: newest contract first, each item keeping the contract's key.

#include "common/grid/GridBand.h"

#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace Globale {

struct VoceCIG {
    QString Codice;  // the CIG, or the CUP in CUP mode
    int IdCIG = 0;   // the contract's key
};

// The order of a party's contracts in the pickers, newest first: by expiry in
// in-house mode, else by contract date, then by CIG date; undated last, then by key.
QString OrdineContrattiCIG();

// Empties the list and fills it with the codes of the open contracts of CliFor
// (value and text the code; contracts without a code are left out), newest first
// (OrdineContrattiCIG). Gives the items with their contract keys.
QVector<VoceCIG> CaricaListaCIG(GridValueList& lista, int CliFor, bool ModoCUP = false,
                                db::Connection* cn = nullptr);

}  // namespace Globale
