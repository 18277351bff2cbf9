/*
 * Turns passwords into salted PBKDF2 strings and checks typed text against stored values. Hash and
 * VerificaHash normalise the text and pass it to HashTesto and VerificaHashTesto, which work on
 * the exact text and share derive. VerificaPassword sits on top: it sends hashes to VerificaHash,
 * compares older forms itself and hands back a new hash when one of those matches.
 */
#include "common/security/Password.h"

#include "common/run/Errors.h"
#include "common/security/CodificaPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QByteArray>
#include <QStringList>

namespace Password {

namespace {
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// The result depends on all three arguments, so a check must repeat the salt and iteration count
// of the stored value. A failure throws, so a buffer of zeros is never returned as a hash.
QByteArray derive(const QString& testo, const QByteArray& salt, int iterations) {
    const QByteArray pw = testo.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw InfrastructureError(QStringLiteral("Calcolo della password non riuscito"));
    return out;
}
}  // namespace

QString Normalizza(const QString& plain) {
    return plain.trimmed().toUpper();
}

QString HashTesto(const QString& testo, int iterazioni) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw InfrastructureError(QStringLiteral("Generatore casuale non disponibile"));
    const QByteArray h = derive(testo, salt, iterazioni);
    // Base64 has no '$', so splitting the result on it gives back exactly four pieces.
    return kScheme + u'$' + QString::number(iterazioni) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(h.toBase64());
}

QString Hash(const QString& plain) {
    return HashTesto(Normalizza(plain), kIterations);
}

bool IsHash(const QString& stored) {
    const QStringList p = stored.split(u'$');
    return p.size() == 4 && p[0] == kScheme && p[1].toInt() > 0;
}

bool VerificaHash(const QString& plain, const QString& stored) {
    return VerificaHashTesto(Normalizza(plain), stored);
}

bool VerificaHashTesto(const QString& testo, const QString& stored) {
    if (!IsHash(stored)) return false;
    const QStringList p = stored.split(u'$');
    const int iterations = p[1].toInt();
    // The count comes from the stored value, so older hashes stay valid when kIterations changes;
    // this ceiling limits the work one value can ask for.
    if (iterations > 10'000'000) return false;
    const QByteArray salt = QByteArray::fromBase64(p[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(p[3].toLatin1());
    // CRYPTO_memcmp reads kHashBytes from both sides, so the length has to be settled first.
    if (expected.size() != kHashBytes || salt.isEmpty()) return false;
    const QByteArray got = derive(testo, salt, iterations);
    return CRYPTO_memcmp(got.constData(), expected.constData(), kHashBytes) == 0;
}

// Everything IsHash rejects counts as old, the empty text included.
bool IsFormaVecchia(const QString& stored) {
    return !IsHash(stored);
}

namespace {
// A hash of the scheme's cost that the old forms are checked against as well.
const QString& hashFittizio() {
    // Built on first use and then kept. If HashTesto throws, the static stays unset and the next
    // call tries again.
    static const QString h = HashTesto(QStringLiteral("\x01 confronto"), kIterations);
    return h;
}
}  // namespace

Verifica VerificaPassword(const QString& plain, const QString& stored) {
    // A hash must never reach the plain comparison below, where typing the stored string itself
    // would match.
    if (IsHash(stored))
        return {VerificaHash(plain, stored) ? EsitoVerifica::Corretta : EsitoVerifica::Errata, {}};
    // The same work as for a hash, whatever the outcome below.
    (void)VerificaHash(plain, hashFittizio());
    const QString vecchia = stored.startsWith(Condivisa::MarcatorePassword)
                                ? Condivisa::DecodificaPassword(stored.mid(1))
                                : stored;
    if (vecchia.trimmed().isEmpty()) return {EsitoVerifica::Vuota, {}};
    // The typed text is trimmed and upper-cased, the stored one only upper-cased: typed " sole1 "
    // and stored "Sole1" both become "SOLE1".
    const QByteArray attesa = vecchia.toUpper().toUtf8();
    const QByteArray digitata = Normalizza(plain).toUtf8();
    if (attesa.size() != digitata.size() ||
        CRYPTO_memcmp(attesa.constData(), digitata.constData(), size_t(attesa.size())) != 0)
        return {EsitoVerifica::Errata, {}};
    return {EsitoVerifica::CorrettaDaRiscrivere, Hash(plain)};
}

}  // namespace Password
