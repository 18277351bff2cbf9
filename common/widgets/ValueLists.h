#pragma once
// Value lists of coded grid columns: one routine per kind of list. A window makes
// the list when its grid is laid out, fills it here and binds its column to it:
//
//     auto& lista = grid->model().valueList("TabIvaReg");
//     Globale::CaricaValueListRegistriIva(lista, "C");
//     // GridColumn("CodReg", "Registro", 20).valueList("TabIvaReg")
//
// The routines append to the list (a fresh list gets exactly the items stated),
// read the open entity over Globale::Run().cnAzienda, and take the records of other
// subsystems from their services (common/run/ServiziSottosistemi.h, common/run/FontiValueList.h).
//
// Customers and suppliers: with more than 1000 rows in CliFor one copy of their list
// is kept for the run and copied into each grid that asks for it; the copy is read
// again when CliFor changes (a row added, deleted or renamed).

#include "common/widgets/GridModel.h"

#include <QString>

namespace Globale {

// A code table (TabUPB, TabCdR, TabSerie, TabTipPag, TabNote, TabSep ...): Codice and
// Descrizione; without tutte only the rows valid in the current fiscal year.
void CaricaValueList(GridValueList& lista, const QString& tabella, bool tutte = false);
// Fills the list of activities (TabSep) when it is empty; the default activity's
// Codice, 0 when none.
int AttivitaDefault(GridValueList& lista);
// Starting point of due dates: 0 "Data Fattura", 1 "Fine Mese".
void CaricaValueListDecorrenza(GridValueList& lista);
// Adds the list "CliFor" to the grid and fills it, unless the grid has one already.
void AggiungiValueListCliFor(GridModel& griglia);
// Payment terms: Codice (text) and Descrizione.
void CaricaValueListPagamenti(GridValueList& lista);
// Kinds of financial account: "E" "ENTRATE", "U" "USCITE".
void CaricaValueListTipoConto(GridValueList& lista);
// Natures of a financial account: "A" "Correnti", "B" "C/capitale", "C" "Speciali",
// "D" "Partite di giro".
void CaricaValueListNaturaConto(GridValueList& lista);
// Articles of the rules on resolutions: the description is value and text.
void CaricaValueListArticoli(GridValueList& lista);
// "Nessuno" (null), then every fiscal year (the year as text).
void CaricaValueListEsercizi(GridValueList& lista);
// Services: Codice (text) and Descrizione.
void CaricaValueListPrestazioni(GridValueList& lista);
// VAT registers, of one kind ("C", "F" ...) when FlagCF is not empty.
void CaricaValueListRegistriIva(GridValueList& lista, const QString& FlagCF);
// A blank item, then the customer/supplier categories.
void CaricaValueListCategorieCF(GridValueList& lista);
// The products of the in-house edition's catalogue (code, name); empty until the
// in-house subsystem made it.
void CaricaValueListProdotti(GridValueList& lista);
// A blank item (value one blank, empty text), then the kinds of personal-data
// processing of the in-house edition.
void CaricaValueListTipiPrivacy(GridValueList& lista);
// VAT codes ("Codice - Descrizione"), without those of kind "P" when escludi is set,
// then always the item "Importo IVA Indetraibile" (value two blanks).
void CaricaValueListIvaCod(GridValueList& lista, bool escludi = false);
// Third-level cost centres valid in the current fiscal year ("1.2.3 - Descrizione"),
// read only when the list is empty. Database errors reach the caller.
void CaricaValueListCdC(GridValueList& lista);
// A blank item (null, text one blank), then every customer and supplier.
void CaricaValueListCliFor(GridValueList& lista);
// Keeps the customer/supplier copy of the run: none at 1000 rows or fewer; above,
// made on first need and read again when CliFor changed.
void AggiornaCacheCliFor();
// The copy of the run, or null when there is none.
const GridValueList* CacheCliFor();
// Empties the copy (the opening of an entity does this, then AggiornaCacheCliFor).
void SvuotaCacheCliFor();

// For the column "CodCdR": when the column's value list holds exactly one item, the
// cell takes its value. Any other column shows "Attenzione, tipo non trovato!".
void ImpostaValoreUnico(const QString& colonna, GridRow& riga);
// The responsibility centre of a budget unit; 0 when missing, empty or on error.
quint8 CdRDaUPB(qint32 codice);

}  // namespace Globale
