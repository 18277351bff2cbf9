// The mail sender's own parts against a loopback SMTP peer speaking STARTTLS with
// the test CA: the address check, the choice of account and address, the
// composed message (copies, blind copies, headers that cannot be forged, HTML or
// plain text, attachments), the copy kept as a file, and the body templates.

#include "body/claEnte.h"
#include "common/net/Rete.h"
#include "common/run/Anagrafiche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziFatture.h"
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
        // The sender checks the peer's certificate against this file; without it the STARTTLS
        // handshake with the test's own authority would be refused. The temporary QSettings writes
        // to disk at the end of the statement.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        // The clock stands still at a known moment, so nothing in a message depends on when the
        // test runs.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15))));
        auto c = db_.connect();
        // The passwords stand only in this table: the claEnte filled below gets servers, users and
        // addresses but no password.
        c->exec(u"CREATE TABLE Ente (RagSoc TEXT, SmtpPassword TEXT, PecPassword TEXT)"_s);
        c->exec(u"INSERT INTO Ente VALUES ('Ordine', 'posta-pw', 'pec-pw')"_s);
        // The run state owns the connection from here on, and TearDown has to release it before
        // db_ is destroyed.
        Globale::Run().cnAzienda = std::move(c);
        claEnte& e = Globale::Ente();
        // Starts from a fresh entity, since the object is shared by the whole process and another
        // test may have changed it.
        e = claEnte();
        e.SmtpServer = e.PecServer = u"localhost"_s;
        // Both accounts lead to the same peer, so the tests tell them apart by the sender address
        // and the recipients, not by the port.
        e.SmtpPorta = e.PecPorta = smtp_.port();
        e.SmtpSSL = true;
        e.SmtpUser = u"posta"_s;
        e.PecUser = u"pec"_s;
        e.SmtpMittente = u"ente@example.it"_s;
        e.PecMittente = u"ente@pec.example.it"_s;
        e.SmtpCCN = u"archivio@example.it"_s;
        // Two addresses in one field, separated by a blank; they must arrive as two recipients.
        // The mail account has a blind copy instead, so each account shows its own kind of copy.
        e.PecCC = u"uno@pec.example.it due@pec.example.it"_s;
        auto pickers = std::make_unique<Pickers>();
        // Answers the party lookup by code: 1 has every address, 2 only the ordinary email, 3 no
        // address at all, and any other code is a party that does not exist.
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
    // The answer about the missing PEC outlives the claEmail that asked, so it is cleared both
    // before and after each test. Left in place, it would keep the question from being asked in
    // the next one.
    void TearDown() override {
        ::claEmail::AzzeraRispostaPec();
        Seams::setPickers(nullptr);
        Seams::setClock(nullptr);
        Globale::Ente() = claEnte();
        // TearDown runs before the members are destroyed, so the connection closes while its
        // scratch database still exists.
        Globale::Run().cnAzienda.reset();
        Globale::Run().DbPath.clear();
        Impostazioni::setFile({});
    }
    // Returns the full path. The QFile closes as the function returns, so the content is on disk
    // when the caller uses it.
    QString file(const QString& nome, const QByteArray& dati) {
        const QString p = dir_.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
    std::string ultimo() {
        const auto m = smtp_.messages();
        // An empty text when nothing was sent makes the checks fail cleanly; calling back() on an
        // empty list would be undefined.
        return m.empty() ? std::string() : m.back().data;
    }
    // The header lines of the last message, before its first blank line.
    QStringList intestazioni() {
        const QString d = QString::fromStdString(ultimo());
        return d.left(d.indexOf(u"\r\n\r\n"_s)).split(u"\r\n"_s);
    }

    QTemporaryDir dir_;
    // Declared before smtp_, which is built from these certificates and has to be destroyed first.
    loopback::CertificatiDiProva ca_;
    loopback::SmtpServer smtp_{ca_, true};
    testing_db::ScratchDb db_{DbKind::File};
    UseScriptedPrompt prompt_;
};

// Gives the tests their suite name. Inside this namespace and in the tests the name claEmail now
// means the fixture, which is why the sender itself is written ::claEmail throughout.
class claEmail : public claEmailProva {};

TEST_F(claEmail, CertifiedMailGoesToThePartysPecWithTheCopiesAndKeepsACopyOfTheMessage) {
    ::claEmail e;
    e.InviaPec(true);
    ASSERT_TRUE(e.flInviaPec());
    // Chooses the party's PecFattura address; without it the invoice address would not be the one
    // expected below.
    e.FlPecFattura = true;
    // The line is 15 bytes long and repeated 200 times, 3000 bytes in all. In base64 that is 4000
    // characters, enough to spread over many lines and to test how they are joined again.
    const QString pdf = file(u"20240131F15_1.pdf"_s, QByteArray("%PDF-1.4 prova\n").repeated(200));
    QString copia = dir_.filePath(u"protocollo"_s);
    ASSERT_TRUE(e.InviaEmail(1, u"Inoltro  Fattura 15 del 31/01/2024"_s,
                             u"Gentile cliente,\r\nin allegato."_s, pdf, u"ignorato"_s, {}, copia))
        << e.Errore.toStdString();
    EXPECT_EQ(e.EmailDestinatario, u"fatture@pec.example.it"_s);
    const auto m = smtp_.messages().back();
    EXPECT_EQ(m.from, "ente@pec.example.it");
    // These are the recipients given to the SMTP server, where the copies stand beside the
    // addressee. The To and Cc headers are checked separately below.
    EXPECT_EQ(m.to, (std::vector<std::string>{"fatture@pec.example.it", "uno@pec.example.it",
                                              "due@pec.example.it"}));
    const QStringList h = intestazioni();
    EXPECT_TRUE(h.contains(u"To: \"Rossi Srl\" <fatture@pec.example.it>"_s)) << h.join(u'|').toStdString();
    EXPECT_TRUE(h.contains(u"Cc: uno@pec.example.it, due@pec.example.it"_s));
    EXPECT_TRUE(h.contains(u"Subject: Inoltro  Fattura 15 del 31/01/2024"_s));
    const QString d = QString::fromStdString(m.data);
    EXPECT_TRUE(d.contains(u"filename=\"20240131F15_1.pdf\""_s));
    // The alternative text has a use only beside an HTML body; this body is plain, so it must not
    // appear.
    EXPECT_FALSE(d.contains(u"ignorato"_s));
    // The attachment arrives whole.
    const qsizetype inizio = d.indexOf(u"base64\r\n\r\n"_s) + 10;
    // The content starts 10 characters after the match, the length of "base64" and two line
    // breaks, and ends at the line break before the next boundary. The line breaks inside it are
    // removed before decoding.
    const QString b64 = d.mid(inizio, d.indexOf(u"\r\n--"_s, inizio) - inizio).remove(u"\r\n"_s);
    EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), QByteArray("%PDF-1.4 prova\n").repeated(200));
    // The copy is the message sent.
    QFile eml(copia + u".eml"_s);
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    // Compared byte for byte, headers included, so the file can stand as a record of what left.
    EXPECT_EQ(eml.readAll(), QByteArray::fromStdString(m.data));

    // A file at that very path: no copy; a failed send: none either.
    const QString esistente = file(u"esistente"_s, "x");
    QString p = esistente;
    ASSERT_TRUE(e.InviaEmail(1, u"Due"_s, u"x"_s, {}, {}, {}, p));
    // The check is on the path as given, before ".eml" is added. The mail itself still goes out;
    // only the copy is left out.
    EXPECT_FALSE(QFile::exists(esistente + u".eml"_s));
    Globale::Ente().PecPorta = 1;  // nobody listens there
    QString fallita = dir_.filePath(u"fallita"_s);
    EXPECT_FALSE(e.InviaEmail(1, u"Tre"_s, u"x"_s, {}, {}, {}, fallita));
    EXPECT_TRUE(e.Errore.startsWith(u"Errore durante l'invio dell'email a Rossi Srl!\r\n"_s));
    // The copy is a record of a mail that was sent, so a failed connection must not leave one.
    EXPECT_FALSE(QFile::exists(fallita + u".eml"_s));
}

TEST_F(claEmail, MailAccountBlindCopiesTravelInNoHeaderAndNoTextAddsAHeader) {
    // Without a PEC server the request for certified mail below has no effect, and sender,
    // recipients and blind copy come from the ordinary account.
    Globale::Ente().PecServer.clear();
    ::claEmail e;
    e.InviaPec(true);
    EXPECT_FALSE(e.flInviaPec());  // no PEC server: the mail account
    QString nessuna;
    ASSERT_TRUE(
        e.InviaEmail(1, u"Sollecito\r\nBcc: spia@example.it"_s, u"<HTML>testo</HTML>"_s, {}, {}, {}, nessuna))
        << e.Errore.toStdString();
    const auto m = smtp_.messages().back();
    // The blind copy is present here, among the recipients given to the server, and the loop below
    // makes sure that no header tells of it.
    EXPECT_EQ(m.to, (std::vector<std::string>{"rossi@example.it", "archivio@example.it"}));
    EXPECT_EQ(m.from, "ente@example.it");
    const QStringList h = intestazioni();
    for (const QString& riga : h) {
        EXPECT_FALSE(riga.startsWith(u"Bcc"_s, Qt::CaseInsensitive)) << riga.toStdString();
        EXPECT_FALSE(riga.contains(u"archivio@example.it"_s)) << riga.toStdString();
    }
    // The CR and the LF each became a blank, hence the two blanks, and the intended second header
    // is now just part of the subject.
    EXPECT_TRUE(h.contains(u"Subject: Sollecito  Bcc: spia@example.it"_s));
    // "<HTML>" in capitals is plain text; a name and subject outside ASCII are encoded words.
    EXPECT_TRUE(h.contains(u"Content-Type: text/plain; charset=UTF-8"_s));
    // The lowercase tag is the one that turns the body into HTML. The subject has letters outside
    // ASCII, so it goes as the base64 of its UTF-8 bytes between the encoded-word marks, while an
    // ASCII subject stays readable.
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
    // Party 2 has an email but no PEC, so the sender asks before using the one for the other. No
    // is the answer to be remembered.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(e.InviaEmail(2, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    // Two messages for the first attempt: the question, then the error that follows from the
    // refusal.
    EXPECT_EQ(prompt_->texts(),
              (QStringList{u"Utilizzo l'indirizzo email al posto della pec mancante?"_s,
                           u"InviaEmail: Email/PEC inesistente o non corretta per l'anagrafica "
                           u"Bianchi!"_s}));
    ::claEmail altro;
    altro.InviaPec(true);
    EXPECT_FALSE(altro.InviaEmail(2, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    // Two messages from the first attempt and one from this one, which is only the error. The
    // refusal holds for a second claEmail too, so it is kept outside the object.
    EXPECT_EQ(prompt_->shown().size(), 3u);  // not asked again
    EXPECT_TRUE(smtp_.messages().empty());
    // The test address wins, even for a party without any.
    altro.TestEmail = u"prova@example.it"_s;
    // Party 3 exists but has no address, and the send succeeds because TestEmail is used in place
    // of the party's own.
    ASSERT_TRUE(altro.InviaEmail(3, u"S"_s, u"x"_s, {}, {}, {}, nessuna)) << altro.Errore.toStdString();
    EXPECT_EQ(smtp_.messages().back().to.front(), "prova@example.it");
    // A party that does not exist.
    EXPECT_FALSE(altro.InviaEmail(9, u"S"_s, u"x"_s, {}, {}, {}, nessuna));
    EXPECT_EQ(altro.Errore, u"InviaEmail: anagrafica cliente/fornitore non trovata! 9"_s);
}

TEST_F(claEmail, AttachmentsAreCheckedBeforeConnecting) {
    ::claEmail e;
    QString nessuna;
    // A missing file and a folder get the same message: what is asked for is a file that can be
    // attached, not just a path that exists.
    for (const QString& allegato : {dir_.filePath(u"manca.pdf"_s), dir_.path()}) {
        EXPECT_FALSE(e.InviaEmail(1, u"S"_s, u"x"_s, allegato, {}, {}, nessuna));
        EXPECT_EQ(e.Errore,
                  u"Errore durante la creazione degli allegati:\r\nfile non trovato: "_s + allegato);
    }
    // InviaEmailBis takes no party code. It sends from the account set here, to the addresses
    // passed in.
    e.Account = {u"ente@example.it"_s, u"localhost"_s, u"posta"_s, u"posta-pw"_s, smtp_.port(), true};
    e.flAggiornamentiAutomatici = true;
    EXPECT_FALSE(e.InviaEmailBis(u"a@b.it"_s, {}, u"S"_s, u"x"_s, dir_.path()));
    // All three refusals came before any message reached the server.
    EXPECT_TRUE(smtp_.messages().empty());
    // "html" anywhere makes InviaEmailBis send HTML with its plain alternative.
    ASSERT_TRUE(e.InviaEmailBis(u"a@b.it"_s, u"c@d.it"_s, u"S"_s, u"Vedi htmlpagina"_s, {}, u"alternativo"_s))
        << e.Errore.toStdString();
    const QString d = QString::fromStdString(ultimo());
    EXPECT_TRUE(d.contains(u"multipart/alternative"_s));
    EXPECT_TRUE(d.contains(u"alternativo"_s));
    // The second argument is a copy address, and it is among the recipients given to the server.
    EXPECT_EQ(smtp_.messages().back().to, (std::vector<std::string>{"a@b.it", "c@d.it"}));
}

// A server that answers QUIT with an error or drops the connection without a
// reply: the mail is sent, the sender says so, and the close is told as a
// warning; a proper close tells nothing.
TEST_F(claEmail, ABadCloseOfTheConnectionIsToldAndTheSendStaysDone) {
    const QString avviso = u"La connessione al server SMTP non è stata chiusa correttamente."_s;
    ::claEmail e;
    e.Account = {u"ente@example.it"_s, u"localhost"_s, u"posta"_s, u"posta-pw"_s, smtp_.port(), true};
    // A send with a proper close comes first, to show that the warning below is due to the changed
    // answer to QUIT.
    ASSERT_TRUE(e.InviaEmailBis(u"a@b.it"_s, {}, u"S"_s, u"x"_s)) << e.Errore.toStdString();
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    for (const char* quit : {"554 errore in chiusura", ""}) {
        // Names the round in a failure message, since both rounds run the same checks.
        SCOPED_TRACE(quit);
        smtp_.rispostaQuit(quit);
        prompt_->clear();
        // The count gives each round its own copy name: 1 in the first round, 3 in the second
        // after two more mails. With one shared name, the file of the first round would satisfy
        // the check in the second.
        const size_t prima = smtp_.messages().size();
        QString copia = dir_.filePath(u"copia-"_s + QString::number(prima));
        ASSERT_TRUE(e.InviaEmail(1, u"S"_s, u"x"_s, {}, {}, {}, copia)) << e.Errore.toStdString();
        EXPECT_TRUE(QFile::exists(copia + u".eml"_s));
        ASSERT_TRUE(e.InviaEmailBis(u"a@b.it"_s, {}, u"S"_s, u"x"_s)) << e.Errore.toStdString();
        EXPECT_EQ(smtp_.messages().size(), prima + 2);
        // One warning for each of the two sends, so InviaEmail and InviaEmailBis both report the
        // close.
        ASSERT_EQ(prompt_->shown().size(), 2u) << prompt_->texts().join(u'|').toStdString();
        for (const auto& m : prompt_->shown()) {
            EXPECT_EQ(m.text, avviso);
            EXPECT_EQ(m.icon, Icon::Warning);
        }
        // The trouble at the close is told only as a warning. Errore stays empty, because by then
        // the server has accepted the mail.
        EXPECT_TRUE(e.Errore.isEmpty());
    }
}

TEST_F(claEmail, BodyTemplatesReadAsUtf8OrWindows1252WithTheirTags) {
    const QString utf8 = file(u"utf8.txt"_s,
                              u"Gentile <DenominazioneEnte>, fattura <NumeroFattura> <NumeroFattura>\n"
                              u"città\n"_s.toUtf8());
    // Names and values are paired by position. The second <NumeroFattura> on the line stays as it
    // is, because only the first occurrence in a line is replaced, and the LF line ends of the
    // file come back as CR LF.
    EXPECT_EQ(::claEmail::LeggiCorpo(utf8, {u"<DenominazioneEnte>"_s, u""_s, u"<NumeroFattura>"_s},
                                     {u"Rossi"_s, u"x"_s, u"15"_s}),
              u"Gentile Rossi, fattura 15 <NumeroFattura>\r\ncittà\r\n"_s);
    // In Windows-1252 é is a single byte, and followed by a blank it cannot be valid UTF-8. That
    // is how the reader can tell the two encodings apart without being told.
    const QString cp = file(u"cp.txt"_s, Cp1252::encode(u"perché €\r\n"_s));
    EXPECT_EQ(::claEmail::LeggiCorpo(cp, {}, {}), u"perché €\r\n"_s);
    // One byte more than 1 MiB, which is past the size accepted for a template; the result is
    // empty, as for a file that is missing.
    const QString grande = file(u"grande.txt"_s, QByteArray(1024 * 1024 + 1, 'a'));
    EXPECT_TRUE(::claEmail::LeggiCorpo(grande, {}, {}).isEmpty());
    EXPECT_TRUE(::claEmail::LeggiCorpo(dir_.filePath(u"manca.txt"_s), {}, {}).isEmpty());
    EXPECT_TRUE(
        prompt_->last().startsWith(u"Errore sul file "_s + dir_.filePath(u"manca.txt"_s) + u"\r\n"_s));
}

// The documents' print to PDF as the invoices window offers it: a small PDF
// written at the path asked for, each path remembered; or no file at all.
struct StampaDiProva : ServiziFatture {
    QStringList file;
    bool scrive = true;
    bool StampaDocumentoPdf(const QString&, int, int, const QDate&, const QString& f) override {
        return scrivi(f);
    }
    bool StampaRicevutaPdf(const QString&, int, int, const QDate&, const QString& f) override {
        return scrivi(f);
    }
    bool scrivi(const QString& f) {
        // The path is noted before anything is written, so a test can look for leftovers even when
        // the print fails.
        file << f;
        QFile out(f);
        // With scrive false the file is not even opened, so nothing is created on disk. Otherwise
        // success means that at least one byte was written.
        return scrive && out.open(QIODevice::WriteOnly) && out.write("%PDF-1.4 documento\n") > 0;
    }
};

// Invoices and receipts mailed as PDF: the body's registers, parameters and
// customers, the templates in the shared folder.
class InviaFattura : public claEmailProva {
  protected:
    void SetUp() override {
        // The base has to run first: it opens the company connection on which the tables below are
        // created.
        claEmailProva::SetUp();
        db::Connection& c = *Globale::Run().cnAzienda;
        c.exec(u"CREATE TABLE TabIvaReg (Codice INTEGER, CodFat TEXT)"_s);
        c.exec(u"INSERT INTO TabIvaReg VALUES (1, 'A')"_s);
        c.exec(u"CREATE TABLE Abilitazioni (Parametro TEXT, Valore TEXT, Note TEXT)"_s);
        c.exec(u"CREATE TABLE Clifor (Codice INTEGER, RagSoc TEXT)"_s);
        c.exec(u"INSERT INTO Clifor VALUES (1, 'Rossi Srl')"_s);
        // The closing slash matters, as the template's name is put straight after this folder.
        Globale::Run().CartellaRadice = dir_.path() + u'/';
        Globale::Run().AnnoCorrente = 2024;
    }
    void TearDown() override {
        Globale::Run().CartellaRadice.clear();
        claEmailProva::TearDown();
    }
    // The attachment's file name and content of the last message.
    QString allegato() {
        const QString d = QString::fromStdString(ultimo());
        const qsizetype i = d.indexOf(u"filename=\""_s);
        // The offset of 10 is the length of filename=" so the name runs from there to the closing
        // quote.
        return i < 0 ? QString() : d.mid(i + 10, d.indexOf(u'"', i + 10) - i - 10);
    }
    // The text body of the last message, its quoted-printable decoded.
    QString testo() {
        const QByteArray d = QByteArray::fromStdString(ultimo());
        const QByteArray segno = "quoted-printable\r\n\r\n";
        const qsizetype i = d.indexOf(segno);
        if (i < 0) return {};
        QByteArray qp = d.mid(i + segno.size());
        // Cuts the body at the next boundary, so an attachment that follows is not decoded as
        // text.
        const qsizetype fine = qp.indexOf("\r\n--");
        if (fine >= 0) qp.truncate(fine);
        // A "=" at the end of a line only marks a fold. These go first, or the loop below would
        // read the line break after the sign as two hexadecimal digits.
        qp.replace("=\r\n", "");
        QByteArray out;
        for (qsizetype k = 0; k < qp.size(); ++k) {
            // Each "=XX" becomes one byte: "=C3=A0" gives the bytes C3 and A0, which form "à" only
            // when read together. For that reason the UTF-8 conversion waits until the whole body
            // is decoded. A "=" too close to the end for two digits is copied as it is.
            if (qp[k] == '=' && k + 2 < qp.size()) {
                out += char(qp.mid(k + 1, 2).toInt(nullptr, 16));
                k += 2;
            } else {
                out += qp[k];
            }
        }
        return QString::fromUtf8(out);
    }
    std::shared_ptr<StampaDiProva> stampa_ = std::make_shared<StampaDiProva>();
    // Offers the test's print as the service for the life of the fixture. It is declared after
    // stampa_ because it is initialised from it.
    Servizi::InUso<ServiziFatture> uso_{stampa_};
};

TEST_F(InviaFattura, AnInvoiceGoesAsItsPdfToTheInvoicePecWithTheCopiesAndThePdfIsRemoved) {
    file(u"CorpoEmailInvioFattura.txt"_s, "Gentile cliente,\nin allegato la fattura.\n");
    ::claEmail e;
    e.InviaPec(true);
    bool sollecito = false;
    ASSERT_TRUE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito, {}))
        << e.Errore.toStdString();
    // The test did not set this flag: InviaFattura turns it on for an invoice, and so the address
    // is the invoice PEC and not the general one.
    EXPECT_TRUE(e.FlPecFattura);
    EXPECT_EQ(e.EmailDestinatario, u"fatture@pec.example.it"_s);
    EXPECT_EQ(
        smtp_.messages().back().to,
        (std::vector<std::string>{"fatture@pec.example.it", "uno@pec.example.it", "due@pec.example.it"}));
    EXPECT_TRUE(intestazioni().contains(u"Subject: Inoltro  Fattura 15 del 31/01/2024"_s))
        << intestazioni().join(u'|').toStdString();
    // The name joins the date 20240131, the type F, the number 15 and "_1".
    EXPECT_EQ(allegato(), u"20240131F15_1.pdf"_s);
    EXPECT_TRUE(QString::fromStdString(ultimo()).contains(u"in allegato la fattura."_s));
    // Printed into a private folder of its own, gone with it after the send.
    ASSERT_EQ(stampa_->file.size(), 1);
    EXPECT_TRUE(stampa_->file.front().endsWith(u"/20240131F15_1.pdf"_s));
    EXPECT_FALSE(QFileInfo::exists(stampa_->file.front()));
    // The folder made for the print must go too, not only the PDF in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(stampa_->file.front()).path()));

    // A credit note by the mail account: blind copies only, in no header.
    ::claEmail posta;
    // InviaPec was not called on this sender, so the ordinary account is used. The type N changes
    // the wording of the subject to a credit note.
    ASSERT_TRUE(posta.InviaFattura(1, u"N"_s, 7, QDate(2024, 3, 5), 1, {}, sollecito, {}));
    EXPECT_EQ(smtp_.messages().back().to,
              (std::vector<std::string>{"rossi@example.it", "archivio@example.it"}));
    // Searches the whole message, body and attachment included, not just the headers.
    EXPECT_FALSE(QString::fromStdString(ultimo()).contains(u"archivio@example.it"_s));
    EXPECT_TRUE(intestazioni().contains(u"Subject: Inoltro  Nota di Credito 7 del 05/03/2024"_s));
    EXPECT_FALSE(QFileInfo::exists(stampa_->file.back()));
}

TEST_F(InviaFattura, AReminderFillsItsTemplateWithTheDocumentAndTheCustomer) {
    file(u"CorpoEmailInvioSollecito.txt"_s,
         "Spett.le <DenominazioneEnte>,\n"
         "la fattura <NumeroFattura> del <DataFattura> (<EstremiFattura>) risulta aperta.\n"
         "<NumeroFattura> <DenominazioneEnte>\n"
         "Copia: <DataFattura><AllegaFatturaPDF>.\n");
    ::claEmail e;
    bool sollecito = true;
    ASSERT_TRUE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito,
                               u"N. 15 del 31/01/2024 con importo residuo di € 500,00"_s))
        << e.Errore.toStdString();
    // A reminder is not sent as an invoice, so the flag that chooses the invoice PEC stays off.
    EXPECT_FALSE(e.FlPecFattura);
    EXPECT_TRUE(intestazioni().contains(u"Subject: Sollecito di pagamento  Fattura 15 del 31/01/2024"_s));
    const QString corpo = testo();
    EXPECT_TRUE(corpo.contains(u"Spett.le Rossi Srl,"_s)) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(
        u"la fattura 15 del 31/01/2024 (N. 15 del 31/01/2024 con importo residuo di € 500,00) risulta aperta."_s))
        << corpo.toStdString();
    // The tags were already replaced on the lines above and are replaced again here, so the count
    // of the first occurrence starts afresh on each line.
    EXPECT_TRUE(corpo.contains(u"\r\n15 Rossi Srl\r\n"_s));  // the first occurrence in each line

    // Without the in-house setting <AllegaFatturaPDF> leaves no text of its own in the body.
    EXPECT_FALSE(corpo.contains(u"comodità"_s));
    // The in-house installation offers the attached copy.
    Globale::Ente().FlGestFendri = true;
    ASSERT_TRUE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito, {}));
    // The phrase joins the date without a blank because the tag follows <DataFattura> directly in
    // the template and the phrase brings its own comma.
    EXPECT_TRUE(testo().contains(u"31/01/2024, che per comodità alleghiamo in copia"_s))
        << testo().toStdString();
}

TEST_F(InviaFattura, WithoutTemplateOrPrintNothingIsSentAndNoPdfIsLeft) {
    ::claEmail e;
    bool sollecito = false;
    EXPECT_FALSE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito, {}));
    EXPECT_EQ(prompt_->last(), u"Attenzione, file ["_s + dir_.path() +
                                   u"/CorpoEmailInvioFattura.txt] non esistente o vuoto!"_s);
    // The document is printed before the template is found to be missing, so a path was noted and
    // the PDF behind it has to be removed on this way out too.
    ASSERT_EQ(stampa_->file.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(stampa_->file.front()));
    // A template of blanks only is empty too.
    file(u"CorpoEmailInvioRicevute.txt"_s, "  \n");
    EXPECT_FALSE(e.InviaRicevuta(1, u"F"_s, 15, QDate(2024, 1, 31), 1));
    EXPECT_TRUE(prompt_->last().endsWith(u"CorpoEmailInvioRicevute.txt] non esistente o vuoto!"_s));
    EXPECT_TRUE(smtp_.messages().empty());
    // A print that writes nothing stops the send.
    file(u"CorpoEmailInvioFattura.txt"_s, "Testo\n");
    // The template is valid now, so the failure below can only come from the print.
    stampa_->scrive = false;
    EXPECT_FALSE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito, {}));
    EXPECT_TRUE(smtp_.messages().empty());
    // Without the invoices' print the function is not available.
    Servizi::InUso<ServiziFatture> nessuna(nullptr);
    // The empty registration above hides the fixture's print until the end of the test, and the
    // sender then answers with a message of its own in place of a failed print.
    EXPECT_FALSE(e.InviaFattura(1, u"F"_s, 15, QDate(2024, 1, 31), 1, {}, sollecito, {}));
    EXPECT_EQ(prompt_->last(),
              u"Stampa del documento in PDF: funzione non disponibile in questa versione."_s);
}

TEST_F(InviaFattura, AReceiptGoesWithItsOwnSubjectAndTemplate) {
    file(u"CorpoEmailInvioRicevute.txt"_s, "In allegato la ricevuta.\n");
    ::claEmail e;
    ASSERT_TRUE(e.InviaRicevuta(1, u"F"_s, 15, QDate(2024, 1, 31), 1)) << e.Errore.toStdString();
    // A receipt's subject carries "15/1" where an invoice's carries just the number.
    EXPECT_TRUE(intestazioni().contains(u"Subject: Inoltro Ricevuta 15/1 del 31/01/2024"_s));
    // The attachment is named by the same rule as an invoice, so equal values give an equal name.
    EXPECT_EQ(allegato(), u"20240131F15_1.pdf"_s);
    EXPECT_FALSE(QFileInfo::exists(stampa_->file.front()));
}

}  // namespace
