#pragma once
// Printed numbers of invoices and receipts (table Ricevute), and the choice of
// the signature printed on orders and determinations.

#include "common/db/Db.h"

#include <QString>
#include <QVector>

namespace report {
class Report;
}

namespace Globale {

// The printed number for the numbering layout of parameter "NumerazioneFatture"
// ("A/S/N", "A/SA/N", "N/A", "N/A/S", "N/A/SA", "A/N/SA", "N/SA", "Fendri"; "N"
// or empty: the number alone; any other: year/number). Years up to 2012 print the
// number alone. codFat is the register's code (trimmed here).
QString NumeroFattura(int anno, qint64 numero, int registro, const QString& codFat,
                      const QString& numerazione);
// The same, reading the register's CodFat from TabIvaReg: "???" when the register
// is not found exactly once.
QString NumeroFattura(db::Connection& c, int anno, qint64 numero, int registro, const QString& numerazione);
// The report formula that prints the same text from the fields of Ricevute and
// TabIvaReg, for the documents of the given year.
QString FormulaNumeroRicevuta(int anno, const QString& numerazione);

struct Firma {
    QString nome;
    QString titolo;
};
// The ten configured signatures: parameters FirmaMandatiReversali1..10 and
// TitoloMandatiReversali1..10.
QVector<Firma> FirmeMandatiReversali();
// Sets the formulas "Firma" and "Titolo" of the report from the configured
// signatures (the first with an empty name ends the list): one is set directly,
// several are offered in an input box "Scegliere la Firma" until the answer,
// read as a number (0 when it does not start with one), lies between 0 and
// their count. True only when the user chose one of several. A layout without
// those formulas is left as it is.
bool ScegliFirma(report::Report& r, const QVector<Firma>& firme);
// The same with the signatures of the parameters.
bool ScegliFirma(report::Report& r);

}  // namespace Globale
