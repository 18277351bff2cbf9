#pragma once
// The reference database of Italian municipalities, ItaliaComuni.db: table
// ItaliaComuni with Comune (name), Comune2 (an alternative name, empty here),
// Provincia (abbreviation) and ISTAT, which holds the four-character cadastral
// code that personal fiscal codes carry (not the six-digit ISTAT number, kept in
// CodiceIstat). It is built from the list embedded in the program.

#include <QString>

namespace ItaliaComuni {

// The database's file name in the database folder.
inline constexpr const char* kNomeFile = "ItaliaComuni.db";

// Builds the SQLite database at that path from the embedded list, replacing a
// file already there only once the new one is complete. Throws InfrastructureError
// on failure.
void CreaDatabase(const QString& percorso);

}  // namespace ItaliaComuni
