#pragma once
// Digests and ciphers of the communications: MD5 and SHA-1 of a text's
// Windows-1252 bytes, the ChaCha20 stream of the member-register account, the
// password cipher of texts and bytes, and the deciphering of the texts the
// program carries enciphered (settings in the form of stored secrets).
//
// Everything runs on OpenSSL. Failures raise ErroreComms with the source
// "EncUtils". No key and no plain text is ever logged.

#include "comms/ErroreComms.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class EncUtils {
  public:
    // Digest of the text's Windows-1252 bytes as lower-case hexadecimal (32 and
    // 40 digits).
    QString MD5(const QString& sMessage) const;
    QString SHA1(const QString& pStrMessage) const;

    // ChaCha20 (256-bit key, 96-bit nonce) of a hexadecimal text: key of 64
    // digits, nonce of 24, initial block counter (0 unless the caller says
    // otherwise). The same call deciphers. The result is lower-case hexadecimal.
    QString ChaCha20(const QString& testoHex, const QString& chiaveHex, const QString& nonceHex,
                     std::uint32_t contatore = 0) const;

    // The password cipher: AES-256-GCM under a key derived from the password with
    // PBKDF2-HMAC-SHA256 and a random salt; salt, nonce and tag travel with the
    // cipher text, so that a wrong password or an altered text is told apart from
    // a good one. The byte forms give an empty array when they cannot serve (an
    // empty message or password, a wrong password, altered bytes).
    QByteArray AESEncrypt(const QByteArray& bytMessage, const QByteArray& bytPassword) const;
    QByteArray AESDecrypt(const QByteArray& bytIn, const QByteArray& bytPassword) const;
    // Text forms: the cipher text in lower-case hexadecimal (upper case is read
    // too); plain texts and passwords as UTF-8. An empty text, a text that is not
    // hexadecimal, a wrong password or an altered text raise ErroreComms.
    QString AESEncyptString(const QString& sPlain, const QString& sPassword) const;
    QString AESDecyptString(const QString& sCifrato, const QString& sPassword) const;
    // One byte per pair of hexadecimal digits (either case); raises ErroreComms
    // for a text of odd length or a pair that is not hexadecimal.
    QByteArray StringToPairArray(const QString& testo) const;

    // A text the program carries enciphered (a default connection text, a file
    // server's account): a setting in the form of the stored secrets, read with
    // the key of this user's data folder. The seed of older versions is no longer
    // used. Raises ErroreComms when the value cannot be read.
    QString FendriDc(const QString& pString, const QString& pPwd = {}) const;
};
