#pragma once
// The mapping tables of the journal's records: the columns of the seven journal
// tables and the members that hold them, checked against the catalogue in the
// tests. The load keeps its own rules (a Null refused in a required column, the
// VAT, withholding and link blocks read only when their key column is set); the
// save writes the row tables' plain columns through these tables.

#include "common/db/MappaRecord.h"
#include "journal/claPNRiga.h"
#include "journal/claPNRigaCdC.h"
#include "journal/claPNRigaEC.h"
#include "journal/claPNRigaF.h"
#include "journal/claPNRigaIVA.h"
#include "journal/claPNRigaRif.h"
#include "journal/claPNTesta.h"

namespace MappePN {

// PrimaNotaTesta: the header's columns; the change stamp and the withholding
// work's columns are written by the save's own code.
extern const MappaRecord<claPNTesta> Testa;
// PrimaNotaRighe, PrimaNotaRigheRif, PrimaNotaIVA, PrimaNotaCdC, PrimaNotaScad.
extern const MappaRecord<claPNRiga> Righe;
extern const MappaRecord<claPNRigaRif> RigheRif;
extern const MappaRecord<claPNRigaIVA> RigheIVA;
extern const MappaRecord<claPNRigaCdC> RigheCdC;
extern const MappaRecord<claPNRigaEC> RigheEC;
// PrimaNotaFin: Mastro, Conto, Partita hold MastroCF, ContoCF, PartitaCF; the
// four links (fields of RiferimentoDocumento) are read and written by hand.
extern const MappaRecord<claPNRigaF> RigheF;

}  // namespace MappePN
