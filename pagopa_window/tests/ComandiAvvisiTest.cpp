// The PagoPA window's notice mail driven by real clicks: "Avvisi da inviare"
// ticked, the flow's row clicked, "Invia" on the toolbar; the mail reaches the
// loopback SMTP peer and the list of notices to send no longer shows the flow.
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/LoopbackServers.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "comms/claEmail.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/frmPagoPA.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

class ComandiAvvisiFinestra : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = u"mario"_s;
        // The installation's root and key in the test's folder.
        r.CartellaRadice = impostazioni_.dir.path() + u'/';
        QDir(impostazioni_.dir.path()).mkpath(u"Database"_s);
        r.DbPath = impostazioni_.dir.filePath(u"Database/Ditte.db"_s);
        QFile(r.DbPath).open(QIODevice::WriteOnly);
        Comms::RegistraInvioEmail();
    }
    void TearDown() override { finestra_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // A grid row showing the text, clicked.
    void cliccaRiga(Grid* g, const QString& testo) {
        QAbstractItemModel* m = g->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int k = 0; k < m->columnCount(); ++k)
                if (m->index(r, k).data(Qt::DisplayRole).toString().contains(testo)) {
                    g->view()->scrollTo(m->index(r, k));
                    utente::attendi();
                    utente::clicca(g->view()->viewport(), g->view()->visualRect(m->index(r, k)).center());
                    return;
                }
        ADD_FAILURE() << "no row shows " << testo.toStdString();
    }

    testing_run::ImpostazioniDiProva impostazioni_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<frmPagoPA> finestra_;
    UseScriptedPrompt prompt_;
};

TEST_P(ComandiAvvisiFinestra, InviaMailsTheFlowsUnsentNoticesFromTheToolbar) {
    loopback::SmtpServer smtp;
    {
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaCodEnte = u"1234567"_s;
        k.PagoPaCodServizio = u"7654321"_s;
        k.PagoPaIdGestionale = u"01"_s;
        k.PagoPaApplicationCode = u"01"_s;
        k.PagoPaAuxDigit = u"3"_s;
        k.PagoPaFtpServer = u"nodo.example"_s;
        k.PagoPaFtpUser = u"ente"_s;
        k.PagoPaFtpPassword = u"pw"_s;
        k.PagoPaSFtpKey = u"chiave"_s;
        k.PagoPaSmtpServer = u"127.0.0.1"_s;
        k.PagoPaAccountEmail = u"avvisi@ente.example.it"_s;
        k.PagoPaTipoEmail = u"E"_s;
        k.PagoPaCorpoEmail = u"In allegato l'avviso."_s;
        k.PagoPaCodiceSIA = u"AB123"_s;
        ASSERT_FALSE(k.Save(&c())) << prompt_->texts().join(u'\n').toStdString();
    }
    c().exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, Descrizione, NomeFile, flWS) VALUES (1, 'I', "
        u"'P', ?, 'Quote 2025', 'F1.INS.N001', 0)"_s,
        {QDateTime(QDate(2025, 2, 1), QTime(0, 0))});
    c().exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
        u"NumeroAvviso, "
        u"CodiceFiscale, Denominazione, email, DataScadenza, Causale, flRiscosso, flDaCancellare, "
        u"flStornato, "
        u"flPubblicato, flInviato) VALUES (7, 1, ?, 0, 0, '012506400004240', '001012506400004240', "
        u"'BNCNNA80A41H501X', 'Bianchi Anna', 'anna@example.it', ?, 'Quota', 0, 0, 0, 0, 0)"_s,
        {QVariant::fromValue(Amount::fromUnits(25)), QDateTime(QDate(2025, 3, 31), QTime(0, 0))});
    prompt_->clear();
    finestra_ = std::make_unique<frmPagoPA>();
    finestra_->CreaAutorizzazione = [] { return claAutorizzazione(true, true, true, true, true); };
    Globale::PreparaFinestraPagoPA(finestra_->motore());
    finestra_->ImpostazioniIniziali();
    finestra_->resize(1300, 700);
    finestra_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
    // The peer's port is beyond what the configuration's column stores.
    finestra_->motore().PagoPaCfg.PagoPaSmtpPort = smtp.port();

    utente::clicca(finestra_->findChild<QCheckBox*>(u"chkAvvisiDaInviare"_s));
    auto* elenco = finestra_->findChild<Grid*>(u"dbgElenco"_s);
    // The flow is chosen on its file name, the one cell of the flow's row that takes the focus.
    cliccaRiga(elenco, u"F1.INS.N001"_s);
    ASSERT_TRUE(elenco->activeRow().isValid());
    QAction* invia = finestra_->pulsante(u"Invia"_s);
    ASSERT_TRUE(invia && invia->isVisible());
    prompt_->clear();
    prompt_->answer(Answer::No).answer(Answer::Yes);  // no changes; the flow confirmed
    utente::clicca(finestra_->barra()->widgetForAction(invia));
    utente::attendi();
    EXPECT_EQ(prompt_->last(), u"Invio terminato"_s) << prompt_->texts().join(u'\n').toStdString();
    const std::vector<loopback::SmtpMessage> posta = smtp.messages();
    ASSERT_EQ(posta.size(), 1u);
    EXPECT_EQ(posta.front().to, std::vector<std::string>{"anna@example.it"});
    EXPECT_EQ(c().scalar(u"SELECT flInviato FROM PagoPaRighe WHERE IdPagoPaRiga = 7"_s).toInt(), 1);
    // The list of notices to send, read again, no longer has the flow.
    QAbstractItemModel* m = elenco->view()->model();
    EXPECT_EQ(m->rowCount(), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiAvvisiFinestra, SORVANE_BOTH_KINDS, KindName());
