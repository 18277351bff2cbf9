// Digests, the ChaCha20 stream and the password cipher.

#include "comms/EncUtils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EncUtils, Digest) {
    const EncUtils e;
    EXPECT_EQ(e.MD5(u""_s), u"d41d8cd98f00b204e9800998ecf8427e"_s);
    EXPECT_EQ(e.MD5(u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
    // In UTF-8 this letter would be the two bytes C3 A8 and the digest a different one, so
    // changing the conversion changes the digest of any accented text.
    EXPECT_EQ(e.MD5(u"è"_s), u"785d512be4316d578e6650613b45e934"_s);  // the Windows-1252 byte E8
    EXPECT_EQ(e.SHA1(u"abc"_s), u"a9993e364706816aba3e25717850c26c9cd0d89d"_s);
    EXPECT_EQ(e.SHA1(u""_s), u"da39a3ee5e6b4b0d3255bfef95601890afd80709"_s);
}

TEST(EncUtils, ChaCha20) {
    const EncUtils e;
    // Zero key and nonce, counter 0, 64 zero bytes: the first key-stream block.
    const QString zero64(128, u'0');
    // Data, key and nonce are passed as hex: 128 digits are 64 bytes, 64 digits the 32-byte key,
    // 24 digits the 12-byte nonce. Zero data XORed with the key stream leaves the stream itself,
    // which can then be checked.
    const QString blocco = e.ChaCha20(zero64, QString(64, u'0'), QString(24, u'0'));
    EXPECT_TRUE(blocco.startsWith(u"76b8e0ada0f13d90"_s)) << blocco.toStdString();
    EXPECT_TRUE(blocco.endsWith(u"6a43b8f41518a11cc387b669b2ee6586"_s));
    // Key 00..1f, nonce 000000000000004a00000000, counter 1, the sample text.
    QString chiave;
    // Padding to two digits matters: 10 must give "0a", or the key would fall short of 64 digits.
    for (int i = 0; i < 32; ++i) chiave += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
    const QByteArray testo =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for "
        "the future, sunscreen would be it.";
    const QString cifrato =
        e.ChaCha20(QString::fromLatin1(testo.toHex()), chiave, u"000000000000004a00000000"_s, 1);
    EXPECT_TRUE(cifrato.startsWith(u"6e2e359a2568f980"_s)) << cifrato.toStdString();
    // Deciphering is the same call, because XOR undoes itself; it works only with the same key,
    // nonce and counter.
    EXPECT_EQ(QByteArray::fromHex(e.ChaCha20(cifrato, chiave, u"000000000000004a00000000"_s, 1).toLatin1()),
              testo);
    // A key of one byte, and data that is not hex, are refused with an exception.
    EXPECT_THROW(e.ChaCha20(u"00"_s, u"00"_s, QString(24, u'0')), ErroreComms);
    EXPECT_THROW(e.ChaCha20(u"zz"_s, QString(64, u'0'), QString(24, u'0')), ErroreComms);
}

TEST(EncUtils, CifraturaConPassword) {
    const EncUtils e;
    const QString chiaro = u"utente è € ~ 123"_s;
    const QString cifrato = e.AESEncyptString(chiaro, u"segreta"_s);
    EXPECT_NE(cifrato, e.AESEncyptString(chiaro, u"segreta"_s));  // a new salt and nonce each time
    EXPECT_EQ(e.AESDecyptString(cifrato, u"segreta"_s), chiaro);
    EXPECT_EQ(e.AESDecyptString(cifrato.toUpper(), u"segreta"_s), chiaro);
    QString alterato = cifrato;
    // Changes one hex digit, in byte 20, to another valid one, so the refusal comes from the
    // altered content and not from a malformed text.
    alterato[40] = alterato[40] == u'0' ? u'1' : u'0';
    // A wrong password, altered data, a text cut to 15 bytes and one that is not hex all end in
    // the same exception type.
    for (const auto& [testo, password] :
         std::vector<std::pair<QString, QString>>{{cifrato, u"sbagliata"_s},
                                                  {alterato, u"segreta"_s},
                                                  {cifrato.left(30), u"segreta"_s},
                                                  {u"xyz"_s, u"segreta"_s}})
        EXPECT_THROW(e.AESDecyptString(testo, password), ErroreComms) << testo.toStdString();
    EXPECT_THROW(e.AESEncyptString(QString(), u"segreta"_s), ErroreComms);
    // The byte-array pair does not throw on a wrong password: it returns an empty array, which the
    // caller must check.
    EXPECT_TRUE(e.AESDecrypt(e.AESEncrypt("abc", "pw"), "pw2").isEmpty());
    EXPECT_EQ(e.AESDecrypt(e.AESEncrypt("abc", "pw"), "pw"), QByteArray("abc"));
}
