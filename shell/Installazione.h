#pragma once
// The embedded default installation, made on the first run of a user with no
// database settings: a folder in the user's data folder with
//   Database/Ditte.db        the catalogue, with its first administrator
//   Database/ItaliaComuni.db the municipalities
//   Sorvane.db               the entity template
//   Reports/                 the body's customised print files (empty at first: the
//                            program ships its own layouts and templates)
// The first administrator's password is generated here and shown once, on the
// screen only.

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

// An unattended first run (nobody at the screen) does not show the first
// administrator's password: it is kept in this owner-only file beside the
// catalogue until the first interactive run shows it once and removes it.
QString PercorsoPasswordInSospeso(const QString& catalogo);
void MostraPasswordInSospeso(const QString& catalogo);

// A new administrator password: ten letters and digits, at least one of each.
QString NuovaPassword();

}  // namespace Installazione
