#include "common/CodificaPassword.h"
#include "common/Password.h"
#include "common/Segreti.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QChar kMarcatore = QChar(0x00FE);

TEST(CodificaPassword, RoundTripAndLosses) {
    struct Caso {
        QString chiaro, codificato, decodificato;
    } casi[] = {
        {QString(), QString(), QString()},
        // 'A' (65) becomes code 130, which is U+201A in the code page; '1' (49) becomes 'b' (98).
        {QStringLiteral("A1"), QString(QChar(0x201A)) + u'b', QStringLiteral("A1")},
        {QStringLiteral("Pippo2024"), {}, QStringLiteral("Pippo2024")},
        {QStringLiteral("Caffè1"), {}, QStringLiteral("Caff1")},  // the accented letter is lost
    };
    for (const Caso& c : casi) {
        const QString s = Condivisa::CodificaPassword(c.chiaro);
        if (!c.codificato.isNull()) {
            EXPECT_EQ(s, c.codificato);
        }
        EXPECT_EQ(Condivisa::DecodificaPassword(s), c.decodificato) << qPrintable(c.chiaro);
        EXPECT_EQ(Condivisa::CodificaPassword(c.chiaro), s);  // same form every time
    }
    // Odd codes halve to the even neighbour: 'c' (99) -> 49.5 -> 50 ('2'), 'e' (101) -> 50.5 -> 50.
    EXPECT_EQ(Condivisa::DecodificaPassword(QStringLiteral("ce")), QStringLiteral("22"));
}

TEST(Password, AnyCasingAndBlanksSignIn) {
    const QString h = Password::Hash(QStringLiteral("Segreto2024"));
    for (const QString& digitata : {QStringLiteral("SEGRETO2024"), QStringLiteral("segreto2024"),
                                    QStringLiteral("  SeGrEtO2024  ")}) {
        const auto v = Password::VerificaPassword(digitata, h);
        EXPECT_EQ(v.esito, Password::EsitoVerifica::Corretta) << qPrintable(digitata);
        EXPECT_TRUE(v.nuovoValore.isEmpty());
    }
    EXPECT_EQ(Password::VerificaPassword(QStringLiteral("Segreto 2024"), h).esito, Password::EsitoVerifica::Errata);
}

TEST(Password, OlderFormsAcceptedOnceAndRewritten) {
    const QString scrambled = kMarcatore + Condivisa::CodificaPassword(QStringLiteral("ROSSI2020"));
    const QString plain = QStringLiteral("Bianchi99");
    for (const QString& stored : {scrambled, plain}) {
        EXPECT_TRUE(Password::IsFormaVecchia(stored));
        const QString digitata = stored == plain ? QStringLiteral(" bianchi99") : QStringLiteral("rossi2020 ");
        const auto v = Password::VerificaPassword(digitata, stored);
        ASSERT_EQ(v.esito, Password::EsitoVerifica::CorrettaDaRiscrivere);
        EXPECT_TRUE(Password::IsHash(v.nuovoValore));
        EXPECT_FALSE(Password::IsFormaVecchia(v.nuovoValore));
        // After the rewrite the same password signs in against the hash.
        EXPECT_EQ(Password::VerificaPassword(digitata, v.nuovoValore).esito, Password::EsitoVerifica::Corretta);
        EXPECT_EQ(Password::VerificaPassword(QStringLiteral("altra"), stored).esito,
                  Password::EsitoVerifica::Errata);
    }
}

TEST(Segreti, RoundTripAndKeyFile) {
    QTemporaryDir dir;
    const QString cartella = dir.path();
    const QString s = Segreti::Cifra(QStringLiteral("pec-Pässword!"), cartella);
    EXPECT_TRUE(Segreti::IsCifrato(s));
    EXPECT_FALSE(s.contains(QStringLiteral("pec")));
    EXPECT_NE(s, Segreti::Cifra(QStringLiteral("pec-Pässword!"), cartella));  // fresh nonce each time

    const auto l = Segreti::Decifra(s, Segreti::SenzaMarcatore::Chiaro, cartella);
    EXPECT_EQ(l.esito, Segreti::Esito::Letto);
    EXPECT_EQ(l.testo, QStringLiteral("pec-Pässword!"));
    EXPECT_FALSE(l.daRiscrivere);

    // The key is readable and writable by its owner only.
    const QString chiave = Segreti::PercorsoChiave(cartella);
    EXPECT_EQ(QFile::permissions(chiave) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    EXPECT_TRUE(Segreti::Cifra(QString(), cartella).isEmpty());
}

TEST(Segreti, RefusedOnAnotherInstallationOrWhenAltered) {
    QTemporaryDir a, b;
    const QString s = Segreti::Cifra(QStringLiteral("smtp-secret"), a.path());

    Segreti::Cifra(QStringLiteral("x"), b.path());  // b has a key of its own
    const auto altrove = Segreti::Decifra(s, Segreti::SenzaMarcatore::Chiaro, b.path());
    EXPECT_EQ(altrove.esito, Segreti::Esito::AltraInstallazione);
    EXPECT_TRUE(altrove.testo.isEmpty());
    EXPECT_FALSE(altrove.messaggio.isEmpty());

    QTemporaryDir vuota;  // no key at all: refused, and no key is made by reading
    EXPECT_EQ(Segreti::Decifra(s, Segreti::SenzaMarcatore::Chiaro, vuota.path()).esito,
              Segreti::Esito::AltraInstallazione);
    EXPECT_FALSE(QFile::exists(Segreti::PercorsoChiave(vuota.path())));

    QByteArray dati = QByteArray::fromBase64(s.mid(5).toLatin1());
    dati[dati.size() - 20] = char(dati[dati.size() - 20] ^ 1);
    const QString alterato = s.left(5) + QString::fromLatin1(dati.toBase64());
    EXPECT_EQ(Segreti::Decifra(alterato, Segreti::SenzaMarcatore::Chiaro, a.path()).esito,
              Segreti::Esito::Danneggiato);
    EXPECT_EQ(Segreti::Decifra(s.left(12), Segreti::SenzaMarcatore::Chiaro, a.path()).esito,
              Segreti::Esito::Danneggiato);
}

TEST(Segreti, OlderFormsStillRead) {
    QTemporaryDir dir;
    const QString codificato = Condivisa::CodificaPassword(QStringLiteral("sa2024"));
    struct Caso {
        QString memorizzato;
        Segreti::SenzaMarcatore senza;
        QString testo;
        bool daRiscrivere;
    } casi[] = {
        {kMarcatore + codificato, Segreti::SenzaMarcatore::Chiaro, QStringLiteral("sa2024"), true},
        {codificato, Segreti::SenzaMarcatore::Codificato, QStringLiteral("sa2024"), true},
        {QStringLiteral("inchiaro"), Segreti::SenzaMarcatore::Chiaro, QStringLiteral("inchiaro"), true},
        {QString(), Segreti::SenzaMarcatore::Chiaro, QString(), false},
    };
    for (const Caso& c : casi) {
        const auto l = Segreti::Decifra(c.memorizzato, c.senza, dir.path());
        EXPECT_EQ(l.esito, Segreti::Esito::Letto);
        EXPECT_EQ(l.testo, c.testo);
        EXPECT_EQ(l.daRiscrivere, c.daRiscrivere);
    }
}

}  // namespace
