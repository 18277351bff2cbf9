// The exchange system's certified mailbox read into FpaSdi over IMAP with TLS:
// invoices and notices in envelopes signed by a provider the test makes, from a
// loopback peer (failure injection and the commands sent) and from a real IMAP
// server (forged and unsigned mail refused, files never replaced, unreadable
// invoices marked and read again on request); the log's size limit; the
// registration references; the previous year's rows.
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/net/Rete.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerImap.h"
#include "einvoice/claFPA.h"
#include "einvoice/claFPA_SdI.h"
#include "einvoice/tests/BustaPecDiProva.h"
#include "einvoice/tests/LetturaDiProva.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kUtente = u"ente@pec.prova.it"_s;
const QString kPassword = u"segreta-pec"_s;

using prova_pec::Busta;

QByteArray fatturaDueCorpi() {
    using namespace prova_lettura;
    return fattura(
        {corpo(u"F/1"_s, u"2025-01-30"_s, linea(1, "100.00", "22.00") + riepilogo("22.00", "100.00", "22.00"),
               {}, {}, u"<Causale>Fornitura gennaio</Causale>"_s),
         corpo(u"F/2"_s, u"2025-01-31"_s, linea(1, "10.00", "22.00") + riepilogo("22.00", "10.00", "2.20"))});
}

const QByteArray kMetadati = "<?xml version=\"1.0\"?><FileMetadati/>";

class CasellaPec : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        QSettings impostazioni(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat);
        impostazioni.setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        impostazioni.setValue(u"Pec/FileCertificatiGestori"_s, gestore_.fileCA());
        claEnte& e = Globale::Ente();
        e.RagSoc = u"Comune di Prova"_s;
        e.PecUser = kUtente;
        e.PecPassword = kPassword;
        e.PecMittente = kUtente;
    }
    void configura(int porta, const QString& dataRif = u"05/02/2025"_s, const QString& altro = {}) {
        claAbilitazioni ab;
        ASSERT_TRUE(ab.ScriviParametro(u"FatturaPA_Cfg"_s, u"SdiPec"_s,
                                       u"<SdiPecServer>localhost<SdiPecPorta>"_s + QString::number(porta) +
                                           u"<SdiPecDataRif>"_s + dataRif + altro));
    }
    db::Connection& c() { return ente_->c(); }
    QString nota() {
        claAbilitazioni ab;
        ab.LeggiParametro(u"FatturaPA_Cfg"_s);
        return ab.Note;
    }
    QString leggiLog() {
        QFile f(Globale::Run().CartellaRadice + u"FpaSdI/1/FpaSdI.log"_s);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString cartella2025() { return Globale::Run().CartellaRadice + u"FpaSdI/1/2025/"_s; }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    // A certified-mail envelope signed by the trusted provider.
    QByteArray busta(const QString& oggetto, const QString& data, const prova_pec::File& file = {},
                     const QString& mittente = u"sdi01@pec.fatturapa.it"_s) {
        Busta b;
        b.oggetto = oggetto;
        b.data = data;
        b.file = file;
        b.mittente = mittente;
        return gestore_.firma(b);
    }
    // A delivery receipt of a message sent to the exchange system.
    QByteArray ricevuta(const QString& oggetto, const QString& data) {
        Busta b;
        b.oggetto = oggetto;
        b.data = data;
        b.tipo = u"avvenuta-consegna"_s;
        b.mittente = kUtente;
        return gestore_.firma(b);
    }
    QByteArray leggiFile(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    loopback::CertificatiDiProva ca_;
    prova_pec::GestorePec gestore_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(CasellaPec, InvoiceThenNoticeOverTlsWithSendersAndNamesChecked) {
    loopback::ImapServer peer(ca_, true, kUtente, kPassword);
    configura(peer.port());
    peer.aggiungi(11, QDate(2025, 2, 5),
                  busta(u"Invio File 1001"_s, u"Wed, 05 Feb 2025 10:00:00 +0100"_s,
                        {{u"IT01234567890_00001.xml"_s, fatturaDueCorpi()},
                         {u"IT01234567890_00001_MT_001.xml"_s, kMetadati},
                         {u"../IT99_00001_MT_001.xml"_s, kMetadati}}));
    // Another sender with the same kind of subject is passed over.
    peer.aggiungi(12, QDate(2025, 2, 6),
                  busta(u"Invio File 2002"_s, u"Thu, 06 Feb 2025 10:00:00 +0100"_s,
                        {{u"IT01234567890_00002.xml"_s, fatturaDueCorpi()}}, u"truffa@altro.it"_s));
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    const auto cmd = peer.comandi();
    EXPECT_NE(std::find(cmd.begin(), cmd.end(), "UID SEARCH SINCE 5-Feb-2025"), cmd.end());
    EXPECT_FALSE(peer.loginInChiaro());
    {
        db::Query q = c().query(u"SELECT * FROM FpaSdi"_s);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.real(u"IdFpaSdi"_s), 1001.0);
        EXPECT_EQ(q.real(u"IdSdi"_s), 1001.0);
        EXPECT_EQ(q.text(u"NomeFile"_s), u"IT01234567890_00001.xml"_s);
        EXPECT_EQ(q.text(u"Mittente"_s), u"Ditta Srl"_s);
        EXPECT_EQ(q.text(u"NumFat"_s), u"F/1"_s);  // the first body
        EXPECT_EQ(q.date(u"DataFat"_s), QDate(2025, 1, 30));
        EXPECT_EQ(q.text(u"Descrizione"_s), u"Fornitura gennaio"_s);
        EXPECT_EQ(q.date(u"DataSdi"_s), QDate(2025, 2, 5));
        EXPECT_EQ(q.text(u"CodiceUfficio"_s), u"UFABCD"_s);
        EXPECT_TRUE(q.isNull(u"CodiceFiscale"_s));
        EXPECT_EQ(q.text(u"PartitaIVA"_s), u"01234567890"_s);
        EXPECT_EQ(q.toInt(u"StatoEsiti"_s), 0);
        EXPECT_FALSE(q.next()) << "the other sender's message was recorded";
    }
    EXPECT_TRUE(QFile::exists(cartella2025() + u"IT01234567890_00001_MT_001.xml"_s));
    EXPECT_TRUE(QFile::exists(cartella2025() + u"IT99_00001_MT_001.xml"_s));
    EXPECT_FALSE(QFile::exists(Globale::Run().CartellaRadice + u"FpaSdI/1/IT99_00001_MT_001.xml"_s));
    EXPECT_FALSE(QFile::exists(cartella2025() + u"IT01234567890_00002.xml"_s));
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>06/02/2025"_s)) << nota().toStdString();

    // The notice of terms expired; the invoice's message is read again but adds nothing.
    peer.aggiungi(13, QDate(2025, 2, 20),
                  busta(u"Notifica decorrenza termini 1001"_s, u"Thu, 20 Feb 2025 08:00:00 +0100"_s));
    configura(peer.port());
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 1001"_s), 4);
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>20/02/2025"_s));
    const QString log = leggiLog();
    EXPECT_TRUE(log.contains(u"Decorrenza termini fattura 1001"_s));
    EXPECT_TRUE(log.contains(u"truffa@altro.it"_s));
    EXPECT_FALSE(log.contains(kPassword));
}

TEST_P(CasellaPec, ReceiptMatchingTwoRowsChangesNothingAndOneRowIsMarked) {
    loopback::ImapServer peer(ca_, false, kUtente, kPassword);  // STARTTLS
    configura(peer.port(), u"05/02/2025"_s, u"<SdiPecStartTLS>1"_s);
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, StatoEsiti) VALUES (1, 1, 'IT01_AAA.xml', 0)"_s);
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, StatoEsiti) VALUES (2, 2, 'IT01_AAA.xml.p7m', 0)"_s);
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, StatoEsiti) VALUES (3, 3, 'IT01_BBB.xml', 0)"_s);
    peer.aggiungi(1, QDate(2025, 3, 1),
                  ricevuta(u"Accettazione fattura IT01_AAA.xml"_s, u"Sat, 01 Mar 2025 09:00:00 +0100"_s));
    peer.aggiungi(2, QDate(2025, 3, 2),
                  ricevuta(u"Scarto fattura IT01_BBB.xml"_s, u"Sun, 02 Mar 2025 09:00:00 +0100"_s));
    ::claFPA_SdI sdi;
    sdi.LeggiFattureNotifiche();
    EXPECT_FALSE(peer.loginInChiaro());
    EXPECT_EQ(c().scalarInt(u"SELECT SUM(StatoEsiti) FROM FpaSdi WHERE IdFpaSdi < 3"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 3"_s), 2)
        << leggiLog().toStdString();
}

// Genuine signatures of the trusted provider over what is not this body's: a
// delivery receipt of another sender's mail to the exchange system, and the
// exchange system's message certified to another body. Both are left unread,
// named in the log, and change nothing; without the body's address nothing is read.
TEST_P(CasellaPec, ReceiptOfAnotherSenderAndMessageForAnotherBodyRefused) {
    loopback::ImapServer peer(ca_, true, kUtente, kPassword);
    configura(peer.port());
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, StatoEsiti) VALUES (3, 3, 'IT01_BBB.xml', 0)"_s);
    Busta r;
    r.oggetto = u"Scarto fattura IT01_BBB.xml"_s;
    r.data = u"Sat, 01 Mar 2025 09:00:00 +0100"_s;
    r.tipo = u"avvenuta-consegna"_s;
    r.mittente = u"Altro <altro@pec.altro.it>"_s;
    peer.aggiungi(1, QDate(2025, 3, 1), gestore_.firma(r));
    Busta b;
    b.oggetto = u"Invio File 3001"_s;
    b.data = u"Sun, 02 Mar 2025 09:00:00 +0100"_s;
    b.file = {{u"IT01234567890_00003.xml"_s, fatturaDueCorpi()}};
    b.destinatario = u"altro.ente@pec.prova.it"_s;
    peer.aggiungi(2, QDate(2025, 3, 2), gestore_.firma(b));
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    const QString log = leggiLog();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi"_s), 1) << log.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 3"_s), 0);
    EXPECT_FALSE(QFile::exists(cartella2025() + u"IT01234567890_00003.xml"_s));
    EXPECT_TRUE(log.contains(u"ricevuta di un messaggio di un altro mittente: Altro <altro@pec.altro.it>"_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"destinatario certificato non dell'ente: altro.ente@pec.prova.it"_s))
        << log.toStdString();
    EXPECT_EQ(log.count(u"Messaggio PEC rifiutato da "_s), 2);

    // The body's address given by name and in capitals is the same address: the
    // genuine receipt counts.
    Globale::Ente().PecMittente = u"Comune di Prova <ENTE@pec.prova.it>"_s;
    r.mittente = kUtente;
    peer.aggiungi(3, QDate(2025, 3, 3), gestore_.firma(r));
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 3"_s), 2)
        << leggiLog().toStdString();

    Globale::Ente().PecMittente.clear();
    prompt_->clear();
    ::claFPA_SdI senza;
    senza.LeggiFattureNotifiche();
    EXPECT_EQ(prompt_->last(), u"Attenzione, indirizzo di posta certificata dell'ente non configurato!"_s);
}

TEST_P(CasellaPec, FailuresEndTheReadingKeepingWhatWasDone) {
    // Wrong password: the server's refusal is logged, nothing recorded.
    {
        loopback::ImapServer peer(ca_, true, kUtente, u"altra"_s);
        configura(peer.port());
        peer.aggiungi(1, QDate(2025, 2, 5), busta(u"Invio File 7"_s, u"Wed, 05 Feb 2025 10:00:00 +0100"_s));
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
        ASSERT_EQ(prompt_->shown().size(), 1u);
        EXPECT_FALSE(prompt_->shown().front().text.contains(kPassword));
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi"_s), 0);
    }
    // The second message cannot be fetched: the first stays recorded, the
    // reference date stops at the first one.
    loopback::ImapServer peer(ca_, true, kUtente, kPassword);
    configura(peer.port());
    peer.aggiungi(1, QDate(2025, 2, 5),
                  busta(u"Invio File 7"_s, u"Wed, 05 Feb 2025 10:00:00 +0100"_s,
                        {{u"IT01234567890_00007.xml"_s, fatturaDueCorpi()}}));
    peer.aggiungi(2, QDate(2025, 2, 9),
                  busta(u"Invio File 8"_s, u"Sun, 09 Feb 2025 10:00:00 +0100"_s,
                        {{u"IT01234567890_00008.xml"_s, fatturaDueCorpi()}}));
    peer.falliscaFetch(2);
    ::claFPA_SdI sdi;
    sdi.LeggiFattureNotifiche();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi"_s), 1);
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>05/02/2025"_s)) << nota().toStdString();
    // Not configured: said, nothing read.
    ::claFPA_SdI vuoto;
    vuoto.PecServer.clear();
    vuoto.LeggiFattureNotifiche();
    EXPECT_EQ(prompt_->last(), u"Attenzione, parametri PEC non configurati!"_s);
}

TEST_P(CasellaPec, LogMovedAsideFromTheLimitOn) {
    ::claFPA_SdI sdi;
    const QString cartella = sdi.GetPathName();
    const QString log = cartella + u"FpaSdI.log"_s;
    for (const qint64 dimensione : {qint64(100000), qint64(100001)}) {
        QDir d(cartella);
        for (const QString& f : d.entryList(QDir::Files)) d.remove(f);
        {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(dimensione, 'x'));
        }
        sdi.AggLog(u"riga"_s, -1);
        const QStringList copie = d.entryList({u"Backup*_FpaSdI.log"_s}, QDir::Files);
        if (dimensione == 100000) {
            EXPECT_TRUE(copie.isEmpty());
            EXPECT_GT(QFileInfo(log).size(), dimensione);
        } else {
            ASSERT_EQ(copie.size(), 1);
            EXPECT_EQ(copie.front().size(), QString(u"Backup20250602090000_FpaSdI.log"_s).size());
            EXPECT_LT(QFileInfo(log).size(), 100);
        }
    }
}

TEST_P(CasellaPec, RegistrationReferencesAndPreviousYear) {
    c().exec(
        u"INSERT INTO FpaSdi (IdFpaSdi, IdSdi, NomeFile, StatoEsiti, NumProt) VALUES (5, 5, 'a.xml', 0, '77')"_s);
    ::claFPA_SdI sdi;
    EXPECT_TRUE(sdi.AggiornaDatiReg(5, u"R12"_s, QDate(2025, 3, 3)));
    EXPECT_EQ(c().scalar(u"SELECT NumReg FROM FpaSdi WHERE IdFpaSdi = 5"_s).toString(), u"R12"_s);
    EXPECT_FALSE(sdi.AggiornaDatiReg(6, u"R13"_s, QDate(2025, 3, 3)));
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, fattura non trovata con IdSdi 6"_s));

    EXPECT_FALSE(sdi.ImportaAnnoPrec());  // no previous-year file
    c().exec(u"UPDATE FpaSdi SET NumReg = NULL, DataReg = NULL WHERE IdFpaSdi = 5"_s);
    const QString file = claFPA_SdI::FileAnnoPrecedente(2025);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        auto o = db::ConnectionOptions::sqlite(file, true);
        auto v = db::Connection::open(o);
        v->exec(
            u"CREATE TABLE FpaSdi (IdFpaSdi DOUBLE, IdSdi DOUBLE, NomeFile TEXT, NumProt TEXT, NumReg TEXT, "
            u"DataReg DATETIME, StatoEsiti INTEGER)"_s);
        v->exec(u"INSERT INTO FpaSdi VALUES (5, 5, 'vecchio.xml', '11', 'V1', NULL, 1)"_s);
        v->exec(u"INSERT INTO FpaSdi VALUES (9, 9, 'nove.xml', '9', 'V9', '2024-12-01', 4)"_s);
    }
    EXPECT_TRUE(sdi.ImportaAnnoPrec());
    // Row 5 keeps its newer protocol and file name, takes the empty registration number.
    db::Query q = c().query(u"SELECT NumProt, NomeFile, NumReg FROM FpaSdi WHERE IdFpaSdi = 5"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"NumProt"_s), u"77"_s);
    EXPECT_EQ(q.text(u"NomeFile"_s), u"a.xml"_s);
    EXPECT_EQ(q.text(u"NumReg"_s), u"V1"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 9"_s), 4);
}

#define SORVANE_DOVECOT(server)                                             \
    ServerDovecot server(ca_, kUtente, kPassword);                          \
    if (!server.avviato()) {                                                \
        if (testing_db::underCi()) FAIL() << server.errore().toStdString(); \
        GTEST_SKIP() << server.errore().toStdString();                      \
    }

// A real IMAP server: only envelopes signed by a trusted provider whose
// certification data names the exchange system count. Ordinary mail that says
// it comes from it (From, Reply-To, "Per conto di" in the display name), an
// envelope signed by a provider not trusted, a signed one certifying another
// sender, one altered after signing: all left unread, recorded nowhere, listed
// as refused with their sender. A genuine message whose file has the name of a
// file received before with other content is refused, naming both.
TEST_P(CasellaPec, RealServerTakesOnlyProviderSignedMailFromTheExchangeSystem) {
    SORVANE_DOVECOT(server)
    const QString sdi = u"sdi01@pec.fatturapa.it"_s;
    const QString nome = u"IT01234567890_00001.xml"_s;
    const QByteArray genuina = fatturaDueCorpi();
    QByteArray contraffatta = genuina;
    contraffatta.replace("F/1", "F/9");
    ASSERT_NE(genuina, contraffatta);
    const auto giorno = [](int g) { return QDateTime(QDate(2025, 2, g), QTime(10, 0)); };
    const auto data = [](int g) { return u"%1 Feb 2025 10:00:00 +0100"_s.arg(g, 2, 10, QChar(u'0')); };
    // 1: the genuine invoice.
    server.deposita(busta(u"Invio File 1001"_s, data(5), {{nome, genuina}}), giorno(5));
    // 2-3: ordinary mail from the exchange system's address, and from another
    // one naming it in Reply-To and in its display name.
    Busta b;
    b.oggetto = u"Invio File 2001"_s;
    b.data = data(6);
    const QByteArray entita =
        "Content-Type: multipart/mixed; boundary=\"X\"\r\n\r\n--X\r\nContent-Type: message/rfc822\r\n\r\n"
        "From: " +
        sdi.toUtf8() +
        "\r\nSubject: Invio File 2001\r\nContent-Type: multipart/mixed; boundary=\"Y\"\r\n\r\n"
        "--Y\r\nContent-Type: application/octet-stream; name=\"" +
        nome.toUtf8() + "\"\r\nContent-Disposition: attachment; filename=\"" + nome.toUtf8() +
        "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + prova_pec::base64Righe(contraffatta) +
        "--Y--\r\n--X--\r\n";
    b.da = sdi;
    server.deposita(prova_pec::GestorePec::nonFirmata(b, entita), giorno(6));
    b.oggetto = u"Invio File 2002"_s;
    b.da = u"\"Per conto di: sdi01@pec.fatturapa.it\" <truffa@altro.it>"_s;
    b.rispondiA = sdi;
    server.deposita(prova_pec::GestorePec::nonFirmata(b, entita), giorno(7));
    // 4: signed by a provider nobody trusts.
    const prova_pec::GestorePec estraneo(u"Gestore estraneo"_s);
    Busta e;
    e.oggetto = u"Invio File 2003"_s;
    e.data = data(8);
    e.file = {{nome, contraffatta}};
    server.deposita(estraneo.firma(e), giorno(8));
    // 5: signed by the trusted provider, certifying another sender, its headers
    // naming the exchange system.
    e.oggetto = u"Invio File 2004"_s;
    e.data = data(9);
    e.mittente = u"truffa@altro.it"_s;
    e.rispondiA = sdi;
    e.da = u"\"Per conto di: sdi01@pec.fatturapa.it\" <posta-certificata@pec.gestore.it>"_s;
    server.deposita(gestore_.firma(e), giorno(9));
    // 6: a genuine notice altered after signing.
    QByteArray alterata = busta(u"Notifica decorrenza termini 1001"_s, data(10));
    const qsizetype i = alterata.indexOf("Messaggio di posta certificata");
    ASSERT_GT(i, 0);
    alterata[i] = 'm';
    server.deposita(alterata, giorno(10));
    // 7: an unsigned "terms expired" for the genuine invoice.
    Busta n;
    n.oggetto = u"Notifica decorrenza termini 1001"_s;
    n.data = data(11);
    server.deposita(prova_pec::GestorePec::nonFirmata(n, "Content-Type: text/plain\r\n\r\nNotifica\r\n"),
                    giorno(11));
    // 8: a genuine message whose file has the genuine invoice's name, other content.
    server.deposita(busta(u"Invio File 2005"_s, data(12), {{nome, contraffatta}}), giorno(12));
    configura(server.portaTls());
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    const QString log = leggiLog();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi WHERE LetturaFallita = 0"_s), 1)
        << log.toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 1001"_s), 0);
    EXPECT_EQ(c().scalar(u"SELECT NumFat FROM FpaSdi WHERE IdFpaSdi = 1001"_s).toString(), u"F/1"_s);
    EXPECT_EQ(leggiFile(cartella2025() + nome), genuina);
    EXPECT_EQ(log.count(u"Messaggio PEC rifiutato da "_s), 6) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Messaggio PEC rifiutato da sdi01@pec.fatturapa.it (messaggio senza firma"_s));
    EXPECT_TRUE(log.contains(u"Messaggio PEC rifiutato da truffa@altro.it (messaggio senza firma"_s));
    EXPECT_TRUE(log.contains(u"firma del gestore non verificata"_s));
    EXPECT_TRUE(log.contains(u"mittente certificato non ammesso: truffa@altro.it"_s));
    for (int m = 1; m <= 8; ++m) EXPECT_FALSE(server.letto(m)) << "message " << m << " marked as read";
    // The message with the clashing name: refused, both files named, kept for
    // the user to see in the list.
    db::Query q = c().query(u"SELECT LetturaFallita, Avviso, NomeFile FROM FpaSdi WHERE IdFpaSdi = 2005"_s);
    ASSERT_TRUE(q.next()) << log.toStdString();
    EXPECT_EQ(q.toInt(u"LetturaFallita"_s), 1);
    const QString avviso = q.text(u"Avviso"_s);
    EXPECT_TRUE(avviso.contains(u"dell'invio 2005"_s)) << avviso.toStdString();
    EXPECT_TRUE(avviso.contains(cartella2025() + nome + u" dell'invio 1001"_s)) << avviso.toStdString();
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>12/02/2025"_s)) << nota().toStdString();

    // The genuine notice applies.
    server.deposita(busta(u"Notifica decorrenza termini 1001"_s, data(13)), giorno(13));
    configura(server.portaStartTls(), u"13/02/2025"_s, u"<SdiPecStartTLS>1"_s);
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    EXPECT_EQ(c().scalarInt(u"SELECT StatoEsiti FROM FpaSdi WHERE IdFpaSdi = 1001"_s), 4)
        << leggiLog().toStdString();

    // Without the providers' certificates nothing is read.
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .remove(u"Pec/FileCertificatiGestori"_s);
    prompt_->clear();
    ::claFPA_SdI senza;
    senza.LeggiFattureNotifiche();
    EXPECT_TRUE(prompt_->last().startsWith(
        u"Attenzione, certificati dei gestori di posta certificata non impostati"_s))
        << prompt_->last().toStdString();
}

// A real IMAP server: an invoice that cannot be read is marked with its reason
// and the reading goes on; it is read again only when the user asks, and then
// takes its row's place. A signed invoice without its signer's certificate is
// recorded as "Firma non verificabile".
TEST_P(CasellaPec, RealServerUnreadableInvoiceMarkedAndRetriedOnRequest) {
    SORVANE_DOVECOT(server)
    const QByteArray fattura = fatturaDueCorpi();
    server.deposita(busta(u"Invio File 3003"_s, u"Mon, 10 Mar 2025 10:00:00 +0100"_s,
                          {{u"IT01234567890_00003.xml.p7m"_s, QByteArray("non firmato")},
                           {u"IT01234567890_00003_MT_001.xml"_s, kMetadati}}),
                    QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
    // Its unwrapped content would replace a file of other content already there.
    QDir().mkpath(cartella2025());
    {
        QFile f(cartella2025() + u"IT01234567890_00005.xml"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<altro/>");
    }
    server.deposita(busta(u"Invio File 3005"_s, u"Tue, 11 Mar 2025 10:00:00 +0100"_s,
                          {{u"IT01234567890_00005.xml.p7m"_s, gestore_.p7m(fattura)}}),
                    QDateTime(QDate(2025, 3, 11), QTime(10, 0)));
    server.deposita(busta(u"Invio File 3004"_s, u"Wed, 12 Mar 2025 10:00:00 +0100"_s,
                          {{u"IT01234567890_00004.xml.p7m"_s, gestore_.p7m(fattura, false)}}),
                    QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    configura(server.portaTls(), u"10/03/2025"_s);
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    const auto riga = [&](int id) {
        db::Query q = c().query(u"SELECT LetturaFallita, Avviso FROM FpaSdi WHERE IdFpaSdi = ?"_s, {id});
        if (!q.next()) return std::pair{-1, QString()};
        return std::pair{q.toInt(u"LetturaFallita"_s),
                         q.isNull(u"Avviso"_s) ? u"<null>"_s : q.text(u"Avviso"_s)};
    };
    EXPECT_TRUE(leggiLog().contains(u"Errore durante il caricamento della fattura "_s));
    EXPECT_EQ(riga(3003).first, 1);
    EXPECT_TRUE(riga(3003).second.startsWith(u"Errore durante l'estrazione dal file firmato digitalmente"_s))
        << riga(3003).second.toStdString();
    EXPECT_EQ(riga(3005).first, 1);
    EXPECT_TRUE(riga(3005).second.contains(u"è già presente con un contenuto diverso"_s))
        << riga(3005).second.toStdString();
    EXPECT_EQ(leggiFile(cartella2025() + u"IT01234567890_00005.xml"_s), QByteArray("<altro/>"));
    // The reading went on: the last invoice is recorded, its signature said unchecked.
    EXPECT_EQ(riga(3004), std::pair(0, claFPA::kFirmaNonVerificabile));
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>12/03/2025"_s)) << nota().toStdString();

    // The clash removed: an ordinary reading, from the first day, does not read
    // the failed messages again; the user's retry does.
    ASSERT_TRUE(QFile::remove(cartella2025() + u"IT01234567890_00005.xml"_s));
    configura(server.portaTls(), u"10/03/2025"_s);
    {
        ::claFPA_SdI sdi;
        sdi.LeggiFattureNotifiche();
    }
    EXPECT_EQ(riga(3005).first, 1);
    configura(server.portaStartTls(), u"12/03/2025"_s, u"<SdiPecStartTLS>1"_s);
    {
        ::claFPA_SdI sdi;
        sdi.RiprovaLetture();
    }
    EXPECT_EQ(riga(3005), std::pair(0, u"<null>"_s)) << leggiLog().toStdString();
    EXPECT_EQ(c().scalar(u"SELECT NumFat FROM FpaSdi WHERE IdFpaSdi = 3005"_s).toString(), u"F/1"_s);
    EXPECT_EQ(riga(3003).first, 1);  // still unreadable
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM FpaSdi"_s), 3);
    EXPECT_TRUE(nota().contains(u"<SdiPecDataRif>12/03/2025"_s)) << nota().toStdString();
}

INSTANTIATE_TEST_SUITE_P(claFPA_SdI, CasellaPec, SORVANE_BOTH_KINDS, KindName());

}  // namespace

namespace {

TEST(claFPA_SdI, SenderAddressesByPattern) {
    const struct {
        const char* indirizzo;
        const char* elenco;
        bool ammesso;
    } casi[] = {
        {"sdi01@pec.fatturapa.it", "*@pec.fatturapa.it", true},
        {"SDI01@PEC.FATTURAPA.IT ", "*@pec.fatturapa.it", true},
        {"sdi01@pec.fatturapa.it.altro.com", "*@pec.fatturapa.it", false},
        {"altro@pec.gestore.it", "*@pec.fatturapa.it", false},
        {"sdi07@pec.fatturapa.it", "x@y.it; sdi*@pec.*.it", true},
        {"sdi07@pec.fatturapa.it", "sdi0?@pec.fatturapa.it", false},
        {"a@b.it", "*", true},
        {"a@b.it", "**@*.it", true},
        {"", "*", false},
        {"a@b.it", "", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(
            claFPA_SdI::MittenteAmmesso(QString::fromLatin1(c.indirizzo), QString::fromLatin1(c.elenco)),
            c.ammesso)
            << c.indirizzo << " / " << c.elenco;
}

}  // namespace

#undef SORVANE_DOVECOT
