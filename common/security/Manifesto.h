#pragma once
// The signed manifest of an update package and of the patch folder unpacked from
// it: a text "Manifesto.txt" beside its detached signature "Manifesto.txt.sig",
// made with the maker's private key and verified with the installation's public
// key (PEM). Its lines:
//
//   Prodotto=Sorvane
//   Versione=1.06.0033
//   File=<SHA-256 in hexadecimal> <path relative to the package, '/' form>
//
// A package or folder is accepted only when the signature verifies, and then
// only the files the manifest lists, each with its digest, are used: nothing the
// signature does not cover reaches the installation.

#include <QByteArray>
#include <QString>
#include <map>

namespace Manifesto {

inline const QString kNome = QStringLiteral("Manifesto.txt");
inline const QString kFirma = QStringLiteral("Manifesto.txt.sig");

struct Contenuto {
    QString prodotto;
    QString versione;
    std::map<QString, QByteArray> file;  // path -> SHA-256 in lower-case hexadecimal
};

struct Esito {
    bool ok = false;
    QString errore;  // why it was refused, in words for the user
    Contenuto contenuto;
};

// True when firma is a valid signature of dati under the public key (PEM). RSA
// and EC keys sign a SHA-256 digest; Ed25519 keys the bytes themselves.
bool VerificaFirma(const QByteArray& dati, const QByteArray& firma, const QString& chiavePem);

// The SHA-256 of the bytes, in lower-case hexadecimal.
QByteArray Sha256(const QByteArray& dati);

// The manifest's text read into its parts; a line that is not one of the three
// kinds, a path that climbs out, a missing product or version refuse it.
Esito Leggi(const QByteArray& testo);

// A folder: the manifest verifies, and every file it lists is there with its
// digest.
Esito VerificaCartella(const QString& cartella, const QString& chiavePem);

// A zip package, before anything is unpacked: the manifest and its signature
// are entries of the package, the signature verifies, every other entry is
// listed with its digest and every listed file is an entry.
Esito VerificaZip(const QString& zip, const QString& chiavePem);

// The text of a manifest for the files of a folder (the maker's side, and tests).
QByteArray Componi(const QString& prodotto, const QString& versione, const QString& cartella);

}  // namespace Manifesto
