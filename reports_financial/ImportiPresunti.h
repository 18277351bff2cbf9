#pragma once
// The presumed amounts of the budget prints (surplus, deficit and cash fund of
// the year and of the year before; the presumed revenues, expenses and residue
// variations of the presumed-result table), as typed in the print window,
// stored in the fiscal-year records when the print is built.

#include "body/claEsercizio.h"
#include "reports_financial/CostruttoriStampa.h"

#include <vector>

namespace db {
class Connection;
}

namespace ImportiPresunti {

// One amount box of the window and the fiscal-year field it is stored in.
struct Campo {
    QString casella;
    Amount claEsercizio::*membro;
};

// The surplus, deficit and cash fund of the year (txtAvanzo, txtDisavanzo,
// txtFondoCassa) and of the year before (…Prec).
std::vector<Campo> Avanzi();
std::vector<Campo> AvanziPrecedenti();

// The presumed revenues, expenses and residue variations of the year
// (txtEntrate, txtUscite, txtVarAtt, txtVarPass).
std::vector<Campo> Presunte();

// Stores the boxes of `campi` in the record of the year and, when any box of
// `precedenti` is not 0, those in the record of the year before: as typed
// (ImportoDaTesto), to the cent; a missing previous year is warned and left
// alone. Both records are written in one transaction, before any preview,
// and the open fiscal year takes the new amounts of the year. False when a
// record cannot be saved (the user has been told).
bool Salva(db::Connection& c, const OpzioniStampa& o, int anno, const std::vector<Campo>& campi,
           const std::vector<Campo>& precedenti = {});

// The budget prints' three amounts of the year and of the year before.
bool Salva(db::Connection& c, const OpzioniStampa& o, int anno);

}  // namespace ImportiPresunti
