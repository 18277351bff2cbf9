/*
 * Encrypts secrets into marked text and reads them back, along with two older forms. Two pairs of
 * functions differ in where the key comes from: Cifra and Decifra take it from a key file in a
 * data folder, CifraInstallazione and DecifraInstallazione from ChiaviInstallazione. Both pairs
 * meet in cifraCon and decifraCon, which must agree on one layout: fingerprint, nonce, cipher
 * text, tag. Reading reports damage or a foreign key through Lettura, so the caller has to look at
 * esito before testo.
 */
#include "common/security/Segreti.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/security/CodificaPassword.h"
#include "common/security/FileChiave.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <QByteArray>
#include <QFile>

#include <memory>

namespace Segreti {

namespace {

const QString kMarcatore = QStringLiteral("$sv1$");
// These three sizes fix the layout of stored values: changing one makes existing values
// unreadable. A secret of 5 bytes takes 8 + 12 + 5 + 16 = 41 bytes, so 56 characters of base64
// after the marker.
constexpr int kImpronta = 8;
constexpr int kNonce = 12;
constexpr int kTag = 16;
const QString kNomeFile = QStringLiteral("ChiaveSegreti.key");

QString cartellaDi(const QString& cartella) {
    QString c = cartella.isEmpty() ? Impostazioni::cartellaDati() : cartella;
    if (!c.endsWith(u'/')) c += u'/';
    return c;
}

// The first 8 bytes of the key's SHA-256. They tell which key a value belongs to without revealing
// it; whether the content is intact is decided by the GCM tag.
QByteArray impronta(const QByteArray& chiave) {
    unsigned char h[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(chiave.constData()), size_t(chiave.size()), h);
    return QByteArray(reinterpret_cast<const char*>(h), kImpronta);
}

const QString kQuale = QStringLiteral("dell'installazione");
QByteArray leggiChiave(const QString& percorso) {
    return FileChiave::Leggi(percorso, kQuale);
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const unsigned char* u(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
unsigned char* u(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

// testo stays empty. The wording begins in mid-sentence because Messaggio puts it after a colon.
Lettura nonLetto(Esito e) {
    Lettura l;
    l.esito = e;
    l.messaggio = e == Esito::AltraInstallazione
                      ? QStringLiteral(
                            "è stata cifrata con una chiave che questa installazione non ha; occorre "
                            "reinserirla.")
                      : QStringLiteral("il valore è danneggiato; occorre reinserirla.");
    return l;
}

}  // namespace

QString PercorsoChiave(const QString& cartella) {
    return cartellaDi(cartella) + kNomeFile;
}

bool IsCifrato(const QString& memorizzato) {
    return memorizzato.startsWith(kMarcatore);
}

namespace {

QString cifraCon(const QByteArray& chiave, const QString& chiaro) {
    // GCM must never use a nonce twice under one key, so each call draws a new one. Encrypting the
    // same text again therefore gives a different stored value.
    QByteArray nonce(kNonce, '\0');
    if (RAND_bytes(u(nonce), kNonce) != 1)
        throw InfrastructureError(QStringLiteral("Generatore casuale non disponibile"));
    const QByteArray testo = chiaro.toUtf8();
    QByteArray cifrato(testo.size(), '\0');
    QByteArray tag(kTag, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, fine = 0;
    // The order is fixed: cipher, nonce length, then key and nonce, and the tag can be read only
    // after the final step. OpenSSL reads 32 bytes from the key pointer without knowing the
    // array's length, so chiave must hold that many.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
                    EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(chiave), u(nonce)) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), u(cifrato), &len, u(testo), int(testo.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), u(cifrato) + len, &fine) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
    if (!ok) throw InfrastructureError(QStringLiteral("Cifratura della password non riuscita"));
    return kMarcatore + QString::fromLatin1((impronta(chiave) + nonce + cifrato + tag).toBase64());
}

// The older forms, which carry no key.
Lettura formaVecchia(const QString& memorizzato, SenzaMarcatore senzaMarcatore) {
    Lettura l;
    l.esito = Esito::Letto;
    // An empty value is read as the empty secret and needs no rewriting, as Cifra also leaves it
    // empty.
    l.daRiscrivere = !memorizzato.isEmpty();
    // The marker is tested first, so senzaMarcatore matters only for values without it.
    if (memorizzato.startsWith(Condivisa::MarcatorePassword))
        l.testo = Condivisa::DecodificaPassword(memorizzato.mid(1));
    else if (senzaMarcatore == SenzaMarcatore::Codificato)
        l.testo = Condivisa::DecodificaPassword(memorizzato);
    else
        l.testo = memorizzato;
    return l;
}

// The fingerprint of the key the value was encrypted with; empty when the value is cut.
QByteArray improntaDi(const QString& memorizzato) {
    // Strict decoding gives an empty array on a bad character, which then fails the length test
    // like a cut value. The minimum is 8 + 12 + 16 = 36 bytes, the size for an empty cipher text.
    const QByteArray dati = QByteArray::fromBase64(memorizzato.mid(kMarcatore.size()).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    return dati.size() < kImpronta + kNonce + kTag ? QByteArray() : dati.left(kImpronta);
}

Lettura decifraCon(const QByteArray& chiave, const QString& memorizzato) {
    const QByteArray dati = QByteArray::fromBase64(memorizzato.mid(kMarcatore.size()).toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (dati.size() < kImpronta + kNonce + kTag) return nonLetto(Esito::Danneggiato);
    // Comparing fingerprints first separates a wrong key from damaged data; the tag check alone
    // would fail alike for both.
    if (chiave.isEmpty() || impronta(chiave) != dati.left(kImpronta))
        return nonLetto(Esito::AltraInstallazione);

    const QByteArray nonce = dati.mid(kImpronta, kNonce);
    // The cipher text is what remains between the fixed parts: for 41 bytes, 41 - 8 - 12 - 16 = 5,
    // starting at offset 20.
    const QByteArray cifrato = dati.mid(kImpronta + kNonce, dati.size() - kImpronta - kNonce - kTag);
    QByteArray tag = dati.right(kTag);
    QByteArray testo(cifrato.size(), '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, fine = 0;
    // The expected tag must be set before the final step, which does the comparison. Until that
    // succeeds testo holds unverified bytes, so on failure it is dropped.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
                    EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(chiave), u(nonce)) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), u(testo), &len, u(cifrato), int(cifrato.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), u(testo) + len, &fine) == 1;
    if (!ok) return nonLetto(Esito::Danneggiato);
    Lettura l;
    l.esito = Esito::Letto;
    l.testo = QString::fromUtf8(testo);
    return l;
}

}  // namespace

QString Cifra(const QString& chiaro, const QString& cartella) {
    // Returning before LeggiOCrea means that an empty secret does not create a key file.
    if (chiaro.isEmpty()) return {};
    return cifraCon(FileChiave::LeggiOCrea(PercorsoChiave(cartella), kQuale), chiaro);
}

Lettura Decifra(const QString& memorizzato, SenzaMarcatore senzaMarcatore, const QString& cartella) {
    if (!IsCifrato(memorizzato)) return formaVecchia(memorizzato, senzaMarcatore);
    // Checked before the key is read, so a cut value is reported as damaged even where the key is
    // absent.
    if (improntaDi(memorizzato).isEmpty()) return nonLetto(Esito::Danneggiato);
    return decifraCon(leggiChiave(PercorsoChiave(cartella)), memorizzato);
}

QString CifraInstallazione(const QString& chiaro) {
    if (chiaro.isEmpty()) return {};
    const QByteArray chiave = ChiaviInstallazione::ChiaveSegreti();
    if (chiave.isEmpty())
        throw InfrastructureError(
            Globale::Run().FlSQLServer
                ? QStringLiteral("Manca la chiave dell'installazione per le password memorizzate: eseguire "
                                 "l'aggiornamento del database sul server (AggZRV-SQL)")
                : QStringLiteral("Manca la chiave dell'installazione per le password memorizzate: la crea il "
                                 "programma avviato dall'amministratore dell'installazione (il proprietario "
                                 "dell'archivio delle aziende)"));
    return cifraCon(chiave, chiaro);
}

Lettura DecifraInstallazione(const QString& memorizzato) {
    if (!IsCifrato(memorizzato)) return formaVecchia(memorizzato, SenzaMarcatore::Chiaro);
    const QByteArray imp = improntaDi(memorizzato);
    if (imp.isEmpty()) return nonLetto(Esito::Danneggiato);
    const QByteArray chiave = ChiaviInstallazione::ChiaveSegreti();
    // When the fingerprint matches, this result is final: damage found here is not tried again
    // with the user's key.
    if (!chiave.isEmpty() && impronta(chiave) == imp) return decifraCon(chiave, memorizzato);
    // A value encrypted by an older version with the key of this user's data
    // folder: still read here, and rewritten with the installation's key.
    Lettura l = decifraCon(leggiChiave(PercorsoChiave()), memorizzato);
    // decifraCon leaves the flag false; setting it moves the value to the installation's key at
    // the next save.
    if (l.esito == Esito::Letto) l.daRiscrivere = true;
    return l;
}

// Meant for a failed reading: after a successful one l.messaggio is empty and the sentence would
// break off at the colon.
QString Messaggio(const Lettura& l, const QString& impostazione) {
    return QStringLiteral("La password memorizzata in «") + impostazione +
           QStringLiteral("» non può essere letta: ") + l.messaggio;
}

}  // namespace Segreti
