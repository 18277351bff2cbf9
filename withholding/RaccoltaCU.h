#pragma once
// The yearly gathering of the CU certificate, layouts 2015 to 2025: the body's
// data and representative into claCU, one detail per payee, collaboration type
// and point-6 code from the journal headers paid in the year, natural persons
// completed through their fiscal code, then the checks and the file or the
// print. The layouts from 2016 on are one routine driven by a table of what
// each layout does differently. The window gives the CU tab's values and the
// two dialogs it owns; the gathering only reads the journal and the registry.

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
    bool EscludiDomicilioFiscale = false;  // layouts 2016 and 2017
    bool InvioSostitutivo = false;
    QString CodFiscSostituzione;  // the payee chosen for a substitute submission
    // The lump-sum notice of the 2025 layout: shown by the register, and ticked.
    bool ForfettariVisibile = false;
    bool ForfettariLetto = false;
};

// The dialogs of a run: the name split of a natural person whose surname and
// name are still unknown, and the save dialog of the file (nullopt: cancelled).
struct Dialoghi {
    std::function<void(claConvertiNomi&)> scegliNome;
    std::function<std::optional<QString>(const QString& proposto)> nomeFile;
};

// The payees' statement of an income year: one row per party and collaboration type.
QString SelectPercipienti();
// The same from the 2016 layout on (per point-6 code from 2017), with two bound
// dates: the year of payment.
QString SelectPercipienti(int annoTracciato);

// "CU2016" ... "CU2025": the layout's command from the window. Asks for the
// lump-sum notice (2025) and the confirmation, then gathers; the 2015 layout
// goes on with ElaboraCU2015. `anno` is the working year.
bool ElaboraCU(int annoTracciato, bool stampa, db::Connection& c, db::Connection& tmp, int anno,
               claEnte& ente, const DatiScheda& scheda, const QString& cartellaComuni,
               const Dialoghi& dialoghi, claCU& cu);

// Steps after the confirmation: saves the representative data into the body's
// settings, gathers the payees into `cu` from `c` (the entity connection), runs
// the checks, then prints (`stampa`, through cu.StampaCU on `tmp`) or writes the
// file. `cartellaComuni` is the folder of the municipalities database. False when
// the run stopped (its message shown) or nothing was written or printed.
bool ElaboraCU2015(bool stampa, db::Connection& c, db::Connection& tmp, int anno, claEnte& ente,
                   const DatiScheda& scheda, const QString& cartellaComuni, const Dialoghi& dialoghi,
                   claCU& cu);

}  // namespace RaccoltaCU
