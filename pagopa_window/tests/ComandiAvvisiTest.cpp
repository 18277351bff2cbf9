// The PagoPA window's notice mail driven by real clicks: "Avvisi da inviare"
// ticked, the flow's row clicked, "Invia" on the toolbar; the mail reaches the
// loopback SMTP peer and the list of notices to send no longer shows the flow.
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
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
#include <QComboBox>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Tests save the configuration and the rows first and call apri afterwards, so the window starts
// on finished data. Clicks go through the real widgets, and results are read from the prompt, the
// loopback mail peer, the database or the exported file.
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
        // Leaves an empty file at the path; the Database folder is made beforehand because open
        // would not create it.
        QFile(r.DbPath).open(QIODevice::WriteOnly);
        Comms::RegistraInvioEmail();
        // The runs' work folders (the notices they keep) go into the test's folder.
        tmpdir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", impostazioni_.dir.path().toLocal8Bit());
    }
    // The window is closed while the prompt and the database still exist, then the file seam and
    // the environment are put back. TMPDIR belongs to the whole process, so a value left behind
    // would point later tests to a deleted folder. An empty saved value is treated as unset.
    void TearDown() override {
        finestra_.reset();
        Seams::setFiles(nullptr);
        if (tmpdir_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir_);
    }
    QByteArray tmpdir_;
    db::Connection& c() { return ente_->c(); }

    // The node's and the mail's configuration, saved.
    void configura() {
        // The mail server is the loopback address, but no port is set here: apri gives it to the
        // engine. Save returns false on success, and the prompt's texts explain a failure.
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
    void flusso() {
        // The file name F1.INS.N001 is the text by which the tests find and click the flow's row,
        // so it must match what they search for.
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, Descrizione, NomeFile, flWS) VALUES (1, "
            u"'I', "
            u"'P', ?, 'Quote 2025', 'F1.INS.N001', 0)"_s,
            {QDateTime(QDate(2025, 2, 1), QTime(0, 0))});
    }
    // A live unpaid position of flow 1.
    void posizione(int id, const QString& iuv, const QString& cf, const QString& nome, const QString& email) {
        // The id is bound twice, as key and as Progressivo. flInviato starts at 0, which makes the
        // position one still to be mailed; a successful run turns it to 1.
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
            u"NumeroAvviso, CodiceFiscale, Denominazione, email, DataScadenza, Causale, flRiscosso, "
            u"flDaCancellare, flStornato, flPubblicato, flInviato, Progressivo) VALUES (?, 1, ?, 0, 0, ?, ?, "
            u"?, "
            u"?, ?, ?, 'Quota', 0, 0, 0, 0, 0, ?)"_s,
            {id, QVariant::fromValue(Amount::fromUnits(25)), iuv, u"001"_s + iuv, cf, nome, email,
             QDateTime(QDate(2025, 3, 31), QTime(0, 0)), id});
    }
    // The port is set last, in the engine's copy of the configuration only, after
    // ImpostazioniIniziali has run. A test that sends no mail passes 0.
    void apri(int portaSmtp) {
        prompt_->clear();
        finestra_ = std::make_unique<frmPagoPA>();
        // Every right is granted, so that no command is withheld from the user for lack of
        // authorisation.
        finestra_->CreaAutorizzazione = [] { return claAutorizzazione(true, true, true, true, true); };
        Globale::PreparaFinestraPagoPA(finestra_->motore());
        finestra_->ImpostazioniIniziali();
        finestra_->resize(1300, 700);
        finestra_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra_.get()));
        // The peer's port is beyond what the configuration's column stores.
        finestra_->motore().PagoPaCfg.PagoPaSmtpPort = portaSmtp;
    }

    // A grid row showing the text, clicked.
    void cliccaRiga(Grid* g, const QString& testo, Qt::KeyboardModifiers tasti = Qt::NoModifier) {
        // The indexes come from the view's own model, as scrollTo and visualRect need. The scan
        // goes row by row and takes the first cell containing the text, so the text should occur
        // in one row only.
        QAbstractItemModel* m = g->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int k = 0; k < m->columnCount(); ++k)
                if (m->index(r, k).data(Qt::DisplayRole).toString().contains(testo)) {
                    // The cell is scrolled into view before its rectangle is read, because a click
                    // outside the visible viewport would miss it. visualRect is in viewport
                    // coordinates, which is why the viewport gets the click.
                    g->view()->scrollTo(m->index(r, k));
                    utente::attendi();
                    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, tasti,
                                      g->view()->visualRect(m->index(r, k)).center());
                    utente::attendi();
                    // Leaves at once, as handling the click may have changed the model being
                    // scanned.
                    return;
                }
        // Marks the test as failed but does not end it, so callers check the active row or the
        // selection before going on.
        ADD_FAILURE() << "no row shows " << testo.toStdString();
    }

    // Declared first and so destroyed last: the folder outlives the database and the window that
    // use it. The prompt is declared after the window and would go before it, which is why
    // TearDown resets the window explicitly.
    testing_run::ImpostazioniDiProva impostazioni_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<frmPagoPA> finestra_;
    UseScriptedPrompt prompt_;
};

TEST_P(ComandiAvvisiFinestra, InviaMailsTheFlowsUnsentNoticesFromTheToolbar) {
    // The peer is started first because its port is needed to open the window.
    loopback::SmtpServer smtp;
    configura();
    flusso();
    posizione(7, u"012506400004240"_s, u"BNCNNA80A41H501X"_s, u"Bianchi Anna"_s, u"anna@example.it"_s);
    apri(smtp.port());

    utente::clicca(finestra_->findChild<QCheckBox*>(u"chkAvvisiDaInviare"_s));
    auto* elenco = finestra_->findChild<Grid*>(u"dbgElenco"_s);
    // The flow is chosen on its file name, the one cell of the flow's row that takes the focus.
    cliccaRiga(elenco, u"F1.INS.N001"_s);
    // Confirms that the click really chose a row; otherwise the command would have no flow to work
    // on.
    ASSERT_TRUE(elenco->activeRow().isValid());
    QAction* invia = finestra_->pulsante(u"Invia"_s);
    ASSERT_TRUE(invia && invia->isVisible());
    prompt_->clear();
    // The answers are used up in the order the questions come, so swapping them would answer the
    // wrong question.
    prompt_->answer(Answer::No).answer(Answer::Yes);  // no changes; the flow confirmed
    utente::clicca(finestra_->barra()->widgetForAction(invia));
    utente::attendi();
    EXPECT_EQ(prompt_->last(), u"Invio terminato"_s) << prompt_->texts().join(u'\n').toStdString();
    const std::vector<loopback::SmtpMessage> posta = smtp.messages();
    ASSERT_EQ(posta.size(), 1u);
    EXPECT_EQ(posta.front().to, std::vector<std::string>{"anna@example.it"});
    // The mark in the database is what takes the position off the list. It was the flow's only
    // unsent one, so the list ends up empty.
    EXPECT_EQ(c().scalar(u"SELECT flInviato FROM PagoPaRighe WHERE IdPagoPaRiga = 7"_s).toInt(), 1);
    // The list of notices to send, read again, no longer has the flow.
    QAbstractItemModel* m = elenco->view()->model();
    EXPECT_EQ(m->rowCount(), 0);
}

// In the view without groups the rows selected are the run's positions, after
// the question naming how many they are.
TEST_P(ComandiAvvisiFinestra, TheUngroupedViewsSelectedRowsAreMailed) {
    loopback::SmtpServer smtp;
    configura();
    flusso();
    posizione(7, u"012506400004240"_s, u"BNCNNA80A41H501X"_s, u"Bianchi Anna"_s, u"anna@example.it"_s);
    // Verdi Carlo is never clicked: he is there to show that an unselected position gets no mail.
    posizione(8, u"012506400004241"_s, u"VRDCRL80A01H501X"_s, u"Verdi Carlo"_s, u"carlo@example.it"_s);
    posizione(9, u"012506400004242"_s, u"NRIDRA80A41H501X"_s, u"Neri Dora"_s, u"dora@example.it"_s);
    apri(smtp.port());
    utente::clicca(finestra_->findChild<QCheckBox*>(u"chkSenzaRaggruppamenti"_s));
    auto* elenco = finestra_->findChild<Grid*>(u"dbgElenco"_s);
    cliccaRiga(elenco, u"Neri Dora"_s);
    // Control adds the row to the selection; a plain click would replace Neri Dora, and one
    // position would be left.
    cliccaRiga(elenco, u"Bianchi Anna"_s, Qt::ControlModifier);
    ASSERT_EQ(finestra_->RigheAttiveElenco().size(), 2);
    prompt_->clear();
    prompt_->answer(Answer::No).answer(Answer::Yes);  // no changes; the selection confirmed
    // Runs the command from the window's table without the toolbar, which the flow's test already
    // covers.
    finestra_->Comandi.value(u"Invia"_s)();
    utente::attendi();
    EXPECT_TRUE(prompt_->texts().contains(u"Confermi l'invio ai 2 nominativi selezionati?"_s))
        << prompt_->texts().join(u'\n').toStdString();
    std::vector<std::string> a;
    // Joins the recipients of all messages in the order of arrival. Dora, id 9, is expected before
    // Anna, id 7: the order of the clicks, not of the ids.
    for (const loopback::SmtpMessage& m : smtp.messages()) a.insert(a.end(), m.to.begin(), m.to.end());
    EXPECT_EQ(a, (std::vector<std::string>{"dora@example.it", "anna@example.it"}))
        << prompt_->texts().join(u'\n').toStdString();
    // Exactly two marks, so the third position is still to be sent.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PagoPaRighe WHERE flInviato = 1"_s).toInt(), 2);
}

// The postal export wants a service: without one the combo gets the focus and
// nothing is written; with one the export window writes the flow's rows.
TEST_P(ComandiAvvisiFinestra, PostalExportWantsAServiceThenWritesThroughTheExportWindow) {
    configura();
    flusso();
    posizione(7, u"012506400004240"_s, u"BNCNNA80A41H501X"_s, u"Bianchi Anna"_s, u"anna@example.it"_s);
    apri(0);
    auto* servizio = finestra_->findChild<QComboBox*>(u"cmbServizioRic"_s);
    auto* elenco = finestra_->findChild<Grid*>(u"dbgElenco"_s);
    const QString file = impostazioni_.dir.filePath(u"postalizzazione.csv"_s);
    // Answers the choice of file with this path, so no dialog waits for a user.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    utente::clicca(finestra_->findChild<QCheckBox*>(u"chkAvvisiDaInviare"_s));
    // Index -1 leaves the combo with nothing chosen, which is the case to be refused.
    servizio->setCurrentIndex(-1);
    utente::attendi();
    cliccaRiga(elenco, u"F1.INS.N001"_s);
    ASSERT_TRUE(elenco->activeRow().isValid());
    QAction* esporta = finestra_->pulsante(u"EsportaPT"_s);
    ASSERT_TRUE(esporta && esporta->isVisible());
    prompt_->clear();
    utente::clicca(finestra_->barra()->widgetForAction(esporta));
    // The exact list shows that the refusal comes before any question: no answer was prepared.
    EXPECT_EQ(prompt_->texts(), QStringList{u"Occorre selezionare il codice servizio richiesto!"_s});
    EXPECT_EQ(finestra_->focusWidget(), servizio);
    EXPECT_FALSE(QFileInfo::exists(file));

    // 7654321 is the service saved by configura. Were it not in the combo, findText would give -1
    // and the export would be refused as before.
    servizio->setCurrentIndex(servizio->findText(u"7654321"_s));
    utente::attendi();
    // The row is clicked again, so that the export does not depend on what the change of service
    // did to the list.
    cliccaRiga(elenco, u"F1.INS.N001"_s);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    utente::clicca(finestra_->barra()->widgetForAction(esporta));
    EXPECT_EQ(prompt_->last(), u"Esportazione terminata"_s) << prompt_->texts().join(u'\n').toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line ends with a separator too, and skipping empty parts drops the piece after it:
    // one heading and one position make two rows.
    const QStringList righe = QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_TRUE(righe[0].startsWith(u"CodiceServizio;CodiceFiscale;Denominazione;"_s))
        << righe[0].toStdString();
    // The service code, all digits, is written in quotes, while the fiscal code and the name are
    // not.
    EXPECT_TRUE(righe[1].startsWith(u"\"7654321\";BNCNNA80A41H501X;Bianchi Anna;"_s))
        << righe[1].toStdString();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiAvvisiFinestra, SORVANE_BOTH_KINDS, KindName());
