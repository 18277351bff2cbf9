#pragma once
// The embedded default installation, made on the first run of a user with no
// database settings: a folder in the user's data folder with
//   Database/Ditte.db        the catalogue, with its first administrator
//   Database/ItaliaComuni.db the municipalities
//   Sorvane.db               the entity template
//   Reports/                 the report layouts
// The first administrator's password is generated here and shown once.

#include <QString>
#include <functional>
#include <optional>

namespace Installazione {

// Makes the municipalities database at a path; the program sets it at start-up.
using CreaComuni = std::function<void(const QString& percorso)>;
void setCreaDatabaseComuni(CreaComuni f);

// The default installation's root ("<data folder>/", ending with '/').
QString CartellaPredefinita();
// Its catalogue's path.
QString DbPathPredefinito();

// Makes what is missing of the default installation. The catalogue's path, or
// nullopt when something could not be made (the error has been shown).
std::optional<QString> CreaPredefinita();

// A new administrator password: ten letters and digits, at least one of each.
QString NuovaPassword();

}  // namespace Installazione
