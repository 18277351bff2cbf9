#pragma once
// The invoices registered with suspended VAT and the date on which their VAT
// became chargeable (DataIvaSospesa, the day of collection or payment): the
// search of the page over every year, the print of the current year, the check
// of a typed date and its writing, one bound UPDATE per entry.
//
// A date that moves VAT into or out of a period whose settlement is already
// printed as final is written only after the user confirmed it.

#include "common/grid/GridBand.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <utility>

namespace db {
class Connection;
}
struct LavoroStampa;

// The filters of the page: a period is an index of the body's VAT periods (a
// month, 0 = January, with monthly VAT; a quarter, 0 = the first, with quarterly
// VAT), -1 none, compared on the month only, in any year.
struct FiltriIvaSospesa {
    bool soloDaIncassare = false;  // only entries without a chargeability date
    qint32 CliFor = 0;             // 0: every party
    int RegIVA = 0;                // 0: every register
    int periodoReg = -1;           // "Registrate in": DataReg
    int periodoInc = -1;           // "Incassate in": DataIvaSospesa
    QString GestIVA;               // "M" or "T"
};

namespace IvaSospesa {

// The first and last month of a period index, {0, 0} for none.
std::pair<int, int> MesiPeriodo(const QString& GestIVA, int indice);

// The search: the entries with a VAT register and suspended VAT, of every
// year, with the filters; ordered by the caller on DataReg. Every value is bound.
struct Ricerca {
    QString select;
    QVariantList binds;
};
Ricerca RicercaIvaSospesa(const FiltriIvaSospesa& filtri);

// The grid's band of the search: the columns of the page (only the date
// editable), read in registration order, each changed date written by
// SalvaDataIvaSospesa on the entry's key and the date read (a row another user
// changed since is refused).
GridBand BandaIvaSospesa(const FiltriIvaSospesa& filtri);

// The print "ElencoIvaSospesa" of the current fiscal year with the same filters.
LavoroStampa LavoroIvaSospesa(const FiltriIvaSospesa& filtri);

// The check of a typed chargeability date: empty when acceptable (an empty text
// clears the date), else the message "la data della esigibilità dell'IVA
// sospesa" + " non è corretta" or " è inferiore al " + the invoice date, ended
// by a line break.
QString ControllaDataIvaSospesa(const QString& testo, const QDate& DataProt);

// Whether the change from `vecchia` to `nuova` (either may be null) may be
// written: when either falls in a period whose settlement is printed as final
// the user is asked first (No preselected). A database error is thrown.
bool ConfermaDataIvaSospesa(const QDate& vecchia, const QDate& nuova);

// Writes the entry's chargeability date (a null date clears it) through the
// journal's owner (claPN::ImpostaDataIvaSospesa): only on the entry whose stored
// date is still `letta` (the one read with the list), moving the entry's change
// stamp so that a journal window's copy loaded before is refused at its save.
// False when the entry is gone or another user changed its date since: nothing
// is written then.
bool SalvaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data, const QDate& letta);

}  // namespace IvaSospesa
