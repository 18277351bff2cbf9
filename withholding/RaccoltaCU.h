#pragma once
// The yearly gathering of the CU certificate of 2015 (income year 2014): the
// body's data and representative into claCU, one detail per payee and
// collaboration type from the journal headers paid in the year, natural persons
// decoded through their fiscal code, then the checks and the file or the print.
// The window gives the CU tab's values and the two dialogs it owns.

#include "withholding/claCU.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class claEnte;
class claConvertiNomi;

namespace db {
class Connection;
}

namespace RaccoltaCU {

// What the CU tab holds at the run.
struct DatiScheda {
    QString RappCognome, RappNome, RappCodFisc;
    int RappCarica = 0;
    QString CodFiscIntermediario;
    QDate DataImpegno, DataFirma;
    QString Attivita;
    int EventiEcz = 0;
};

// The dialogs of a run: the name split of a natural person whose surname and
// name are still unknown, and the save dialog of the file (nullopt: cancelled).
struct Dialoghi {
    std::function<void(claConvertiNomi&)> scegliNome;
    std::function<std::optional<QString>(const QString& proposto)> nomeFile;
};

// The payees' statement of an income year: one row per party and collaboration type.
QString SelectPercipienti();

// Steps after the confirmation: saves the representative data into the body's
// settings, gathers the payees into `cu` from `c` (the entity connection), runs
// the checks, then prints (`stampa`, through cu.StampaCU on `tmp`) or writes the
// file. `cartellaComuni` is the folder of the municipalities database. False when
// the run stopped (its message shown) or nothing was written or printed.
bool ElaboraCU2015(bool stampa, db::Connection& c, db::Connection& tmp, int anno, claEnte& ente,
                   const DatiScheda& scheda, const QString& cartellaComuni, const Dialoghi& dialoghi,
                   claCU& cu);

}  // namespace RaccoltaCU
