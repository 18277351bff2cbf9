#pragma once
// The maintenance work the main window's menu runs itself: the province fix of
// the customer/supplier registry, the query of the year's VAT detail, the link of
// received e-invoices to the journal entries that recorded them, and the check
// that every menu item is known to the rights tree. Work that belongs to other
// parts of the program (the trial-balance engine's repairs, the e-invoice
// reader, the table synchronisation) is reached through their services
// (common/run/ServiziSottosistemi.h), which the program registers at start-up.

#include "common/db/Db.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Manutenzione {

// What the link of received e-invoices reads of one file.
using FatturaRicevuta = ::FatturaRicevuta;

// Sets Provincia from Localita on the CliFor rows whose province is empty, through
// the registry's service; the count.
int AggiornaProvinceCliFor(db::Connection& c);

// The statement of the year's VAT detail (31 columns, one row per VAT row).
QString SqlDettaglioIva(const db::Connection& c, int anno);

// The items of the list whose name has no row in the catalogue's Procedure, in
// the order given (an item that occurs twice is listed twice). Items that belong
// to no right are not checked.
QStringList VociNonCodificate(db::Connection& catalogo, const QStringList& voci);

// The link of received e-invoices to journal entries of the year; the entries
// are written through the journal's service.
struct EsitoIdFattura {
    QStringList problemi;
    QStringList trovate;
};
EsitoIdFattura AggiornaIdFattura(db::Connection& c, int anno, bool scrivi);

}  // namespace Manutenzione
