/*
 * Computes digests and runs the ChaCha20 and AES-256-GCM ciphers through OpenSSL. The text methods
 * convert to bytes, call the byte methods or helpers and return lower-case hexadecimal. The AES
 * byte methods answer every failure with an empty array, which the text methods turn into an
 * ErroreComms. FendriDc stands apart: it hands the stored text to Segreti.
 */
#include "comms/EncUtils.h"

#include "common/security/Segreti.h"
#include "common/values/Cp1252.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kSorgenteEncUtils = u"EncUtils"_s;

// Form of the password cipher: version byte, salt, nonce, cipher text, tag.
constexpr char kVersione = 1;
// The fixed parts add 1 + 16 + 12 + 16 = 45 bytes, so a 5-byte message becomes 50 bytes, or 100
// hexadecimal digits.
constexpr int kSale = 16;
constexpr int kNonce = 12;
constexpr int kTag = 16;
// The count is not written into the cipher text: changing it makes every text already enciphered
// unreadable unless kVersione tells the two forms apart.
constexpr int kIterazioni = 100000;

[[noreturn]] void erroreEncUtils(int numero, const QString& descrizione) {
    throw ErroreComms(numero, kSorgenteEncUtils, descrizione);
}

// Lets unique_ptr free the context on every way out, including the early returns and the throws.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const unsigned char* uc(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
// The non-const data() detaches the array first, so OpenSSL writes into this array's own bytes and
// not into a shared copy.
unsigned char* uc(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

// The encoding is part of the result: "é" is hashed as the single byte E9, not as its two UTF-8
// bytes.
QString digest(const EVP_MD* md, const QString& testo) {
    const QByteArray b = Cp1252::encode(testo);
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(b.constData(), size_t(b.size()), h, &n, md, nullptr) != 1)
        erroreEncUtils(5, u"Digest non disponibile"_s);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(h), int(n)).toHex());
}

// Derives the 32 bytes that AES-256 needs. The same password with another salt gives another key,
// so deciphering must pass the salt stored in the text.
bool chiaveDa(const QByteArray& password, const QByteArray& sale, QByteArray& chiave) {
    chiave.resize(32);
    return PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), uc(sale), int(sale.size()),
                             kIterazioni, EVP_sha256(), 32, uc(chiave)) == 1;
}

// Hexadecimal text to bytes; false for an odd length or a character that is
// not a hexadecimal digit.
bool daEsadecimale(const QString& testo, QByteArray& out) {
    if (testo.size() % 2 != 0) return false;
    out.resize(testo.size() / 2);
    for (qsizetype i = 0; i < testo.size(); i += 2) {
        bool ok = false;
        const QString coppia = testo.mid(i, 2);
        // The digits are checked first because toUInt ignores blanks around a number and would
        // accept a pair made of a blank and "5".
        for (QChar c : coppia)
            if (!u"0123456789abcdefABCDEF"_s.contains(c)) return false;
        // Digits 4 and 5 fill byte 2; "1F" becomes the byte 31.
        out[i / 2] = char(coppia.toUInt(&ok, 16));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

QString EncUtils::MD5(const QString& sMessage) const {
    return digest(EVP_md5(), sMessage);
}

QString EncUtils::SHA1(const QString& pStrMessage) const {
    return digest(EVP_sha1(), pStrMessage);
}

QString EncUtils::ChaCha20(const QString& testoHex, const QString& chiaveHex, const QString& nonceHex,
                           std::uint32_t contatore) const {
    QByteArray chiave, nonce, testo;
    // OpenSSL takes the key as a bare pointer and reads 32 bytes from it, so the 64 digits must be
    // ensured here. The same holds for the nonce below.
    if (chiaveHex.size() != 64 || !daEsadecimale(chiaveHex, chiave))
        erroreEncUtils(5, u"La chiave ChaCha20 deve essere di 64 cifre esadecimali"_s);
    if (nonceHex.size() != 24 || !daEsadecimale(nonceHex, nonce))
        erroreEncUtils(5, u"Il nonce ChaCha20 deve essere di 24 cifre esadecimali"_s);
    if (!daEsadecimale(testoHex, testo)) erroreEncUtils(5, u"Il testo ChaCha20 non è esadecimale"_s);
    // OpenSSL's 16-byte IV: the block counter (little-endian) and the nonce.
    QByteArray iv(4, '\0');
    // A counter of 1 gives the bytes 01 00 00 00; with the 12 bytes of the nonce they make up the
    // 16.
    for (int i = 0; i < 4; ++i) iv[i] = char((contatore >> (8 * i)) & 0xFF);
    iv += nonce;
    Ctx ctx(EVP_CIPHER_CTX_new());
    QByteArray out(testo.size() + 1, '\0');
    int n = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_chacha20(), nullptr, uc(chiave), uc(iv)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), uc(out), &n, uc(testo), int(testo.size())) != 1)
        erroreEncUtils(5, u"Cifratura ChaCha20 non riuscita"_s);
    out.truncate(n);
    return QString::fromLatin1(out.toHex());
}

QByteArray EncUtils::AESEncrypt(const QByteArray& bytMessage, const QByteArray& bytPassword) const {
    if (bytMessage.isEmpty() || bytPassword.isEmpty()) return {};
    QByteArray sale(kSale, '\0'), nonce(kNonce, '\0'), chiave;
    // Drawn anew for each message, since GCM must not meet the same nonce twice under one key.
    // Enciphering the same text twice therefore gives different results.
    if (RAND_bytes(uc(sale), kSale) != 1 || RAND_bytes(uc(nonce), kNonce) != 1) return {};
    if (!chiaveDa(bytPassword, sale, chiave)) return {};
    Ctx ctx(EVP_CIPHER_CTX_new());
    QByteArray cifrato(bytMessage.size() + 16, '\0'), tag(kTag, '\0');
    int n = 0, f = 0;
    // The order matters: first the cipher, then the nonce length, then key and nonce. The tag can
    // be fetched only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, uc(chiave), uc(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), uc(cifrato), &n, uc(bytMessage), int(bytMessage.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), uc(cifrato) + n, &f) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, uc(tag)) != 1)
        return {};
    cifrato.truncate(n + f);
    return QByteArray(1, kVersione) + sale + nonce + cifrato + tag;
}

QByteArray EncUtils::AESDecrypt(const QByteArray& bytIn, const QByteArray& bytPassword) const {
    // The comparison also refuses exactly 45 bytes, which would hold no cipher text; AESEncrypt
    // never produces that, as it refuses an empty message.
    if (bytPassword.isEmpty() || bytIn.size() <= 1 + kSale + kNonce + kTag || bytIn.at(0) != kVersione)
        return {};
    const QByteArray sale = bytIn.mid(1, kSale);
    const QByteArray nonce = bytIn.mid(1 + kSale, kNonce);
    // The cipher text starts at 1 + 16 + 12 = 29 and stops before the tag: in a 50-byte input it
    // is bytes 29 to 33.
    const QByteArray cifrato = bytIn.mid(1 + kSale + kNonce, bytIn.size() - 1 - kSale - kNonce - kTag);
    QByteArray tag = bytIn.right(kTag);
    QByteArray chiave;
    if (!chiaveDa(bytPassword, sale, chiave)) return {};
    Ctx ctx(EVP_CIPHER_CTX_new());
    QByteArray chiaro(cifrato.size() + 16, '\0');
    int n = 0, f = 0;
    // The tag must be set before the final step, which compares it. Until that succeeds the bytes
    // in chiaro are unverified, so on failure they are dropped and not returned.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, uc(chiave), uc(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), uc(chiaro), &n, uc(cifrato), int(cifrato.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, uc(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), uc(chiaro) + n, &f) != 1)
        return {};
    chiaro.truncate(n + f);
    return chiaro;
}

QString EncUtils::AESEncyptString(const QString& sPlain, const QString& sPassword) const {
    // Both empty inputs are caught here because AESEncrypt answers them with the same empty array
    // as any other failure, and the message could not tell them apart.
    if (sPlain.isEmpty()) erroreEncUtils(5, u"Il testo da cifrare è vuoto"_s);
    if (sPassword.isEmpty()) erroreEncUtils(5, u"La password di cifratura è vuota"_s);
    const QByteArray c = AESEncrypt(sPlain.toUtf8(), sPassword.toUtf8());
    if (c.isEmpty()) erroreEncUtils(5, u"Cifratura non riuscita"_s);
    return QString::fromLatin1(c.toHex());
}

QString EncUtils::AESDecyptString(const QString& sCifrato, const QString& sPassword) const {
    const QByteArray in = StringToPairArray(sCifrato);
    const QByteArray chiaro = AESDecrypt(in, sPassword.toUtf8());
    // An empty result can only mean failure, since an empty text is never enciphered. A wrong
    // password and altered bytes look the same here.
    if (chiaro.isEmpty()) erroreEncUtils(5, u"Testo cifrato non valido o password errata"_s);
    return QString::fromUtf8(chiaro);
}

QByteArray EncUtils::StringToPairArray(const QString& testo) const {
    QByteArray out;
    // Blanks and line ends around the text are tolerated, those inside it are not. This error
    // carries number 13, while a failed deciphering carries 5.
    if (!daEsadecimale(testo.trimmed(), out)) erroreEncUtils(13, u"Il testo cifrato non è esadecimale"_s);
    return out;
}

QString EncUtils::FendriDc(const QString& pString, const QString& /*pPwd*/) const {
    const Segreti::Lettura l = Segreti::Decifra(pString);
    // Any outcome other than Letto raises, so a returned text has always been read successfully.
    if (l.esito != Segreti::Esito::Letto) erroreEncUtils(5, l.messaggio);
    return l.testo;
}
