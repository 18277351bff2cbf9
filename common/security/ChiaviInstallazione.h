#pragma once
// The keys of an installation: the key of its stored secrets (mail, PEC and
// web-service passwords) and the key with which the support service's reset
// codes are signed. They belong to the installation, not to a user or a
// workstation: every workstation that opens the same catalogue uses the same
// keys.
//
// File kind: two files beside the catalogue, readable and writable by their
// owner only. Whoever can write the catalogue file is the installation's
// administrator; the keys are made (or moved from the data folder where older
// versions kept them) only by a program run by the owner of the catalogue.
//
// Server kind: rows of the catalogue database. The secrets key is in a table
// that the program's login reads; the reset key in a table that only the role
// owning the databases reads, and codes are checked on the server (see the
// server updater), so that a workstation never holds it.

#include "common/db/Db.h"

#include <QByteArray>
#include <QString>

namespace ChiaviInstallazione {

inline const QString kFileSegreti = QStringLiteral("ChiaveSegreti.key");
inline const QString kFileReset = QStringLiteral("ChiaveReset.key");
// Server kind: the tables of the catalogue database that hold the keys.
inline const QString kTabellaSegreti = QStringLiteral("ChiaveSegreti");
inline const QString kTabellaReset = QStringLiteral("ChiaveReset");

// The file of a key (kFileSegreti, kFileReset) beside a file-kind catalogue.
QString PercorsoFile(const QString& nomeFile, const QString& percorsoCatalogo);

// True when the running user owns the file-kind catalogue (and so is its administrator).
bool ProprietarioCatalogo(const QString& percorsoCatalogo);

// Makes what is missing of the keys beside a file-kind catalogue, when the
// running user owns it: a key that older versions kept in the data folder
// cartellaDati is moved beside the catalogue, once; a key that exists nowhere is
// made. Keys already beside the catalogue are left as they are. Throws
// InfrastructureError when a key cannot be written.
void PreparaFile(const QString& percorsoCatalogo, const QString& cartellaDati);

// The secrets key of the run's installation (the catalogue of the run, either
// kind); an empty array when the installation has none. On the file kind a
// missing key is made first when the running user owns the catalogue.
// Throws InfrastructureError when a key exists but cannot be read.
QByteArray ChiaveSegreti();

// The reset key beside a file-kind catalogue; empty when there is none. Never
// makes one.
QByteArray ChiaveResetFile(const QString& percorsoCatalogo);

// Server kind: the reset key read through a connection of the role that owns
// the catalogue database (the support tool's); empty when there is none.
QByteArray ChiaveResetServer(db::Connection& catalogo);

}  // namespace ChiaviInstallazione
