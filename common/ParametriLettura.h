#pragma once
// Reading single parameters of the entity's table Abilitazioni for the shared
// services (export quoting, contract warnings). One statement per read, the
// name bound as a value; a missing row, or a name stored twice, reads as empty.

#include "common/Db.h"

#include <QString>

namespace ParametriLettura {

// Valore of the one row named so; "" when there is none, or more than one.
QString Valore(db::Connection& c, const QString& parametro);
// The number at the start of the value (a point as decimal separator), rounded
// to an integer with halves to the even neighbour; 0 when there is none.
int Intero(db::Connection& c, const QString& parametro);
// On when the number at the start of the value is not 0.
bool Interruttore(db::Connection& c, const QString& parametro);

// The number that starts a text ("2.5x" -> 2.5, "abc" -> 0).
double NumeroIniziale(const QString& testo);

}  // namespace ParametriLettura
