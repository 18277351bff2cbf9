#pragma once
// The content of a digitally signed file (".p7m": CMS signed data, DER or
// Base64), read with OpenSSL. The signature is checked over the content with the
// signer's own certificate carried in the file; the certificate's chain of trust
// is not checked.

#include <QByteArray>
#include <QString>

namespace FirmaDigitale {

enum class Esito {
    Verificata,       // the content and the signature agree: contenuto holds the content
    NonVerificabile,  // the signature could not be checked (an algorithm or form the
                      // library does not handle, no signer certificate): contenuto holds
                      // the content unwrapped without a check, motivo why
    Errata,           // the content or the signature was proven wrong: no content
    Illeggibile,      // not signed data, or no content inside: no content
};

struct Estrazione {
    Esito esito = Esito::Illeggibile;
    QByteArray contenuto;
    QString motivo;  // the library's reason when not Verificata
};

Estrazione EstraiContenuto(const QByteArray& file);

}  // namespace FirmaDigitale
