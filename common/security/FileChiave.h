#pragma once
// Key files of the installation (the secrets' key, the password-reset key): 32
// random bytes in a file readable by its owner only, made on first use.

#include <QByteArray>
#include <QString>

namespace FileChiave {

constexpr int kByte = 32;

// The key in the file; an empty array when the file does not exist. A file that
// cannot be read, or is not a key, throws InfrastructureError naming it with
// quale ("dell'installazione", "di reimpostazione").
QByteArray Leggi(const QString& percorso, const QString& quale);

// Makes the key file. It is written under a temporary name and published with
// link(), which fails when another process made the key first: then that key is
// returned, and no reader ever sees half a key. Throws InfrastructureError.
QByteArray Crea(const QString& percorso, const QString& quale);

// Writes a given key (one moved from elsewhere) the same way; when a key is
// already there, that one is returned. Throws InfrastructureError.
QByteArray Scrivi(const QString& percorso, const QByteArray& chiave, const QString& quale);

// The existing key, or a new one.
inline QByteArray LeggiOCrea(const QString& percorso, const QString& quale) {
    QByteArray k = Leggi(percorso, quale);
    return k.isEmpty() ? Crea(percorso, quale) : k;
}

}  // namespace FileChiave
