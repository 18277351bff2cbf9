/*
 * Checks how passwords and stored secrets are written, read back and brought up to date from older
 * forms. Sign-in passwords are compared against a hash, while secrets are encrypted with a key
 * file and can be recovered. In both cases a value in an older form is still accepted, and the
 * result tells the caller to store it again. The fixture further down moves the key from a user's
 * data folder to the installation's catalogue, and relies on the global run state and settings
 * that it sets before each test.
 */
#include "common/run/Errors.h"
#include "common/run/InvioEmail.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/security/CodificaPassword.h"
#include "common/security/Password.h"
#include "common/security/Segreti.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Placed before a scrambled text to tell it from one in clear; without it the caller has to say
// which of the two it is.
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
        // Rows with a null codificato skip the exact comparison and check just the way back. The
        // empty row is among them, since QString() is null too.
        if (!c.codificato.isNull()) {
            EXPECT_EQ(s, c.codificato);
        }
        EXPECT_EQ(Condivisa::DecodificaPassword(s), c.decodificato) << qPrintable(c.chiaro);
        EXPECT_EQ(Condivisa::CodificaPassword(c.chiaro), s);  // same form every time
    }
    // Odd codes halve to the even neighbour: 'c' (99) -> 49.5 -> 50 ('2'), 'e' (101) -> 50.5 -> 50.
    EXPECT_EQ(Condivisa::DecodificaPassword(QStringLiteral("ce")), QStringLiteral("22"));
}

// Casing and outer blanks do not count, but a blank inside the password does: "Segreto 2024" is
// refused against the hash of "Segreto2024".
TEST(Password, AnyCasingAndBlanksSignIn) {
    const QString h = Password::Hash(QStringLiteral("Segreto2024"));
    for (const QString& digitata :
         {QStringLiteral("SEGRETO2024"), QStringLiteral("segreto2024"), QStringLiteral("  SeGrEtO2024  ")}) {
        const auto v = Password::VerificaPassword(digitata, h);
        EXPECT_EQ(v.esito, Password::EsitoVerifica::Corretta) << qPrintable(digitata);
        // The stored value is a hash already, so there is nothing for the caller to write back.
        EXPECT_TRUE(v.nuovoValore.isEmpty());
    }
    EXPECT_EQ(Password::VerificaPassword(QStringLiteral("Segreto 2024"), h).esito,
              Password::EsitoVerifica::Errata);
}

TEST(Password, OlderFormsAcceptedOnceAndRewritten) {
    const QString scrambled = kMarcatore + Condivisa::CodificaPassword(QStringLiteral("ROSSI2020"));
    const QString plain = QStringLiteral("Bianchi99");
    for (const QString& stored : {scrambled, plain}) {
        EXPECT_TRUE(Password::IsFormaVecchia(stored));
        // The typed text differs from the stored one in casing and has an outer blank, so the
        // older forms must be as tolerant as the hash.
        const QString digitata =
            stored == plain ? QStringLiteral(" bianchi99") : QStringLiteral("rossi2020 ");
        const auto v = Password::VerificaPassword(digitata, stored);
        // An assertion that stops the test, because the lines below use nuovoValore, which has a
        // meaning just for this result.
        ASSERT_EQ(v.esito, Password::EsitoVerifica::CorrettaDaRiscrivere);
        EXPECT_TRUE(Password::IsHash(v.nuovoValore));
        EXPECT_FALSE(Password::IsFormaVecchia(v.nuovoValore));
        // After the rewrite the same password signs in against the hash.
        EXPECT_EQ(Password::VerificaPassword(digitata, v.nuovoValore).esito,
                  Password::EsitoVerifica::Corretta);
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
    // The owner's bits are masked out, in both the User and Owner forms that Qt reports, and
    // whatever is left must be empty. A single group or other bit makes this fail.
    EXPECT_EQ(QFile::permissions(chiave) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    // An empty text stays empty instead of becoming an encrypted nothing, so an unset password
    // still looks unset in storage.
    EXPECT_TRUE(Segreti::Cifra(QString(), cartella).isEmpty());
}

TEST(Segreti, RefusedOnAnotherInstallationOrWhenAltered) {
    QTemporaryDir a, b;
    const QString s = Segreti::Cifra(QStringLiteral("smtp-secret"), a.path());

    // Encrypting anything makes the folder's key. The refusal below is then due to a different
    // key, while the vuota case covers a missing one.
    Segreti::Cifra(QStringLiteral("x"), b.path());  // b has a key of its own
    const auto altrove = Segreti::Decifra(s, Segreti::SenzaMarcatore::Chiaro, b.path());
    EXPECT_EQ(altrove.esito, Segreti::Esito::AltraInstallazione);
    EXPECT_TRUE(altrove.testo.isEmpty());
    // The caller gets a message to show and no partial text.
    EXPECT_FALSE(altrove.messaggio.isEmpty());

    QTemporaryDir vuota;  // no key at all: refused, and no key is made by reading
    EXPECT_EQ(Segreti::Decifra(s, Segreti::SenzaMarcatore::Chiaro, vuota.path()).esito,
              Segreti::Esito::AltraInstallazione);
    EXPECT_FALSE(QFile::exists(Segreti::PercorsoChiave(vuota.path())));

    // The first five characters are a prefix outside the Base64 part. They are put back unchanged,
    // so the text is still recognised as encrypted and the failure comes from its content.
    QByteArray dati = QByteArray::fromBase64(s.mid(5).toLatin1());
    // One flipped bit is enough: the result must be Danneggiato, not a slightly different text,
    // and not AltraInstallazione, since the key is the right one.
    dati[dati.size() - 20] = char(dati[dati.size() - 20] ^ 1);
    const QString alterato = s.left(5) + QString::fromLatin1(dati.toBase64());
    EXPECT_EQ(Segreti::Decifra(alterato, Segreti::SenzaMarcatore::Chiaro, a.path()).esito,
              Segreti::Esito::Danneggiato);
    // Twelve characters leave the prefix and seven of Base64, about five bytes, which is too short
    // to be a whole secret.
    EXPECT_EQ(Segreti::Decifra(s.left(12), Segreti::SenzaMarcatore::Chiaro, a.path()).esito,
              Segreti::Esito::Danneggiato);
}

TEST(Segreti, OlderFormsStillRead) {
    QTemporaryDir dir;
    const QString codificato = Condivisa::CodificaPassword(QStringLiteral("sa2024"));
    struct Caso {
        QString memorizzato;
        // How to read a text that has no marker: Chiaro takes it as it stands, Codificato
        // unscrambles it first. The marker, when present, decides by itself, as the first row
        // shows with Chiaro.
        Segreti::SenzaMarcatore senza;
        QString testo;
        bool daRiscrivere;
    } casi[] = {
        {kMarcatore + codificato, Segreti::SenzaMarcatore::Chiaro, QStringLiteral("sa2024"), true},
        {codificato, Segreti::SenzaMarcatore::Codificato, QStringLiteral("sa2024"), true},
        {QStringLiteral("inchiaro"), Segreti::SenzaMarcatore::Chiaro, QStringLiteral("inchiaro"), true},
        {QString(), Segreti::SenzaMarcatore::Chiaro, QString(), false},
    };
    // The non-empty older forms ask to be rewritten; the empty text is read as empty and asks for
    // nothing.
    for (const Caso& c : casi) {
        const auto l = Segreti::Decifra(c.memorizzato, c.senza, dir.path());
        EXPECT_EQ(l.esito, Segreti::Esito::Letto);
        EXPECT_EQ(l.testo, c.testo);
        EXPECT_EQ(l.daRiscrivere, c.daRiscrivere);
    }
}

// A file-kind installation (its catalogue in a folder of its own) opened by
// users with different data folders.
class SegretiInstallazione : public ::testing::Test {
  protected:
    // The settings file is redirected before cartellaDati writes to it, otherwise the data folder
    // would be written to the settings in use before the test. The catalogue is an empty file:
    // these tests need its place on disk, not its content.
    void SetUp() override {
        Impostazioni::setFile(impostazioni_.filePath(QStringLiteral("Sorvane.ini")));
        catalogo_ = installazione_.filePath(QStringLiteral("Ditte.db"));
        QFile f(catalogo_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        Globale::Run().FlSQLServer = false;
        Globale::Run().DbPath = catalogo_;
        cartellaDati(datiA_.path());
    }
    // Run state and settings file outlive the fixture, and its temporary folders are about to be
    // deleted, so both are detached from them here.
    void TearDown() override {
        Globale::Run().DbPath.clear();
        Impostazioni::setFile(QString());
    }
    // Changing this setting is how a test switches from one user to another on the same
    // installation.
    void cartellaDati(const QString& c) {
        Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), c);
    }
    // One folder for each role: settings, the shared installation with its catalogue, and the data
    // of users A and B. Each is removed from disk when the fixture is destroyed.
    QTemporaryDir impostazioni_, installazione_, datiA_, datiB_;
    QString catalogo_;
};

TEST_F(SegretiInstallazione, EveryDataFolderOfTheInstallationReadsItsSecrets) {
    const QString s = Segreti::CifraInstallazione(QStringLiteral("smtp-Pässword"));
    const QString chiave = ChiaviInstallazione::PercorsoFile(ChiaviInstallazione::kFileSegreti, catalogo_);
    ASSERT_TRUE(QFile::exists(chiave));  // beside the catalogue, owner-only
    EXPECT_EQ(QFile::permissions(chiave) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // The secret was written while A was the user, yet A's folder gets no key of its own.
    EXPECT_FALSE(QFile::exists(Segreti::PercorsoChiave(datiA_.path())));

    // From here on the reader is B, who has no key in the data folder and must find the one beside
    // the catalogue.
    cartellaDati(datiB_.path());
    const auto l = Segreti::DecifraInstallazione(s);
    EXPECT_EQ(l.esito, Segreti::Esito::Letto);
    EXPECT_EQ(l.testo, QStringLiteral("smtp-Pässword"));
    EXPECT_FALSE(l.daRiscrivere);
}

TEST_F(SegretiInstallazione, OlderPerUserKeysAreMovedOnceOrStillReadWhereTheyLive) {
    // Two workstations of an older version, each with a key of its own.
    const QString diA = Segreti::Cifra(QStringLiteral("di-a"), datiA_.path());
    // Both secrets are made before PreparaFile runs, so that each data folder already holds a key
    // when the installation's is set up.
    const QString diB = Segreti::Cifra(QStringLiteral("di-b"), datiB_.path());

    // The administrator's first run on A moves A's key beside the catalogue.
    ChiaviInstallazione::PreparaFile(catalogo_, datiA_.path());
    EXPECT_FALSE(QFile::exists(Segreti::PercorsoChiave(datiA_.path())));
    EXPECT_TRUE(QFile::exists(ChiaviInstallazione::PercorsoFile(ChiaviInstallazione::kFileReset, catalogo_)));
    // B's run finds the installation's key in place: B's own key stays where it is.
    ChiaviInstallazione::PreparaFile(catalogo_, datiB_.path());
    EXPECT_TRUE(QFile::exists(Segreti::PercorsoChiave(datiB_.path())));

    cartellaDati(datiB_.path());
    // B can read A's secret because A's key has become the installation's, and for the same reason
    // there is nothing to rewrite.
    auto l = Segreti::DecifraInstallazione(diA);
    EXPECT_EQ(l.esito, Segreti::Esito::Letto);
    EXPECT_EQ(l.testo, QStringLiteral("di-a"));
    EXPECT_FALSE(l.daRiscrivere);
    // Encrypted with B's old key: read on B, and to be rewritten with the installation's.
    l = Segreti::DecifraInstallazione(diB);
    EXPECT_EQ(l.esito, Segreti::Esito::Letto);
    EXPECT_TRUE(l.daRiscrivere);
    // Encrypting the recovered text again uses the installation's key, so the second reading no
    // longer asks for a rewrite.
    const auto riscritto = Segreti::DecifraInstallazione(Segreti::CifraInstallazione(l.testo));
    EXPECT_FALSE(riscritto.daRiscrivere);
    // Elsewhere it cannot be read, and the caller hears so with the setting's name.
    cartellaDati(datiA_.path());
    // With A as the user neither key fits: the installation's is A's former one, and B's lies in a
    // folder that is not being looked at.
    EXPECT_EQ(Segreti::DecifraInstallazione(diB).esito, Segreti::Esito::AltraInstallazione);
    // RecuperaPassword turns the failed reading into an exception. Returning an empty password
    // instead would let the caller go on as if none had been set.
    try {
        (void)InviiEmail::RecuperaPassword(diB, QStringLiteral("Ente.SmtpPassword"),
                                           InviiEmail::Chiave::Installazione);
        ADD_FAILURE() << "an unreadable password came back";
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Ente.SmtpPassword"))) << qPrintable(e.text());
    }
}

// With no catalogue file at the path, encryption throws instead of using a key from elsewhere. An
// empty text needs no key and still comes back empty.
TEST_F(SegretiInstallazione, WithoutTheInstallationsKeyNothingIsEncrypted) {
    Globale::Run().DbPath =
        installazione_.filePath(QStringLiteral("NonMio.db"));  // not a file this user owns
    EXPECT_THROW((void)Segreti::CifraInstallazione(QStringLiteral("x")), InfrastructureError);
    EXPECT_TRUE(Segreti::CifraInstallazione(QString()).isEmpty());
}

}  // namespace
