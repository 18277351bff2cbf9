/*
 * Turns the bytes of a signed file into the document inside it and a verdict on the signature. The
 * input is brought to DER, parsed as CMS signed data and verified by OpenSSL, which writes the
 * content to a memory BIO. The result starts as Illeggibile, and the early returns add only a
 * reason. OpenSSL's error queue is shared with other work on the thread, so it is cleared first.
 */
#include "einvoice/FirmaDigitale.h"
#include "einvoice/BusteFirmate.h"

#include <QByteArrayList>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace FirmaDigitale {

namespace {

using BusteFirmate::Bio;
using BusteFirmate::Cms;

// A DER structure starts with a SEQUENCE; anything else is taken as Base64,
// with or without the armour lines.
QByteArray der(const QByteArray& file) {
    // Base64 text cannot be mistaken for DER here: a structure starting with byte 0x30 is encoded
    // with a leading "M".
    if (!file.isEmpty() && static_cast<unsigned char>(file.at(0)) == 0x30) return file;
    QByteArray testo;
    for (const QByteArray& riga : file.split('\n')) {
        const QByteArray r = riga.trimmed();
        if (r.startsWith("-----")) continue;
        testo += r;
    }
    // A stray character makes the decoding fail as a whole; the empty result is then reported as
    // no signed data.
    const auto d = QByteArray::fromBase64Encoding(testo, QByteArray::AbortOnBase64DecodingErrors);
    return d ? *d : QByteArray();
}

}  // namespace

Estrazione EstraiContenuto(const QByteArray& file) {
    Estrazione out;
    ERR_clear_error();
    const QByteArray dati = der(file);
    if (dati.isEmpty()) {
        out.motivo = u"il file non contiene dati firmati"_s;
        return out;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dati.constData());
    Cms cms(d2i_CMS_ContentInfo(nullptr, &p, long(dati.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        const QString m = BusteFirmate::MotiviLibreria();
        out.motivo = m.isEmpty() ? u"il file non contiene dati firmati"_s : m;
        return out;
    }
    // A detached signature is valid CMS but carries no content, so the inner pointer is null.
    ASN1_OCTET_STRING** interno = CMS_get0_content(cms.get());
    if (!interno || !*interno) {
        out.motivo = u"il file firmato non contiene il documento"_s;
        return out;
    }

    Bio uscita(BIO_new(BIO_s_mem()));
    // The signer's certificate comes from the file; its chain is not checked.
    const int ok = CMS_verify(cms.get(), nullptr, nullptr, nullptr, uscita.get(),
                              CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY);
    if (ok == 1) {
        char* buf = nullptr;
        const long n = BIO_get_mem_data(uscita.get(), &buf);
        out.esito = Esito::Verificata;
        out.contenuto = QByteArray(buf, int(n));
        return out;
    }
    bool errata = false;
    out.motivo = BusteFirmate::MotiviLibreria(&errata);
    if (out.motivo.isEmpty()) out.motivo = u"verifica della firma non riuscita"_s;
    // A proven mismatch returns without the content; the other failures fall through and hand it
    // over unchecked.
    if (errata) {
        out.esito = Esito::Errata;
        return out;
    }
    out.esito = Esito::NonVerificabile;
    out.contenuto = QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*interno)),
                               ASN1_STRING_length(*interno));
    return out;
}

}  // namespace FirmaDigitale
