// The received invoice's print: the layout over the work tables to a PDF
// (its text read back with pdftotext), the attachments' text cut, and the direct
// print: without a printer set, and to a queue of a real print server on
// loopback (the copies it received, the printer it does not have).

#include "charts/tests/EnteProva.h"
#include "common/grid/GridBuffer.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerStampa.h"
#include "common/testing/TestDb.h"
#include "common/testing/TestoStampa.h"
#include "einvoice_window/TabelleFattura.h"
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"
#include "einvoice_window/widgets/StampaFatturaPA.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString testoPdf(const QString& file) {
    QProcess t;
    t.start(u"pdftotext"_s, {file, u"-"_s});
    if (!t.waitForFinished(60000)) return {};
    return QString::fromUtf8(t.readAllStandardOutput());
}

class StampaFPA : public ::testing::TestWithParam<DbKind> {
  protected:
    // One print server for the suite, started by the first test that prints.
    static ServerStampa& server() {
        if (!server_) server_ = new ServerStampa();
        return *server_;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        static int argc = 1;
        static char nome[] = "sorvane_einvoice_window";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        f.IDFatturaPA = u"IT01234567890_AB123"_s;
        f.Invio = u"AB123"_s;
        f.Mittente_PartitaIVA = u"01234567890"_s;
        f.Mittente_Denominazione = u"Forlì Srl"_s;
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = u"TD01"_s;
        d.NumeroDocumento = u"F7"_s;
        d.DataDocumento = QDate(2024, 3, 1);
        d.ImportoTotale = *Amount::parseC(u"122"_s);
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        l.NumeroLinea = 1;
        l.Descrizione = u"Fornitura di carta"_s;
        l.PrezzoTotale = *Amount::parseC(u"100"_s);
        l.AliquotaIVA = *Amount::parseC(u"22"_s);
        l.TotaleCalcolato = *Amount::parseC(u"122"_s);
        claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
        v.AliquotaIVA = *Amount::parseC(u"22"_s);
        v.ImponibileImporto = *Amount::parseC(u"100"_s);
        v.Imposta = *Amount::parseC(u"22"_s);
        // Four attachments whose quoted names pass 240 characters.
        for (char c : {'a', 'b', 'c', 'd'}) {
            claFPAAllegato& a = d.Allegati.Item(d.Allegati.AddNew());
            a.NomeAllegato = QString(72, QChar::fromLatin1(c)) + u".pdf"_s;
        }
    }

    static ServerStampa* server_;
    testing_run::RunDiProva run{QDateTime(QDate(2024, 3, 20), QTime(9, 0))};
    UseScriptedPrompt prompt;
    std::unique_ptr<prova::EnteProva> ente_;
    claFPA f;
};

ServerStampa* StampaFPA::server_ = nullptr;

}  // namespace

TEST_P(StampaFPA, PdfOfTheWorkTables) {
    const QString allegati = StampaFatturaPA::TestoAllegati(f);
    EXPECT_EQ(allegati.size(), 240);
    EXPECT_TRUE(allegati.startsWith(u"Allegati: '"_s + QString(72, u'a') + u".pdf' '"_s));
    // Cut inside the third name: its quote and 71 of its letters.
    EXPECT_TRUE(allegati.endsWith(u" '"_s + QString(71, u'c'))) << allegati.right(10).toStdString();

    // The service fills the tables it finds empty, then exports.
    ServiziFinestreFatturaPA servizi;
    QString pdf = run.dir.filePath(u"Fattura.pdf"_s);
    ASSERT_TRUE(servizi.StampaReport(f, pdf)) << prompt->texts().join(u'|').toStdString();
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains(u"ID: IT01234567890_AB123"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Fornitura di carta"_s));
    EXPECT_TRUE(testo.contains(u"Forlì Srl"_s));
    EXPECT_TRUE(testo.contains(u"Allegati: 'aaaa"_s));
    prova::ConfrontaPdfConAtteso(pdf, u"einvoice_window/tests/attesi/FatturaPA.txt"_s);

    // Direct print: no printer among the user's settings.
    QString nessuno;
    EXPECT_FALSE(StampaFatturaPA::StampaReport(f, true, 0, nessuno));
    EXPECT_EQ(prompt->last(), u"Attenzione, stampante di default non configurata!");
}

TEST_P(StampaFPA, DirectPrintToTheServersQueue) {
    ServerStampa& stampa = server();
    if (!stampa.avviato()) {
        if (testing_db::underCi()) FAIL() << stampa.errore().toStdString();
        GTEST_SKIP() << stampa.errore().toStdString();
    }
    GridBuffer griglia;
    ImpostazioniTabelleFattura i;
    i.Anno = 2024;
    ASSERT_TRUE(TabelleFattura::CaricaTabelleFattura(*Globale::Run().cnTmp(), f, griglia, i).caricata);
    ImpostazioniStampa::ScriviStampante({stampa.coda(), {}, {}});

    // The copies asked for and those the server was asked to print: none asked
    // still prints one.
    const struct {
        qint16 chieste;
        int stampate;
    } casi[] = {{0, 1}, {2, 2}};
    size_t attesi = stampa.lavori().size();
    for (const auto& c : casi) {
        QString nessuno;
        ASSERT_TRUE(StampaFatturaPA::StampaReport(f, true, c.chieste, nessuno))
            << prompt->texts().join(u'|').toStdString();
        const auto lavori = stampa.attendiLavori(int(++attesi));
        ASSERT_EQ(lavori.size(), attesi) << stampa.registro().toStdString();
        const ServerStampa::Lavoro& l = lavori.back();
        EXPECT_EQ(l.copie, c.stampate) << c.chieste;
        // What reached the device is the invoice's report.
        QFile pdf(run.dir.filePath(u"Ricevuto.pdf"_s));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(l.documento);
        pdf.close();
        EXPECT_TRUE(testoPdf(pdf.fileName()).contains(u"ID: IT01234567890_AB123"_s));
    }

    // A printer the server does not have: the message, and nothing sent.
    ImpostazioniStampa::ScriviStampante({u"Dismessa"_s, {}, {}});
    QString nessuno;
    EXPECT_FALSE(StampaFatturaPA::StampaReport(f, true, 1, nessuno));
    EXPECT_EQ(prompt->last(), u"Si è verificato un errore: Stampante non trovata: Dismessa");
    QThread::msleep(200);
    EXPECT_EQ(stampa.lavori().size(), attesi);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampaFPA, SORVANE_BOTH_KINDS, KindName());
