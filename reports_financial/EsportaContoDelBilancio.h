#pragma once
// The final account as a ";"-separated file for a spreadsheet with Italian
// settings: one line per row of TmpBilFin with seventeen columns, the headings
// of each side, a heading line per CdR and UPB and, on request, subtotal lines
// whose cells are "=SOMMA(...)" formulas over the lines they total.
//
// Subtotal levels: 1 categories (summing detail lines), 2 titles, then the UPB
// and the CdR level when their option is ticked, then the side. Every group
// closes exactly once: a CdR or UPB code without a row in its code table gets
// its heading and subtotal with the code as text ("CdR 255"), a change of CdR
// closes the UPB open inside it, and a change of side closes the open UPB and
// CdR first. Amounts are written "1234,50" whatever the locale: the file's
// formulas are Italian too.

#include "comms/FileCSV.h"
#include "reports_financial/CostruttoriStampa.h"

namespace db {
class Connection;
}

namespace ContoDelBilancioCSV {

struct Scelte {
    bool subtotali = false;
    bool CdR = false;        // "Stampa Centri di Responsabilità"
    bool UPB = false;        // "Stampa Unità Previsionali di Base"
    bool liquidati = false;  // "Stampa Impegni e Accertamenti Perfezionati o Liquidati/Registrati"
};

// The cells of the file from every row of TmpBilFin as the budget engine left
// it. Throws on a database error.
void Componi(db::Connection& c, const Scelte& scelte, FileCSV& csv);

// The export of the window's options: asks for the file ("Salva con nome") and
// whether to write subtotals, writes it and tells the user the outcome. True
// when the file was written; a cancelled chooser writes nothing.
bool EsportaContoDelBilancio(const OpzioniStampa& o);

}  // namespace ContoDelBilancioCSV
