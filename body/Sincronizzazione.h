#pragma once
// The synchronisation of master tables between bodies, as the editors of the
// synchronised tables use it, through the services of the code-tables subsystem
// (ServiziTabelle): where none are registered, no body is a child or a parent of
// any table, and nothing is copied. The editors ask only when the run says that
// the entity takes part in some synchronisation.

#include <QString>
#include <QVariant>

namespace claSincro {

// Whether the entity takes part in any table synchronisation: set when an
// entity opens, to CtrlTabellaSincro("", 0).
bool& SincroAttivo();

// Whether the plan lists the current body for the table (any table when
// empty): tipo 1 as its parent, 2 as a child, 0 either.
bool CtrlTabellaSincro(const QString& tabella, int tipo);
// The same for a child (figlio) or a parent.
bool CtrlTabellaSincro(const QString& tabella, bool figlio);
// Copies the table, or the rows of one key (codice), to the child bodies.
void SincronizzaTabella(const QString& tabella, const QVariant& codice = {});

}  // namespace claSincro
