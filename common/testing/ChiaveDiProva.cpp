/*
 * Makes a fresh P-256 key pair for each object and signs with it, so a signature verifies only
 * against the pem() of the same object. firmaCartella uses the byte signature to sign the manifest
 * it writes.
 */
#include "common/testing/ChiaveDiProva.h"

#include "common/security/Manifesto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <QDir>
#include <QFile>

ChiaveDiProva::ChiaveDiProva() : k_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free) {}

ChiaveDiProva::~ChiaveDiProva() = default;

QString ChiaveDiProva::pem() const {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, k_.get());
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    // The text belongs to the BIO, so it is copied before the BIO is freed.
    QString s = QString::fromLatin1(p, n);
    BIO_free(b);
    return s;
}

QByteArray ChiaveDiProva::firma(const QByteArray& dati) const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> c(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(c.get(), nullptr, EVP_sha256(), nullptr, k_.get());
    size_t n = 0;
    // With no buffer this call only reports the largest possible size. The real ECDSA signature
    // may be shorter, so the result is cut to the length the second call returns.
    EVP_DigestSign(c.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(dati.constData()),
                   size_t(dati.size()));
    QByteArray s(qsizetype(n), '\0');
    EVP_DigestSign(c.get(), reinterpret_cast<unsigned char*>(s.data()), &n,
                   reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size()));
    s.resize(qsizetype(n));
    return s;
}

std::string ChiaveDiProva::firma(const std::string& dati) const {
    return firma(QByteArray::fromStdString(dati)).toStdString();
}

void ChiaveDiProva::firmaCartella(const QString& cartella, const QString& prodotto,
                                  const QString& versione) const {
    const QDir d(cartella);
    // An earlier manifest and signature are removed before the folder is read again.
    QFile::remove(d.filePath(Manifesto::kNome));
    QFile::remove(d.filePath(Manifesto::kFirma));
    const QByteArray testo = Manifesto::Componi(prodotto, versione, cartella);
    QFile m(d.filePath(Manifesto::kNome)), f(d.filePath(Manifesto::kFirma));
    if (m.open(QIODevice::WriteOnly)) m.write(testo);
    if (f.open(QIODevice::WriteOnly)) f.write(firma(testo));
}
