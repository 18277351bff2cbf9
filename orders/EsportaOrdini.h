#pragma once
// The exports of the order windows: the orders found by the search to an Excel
// workbook, and one order to the treasurer's T2000 file.

#include "orders/FiltriOrdini.h"
#include "orders/TipoOrdine.h"

#include <QString>

// The orders the search finds, to a workbook the user chooses; with an empty
// result list (trovati false) only the message that none is selected.
void EsportaElenco(TipoOrdine tipo, const FiltriOrdini& filtro, bool trovati);

// Order Serie/NumReg of the current year to the T2000 file the user chooses.
void EsportaT2000(TipoOrdine tipo, int Serie, int NumReg);
