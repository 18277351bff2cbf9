#pragma once
// Secrets the program must read back: encrypted with AES-256-GCM.
//
// Two keys serve. The secrets of the installation's data (the mail, PEC and
// web-service passwords of an entity) use the installation's key, kept with the
// catalogue (ChiaviInstallazione), so that every workstation reads them. The
// secrets of a user's own settings (the database server's password, the
// updaters' administrator password) use the key in that user's data folder,
// made on first use readable by its owner only.
//
// A stored value carries its form: "$sv1$" followed by base64 of the key's
// fingerprint, the nonce, the cipher text and the tag. Values of older
// installations are still read: the marker character of code 254 followed by the
// scrambled text, and values without any marker, which are plain text or (for
// the server password of the settings) the scramble without its marker.

#include <QString>

namespace Segreti {

// What a value without any marker is.
enum class SenzaMarcatore {
    Chiaro,      // plain text
    Codificato,  // the scramble without its marker character
};

// The key file of the installation whose data folder is cartella (empty: the
// current installation's, Impostazioni::cartellaDati()).
QString PercorsoChiave(const QString& cartella = {});

// The stored form of a secret. The empty text stays empty. Makes the key on first
// use; throws InfrastructureError when the key cannot be made or read.
QString Cifra(const QString& chiaro, const QString& cartella = {});

// True when the value is in the encrypted form of this program.
bool IsCifrato(const QString& memorizzato);

enum class Esito {
    Letto,               // testo holds the secret
    AltraInstallazione,  // encrypted under another installation's key (or the key is gone)
    Danneggiato,         // the value was altered or cut
};

struct Lettura {
    Esito esito = Esito::Danneggiato;
    QString testo;
    // The value was of an older form: the caller should store Cifra(testo) in its place.
    bool daRiscrivere = false;
    // A message for the user when the secret could not be read.
    QString messaggio;
};

// Reads a stored secret of any form. Never creates a key.
[[nodiscard]] Lettura Decifra(const QString& memorizzato,
                              SenzaMarcatore senzaMarcatore = SenzaMarcatore::Chiaro,
                              const QString& cartella = {});

// The same with the key of the run's installation. Throws InfrastructureError
// when the installation has no key (and it cannot be made here).
QString CifraInstallazione(const QString& chiaro);
// Reads a secret of the installation's data. A value encrypted by an older
// version with the key of this user's data folder is still read (daRiscrivere:
// the caller stores CifraInstallazione(testo) at the next save).
[[nodiscard]] Lettura DecifraInstallazione(const QString& memorizzato);

// The message for a secret that could not be read, naming where it is stored.
QString Messaggio(const Lettura& l, const QString& impostazione);

}  // namespace Segreti
