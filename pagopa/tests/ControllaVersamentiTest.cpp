// The check of what the node reports: the reporting files of the exchange area
// (FTP over TLS on loopback, as in the node test mode), the transfers of its
// folder, and the days of the web service (the tests' node) from the stored day, with the version gate.

#include "common/net/Rete.h"
#include "common/run/TabelleFisse.h"
#include "common/security/Segreti.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/PeerSsh.h"
#include "common/testing/ServerFtp.h"
#include "common/values/TestoEtichettato.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/ControlloVersamenti.h"
#include "pagopa/LetturaFlussi.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/tests/AttivitaDiProva.h"
#include "pagopa/tests/EsportazioniProva.h"
#include "pagopa/tests/FileProva.h"
#include "pagopa/tests/NodoDiProva.h"
#include "shell/Aggiornamenti.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Builds one line of a reporting file: a record of fixed length, blank where no field is set. The
// notice has to be 18 characters long to match the layout used here.
QByteArray recordVersamento(const QString& avviso, qint64 centesimi) {
    QByteArray r(PagoPA::kLunghezzaRecord, ' ');
    // Positions count from 1, as in a record layout, hence the -1. As many bytes are replaced as
    // are written, one per Latin-1 character, so the record keeps its length.
    auto metti = [&](int inizio, const QString& v) { r.replace(inizio - 1, v.size(), v.toLatin1()); };
    metti(1, u"0000000001"_s);
    metti(81, avviso);
    // The IUV is the notice without its first digit, the 3 that the fixture also sets as
    // PagoPaAuxDigit. The position is stored with the same pair of values.
    metti(116, avviso.mid(1));
    metti(361, u"20240304"_s);
    metti(369, u"20240304"_s);
    // The amount is in cents, padded to 12 digits: 5000 becomes 000000005000, which is 50.00.
    metti(377, QString::number(centesimi).rightJustified(12, u'0'));
    metti(529, u"CF"_s);
    metti(531, u"RSSMRA80A01H501U"_s);
    return r;
}

// The smallest transfer flow: one payment of 50.00 for the given IUV. The declared number of
// payments agrees with the single entry; a test that adds entries must change it too.
QByteArray riversamento(const QString& iuv) {
    return (
        "<FlussoRiversamento><identificativoFlusso>FL-1</identificativoFlusso>"
        "<dataRegolamento>2024-03-05</dataRegolamento><numeroTotalePagamenti>1</numeroTotalePagamenti>"
        "<datiSingoliPagamenti><identificativoUnivocoVersamento>" +
        iuv.toLatin1() +
        "</identificativoUnivocoVersamento><singoloImportoPagato>50.00</singoloImportoPagato>"
        "<dataEsitoSingoloPagamento>2024-03-04</dataEsitoSingoloPagamento></datiSingoliPagamenti>"
        "</FlussoRiversamento>");
}

const QString kAvvisoVersato = u"301000000000000001"_s;
// The first two numbers are the codes of the body and of the service set in SetUp, followed by the
// day. The check compares the body code with the configuration before reading the records.
const QString kRend = u"REND.1234567.7654321.20240305.1.N001"_s;

class ControllaVersamenti : public prova::EsportazioniProva {
  protected:
    void SetUp() override {
        EsportazioniProva::SetUp();
        if (IsSkipped()) return;
        // From here on the log lines also go to box_, where riga() reads them. Most failures of
        // these checks can be told apart only by that text.
        log_.AttaccaAttivita(&box_);
        cfg_.PagoPaCodEnte = u"1234567"_s;
        cfg_.PagoPaCodServizio = u"7654321"_s;
        cfg_.PagoPaIdGestionale = u"01"_s;
        cfg_.PagoPaIdApplicazione = u"APP01"_s;
        cfg_.PagoPaAuxDigit = u"3"_s;
        // The position that the records and transfers refer to: 50.00, with both the IUV and the
        // notice, so a payment read from a file can be linked to it.
        posizione(10, 0, euro(50), kAvvisoVersato.mid(1), kAvvisoVersato);
    }
    // The library version and the debug option outlive a single test. They are put back here, so
    // that a test ending early does not change the next ones.
    void TearDown() override {
        Condivisa::setVersioneLibreria(versione_);
        Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, false);
        EsportazioniProva::TearDown();
    }
    // The node connection to the exchange area of the node test mode (FTP over
    // TLS on loopback, the area's folder as its root).
    void area() {
        area_ = std::make_unique<loopback::FtpServer>("prova", "segreta-ftp", ca_);
        // The server's certificate comes from the tests' own authority, which the client has to
        // know before it can accept the TLS connection.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, true);
        Impostazioni::scrivi(u"PagoPA"_s, u"ServerTest"_s, u"localhost:%1"_s.arg(area_->port()));
        Impostazioni::scrivi(u"PagoPA"_s, u"UtenteTest"_s, u"prova"_s);
        // The settings hold the password in ciphered form, while the server above was given the
        // plain one. The login works only if the product deciphers it correctly.
        Impostazioni::scrivi(u"PagoPA"_s, u"PasswordTest"_s, Segreti::CifraInstallazione(u"segreta-ftp"_s));
        ASSERT_TRUE(nodo_.CaricaParametri(cfg_)) << nodo_.Connessione.UltimoErrore.toStdString();
        // The server's root is an ordinary folder: a file written under radice_ is at once on the
        // node.
        radice_ = QString::fromStdString(area_->cartella());
    }
    // The text accumulates over the calls of a test. Where an expectation is about the absence of
    // a line, box_.testo is cleared first if earlier calls could have written it.
    QString riga() const { return box_.testo; }

    claPagoPaCfg cfg_;
    loopback::CertificatiDiProva ca_;
    std::unique_ptr<loopback::FtpServer> area_;
    NodoPagoPA nodo_;
    QString radice_;
    UseScriptedPrompt prompt_;
    UsaControlloTransazioni controllo_;
    // Read while the fixture is built, before a test can set another version, so TearDown has the
    // true value to restore.
    QString versione_ = Condivisa::VersioneLibreria();
    prova::AttivitaDiProva box_;
};

TEST_P(ControllaVersamenti, ReportingFilesOfTheExchangeArea) {
    area();
    const QString cartella = radice_ + u"/Rendicontazioni/"_s;
    // A third line of 999 characters: rolled back, the check stops.
    prova::scriviFile(cartella + kRend, recordVersamento(kAvvisoVersato, 5000) + "\r\n\r\n" +
                                            recordVersamento(kAvvisoVersato, 5000).left(999) + "\r\n");
    // One object serves all the checks of the test. That a file was already read must come from
    // the database, as the later calls show.
    PagoPA::ControlloVersamenti cv(c(), log_, cfg_, nodo_);
    EXPECT_FALSE(cv.ControllaVersamenti_PeP(true, false)) << riga().toStdString();
    EXPECT_TRUE(riga().contains(u"Lunghezza del record errata sulla riga n. 3!"_s)) << riga().toStdString();
    // The first record was valid. It must not stay, or the mended file would find half of its
    // payments already stored.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 0);

    // Mended on the node: the next check reads it, the one after says so.
    prova::scriviFile(cartella + kRend, recordVersamento(kAvvisoVersato, 5000) + "\r\n");
    // The same name is accepted because the failed attempt left no trace of the file in the
    // database.
    ASSERT_TRUE(cv.ControllaVersamenti_PeP(true, false)) << riga().toStdString();
    EXPECT_EQ(conta(u"SELECT IdPagoPaRiga FROM PagoPaVersamenti"_s), 10);
    // A file already read is no failure: the check goes on, returns true and only says so in the
    // log.
    EXPECT_TRUE(cv.ControllaVersamenti_PeP(true, false));
    EXPECT_TRUE(riga().contains(u"Rendicontazione già elaborata "_s + kRend)) << riga().toStdString();

    // Another body's file stops the check.
    prova::scriviFile(cartella + u"REND.7777777.7654321.20240306.1.N001"_s,
                      recordVersamento(kAvvisoVersato, 5000) + "\r\n");
    // The body code 7777777 differs from the configured 1234567, so the records are not read even
    // though they are well formed.
    EXPECT_FALSE(cv.ControllaVersamenti_PeP(true, false));
    EXPECT_TRUE(
        riga().contains(u"Attenzione, il file di rendicontazione REND.7777777.7654321.20240306.1.N001 non "
                        u"sembra appartenere all'ente configurato!"_s));
}

// On the FTP test server each service's folder must exist: a missing one is a
// connection failure that stops the check before its listing. The sibling
// product reads only the reports of its fiscal year.
TEST_P(ControllaVersamenti, ServiceFoldersOfTheTestServerAndTheSiblingYear) {
    area();
    // With the services in use the folders carry the service code: the general reports move from
    // /Rendicontazioni to /7654321/Rendicontazioni, and service 1 has its own under /2345678.
    cfg_.flPosizioniSpontanee = true;
    cfg_.Servizi[0].CodServizio = u"2345678"_s;
    const QString base = radice_ + u"/7654321/Rendicontazioni/"_s;
    // The year is taken from the day in the name, 2023, not from the records, whose dates are in
    // 2024.
    const QString altroAnno = u"REND.1234567.7654321.20230305.1.N001"_s;
    prova::scriviFile(base + altroAnno, recordVersamento(kAvvisoVersato, 5000) + "\r\n");
    const QString servizio1 = radice_ + u"/2345678/Rendicontazioni"_s;
    // Created empty, so that the first check can go through every folder and its result depends on
    // the year alone.
    QDir().mkpath(servizio1);
    PagoPA::ControlloVersamenti cv(c(), log_, cfg_, nodo_);
    Condivisa::FlBrenvik() = true;
    const bool fratello = cv.ControllaVersamenti_PeP(true, false);
    // The flag is global and is lowered before any assertion, so a failed check cannot leave it
    // raised for the following tests.
    Condivisa::FlBrenvik() = false;
    ASSERT_TRUE(fratello) << riga().toStdString();
    EXPECT_TRUE(riga().contains(u"La rendicontazione non appartiene all'anno di competenza ("_s + altroAnno +
                                u")."_s));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 0);

    // The product itself reads it; the missing folder of service 1 then stops the check.
    QDir(servizio1).removeRecursively();
    // The first run passed through service 1 as well, so its lines must go before the absence of
    // that service's line is tested.
    box_.testo.clear();
    EXPECT_FALSE(cv.ControllaVersamenti_PeP(true, false));
    // The payment read from the general folder stays although the check fails afterwards: the
    // failure on one folder does not undo the files already read.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 1);
    EXPECT_TRUE(riga().contains(
        u"Attenzione, si sono verificati errori durante il controllo delle rendicontazioni sul portale P&P!"_s))
        << riga().toStdString();
    EXPECT_FALSE(riga().contains(u"in corso ... (Servizio 1)"_s)) << riga().toStdString();
    EXPECT_FALSE(riga().contains(u"Errore durante il controllo dei flussi di rendicontazione"_s));
}

TEST_P(ControllaVersamenti, TransfersOfTheExchangeArea) {
    area();
    flusso(1, u"R"_s, u"E"_s);
    // The payment that the transfer refers to, with the same IUV and 50.00. Without it the
    // transfer would have nothing to update.
    versamento(100, 1, 10, euro(50), kAvvisoVersato.mid(1), kAvvisoVersato, QDate(2024, 3, 4));
    const QString cartella = radice_ + u"/Riversamenti/"_s;
    prova::scriviFile(cartella + u"2024-03-05_FL1.xml"_s, riversamento(kAvvisoVersato.mid(1)));
    // The same content under a name of the previous year, so the day in the name is the only thing
    // that separates the two files.
    prova::scriviFile(cartella + u"2023-12-30_FL0.xml"_s, riversamento(kAvvisoVersato.mid(1)));
    PagoPA::ControlloVersamenti cv(c(), log_, cfg_, nodo_);
    ASSERT_TRUE(cv.ControllaRiversamenti_PeP(false)) << riga().toStdString();
    // Transfers are stored in the same table as the other flows, with "R-" before the file name.
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = 'R-2024-03-05_FL1.xml'"_s), u"I"_s);
    // In the ordinary check the other year's file is passed over in silence, with no question and
    // no log line.
    EXPECT_FALSE(riga().contains(u"2023-12-30_FL0.xml"_s));
    ASSERT_TRUE(cv.ControllaRiversamenti_PeP(false));
    EXPECT_TRUE(riga().contains(u"Riversamento già elaborato 2024-03-05_FL1.xml"_s));

    // The re-read asks for the other year's file; the PagoPA-only edition reads it.
    prompt_->answer(Answer::No);
    ASSERT_TRUE(cv.ControllaRiversamenti_PeP(true));
    EXPECT_TRUE(prompt_->texts().join(u'|').contains(
        u"Vuoi elaborare il riversamento che non appartiene all'anno di competenza (2023-12-30_FL0.xml)?"_s));
    // After the answer No nothing is stored, so the file can be asked for again the next time.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = 'R-2023-12-30_FL0.xml'"_s), 0);
    prompt_->clear();
    Globale::Run().FlSoloPagoPA = true;
    ASSERT_TRUE(cv.ControllaRiversamenti_PeP(true)) << riga().toStdString();
    Globale::Run().FlSoloPagoPA = false;
    EXPECT_TRUE(prompt_->texts().isEmpty());
    // Both transfers are now stored, which is why the command below counts 2 flows.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile = 'R-2023-12-30_FL0.xml'"_s), 1);

    // The re-read command: the year's transfers go to "X" and are read again.
    // (The other year's file is asked again, and left.)
    box_.testo.clear();
    // The answers are used in order: Yes to the command itself, No to the question about the 2023
    // file.
    prompt_->answer(Answer::Yes).answer(Answer::No);
    cv.RileggiRiversamenti();
    // The flow in state "X" is still found under its name, but it is treated as one to be read
    // again instead of being skipped as done.
    EXPECT_TRUE(riga().contains(
        u"Il riversamento già elaborato 2024-03-05_FL1.xml contiene versamenti non aggiornati!"_s))
        << riga().toStdString();
    EXPECT_EQ(prompt_->last(), u"2 flussi di riversamento aggiornati"_s);
    // Back from "X" to "I", which shows that the file was really read again and not just marked.
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = 'R-2024-03-05_FL1.xml'"_s), u"I"_s);
    // With no transfer stored the command still asks first, then finds nothing to mark and says
    // so.
    c().exec(u"DELETE FROM PagoPA WHERE NomeFile LIKE 'R-%'"_s);
    prompt_->answer(Answer::Yes);
    cv.RileggiRiversamenti();
    EXPECT_EQ(prompt_->last(), u"Nessun flusso trovato!"_s);
}

// A hostile SFTP area lists names with folders in them: each is refused and
// named in the log, nothing is written outside the flows' folders, the genuine
// transfer is read.
TEST_P(ControllaVersamenti, SftpListedNamesLeadingOutOfTheFolderAreRefused) {
    // The pairs link a real file to the name shown in the listing: a.xml appears as ../x.xml. The
    // files exist, so a download under the listed name would have something to write.
    loopback::SshServer peer("nodo", "segreta-123", {},
                             {{{"a.xml", "../x.xml"}, {"b.xml", "2024/../../../y.xml"}}, true});
    // The test needs a local SSH server; where it cannot start, the test is skipped and not
    // failed.
    if (!peer.pronto()) GTEST_SKIP() << peer.errore();
    QTemporaryDir noti;
    // The client must know the host key beforehand. For a port other than 22 the known_hosts entry
    // needs the form [host]:port.
    prova::scriviFile(noti.filePath(u"known_hosts"_s),
                      "[localhost]:" + QByteArray::number(peer.port()) + ' ' +
                          QByteArray::fromStdString(peer.chiaveHost()) + '\n');
    QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
        .setValue(u"Rete/KnownHosts"_s, noti.filePath(u"known_hosts"_s));
    // The connection is filled in directly, since the test parameters loaded by area() lead to the
    // FTP server.
    nodo_.Connessione = {true, u"localhost"_s, u"nodo"_s, u"segreta-123"_s, {}, peer.port(), {}};
    flusso(1, u"R"_s, u"E"_s);
    versamento(100, 1, 10, euro(50), kAvvisoVersato.mid(1), kAvvisoVersato, QDate(2024, 3, 4));
    const QString cartella = QString::fromStdString(peer.cartella()) + u"/Riversamenti/"_s;
    prova::scriviFile(cartella + u"2024-03-05_FL1.xml"_s, riversamento(kAvvisoVersato.mid(1)));
    prova::scriviFile(cartella + u"a.xml"_s, riversamento(kAvvisoVersato.mid(1)));
    prova::scriviFile(cartella + u"b.xml"_s, riversamento(kAvvisoVersato.mid(1)));
    claPagoPA p;
    // The local folder is asked of the product itself, so the paths tested below are those it
    // would really write to.
    const QString versamenti = p.GetPathName(u"1234567"_s, u"Riversamenti"_s);
    PagoPA::ControlloVersamenti cv(c(), log_, cfg_, nodo_);
    ASSERT_TRUE(cv.ControllaRiversamenti_PeP(false))
        << riga().toStdString() << nodo_.Connessione.UltimoErrore.toStdString();
    // nodo_ belongs to the fixture and outlives the server, a local of this test, so the session
    // is closed while the server is still there.
    nodo_.Chiudi();
    EXPECT_EQ(testo(u"SELECT Stato FROM PagoPA WHERE NomeFile = 'R-2024-03-05_FL1.xml'"_s), u"I"_s);
    for (const char* nome : {"../x.xml", "2024/../../../y.xml"})
        EXPECT_TRUE(
            riga().contains(u"Attenzione, nome di file non ammesso nell'elenco del nodo, non scaricato: "_s +
                            QString::fromLatin1(nome)))
            << riga().toStdString();
    // Neither of the refused names has left a row; the one flow is the genuine transfer, read
    // although it shares the listing with them.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPA WHERE NomeFile LIKE 'R-%'"_s), 1);
    EXPECT_TRUE(QFile::exists(versamenti + u"2024-03-05_FL1.xml"_s));
    // cleanPath resolves the dots into the place where the file would have landed: one folder up
    // for the first name, two for the second, whose 2024 is cancelled by its first "..".
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(versamenti + u"../x.xml"_s)));
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(versamenti + u"2024/../../../y.xml"_s)));
}

TEST_P(ControllaVersamenti, WebServiceDaysFromTheStoredDay) {
    prova::NodoDiProva nodo;
    nodo.Usa();
    cfg_.PagoPaFlagWS = u"T"_s;
    PagoPA::ControlloVersamenti cv(c(), log_, cfg_, nodo_);
    // Started on 15 January of the next year: the days up to 9 January, none stored.
    adesso(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    ASSERT_TRUE(cv.ControllaVersamenti_PeP(false, false)) << riga().toStdString();
    const QStringList op = nodo.Operazioni().filter(u"reportGiornaliero"_s);
    // One call for each day, both ends included. 2024 has 366 days, so 9 January 2025 is 374 days
    // after 1 January 2024 and 375 calls are expected.
    EXPECT_EQ(op.size(), QDate(2024, 1, 1).daysTo(QDate(2025, 1, 9)) + 1);
    QString tag;
    // The clock is past the year being worked on, so the day is not stored.
    EXPECT_FALSE(Condivisa::LeggiTag(claAbilitazioni().PagoPaWS(), u"01DataReg"_s, tag)) << tag.toStdString();

    // In the current year the day searched is stored.
    adesso(QDateTime(QDate(2024, 1, 3), QTime(9, 0)));
    // The stored day is the starting point of the next search, hence the exact form dd/MM/yyyy is
    // tested as well.
    ASSERT_TRUE(cv.ControllaVersamenti_PeP(false, true));
    ASSERT_TRUE(Condivisa::LeggiTag(claAbilitazioni().PagoPaWS(), u"01DataReg"_s, tag));
    EXPECT_EQ(tag, u"03/01/2024"_s);

    // The support functions older than 1.0.2.1 from 20/05/2025: false at the first service.
    Condivisa::setVersioneLibreria(u"1.0.1.6"_s);
    // The first day on which the old version is refused, so the test stands exactly on the limit.
    adesso(QDateTime(QDate(2025, 5, 20), QTime(9, 0)));
    const int prima = int(nodo.Operazioni().size());
    EXPECT_FALSE(cv.ControllaVersamenti_PeP(false, false));
    // The refusal comes before any call: the node has received nothing more than the operations
    // counted above.
    EXPECT_EQ(nodo.Operazioni().size(), prima);
}

// The export to the register follows the storing of the payments. Its failure may be reported but
// must not undo them, nor make the reading fail.
TEST_P(ControllaVersamenti, AFailingRegisterExportKeepsThePayments) {
    parametro(u"AlboLumo"_s, u"A"_s, {});
    // The file is read straight from a local folder: this test needs neither the exchange area nor
    // the web service.
    const QString file = dir_.filePath(kRend);
    prova::scriviFile(file, recordVersamento(kAvvisoVersato, 5000) + "\r\n");
    PagoPA::LetturaFlussi l(c(), log_, cfg_);
    int nuovi = 0;
    ASSERT_TRUE(l.LeggiFlussoRendicontazione(file, false, {}, {}, nuovi)) << riga().toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PagoPaVersamenti"_s), 1);
    // The name of the export in the log shows that it was attempted; without this line the test
    // would also pass with the export never started.
    EXPECT_TRUE(riga().contains(u"AlboLumo"_s)) << riga().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tipi, ControllaVersamenti, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

}  // namespace
