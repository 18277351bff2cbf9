#pragma once
// What every libcurl handle of the program shares: one initialisation of the
// library, and the check of the peers met over TLS.
//
// Peers are verified (certificate chain and host name) against the system's
// trusted store plus, when the installation names one, the certificates of its
// CA file: the setting "Rete/FileCA" of the installation's settings file
// ("Installazione.ini", beside the catalogue where the installation's keys
// live), so that every user and workstation of an installation trusts the same
// peers. A user's own settings do not change it. The file only adds to the
// system store, never replaces it.

#include <QString>

namespace Rete {

inline const QString kFileInstallazione = QStringLiteral("Installazione.ini");

// Initialises libcurl once for the run; false when it cannot be.
bool InizializzaCurl();

// The installation's settings file: beside the catalogue file (file kind), in
// the installation's root folder (server kind); empty when the run has neither.
QString FileImpostazioniInstallazione();

// The CA file of the installation (absolute; a relative path is taken from the
// settings file's folder); empty when none is set.
QString FileCA();

// Sets on a libcurl handle (CURL*) the verification of peer and host name and
// the installation's CA file. False, with the reason, when the CA file is set but
// cannot be read or holds no certificate: nothing must then be sent.
bool ApplicaVerifica(void* curl, QString* errore = nullptr);

}  // namespace Rete
