// The mail sender's own parts against a loopback SMTP peer speaking STARTTLS with
// the test CA: the address check, the choice of account and address, the
// composed message (copies, blind copies, headers that cannot be forged, HTML or
// plain text, attachments), the copy kept as a file, and the body templates.

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/Cp1252.h"
#include "comms/claEmail.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

TEST(ControllaEmail, TheAddressCheck) {
    const struct {
        const char* indirizzo;
        bool valido;
    } casi[] = {
        {"a@b.it", true},    {" a@b.it ", true}, {"nome.cognome@pec.ordine.it", true},
        {"a@b.c", false},    {"a@bit", false},   {"a@b.i1", false},
        {"a b@c.it", false}, {"", false},        {"a@b.it\r\nBcc: x@y.it", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Condivisa::ControllaEmail(QString::fromLatin1(c.indirizzo)), c.valido) << c.indirizzo;
}

// An entity with both accounts on the loopback peer, a party registry of three
// parties, the test CA trusted by the installation.
class claEmailProva : public ::testing::Test {
  protected:
    void SetUp() override {
        Impostazioni::setFile(dir_.filePath(u"Sorvane.ini"_s));
        Globale::Run().DbPath = dir_.filePath(u"Ditte.db"_s);
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15))));
        auto c = db_.connect();
        c->exec(u"CREATE TABLE Ente (RagSoc TEXT, SmtpPassword TEXT, PecPassword TEXT)"_s);
        c->exec(u"INSERT INTO Ente VALUES ('Ordine', 'posta-pw', 'pec-pw')"_s);
        Globale::Run().cnAzienda = std::move(c);
        claEnte& e = Globale::Ente();
        e = claEnte();
        e.SmtpServer = e.PecServer = u"localhost"_s;
        e.SmtpPorta = e.PecPorta = smtp_.port();
        e.SmtpSSL = true;
        e.SmtpUser = u"posta"_s;
        e.PecUser = u"pec"_s;
        e.SmtpMittente = u"ente@example.it"_s;
        e.PecMittente = u"ente@pec.example.it"_s;
        e.SmtpCCN = u"archivio@example.it"_s;
        e.PecCC = u"uno@pec.example.it due@pec.example.it"_s;
        auto pickers = std::make_unique<Pickers>();
        pickers->add(Anagrafiche::CercaCliFor, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            switch (a.value(u"Codice"_s).toInt()) {
                case 1:
                    return QVariantMap{{u"RagSoc"_s, u"Rossi Srl"_s},
                                       {u"email"_s, u"rossi@example.it"_s},
                                       {u"PEC"_s, u"rossi@pec.example.it"_s},
                                       {u"PecFattura"_s, u"fatture@pec.example.it"_s}};
                case 2:
                    return QVariantMap{{u"RagSoc"_s, u"Bianchi"_s}, {u"email"_s, u"bianchi@example.it"_s}};
                case 3:
                    return QVariantMap{{u"RagSoc"_s, u"Verdi"_s}};
                default:
                    return std::nullopt;
            }
        });
        Seams::setPickers(std::move(pickers));
        ::claEmail::AzzeraRispostaPec();
    }
    void TearDown() override {
        ::claEmail::AzzeraRispostaPec();
        Seams::setPickers(nullptr);
        Seams::setClock(nullptr);
        Globale::Ente() = claEnte();
        Globale::Run().cnAzienda.reset();
        Globale::Run().DbPath.clear();
        Impostazioni::setFile({});
    }
    QString file(const QString& nome, const QByteArray& dati) {
        const QString p = dir_.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
    std::string ultimo() {
        const auto m = smtp_.messages();
        return m.empty() ? std::string() : m.back().data;
    }
    // The header lines of the last message, before its first blank line.
    QStringList intestazioni() {
        const QString d = QString::fromStdString(ultimo());
        return d.left(d.indexOf(u"\r\n\r\n"_s)).split(u"\r\n"_s);
    }

    QTemporaryDir dir_;
    loopback::CertificatiDiProva ca_;
    loopback::SmtpServer smtp_{ca_, true};
    testing_db::ScratchDb db_{DbKind::File};
    UseScriptedPrompt prompt_;
};

class claEmail : public claEmailProva {};

TEST_F(claEmail, CertifiedMailGoesToThePartysPecWithTheCopiesAndKeepsACopyOfTheMessage) {
    ::claEmail e;
    e.InviaPec(true);
    ASSERT_TRUE(e.flInviaPec());
    e.FlPecFattura = true;
    const QString pdf = file(u"20240131F15_1.pdf"_s, QByteArray("%PDF-1.4 prova\n").repeated(200));
    QString copia = dir_.filePath(u"protocollo"_s);
    ASSERT_TRUE(e.InviaEmail(1, u"Inoltro  Fattura 15 del 31/01/2024"_s,
                             u"Gentile cliente,\r\nin allegato."_s, pdf, u"ignorato"_s, {}, copia))
        << e.Errore.toStdString();
    EXPECT_EQ(e.EmailDestinatario, u"fatture@pec.example.it"_s);
    const auto m = smtp_.messages().back();
    EXPECT_EQ(m.from, "ente@pec.example.it");
    EXPECT_EQ(m.to, (std::vector<std::string>{"fatture@pec.example.it", "uno@pec.example.it",
                                              "due@pec.example.it"}));
    const QStringList h = intestazioni();
    EXPECT_TRUE(h.contains(u"To: \"Rossi Srl\" <fatture@pec.example.it>"_s)) << h.join(u'|').toStdString();
    EXPECT_TRUE(h.contains(u"Cc: uno@pec.example.it, due@pec.example.it"_s));
    EXPECT_TRUE(h.contains(u"Subject: Inoltro  Fattura 15 del 31/01/2024"_s));
    const QString d = QString::fromStdString(m.data);
    EXPECT_TRUE(d.contains(u"filename=\"20240131F15_1.pdf\""_s));
    EXPECT_FALSE(d.contains(u"ignorato"_s));
    // The attachment arrives whole.
    const qsizetype inizio = d.indexOf(u"base64\r\n\r\n"_s) + 10;
    const QString b64 = d.mid(inizio, d.indexOf(u"\r\n--"_s, inizio) - inizio).remove(u"\r\n"_s);
    EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), QByteArray("%PDF-1.4 prova\n").repeated(200));
    // The copy is the message sent.
    QFile eml(copia + u".eml"_s);
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    EXPECT_EQ(eml.readAll(), QByteArray::fromStdString(m.data));

    // A file at that very path: no copy; a failed send: none either.
    const QString esistente = file(u"esistente"_s, "x");
    QString p = esistente;
    ASSERT_TRUE(e.InviaEmail(1, u"Due"_s, u"x"_s, {}, {}, {}, p));
    EXPECT_FALSE(QFile::exists(esistente + u".eml"_s));
    Globale::Ente().PecPorta = 1;  // nobody listens there
    QString fallita = dir_.filePath(u"fallita"_s);
    EXPECT_FALSE(e.InviaEmail(1, u"Tre"_s, u"x"_s, {}, {}, {}, fallita));
    EXPECT_TRUE(e.Errore.startsWith(u"Errore durante l'invio dell'email a Rossi Srl!\r\n"_s));
    EXPECT_FALSE(QFile::exists(fallita + u".eml"_s));
}

TEST_F(claEmail, MailAccountBlindCopiesTravelInNoHeaderAndNoTextAddsAHeader) {
    Globale::Ente().PecServer.clear();
    ::claEmail e;
    e.InviaPec(true);
    EXPECT_FALSE(e.flInviaPec());  // no PEC server: the mail account
    QString nessuna;
    ASSERT_TRUE(
        e.InviaEmail(1, u"Sollecito\r\nBcc: spia@example.it"_s, u"<HTML>testo</HTML>"_s, {}, {}, {}, nessuna))
        << e.Errore.toStdString();
    const auto m = smtp_.messages().back();
    EXPECT_EQ(m.to, (std::vector<std::string>{"rossi@example.it", "archivio@example.it"}));
    EXPECT_EQ(m.from, "ente@example.it");
    const QStringList h = intestazioni();
    for (const QString& riga : h) {
        EXPECT_FALSE(riga.startsWith(u"Bcc"_s, Qt::CaseInsensitive)) << riga.toStdString();
        EXPECT_FALSE(riga.contains(u"archivio@example.it"_s)) << riga.toStdString();
    }
    EXPECT_TRUE(h.contains(u"Subject: Sollecito  Bcc: spia@example.it"_s));
    // "<HTML>" in capitals is plain text; a name and subject outside ASCII are encoded words.
    EXPECT_TRUE(h.contains(u"Content-Type: text/plain; charset=UTF-8"_s));
    ASSERT_TRUE(e.InviaEmail(1, u"Attività è già svolta"_s, u"<html>ok</html>"_s, {}, {}, {}, nessuna));
    const QStringList h2 = intestazioni();
    EXPECT_TRUE(h2.contains(u"Subject: =?UTF-8?B?"_s +
                            QString::fromLatin1(u"Attività è già svolta"_s.toUtf8().toBase64()) + u"?="_s))
        << h2.join(u'|').toStdString();
    EXPECT_TRUE(h2.contains(u"Content-Type: text/html; charset=UTF-8"_s));
}

TEST_F(claEmail, TheEmailInPlaceOfAMissingPecIsAskedOncePerRun) {
    ::claEmail e;
    e.InviaPec(true);
    QString nessuna;
    prompt_->answer(Answer::No);
    EXPECT_FALSE(e.InviaEmail(2, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    EXPECT_EQ(prompt_->texts(),
              (QStringList{u"Utilizzo l'indirizzo email al posto della pec mancante?"_s,
                           u"InviaEmail: Email/PEC inesistente o non corretta per l'anagrafica "
                           u"Bianchi!"_s}));
    ::claEmail altro;
    altro.InviaPec(true);
    EXPECT_FALSE(altro.InviaEmail(2, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    EXPECT_EQ(prompt_->shown().size(), 3u);  // not asked again
    EXPECT_TRUE(smtp_.messages().empty());
    // The test address wins, even for a party without any.
    altro.TestEmail = u"prova@example.it"_s;
    ASSERT_TRUE(altro.InviaEmail(3, u"S"_s, u"x"_s, {}, {}, {}, nessuna)) << altro.Errore.toStdString();
    EXPECT_EQ(smtp_.messages().back().to.front(), "prova@example.it");
    // A party that does not exist.
    EXPECT_FALSE(altro.InviaEmail(9, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    EXPECT_EQ(altro.Errore, u"InviaEmail: anagrafica cliente/fornitore non trovata! 9"_s);
}

TEST_F(claEmail, AttachmentsAreCheckedBeforeConnecting) {
    ::claEmail e;
    QString nessuna;
    for (const QString& allegato : {dir_.filePath(u"manca.pdf"_s), dir_.path()}) {
        EXPECT_FALSE(e.InviaEmail(1, u"S"_s, u"x"_s, allegato, {}, {}, nessuna));
        EXPECT_EQ(e.Errore,
                  u"Errore durante la creazione degli allegati:\r\nfile non trovato: "_s + allegato);
    }
    e.Account = {u"ente@example.it"_s, u"localhost"_s, u"posta"_s, u"posta-pw"_s, smtp_.port(), true};
    e.flAggiornamentiAutomatici = true;
    EXPECT_FALSE(e.InviaEmailBis(u"a@b.it"_s, {}, u"S"_s, u"x"_s, dir_.path()));
    EXPECT_TRUE(smtp_.messages().empty());
    // "html" anywhere makes InviaEmailBis send HTML with its plain alternative.
    ASSERT_TRUE(e.InviaEmailBis(u"a@b.it"_s, u"c@d.it"_s, u"S"_s, u"Vedi htmlpagina"_s, {}, u"alternativo"_s))
        << e.Errore.toStdString();
    const QString d = QString::fromStdString(ultimo());
    EXPECT_TRUE(d.contains(u"multipart/alternative"_s));
    EXPECT_TRUE(d.contains(u"alternativo"_s));
    EXPECT_EQ(smtp_.messages().back().to, (std::vector<std::string>{"a@b.it", "c@d.it"}));
}

TEST_F(claEmail, BodyTemplatesReadAsUtf8OrWindows1252WithTheirTags) {
    const QString utf8 = file(u"utf8.txt"_s,
                              u"Gentile <DenominazioneEnte>, fattura <NumeroFattura> <NumeroFattura>\n"
                              u"città\n"_s.toUtf8());
    EXPECT_EQ(::claEmail::LeggiCorpo(utf8, {u"<DenominazioneEnte>"_s, u""_s, u"<NumeroFattura>"_s},
                                     {u"Rossi"_s, u"x"_s, u"15"_s}),
              u"Gentile Rossi, fattura 15 <NumeroFattura>\r\ncittà\r\n"_s);
    const QString cp = file(u"cp.txt"_s, Cp1252::encode(u"perché €\r\n"_s));
    EXPECT_EQ(::claEmail::LeggiCorpo(cp, {}, {}), u"perché €\r\n"_s);
    const QString grande = file(u"grande.txt"_s, QByteArray(1024 * 1024 + 1, 'a'));
    EXPECT_TRUE(::claEmail::LeggiCorpo(grande, {}, {}).isEmpty());
    EXPECT_TRUE(::claEmail::LeggiCorpo(dir_.filePath(u"manca.txt"_s), {}, {}).isEmpty());
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Errore sul file "_s + dir_.filePath(u"manca.txt"_s) + u"\r\n"_s));
}

}  // namespace
