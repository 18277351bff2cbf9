#pragma once
// The data a print reads. Report layouts read the entity's tables by their plain
// names on the entity connection. Before a print, the tables its report number
// lists that hold yearly data are narrowed to the current fiscal year (or to the
// caller's condition, or to one payment order, or to the ledger-card filter):
// a temporary view of the same name, visible to this connection only, shadows
// the entity table for the time of the print. Views of an earlier print are
// always removed first, so a print never reads another print's narrowing; when
// the views cannot be made the result says so and nothing narrowed is left.

#include "common/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The ledger-card filter, filled by the ledger-card print just before it asks for
// its data (report 19) and cleared at the start of each such print.
struct FiltroSchedeDati {
    int MastroDa = 0, MastroA = 0;  // account groups of the economic chart (0: no bound)
    int ContoDa = 0, ContoA = 0;
    int PartitaDa = 0, PartitaA = 0;
    long CliForDa = 0, CliForA = 0;  // party codes (0: no bound)
    int AnnoDa = 0;                  // first year when the period starts before the current year; 0 otherwise
    bool DettagliImpAcc = false;
    bool DettagliManRev = false;
    void Clear() { *this = FiltroSchedeDati{}; }
};

namespace Globale {

FiltroSchedeDati& FiltroSchede();

// The tables a report number reads: "Ente" first, then its list. The body's
// settings (read from Ente on the connection) add the in-house and
// customer-specific tables.
QStringList TabelleReport(int report, db::Connection& c);

// The source condition of one table of a report (" WHERE ..." with "?" for
// the values, which are added to valori), or "" when it is read whole.
QString CondizioneTabella(const QString& tabella, int report, long documento, const QString& condizione,
                          const QVariantList& valoriCondizione, bool schede, QVariantList& valori);

// Prepares the data of a print on the entity connection. condizione, when not
// empty, begins with " WHERE " and replaces the current-year condition of the
// yearly tables; its "?" take valori in order. documento is the payment order of
// report 59; schede switches the ledger-card filter on for report 19. False
// after showing the reason: the caller must not print.
[[nodiscard]] bool CreaAmbienteStampa(int report, long documento = 0, const QString& condizione = {},
                                      const QVariantList& valori = {}, bool schede = false);

// Removes the views of the last print from a connection.
void RimuoviAmbienteStampa(db::Connection& c);

}  // namespace Globale
