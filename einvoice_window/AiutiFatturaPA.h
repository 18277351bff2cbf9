#pragma once
// Routines of the received-invoice window: the commitment or assessment and the
// account a line is charged to (through the search window), the causals of
// professional collaborations, the check of a registration date against the
// register's last protocol date.

#include "common/grid/GridBand.h"
#include "einvoice/claFPA.h"

#include <QDate>
#include <QString>

namespace Globale {

// The commitment ("I") or assessment ("A") of the line, chosen in the search
// window: tasto "F10" with FlMandato lists those to settle by payment order. A
// choice whose remaining amount does not cover a positive line total is refused
// ("L'importo non è sufficiente a coprire il totale del dettaglio!"); a credit
// line (negative total) is not. True when the choice was written into the line.
bool CercaImpAccDettaglio(claFPADettaglio& riga, const QString& ricerca, const QDate& dataReg, bool FlMovComp,
                          bool FlMovRes, bool FlMandato, int CliFor, const QString& tasto);
// The account of the line, chosen in the search window: an economic account of
// class C, P, A or R in the economic-only edition (no customer or supplier
// accounts offered), else a financial account of the line's side. True when
// chosen and written into the line.
bool CercaContoDettaglio(claFPADettaglio& riga, const QString& ricerca);
// The causals of professional collaborations (TabCollProf), in the list: value
// Causale, text Descrizione. The list is emptied first.
void CaricaCausaliCollProf(GridValueList& lista);
// False, with the message, when the registration date is earlier than the
// register's last protocol date in the current fiscal year.
bool ControllaDataProtocollo(int Registro, const QDate& DataReg, QString& messaggio);
// The sibling product's settlement step: not part of this system, it does
// nothing and answers false, which stops the confirmation that asks for it
// without a word.
bool PassoProdottoFratello(claFPA& fattura, bool& FlIva, int& NumIA);

}  // namespace Globale
