// The utilities of the invoices window's "Esporta" menu as the in-house
// services run them on a window: a statistics summary in a warning box with
// the log left alone, the cloud export's warnings appended to the log (or alone
// in it once it is long), the outcomes refreshed first, and the export of a
// search's statement, refused before any search. Both kinds.

#include "common/run/FinestraUtilitaInterne.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/widgets/ServiziInternaFinestre.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window that holds what the invoices window gives the utilities.
class Finestra : public QWidget, public FinestraUtilitaInterne {
  public:
    CampiRicerca campi;
    Istruzione documenti, esportazione;
    int esitiAggiornati = 0;
    bool logMostrato = false;
    QPlainTextEdit log;

    CampiRicerca CampiUtilita() const override { return campi; }
    Istruzione DocumentiSelezionati() const override { return documenti; }
    Istruzione EsportazioneElenco(const QString& chiave) const override {
        return chiave == u"ExportR" ? esportazione : Istruzione{};
    }
    void AggiornaEsitiSdI() override { ++esitiAggiornati; }
    QPlainTextEdit* LogInvio() override { return &log; }
    void MostraLogInvio() override { logMostrato = true; }
};

class UtilitaInterne : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        Globale::Run().AziendaCorrenteTesto = u"1"_s;
        Impostazioni::scrivi(u"Options"_s, u"DataPath"_s, run_.dir.filePath(u"Dati"_s));
        fp_ = std::make_unique<Finestra>();
        fp_->log.setPlainText(u"vecchio"_s);
    }
    void TearDown() override {
        fp_.reset();
        Seams::setFiles(nullptr);
        Impostazioni::scrivi(u"Interna"_s, u"Sap4HHost"_s, QString());
    }
    // A cloud export that stops at its period check after the two questions:
    // its warnings name the missing start.
    void esportaSenzaPeriodo(const QString& comando) {
        Impostazioni::scrivi(u"Interna"_s, u"Sap4HHost"_s, u"https://127.0.0.1:9"_s);
        prompt_->answer(Answer::Yes).answer(Answer::Yes);
        servizi_.EseguiUtilita(fp_.get(), comando);
    }
    ServiziInternaFinestre servizi_;
    std::unique_ptr<Finestra> fp_;
    QTemporaryDir dir_;
};

TEST_P(UtilitaInterne, AStatisticsSummaryGoesToAWarningAndLeavesTheLog) {
    fp_->campi = {QVariant(), QDate(2025, 12, 31), {}, {}};
    servizi_.EseguiUtilita(fp_.get(), u"StatisticaContratti"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, manca il periodo di riferimento"_s});
    EXPECT_EQ(fp_->log.toPlainText(), u"vecchio"_s);
    EXPECT_FALSE(fp_->logMostrato);
    EXPECT_EQ(fp_->esitiAggiornati, 0);
}

TEST_P(UtilitaInterne, CloudExportWarningsGoToTheLog) {
    esportaSenzaPeriodo(u"ExportS4F"_s);
    EXPECT_EQ(fp_->esitiAggiornati, 1);
    EXPECT_TRUE(fp_->logMostrato);
    const QString log = fp_->log.toPlainText();
    EXPECT_TRUE(log.startsWith(u"vecchio"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Manca periodo di inizio export!"_s)) << log.toStdString();
    EXPECT_TRUE(log.endsWith(u'\n'));

    // A log longer than 30,000 characters is emptied first.
    fp_->log.setPlainText(QString(30001, u'#'));
    esportaSenzaPeriodo(u"ExportS4H"_s);
    EXPECT_EQ(fp_->esitiAggiornati, 2);
    EXPECT_FALSE(fp_->log.toPlainText().contains(u'#'));
    EXPECT_TRUE(fp_->log.toPlainText().contains(u"Manca periodo di inizio export!"_s));
}

TEST_P(UtilitaInterne, ExportOfTheSearchStatement) {
    servizi_.EsportaQuery(fp_.get(), u"ExportR"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non esistono fatture selezionate da esportare!"_s});

    cliente(7);
    cliente(8);
    prompt_->clear();
    const QString file = dir_.filePath(u"righe.csv"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    fp_->esportazione = {u"SELECT Codice, RagSoc FROM CliFor WHERE Codice >= ? ORDER BY Codice"_s, {}, {8}};
    servizi_.EsportaQuery(fp_.get(), u"ExportR"_s);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << prompt_->texts().join(u'|').toStdString();
    const QString testo = QString::fromLatin1(csv.readAll());
    EXPECT_TRUE(testo.contains(u"Cliente 8"_s)) << testo.toStdString();
    EXPECT_FALSE(testo.contains(u"Cliente 7"_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UtilitaInterne, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
