#pragma once
// The checks run before the VAT prints: the protocol numbers of the VAT registers
// of a period run without gaps (and every registration with an amount has its VAT
// rows), and the invoices of the period not yet posted to the journal.

#include <QString>

namespace Iva {

// Checks the registers of period `Periodo` of `Anno` (one register, or all when
// `Registro` is 0). False when a protocol number is missing (`Lacune` names each
// one) or on a finding that stops the check (`Rilievo`): a first number out of
// sequence with the previous period, a registration with an amount and no VAT
// rows, a protocol number repeated or going back. A registration of amount zero is
// a warning only. A database error is shown and gives False.
bool ControllaRegistri(int Anno, int Periodo, int Registro, QString& Lacune, QString& Rilievo);

// Asks whether to go on when invoices or credit notes of the period (of the
// register, when given) are not posted yet; false when the user stops or on an
// error (shown).
bool ControllaDocumentiDaContabilizzare(int Periodo, int Registro = 0);

}  // namespace Iva
