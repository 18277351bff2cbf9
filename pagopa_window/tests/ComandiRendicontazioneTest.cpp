// The reporting commands of the PagoPA window, offscreen on either kind, driven
// by keys and mouse: the payments tab's export for the nursing orders' register
// (both dates wanted, the question, the payments of the range written by the
// export window, four columns, the year from the IUV) and the probe of the
// in-house server when notices to publish are listed.
#include "charts/tests/EnteProva.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServerFtp.h"
#include "common/values/Cp1252.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/ucoControllaEC.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

class ComandiRendicontazione : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // A file-kind installation: its key stores the passwords.
        QDir().mkpath(QFileInfo(Globale::Run().DbPath).absolutePath());
        QFile(Globale::Run().DbPath).open(QIODevice::WriteOnly);
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        // Notices published on the hosted portal.
        k.PagoPaFtpServerAvv = u"VELBRINO"_s;
        k.PagoPaFtpUserAvv = u"ABC-12"_s;
        ASSERT_FALSE(k.Save(&c()));
        // The option word shows the button; no reporting check at the set-up.
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'PagoPA'"_s);
        c().exec(
            u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES ('PagoPA', '1', 'EsportaPI "
            u"NoVersamenti')"_s);
        const struct {
            int id;
            const char* cf;
            qint64 centesimi;
            QDate data;
            const char* iuv;
        } pagati[] = {
            {1, "RSSMRA80A01H501U", 5000, QDate(2025, 3, 4), "012500100000112"},
            {2, "VRDLGU70B02F205X", 123456, QDate(2025, 3, 31), "01012400100000234"},
            {3, "BNCNNA75C43L219Y", 700, QDate(2025, 4, 1), "012500100000399"},
        };
        for (const auto& p : pagati)
            c().exec(
                u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, CodiceFiscale, ImportoPagato, "
                u"ImportoPN, DataPagamento, IUV, Stato, flChiuso) VALUES (?, 1, ?, ?, 0, ?, ?, 'E', 0)"_s,
                {p.id, QString::fromLatin1(p.cf), QVariant::fromValue(Amount::fromCents(p.centesimi)),
                 p.data.startOfDay(), QString::fromLatin1(p.iuv)});
        prompt_->clear();
        finestra_ = std::make_unique<frmPagoPA>();
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(true, true, true, true, true); };
        finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        finestra_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        prompt_->clear();
    }
    void TearDown() override {
        finestra_.reset();
        Seams::setFiles(nullptr);
    }
    db::Connection& c() { return ente_->c(); }
    QLineEdit* casella(const char* nome) {
        auto* e = finestra_->findChild<QLineEdit*>(QString::fromLatin1(nome));
        EXPECT_NE(e, nullptr) << nome;
        return e;
    }
    void scrivi(const char* nome, const QString& testo) {
        utente::clicca(casella(nome));
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
    }
    void esporta() {
        QAction* a = finestra_->pulsante(u"EsportaPI"_s);
        ASSERT_TRUE(a && a->isVisible());
        utente::clicca(finestra_->barra()->widgetForAction(a));
    }

    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<frmPagoPA> finestra_;
};

TEST_P(ComandiRendicontazione, BothDatesTheQuestionAndTheRowsOfTheRange) {
    auto* schede = finestra_->findChild<QTabWidget*>(u"tabPagoPA"_s);
    QTabBar* barra = schede->tabBar();
    utente::clicca(barra, barra->tabRect(frmPagoPA::Rendicontazione).center());
    ASSERT_EQ(schede->currentIndex(), int(frmPagoPA::Rendicontazione));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"trelisco.csv"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));

    // One date only: said, nothing asked.
    scrivi("txtDataPagDal", u"01/03/2025"_s);
    esporta();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Occorre selezionare le date di pagamento!"_s});
    // Both: the question; No writes nothing.
    scrivi("txtDataPagAl", u"31/03/2025"_s);
    prompt_->clear();
    prompt_->answer(Answer::No);
    esporta();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi l'esportazione degli incassi per l'Trelisco?"_s});
    EXPECT_FALSE(QFile::exists(file));

    prompt_->clear();
    prompt_->answer(Answer::Yes);
    esporta();
    EXPECT_EQ(prompt_->last(), u"Esportazione terminata"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = Cp1252::decode(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 3) << righe.join(u'|').toStdString();
    EXPECT_EQ(righe[0], u"CodiceFiscale;Importo;DataPagamento;Anno;"_s);
    // Numbers quoted as the export window quotes them; the year of a
    // 17-character IUV from its fifth and sixth characters.
    EXPECT_EQ(righe[1], u"RSSMRA80A01H501U;\"50.00\";04/03/2025;\"2025\";"_s);
    EXPECT_EQ(righe[2], u"VRDLGU70B02F205X;\"1234.56\";31/03/2025;\"2024\";"_s);

    // The statement page checks the payments within the same dates.
    auto* pagina = finestra_->findChild<ucoControllaEC*>(u"ucoControllaEC"_s);
    EXPECT_EQ(pagina->DataPagDal, QDate(2025, 3, 1));
    EXPECT_EQ(pagina->DataPagAl, QDate(2025, 3, 31));
}

// Ticking "Avvisi da pubblicare" with notices on the hosted portal probes the
// maker's in-house server (FTP on loopback): answering, its box is shown ticked
// and names it; silent, the mode is off.
TEST_P(ComandiRendicontazione, NoticesToPublishProbeTheInHouseServer) {
    loopback::FtpServer interno("interno", "segreta-int");
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, u"127.0.0.1"_s);
    Impostazioni::scrivi(u"FTP"_s, u"PortaInterno"_s, interno.port());
    Impostazioni::scrivi(u"FTP"_s, u"UtenteInterno"_s, u"interno"_s);
    Impostazioni::scrivi(u"FTP"_s, u"PasswordInterno"_s, Segreti::CifraInstallazione(u"segreta-int"_s));
    auto* pubblicare = finestra_->findChild<QCheckBox*>(u"chkAvvisiDaPubblicare"_s);
    auto* fendri = finestra_->findChild<QCheckBox*>(u"chkFendri4k"_s);
    ASSERT_TRUE(pubblicare->isVisible());
    EXPECT_FALSE(fendri->isVisible());
    utente::clicca(pubblicare);
    EXPECT_TRUE(fendri->isVisible());
    EXPECT_TRUE(fendri->isChecked());
    EXPECT_EQ(fendri->text(), u"Pubblica su 127.0.0.1"_s);
    EXPECT_TRUE(finestra_->flServerInterno);
    EXPECT_GE(interno.accessi(), 1);

    utente::clicca(pubblicare);
    Impostazioni::scrivi(u"FTP"_s, u"PortaInterno"_s, 1);
    utente::clicca(pubblicare);
    EXPECT_FALSE(finestra_->flServerInterno);
    EXPECT_TRUE(finestra_->findChild<QGroupBox*>(u"fraPosizioniDebitorie"_s)->title().isEmpty());
    Impostazioni::scrivi(u"FTP"_s, u"ServerInterno"_s, QString());
}

INSTANTIATE_TEST_SUITE_P(Tipi, ComandiRendicontazione, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
