#pragma once
// The moment a call to another system starts (the shared HTTPS client, mail,
// FTP/SFTP, the member-register database). Nothing may wait on another system
// while the entity's rows are locked: the tests install a check that fails a
// test whose call starts with a transaction of the entity connection open. The
// program installs none.

#include <functional>

namespace ChiamateEsterne {
using Controllo = std::function<void(const char* cosa)>;
void imposta(Controllo controllo);  // an empty function removes it
void inizia(const char* cosa);
}  // namespace ChiamateEsterne
