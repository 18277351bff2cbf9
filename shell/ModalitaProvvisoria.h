#pragma once
// Provisional mode: while it is on, everything written through the entity
// connection belongs to one open transaction, which the user finally keeps or
// undoes as a whole. Transactions that windows and engines open meanwhile nest
// inside it as savepoints (the data layer's guards), so their own commits only
// release a savepoint and the final answer still decides for all of them.
//
// Also here: the closing of the entity connection and the shut-down of the run,
// which end the mode first with its question.

#include <QString>
#include <functional>

namespace Provvisoria {

bool Attiva();

// The main window mirrors the state (check mark of the item, status panel).
void setOsservatore(std::function<void(bool attiva)> osservatore);

}  // namespace Provvisoria

namespace Globale {

// Switches the mode, with its questions: on asks whether to enable it and opens
// the transaction; off asks "Confermi le modifiche apportate al DataBase?" and
// commits (Yes) or rolls back (No). An error is shown and leaves the mode as it was.
void ModalitaProvvisoria();

// Closes the entity connection, ending provisional mode first when it is on.
void ChiudiDatabase();

// The end of the work of a run that still has its connections: provisional mode
// ended with its question, the work tables dropped (kept in debug mode).
void TerminaSessione();

// Shut-down: the catalogue connection, then the session's end and the entity
// connection. Every step goes on when the one before fails.
void ChiudiApplicazione();

// "Si è verificato un errore: " and the description, with the error icon.
void MostraErrore(const QString& descrizione);

}  // namespace Globale
