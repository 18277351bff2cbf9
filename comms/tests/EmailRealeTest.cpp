// The mail sender against a real mail server on loopback (python3-aiosmtpd) with
// the test CA's certificate: STARTTLS required on one port, implicit TLS on 465,
// one user whose password the server checks.

#include "common/net/Rete.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerSmtp.h"
#include "comms/claEmail.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class EmailReale : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server_.avviato()) GTEST_FAIL() << server_.errore().toStdString();
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        Globale::Run().DbPath = dir_.filePath(u"Ditte.db"_s);
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        allegato_ = dir_.filePath(u"avviso.pdf"_s);
        QFile f(allegato_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i) contenuto_ += char(i * 7 % 256);
        f.write(contenuto_);
    }
    void TearDown() override {
        Globale::Run().DbPath.clear();
        Impostazioni::setFile({});
    }
    ::claEmail mittente(int porta, const QString& password) {
        ::claEmail e;
        e.flAggiornamentiAutomatici = true;  // failures to the log, no window
        e.Account = {u"ente@example.it"_s, u"localhost"_s, u"posta"_s, password, porta, true};
        return e;
    }
    // The attachment of a received message, decoded.
    static QByteArray allegato(const QByteArray& dati) {
        const qsizetype inizio = dati.indexOf("base64\r\n\r\n") + 10;
        QByteArray b = dati.mid(inizio, dati.indexOf("\r\n--", inizio) - inizio);
        b.replace("\r\n", "");
        return QByteArray::fromBase64(b);
    }
    void inviaEVerifica(const ServerSmtpReale& server, int porta) {
        ::claEmail e = mittente(porta, u"Segreta 1!"_s);
        // At the screen: the server closes the connection as asked, so nothing is said.
        e.flAggiornamentiAutomatici = false;
        UseScriptedPrompt prompt;
        ASSERT_TRUE(e.InviaEmailBis(u"uno@example.it due@example.it"_s, u"copia@example.it"_s, u"Avviso"_s,
                                    u"Testo dell'avviso"_s, allegato_))
            << e.Errore.toStdString();
        const auto m = server.messaggi();
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m.back().mittente, u"ente@example.it"_s);
        EXPECT_EQ(m.back().destinatari,
                  (QStringList{u"uno@example.it"_s, u"due@example.it"_s, u"copia@example.it"_s}));
        EXPECT_EQ(m.back().utente, u"posta"_s);
        EXPECT_TRUE(m.back().dati.contains("filename=\"avviso.pdf\""));
        EXPECT_EQ(allegato(m.back().dati), contenuto_);
        EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    }

    QTemporaryDir dir_;
    loopback::CertificatiDiProva ca_;
    ServerSmtpReale server_{ca_, u"posta"_s, u"Segreta 1!"_s};
    QString allegato_;
    QByteArray contenuto_;
};

TEST_F(EmailReale, StartTlsDeliversTheMailWithItsAttachment) {
    inviaEVerifica(server_, server_.porta());
}

TEST_F(EmailReale, ImplicitTlsOnPort465DeliversTheMail) {
    // The sender speaks implicit TLS on port 465 only: the server must listen there.
    ServerSmtpReale implicito(ca_, u"posta"_s, u"Segreta 1!"_s, true);
    ASSERT_TRUE(implicito.avviato()) << implicito.errore().toStdString();
    if (implicito.portaImplicita() == 0)
        GTEST_SKIP() << "porta 465 di loopback non disponibile: "
                     << implicito.erroreImplicito().toStdString();
    inviaEVerifica(implicito, implicito.portaImplicita());
}

TEST_F(EmailReale, AWrongPasswordIsRefusedAndNeverReported) {
    ::claEmail e = mittente(server_.porta(), u"Sbagliata 2?"_s);
    EXPECT_FALSE(e.InviaEmailBis(u"uno@example.it"_s, {}, u"Avviso"_s, u"Testo"_s));
    EXPECT_TRUE(e.Errore.startsWith(u"Errore durante l'invio dell'email a uno@example.it!\r\n"_s))
        << e.Errore.toStdString();
    EXPECT_FALSE(e.Errore.contains(u"Sbagliata"_s));
    EXPECT_TRUE(server_.messaggi().empty());
}

// With SSL off and a password to send, TLS is required: a server that offers
// STARTTLS gets the mail over it; one that does not gets neither the password
// nor the mail, and the error names the account's setting that would let the
// password go in clear. With that setting the same server takes the mail.
TEST_F(EmailReale, SenzaSslLaPasswordViaggiaSoloSuTls) {
    const auto invia = [&](int porta, bool inChiaro, const QString& impostazione) {
        ::claEmail e = mittente(porta, u"Segreta 1!"_s);
        e.Account.SSL = false;
        e.Account.InChiaro = inChiaro;
        e.Account.ImpostazioneInChiaro = impostazione;
        const bool ok = e.InviaEmailBis(u"uno@example.it"_s, {}, u"Avviso"_s, u"Testo"_s);
        return std::pair(ok, e.Errore);
    };
    // STARTTLS offered: taken.
    auto [ok, errore] = invia(server_.porta(), false, {});
    EXPECT_TRUE(ok) << errore.toStdString();
    ASSERT_EQ(server_.messaggi().size(), 1u);
    EXPECT_EQ(server_.messaggi().back().utente, u"posta"_s);

    // No STARTTLS: refused before the password, naming the setting.
    const QString prefisso =
        u"Errore durante l'invio dell'email a uno@example.it!\r\n"
        u"Il server non offre una connessione protetta (STARTTLS): la password non è stata "
        u"inviata. Per inviarla in chiaro l'account deve consentirlo con l'impostazione "_s;
    std::tie(ok, errore) = invia(server_.portaInChiaro(), false, {});
    EXPECT_FALSE(ok);
    EXPECT_EQ(errore, prefisso + u"SmtpInChiaro (Abilitazioni, valore S)"_s);
    EXPECT_FALSE(errore.contains(u"Segreta"_s));
    std::tie(ok, errore) = invia(server_.portaInChiaro(), false, u"MailAutomatici/SmtpInChiaro"_s);
    EXPECT_EQ(errore, prefisso + u"MailAutomatici/SmtpInChiaro"_s);
    EXPECT_EQ(server_.messaggi().size(), 1u);

    // The account lets it go in clear.
    std::tie(ok, errore) = invia(server_.portaInChiaro(), true, {});
    EXPECT_TRUE(ok) << errore.toStdString();
    ASSERT_EQ(server_.messaggi().size(), 2u);
    EXPECT_EQ(server_.messaggi().back().utente, u"posta"_s);

    // The unattended run's account reads its setting and names it.
    Impostazioni::scrivi(u"MailAutomatici"_s, u"SmtpInChiaro"_s, true);
    const AccountEmail automatici = InviiEmail::AccountAutomatici();
    EXPECT_TRUE(automatici.InChiaro);
    EXPECT_EQ(automatici.ImpostazioneInChiaro, u"MailAutomatici/SmtpInChiaro"_s);
}

}  // namespace
