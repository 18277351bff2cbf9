// The PagoPA log: the entity's file with its limit, the activity box, the
// message box, and the unattended run's report and mail of error lines.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/Settings.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "comms/claEmail.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/tests/AttivitaDiProva.h"
#include "pagopa/tests/FileProva.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class AggLog : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // If this check ends SetUp early, ente_ stays null; the reset in TearDown does nothing on
        // an empty pointer, so that path still tears down normally.
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
    }
    void TearDown() override {
        ente_.reset();
        // The mail sender is shared by the whole process. The unattended test registers one, and
        // without this it would stay set for the tests that follow.
        InviiEmail::set(nullptr);
    }
    db::Connection& c() { return ente_->c(); }
    QString cartella() const { return run_.dir.path() + u"/PagoPA/1/"_s; }
    // The fixed moment runs through the expected texts: a line starts with "14/03/25 09:30" and
    // the file moved aside carries 20250314093015. Changing it here means changing those strings
    // too.
    testing_run::RunDiProva run_{QDateTime(QDate(2025, 3, 14), QTime(9, 30, 15))};
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(AggLog, InteractiveLinesGoToTheFileTheBoxAndWhenAskedAMessageBox) {
    UseScriptedPrompt prompt;
    prova::AttivitaDiProva box;
    PagoPA::LogPagoPA log;
    log.AttaccaAttivita(&box);
    log.AggLog(u"Connessione al nodo"_s);
    EXPECT_EQ(prova::leggiFile(cartella() + u"PagoPa.log"_s),
              QByteArray("14/03/25 09:30 - Connessione al nodo\r\n"));
    EXPECT_EQ(box.testo, u"14/03/25 09:30 - Connessione al nodo\r\n"_s);
    EXPECT_TRUE(prompt->shown().empty());
    log.AggLog(u"Flusso inviato"_s, 64, true);
    EXPECT_EQ(prompt->last(), u"Flusso inviato"_s);
    // Both lines showed the box, but just one of the two calls selected it.
    EXPECT_EQ(box.mostrata, 2);
    EXPECT_EQ(box.selezionata, 1);

    // A full box starts again from the new line.
    box.testo = QString(PagoPA::kLimiteAttivita - 1, u'x');
    // The box holds one character less than the limit, so this 25-character line is still added
    // and takes it 24 over. The size is tested before adding, which is why the next line is the
    // one that starts afresh.
    log.AggLog(u"ancora"_s);
    EXPECT_GT(box.testo.size(), PagoPA::kLimiteAttivita);
    log.AggLog(u"nuova"_s);
    EXPECT_EQ(box.testo, u"14/03/25 09:30 - nuova\r\n"_s);

    // No box while rows are locked: it follows the end of the transaction.
    prompt->clear();
    {
        db::Transaction t(c());
        // The third argument is left out, yet a message is expected after the commit: the code 48
        // is enough to ask for one, while the plain first line showed none.
        log.AggLog(u"Ricevuta scartata"_s, 48);
        EXPECT_TRUE(prompt->shown().empty());
        t.commit();
    }
    EXPECT_EQ(prompt->last(), u"Ricevuta scartata"_s);
}

TEST_P(AggLog, TheFolderIsTheOpenEntitysAndNeedsACode) {
    UseScriptedPrompt prompt;
    claPagoPA p;
    // The code has to be present but does not choose the folder: "7" still leads to the folder of
    // the open entity, 1. The subfolder name is trimmed and the folder is created on the way.
    EXPECT_EQ(p.GetPathName(u"7"_s, u" Ricevute "_s), cartella() + u"Ricevute/"_s);
    EXPECT_TRUE(QDir(cartella() + u"Ricevute"_s).exists());
    EXPECT_EQ(p.GetPathName(u"1"_s), cartella());
    EXPECT_EQ(p.GetPathName(QString()), QString());
    EXPECT_EQ(prompt->last(), u"Attenzione, codice ente non configurato!"_s);
}

TEST_P(AggLog, AFullFileIsMovedAsideBeforeTheLine) {
    QDir().mkpath(cartella());
    // The limit is strict: 1000000 bytes stay, 1000001 are moved. The smaller size must come
    // first, because the backup left by the larger one would make the existence check true for
    // both.
    for (const qint64 dimensione : {qint64(1000000), qint64(1000001)}) {
        SCOPED_TRACE(dimensione);
        QFile f(cartella() + u"PagoPa.log"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(dimensione, 'a'));
        f.close();
        PagoPA::LogPagoPA().AggLog(u"riga"_s);
        const bool spostato = QFile::exists(cartella() + u"Backup20250314093015_PagoPa.log"_s);
        EXPECT_EQ(spostato, dimensione > 1000000);
        // The line takes 23 bytes, so the file ends at 1000023 bytes when it stays and at 23 when
        // the old one was moved.
        EXPECT_EQ(QFileInfo(cartella() + u"PagoPa.log"_s).size(),
                  (spostato ? 0 : dimensione) + qint64(QByteArray("14/03/25 09:30 - riga\r\n").size()));
    }
}

TEST_P(AggLog, UnattendedAnErrorLineIsMailedOnceTheTransactionHasEnded) {
    // ErrorLog.txt is read back from this same folder further down.
    Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.path());
    loopback::SmtpServer smtp;
    const QString s = u"MailAutomatici"_s;
    Impostazioni::scrivi(s, u"SmtpMittente"_s, u"automatici@sorvane.example"_s);
    Impostazioni::scrivi(s, u"SmtpServer"_s, u"127.0.0.1"_s);
    Impostazioni::scrivi(s, u"SmtpPorta"_s, smtp.port());
    Impostazioni::scrivi(s, u"SmtpSSL"_s, false);
    Impostazioni::scrivi(s, u"SmtpInChiaro"_s, true);
    Impostazioni::scrivi(s, u"DestinatariAssistenza"_s, u"assistenza@example.it"_s);
    Comms::RegistraInvioEmail();
    UseScriptedPrompt prompt;
    Globale::Run().FlAutomatici = true;
    prova::AttivitaDiProva box;
    PagoPA::LogPagoPA log;
    log.AttaccaAttivita(&box);
    log.EnteDenominazione = u"Comune di Vetrana"_s;

    log.AggLog(u"Ricevute controllate"_s, 64);
    {
        db::Transaction t(c());
        // The error is logged while the transaction is open, so the mail has to wait. The rollback
        // releases it just as a commit would: the report of an error must survive the undoing of
        // the data.
        log.AggLog(u"Flusso rifiutato dal nodo"_s, 16, true);
        EXPECT_TRUE(smtp.messages().empty());
        t.rollback();
    }
    ASSERT_EQ(smtp.messages().size(), 1u);
    const QString dati = QString::fromStdString(smtp.messages()[0].data);
    EXPECT_TRUE(dati.contains(u"Subject: Errore durante gli aggiornamenti automatici versamo"_s))
        << dati.toStdString();
    // The text: the moment, then the body's name and the line.
    const QString corpo = dati.mid(dati.indexOf(u"\r\n\r\n"_s) + 4);
    // The caret ties the match to the start of the body, after the blank line that ends the
    // headers. The moment is matched by shape alone, not by value.
    EXPECT_TRUE(corpo.contains(
        QRegularExpression(u"^[0-9/]+ [0-9:.]+ - Comune di Vetrana - Flusso rifiutato dal nodo"_s)))
        << corpo.toStdString();
    // The run's report gathers both lines without the entity's name; the name appears in the mail
    // and in ErrorLog.txt, which take the error line and not the information one.
    EXPECT_EQ(log.LogAggiornamenti,
              u"14/03/25 09:30 - Ricevute controllate\r\n14/03/25 09:30 - Flusso rifiutato dal nodo\r\n"_s);
    const QByteArray errori = prova::leggiFile(run_.dir.filePath(u"ErrorLog.txt"_s));
    EXPECT_TRUE(errori.contains(" - Comune di Vetrana - Flusso rifiutato dal nodo")) << errori.toStdString();
    EXPECT_FALSE(errori.contains("Ricevute controllate"));
    // Nothing is shown, and the lines are in the file too.
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_TRUE(box.testo.isEmpty());
    EXPECT_TRUE(prova::leggiFile(cartella() + u"PagoPa.log"_s).contains("Flusso rifiutato dal nodo"));
}

INSTANTIATE_TEST_SUITE_P(Tipi, AggLog, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
