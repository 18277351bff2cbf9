// The member fee window at the keyboard: the checks of "Crea" in their order,
// the option boxes that exclude each other, the due date against the payment
// terms, "Annulla" keeping the work set, fees computed and posted, the
// resolution's length, and the service's set-up and credentials.

#include "body/claEnte.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoValuta.h"
#include "fees_window/frmQuote.h"
#include "fees_window/tests/FinestraQuoteProva.h"
#include "fees_window/widgets/dbgQuote.h"
#include "parties/claVendamo.h"
#include "parties/frmCliFor.h"
#include "parties/tests/PeerVendamo.h"
#include "parties/ucoCatCF.h"
#include "shell/claAbilitazioni.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Works the member fee window from its parameter checks, through computing and posting fees, to
// the register edition and the service. f_ holds the one window under test; the shared flags and
// table rows it depends on are set before apri() builds it. A fee run goes from "Calcola", which
// fills the work set behind Quote(), to "Crea", which checks the parameters, posts one entry per
// member and empties the set. frmQuoteServizio builds on the same fixture, with the service
// switched on before the window opens.
class frmQuoteTest : public prova::FinestraQuoteProva {
  protected:
    void TearDown() override {
        f_.reset();
        // Tests turn these two flags on in shared objects that outlive the window; left on, they
        // would change which checks and boxes the next test meets.
        Globale::Esercizio().GestCdR = false;
        Globale::Ente().FlCategorieCF = false;
        prova::FinestraQuoteProva::TearDown();
    }
    frmQuote& apri() {
        f_ = std::make_unique<frmQuote>();
        f_->resize(1150, 640);
        f_->show();
        // Keys go to the focus widget of the active window, so the window is activated and its
        // events handled before a test types.
        f_->activateWindow();
        utente::attendi();
        return *f_;
    }
    template <class T>
    T* trova(const QString& nome) {
        T* t = f_->findChild<T*>(nome);
        EXPECT_NE(t, nullptr) << nome.toStdString();
        return t;
    }
    // This one-argument version hides the inherited one of the same name, which therefore has to
    // be called with its class name.
    void pulsante(const QString& chiave) { FinestraQuoteProva::pulsante(*f_, chiave); }
    // A click on the box of a check box.
    static void spunta(QCheckBox* c) { utente::clicca(c, QPoint(8, c->height() / 2)); }
    // Text typed into a date or amount box, then Tab.
    void scrivi(CampoMascherato* c, const QString& testo) {
        utente::clicca(c->casella());
        utente::digita(testo);
        // The Tab is part of the entry: the window reacts when a box is left, for example by
        // emptying the payment terms after a due date.
        utente::premi(Qt::Key_Tab);
    }
    // Fills the client, income and entry accounts, the three that head the list of "Crea" when
    // they are missing. The codes go straight into the fields of the controls, without the
    // keyboard. Call it after apri(), and again after "Annulla", which empties the parameters.
    void conti() {
        auto& f = *f_;
        auto* cli = f.findChild<ucoPdcEP*>(u"ucoPdcEPCli"_s);
        cli->Mastro = 3, cli->Conto = 1, cli->Partita = 1;
        auto* ric = f.findChild<ucoPdcEP*>(u"ucoPdcEP"_s);
        ric->Mastro = 6, ric->Conto = 1, ric->Partita = 2;
        auto* cap = f.findChild<ucoPdcF*>(u"ucoPdcF"_s);
        cap->Tipo = u"E"_s, cap->Titolo = 1, cap->Categoria = 2, cap->Capitolo = 3;
    }
    std::unique_ptr<frmQuote> f_;
};

// Compares the whole message, so the order of the complaints counts as much as their presence.
// "Crea" gathers them all into one text, each on its own line ended by \r\n, and does not stop at
// the first.
TEST_P(frmQuoteTest, CreaReportsTheMissingParametersInOrder) {
    const QString a = u"Attenzione:\r\n"_s;
    struct Caso {
        const char* nome;
        // Switches both the open items (GestEC) and the responsibility centres (GestCdR), which is
        // why the rows with true also miss the centre.
        bool gestEC;
        const char* dataReg;
        const char* dataSca;
        // Puts the window into its write-off mode, where the fee per member and the registration
        // date are not asked for.
        bool abbuoni;
        QString atteso;
    } casi[] = {
        {"nothing filled", false, "", "", false,
         a + u"Manca il conto Cliente\r\nManca il conto del provento\r\nManca il conto di entrata\r\n"
             u"Manca la quota per iscritto\r\nLa data di registrazione non è corretta\r\n"_s},
        {"centres and open items", true, "01/02/2024", "", false,
         a + u"Manca il conto Cliente\r\nManca il conto del provento\r\nManca il conto di entrata\r\n"
             u"Manca il centro di Responsabilità\r\nManca la quota per iscritto\r\n"
             u"Mancano la Data di Scadenza o il Pagamento\r\n"_s},
        {"due date before the registration", true, "01/02/2024", "15/01/2024", false,
         a + u"Manca il conto Cliente\r\nManca il conto del provento\r\nManca il conto di entrata\r\n"
             u"Manca il centro di Responsabilità\r\nManca la quota per iscritto\r\n"
             u"La data di scadenza è inferiore al 01/02/2024\r\n"_s},
        {"write-offs: no registration date nor fee per member", false, "", "", true,
         a + u"Manca il conto Cliente\r\nManca il conto del provento\r\nManca il conto di entrata\r\n"_s},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Both flags are set in every round, also to false, so that no row inherits them from the
        // one before.
        Globale::Esercizio().GestEC = c.gestEC;
        Globale::Esercizio().GestCdR = c.gestEC;
        UseScriptedPrompt prompt;
        apri();
        if (c.abbuoni) f_->MostraQuoteImportate(SorgenteQuote::Albo, true);
        // An empty string begins with its closing zero, so the condition is false and the date box
        // is left untouched.
        if (*c.dataReg) scrivi(trova<ucoData>(u"ucoDataReg"_s), QString::fromLatin1(c.dataReg));
        // In the third row 15/01/2024 lies before the registration date 01/02/2024, and the
        // message quotes the latter as the limit.
        if (*c.dataSca) scrivi(trova<ucoData>(u"ucoDataSca"_s), QString::fromLatin1(c.dataSca));
        pulsante(u"Crea"_s);
        EXPECT_EQ(prompt->last(), c.atteso);
        // A refused "Crea" must not have posted anything, not even a heading.
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
        // The window is closed while the prompt of this round still exists, and before the next
        // round changes the flags.
        f_.reset();
    }
}

TEST_P(frmQuoteTest, OptionBoxesExcludeEachOtherAndDueDateExcludesTerms) {
    Globale::Esercizio().GestEC = true;
    // The row is inserted before the window opens, so that the terms combo has an entry for the
    // Down key to reach.
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('R30', 'Rimessa 30 giorni')"_s);
    UseScriptedPrompt prompt;
    apri();
    auto* schede = trova<QTabWidget>(u"tabQuote"_s);
    // The import boxes are on this page, and they must be visible to be clicked.
    schede->setCurrentIndex(2);
    utente::attendi();
    auto* albo = trova<QCheckBox>(u"chkImpAlbo"_s);
    auto* elenco = trova<QCheckBox>(u"chkImpElenco"_s);
    auto* stp = trova<QCheckBox>(u"chkImpSTP"_s);
    auto* recapito = trova<QWidget>(u"fraRecapito"_s);
    spunta(albo);
    spunta(elenco);
    // Ticking one box unticks the other without a click on it, and the address frame is enabled
    // along with the list option.
    EXPECT_FALSE(albo->isChecked());
    EXPECT_TRUE(elenco->isChecked());
    EXPECT_TRUE(recapito->isEnabled());
    spunta(stp);
    EXPECT_FALSE(elenco->isChecked());
    EXPECT_TRUE(stp->isChecked());
    // A click on the ticked box clears it and ticks no other: unlike radio buttons, the three may
    // all be off.
    spunta(stp);
    EXPECT_FALSE(albo->isChecked() || elenco->isChecked() || stp->isChecked());
    // "Importa le quote" takes the write-offs away and opens the fee filters.
    auto* quoteBox = trova<QCheckBox>(u"chkQuote"_s);
    spunta(quoteBox);
    EXPECT_TRUE(trova<QWidget>(u"fraQuote"_s)->isEnabled());

    schede->setCurrentIndex(0);
    utente::attendi();
    auto* sca = trova<ucoData>(u"ucoDataSca"_s);
    auto* pag = trova<ComboColonne>(u"cmbPagamento"_s);
    // Terms chosen, then leaving the combo: the due date typed before is gone.
    scrivi(sca, u"31/03/2024"_s);
    utente::clicca(pag);
    utente::attendi();
    // The click may have opened the drop-down list, which would then take the keys meant for the
    // combo. Escape closes it, and the focus is set again.
    if (QApplication::activePopupWidget()) utente::premi(Qt::Key_Escape);
    pag->setFocus();
    // Nothing was chosen before, so Down moves from index -1 to 0, the terms inserted above.
    utente::premi(Qt::Key_Down);
    EXPECT_EQ(pag->currentIndex(), 0);
    // The due date goes only when the combo is left, not while the choice is made.
    utente::premi(Qt::Key_Tab);
    EXPECT_TRUE(sca->Text().isEmpty());
    // A due date typed: the terms are emptied when the box is left.
    scrivi(sca, u"31/03/2024"_s);
    // The same rule the other way round: the value entered last wins, so a due date and payment
    // terms do not stand together.
    EXPECT_EQ(pag->currentIndex(), -1);
    EXPECT_EQ(sca->Text(), u"31/03/2024"_s);
}

TEST_P(frmQuoteTest, FeesComputedPostedAndAnnullaKeepsTheWorkSet) {
    // With open items on, "Crea" also asks for a due date or payment terms; the date typed further
    // down meets that check.
    Globale::Esercizio().GestEC = true;
    soggetto(1, u"Socio Uno"_s, false, {}, true);
    soggetto(2, u"Socio Due"_s, false, {}, true);
    UseScriptedPrompt prompt;
    apri();
    scrivi(trova<ucoValuta>(u"txtQuota"_s), u"50"_s);
    pulsante(u"Calcola"_s);
    EXPECT_EQ(f_->Quote().Conta(), 2);
    // Two members at 50 each make 100.
    EXPECT_EQ(trova<QLineEdit>(u"txtTotQuote"_s)->text(), u"€ 100,00"_s);
    EXPECT_TRUE(trova<dbgQuote>(u"dbgQuote"_s)->Collegata());

    // "Annulla": the parameters emptied, the grid unbound, the work set and its total kept.
    pulsante(u"Annulla"_s);
    EXPECT_FALSE(trova<dbgQuote>(u"dbgQuote"_s)->Collegata());
    EXPECT_EQ(f_->Quote().Conta(), 2);
    EXPECT_EQ(f_->Quote().Totale(), prova::euro(100));
    EXPECT_TRUE(trova<ucoValuta>(u"txtQuota"_s)->Text().isEmpty());

    scrivi(trova<ucoValuta>(u"txtQuota"_s), u"50"_s);
    // The kept set still holds two fees. Computing again must replace them and not add to them, or
    // the counts after "Crea" would be 4 and not 2.
    pulsante(u"Calcola"_s);
    // The accounts are filled only now, because the "Annulla" above would have emptied them.
    conti();
    utente::clicca(trova<QLineEdit>(u"txtDescrizione"_s));
    utente::digita(u"Quote 2024"_s);
    scrivi(trova<ucoData>(u"ucoDataReg"_s), u"01/02/2024"_s);
    scrivi(trova<ucoData>(u"ucoDataSca"_s), u"31/03/2024"_s);
    // "Crea" asks for confirmation during the click, so the answer has to be waiting.
    prompt->answer(Answer::Yes);
    pulsante(u"Crea"_s);
    // One entry per member is expected, not one for the whole run. The pattern leaves room for
    // text after the typed description.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Descrizione LIKE 'Quote 2024%'"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Accertamenti"_s), 2);
    // Posting empties the work set and the total box, so the posted fees are not there to be
    // posted again.
    EXPECT_TRUE(f_->Quote().Vuoto());
    EXPECT_TRUE(trova<QLineEdit>(u"txtTotQuote"_s)->text().isEmpty());
    EXPECT_FALSE(f_->InCorso());
}

// A new body's first fee run: a category, its member made in "Anagrafica Clienti
// e Fornitori" with the category chosen and no register box ticked. "Calcola" on
// the category says so, naming the member and the boxes; the box ticked in the
// registry window and saved, "Calcola" charges the fee.
TEST_P(frmQuoteTest, CalcolaOnACategoryWhoseMemberIsNotEnrolledSaysWhy) {
    // The body manages categories (the fee window reads the body's settings again).
    if (conta(u"SELECT COUNT(*) FROM Ente"_s) == 0) c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
    // Table and memory are set alike: the fee window loads the body from the table again, so a
    // flag set only in memory would be lost.
    c().exec(u"UPDATE Ente SET FlCategorieCF = 1"_s);
    Globale::Ente().FlCategorieCF = true;
    // The category must exist before the windows open, since the Down key picks it from a combo
    // further on.
    c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('A', 'Iscritti Albo A')"_s);
    UseScriptedPrompt prompt;
    // Declared outside the block because the code given at the first save is needed to find the
    // member again later.
    int socio = 0;
    {
        frmCliFor anagrafica;
        anagrafica.show();
        ASSERT_TRUE(anagrafica.Toolbar_ButtonClick(u"Nuovo"_s));
        utente::clicca(anagrafica.findChild<QLineEdit*>(u"txtRagSoc"_s));
        utente::digita(u"Rossi Mario"_s);
        auto* cat = anagrafica.findChild<ucoCatCF*>(u"ucoCatCFDett"_s);
        cat->combo()->setFocus();
        utente::premi(Qt::Key_Down);
        ASSERT_EQ(cat->Codice(), u"A"_s);
        ASSERT_TRUE(anagrafica.Toolbar_ButtonClick(u"Salva"_s)) << prompt->last().toStdString();
        // No code is typed, so it is read back from the table; this member is the one expected in
        // category A, and MAX finds it.
        socio = int(conta(u"SELECT MAX(Codice) FROM CliFor WHERE Categoria = 'A'"_s));
        ASSERT_GT(socio, 0);
    }
    // The expected closing line is the code, " - " and the name. The name is read from the table,
    // so it matches whatever form the save gave it.
    const QString riga = QString::number(socio) + u" - "_s +
                         c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = ?"_s, {socio}).toString();
    // Drops texts left by the registry window, so that what follows speaks of the fee window
    // alone.
    prompt->clear();
    apri();
    auto* categoria = trova<ucoCatCF>(u"ucoCatCF"_s)->combo();
    categoria->setFocus();
    utente::premi(Qt::Key_Down);
    ASSERT_EQ(trova<ucoCatCF>(u"ucoCatCF"_s)->Codice(), u"A"_s);
    scrivi(trova<ucoValuta>(u"txtQuota"_s), u"50"_s);
    pulsante(u"Calcola"_s);
    // The message is checked in three parts: how it starts, the box it names, and its end, where
    // this one member must close the list.
    EXPECT_TRUE(prompt->last().startsWith(
        u"Attenzione, nessuna quota calcolata: nessuna anagrafica della categoria A è iscritta all'Albo"_s))
        << prompt->last().toStdString();
    EXPECT_TRUE(prompt->last().contains(u"scheda \"Dati Professionali\": \"Iscritto all'Albo\""_s));
    EXPECT_TRUE(prompt->last().endsWith(u"non iscritte:\r\n"_s + riga)) << prompt->last().toStdString();
    // With no fee computed the total stays blank and does not show a zero amount.
    EXPECT_TRUE(trova<QLineEdit>(u"txtTotQuote"_s)->text().isEmpty());

    {
        frmCliFor anagrafica;
        anagrafica.show();
        // A new registry window is opened on the saved member while the fee window stays open
        // behind it.
        anagrafica.MostraAnagrafica(socio);
        ASSERT_TRUE(anagrafica.Toolbar_ButtonClick(u"Modifica"_s));
        auto* albo = anagrafica.findChild<QCheckBox*>(u"chkFlIscrittoAlbo"_s);
        ASSERT_NE(albo, nullptr);
        // The register box is on this page, and a click reaches it only when the page is in front.
        anagrafica.tabCliFor->setCurrentIndex(2);
        utente::attendi();
        spunta(albo);
        ASSERT_TRUE(albo->isChecked());
        ASSERT_TRUE(anagrafica.Toolbar_ButtonClick(u"Salva"_s)) << prompt->last().toStdString();
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE Categoria = 'A' AND FlIscrittoAlbo <> 0"_s), 1);
    prompt->clear();
    // The registry window had taken the focus. The same fee window is used again, so "Calcola"
    // must read the members anew and not reuse its earlier result.
    f_->activateWindow();
    pulsante(u"Calcola"_s);
    // An empty list proves that the second run raised no message; on failure the texts are
    // printed, joined by a bar.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(trova<QLineEdit>(u"txtTotQuote"_s)->text(), u"€ 50,00"_s);
    EXPECT_EQ(f_->Quote().Conta(), 1);
}

TEST_P(frmQuoteTest, AResolutionOf49CharactersTakesNoFurtherKey) {
    UseScriptedPrompt prompt;
    apri();
    auto* delibera = trova<QComboBox>(u"cmbDelibera"_s);
    utente::clicca(delibera);
    // 52 keys are sent and the last three are refused: the limit works while typing, not by
    // cutting the text later.
    utente::digita(QString(52, u'x'));
    EXPECT_EQ(delibera->currentText().size(), 49);
}

TEST_P(frmQuoteTest, AnEditionShowsItsDatabaseOrSaysItIsNotInstalled) {
    // Must come before Impostazioni::file() is read below, so that the folders are made beside the
    // test's settings and not the user's.
    testing_run::ImpostazioniDiProva impostazioni;
    {
        QDir base = QFileInfo(Impostazioni::file()).absoluteDir();
        // An edition's settings lie in a folder next to the program's own: from dir/X/X.ini this
        // goes up to dir and on to dir/AlboIngegneri/AlboIngegneri.ini.
        base.cdUp();
        base.mkpath(u"AlboIngegneri"_s);
        QSettings s(base.filePath(u"AlboIngegneri/AlboIngegneri.ini"_s), QSettings::IniFormat);
        s.setValue(u"DbSection/DbPath"_s, u"/dati/albo/ingegneri.mdb"_s);
    }
    UseScriptedPrompt prompt;
    apri();
    trova<QTabWidget>(u"tabQuote"_s)->setCurrentIndex(2);
    utente::attendi();
    auto* albo = trova<QComboBox>(u"cmbAlbo"_s);
    auto* percorso = trova<QLabel>(u"lblPath"_s);
    auto* aggiorna = trova<QCheckBox>(u"chkAggAlbo"_s);
    // All ten editions are listed, though the test sets up only one; whether one is installed is
    // asked when it is chosen.
    EXPECT_EQ(albo->count(), 10);
    // Sets the row before the wanted one, then presses Down so that the choice counts as the
    // user's. For row 0 that start is -1, nothing selected; for row 4 it is 3.
    const auto scegli = [&](int riga) {
        albo->setFocus();
        utente::attendi();
        albo->setCurrentIndex(riga - 1);
        utente::premi(Qt::Key_Down);
    };
    scegli(0);  // the first edition, not installed here
    EXPECT_EQ(prompt->last(), u"Attenzione, AlboGeometri non installato!"_s);
    // An edition that is not installed is not left selected: the combo goes back to nothing, with
    // no path and the update box disabled.
    EXPECT_EQ(albo->currentIndex(), -1);
    EXPECT_TRUE(percorso->text().isEmpty());
    EXPECT_FALSE(aggiorna->isEnabled());

    scegli(4);
    EXPECT_EQ(albo->currentText(), u"Ordine degli Ingegneri"_s);
    // The path is text taken from the edition's settings; the test makes no database there.
    EXPECT_EQ(percorso->text(), u"/dati/albo/ingegneri.mdb"_s);
    ASSERT_TRUE(aggiorna->isEnabled());
    // Ticked: the body's switch and path stored at once.
    utente::clicca(aggiorna, QPoint(8, aggiorna->height() / 2));
    // A new object loaded from the database shows what was stored, where the shared Ente() would
    // show only what is in memory.
    claEnte letto;
    ASSERT_NE(letto.Load(), claEnte::EsitoLoad::Errore);
    EXPECT_TRUE(letto.FlAggAlbo);
    EXPECT_EQ(letto.DbAlboPath, u"/dati/albo/ingegneri.mdb"_s);
}

// The service in use: opening turns the body's automatic register update on;
// the credentials given in "Parametri Vendamo" are stored, never in the clear.
class frmQuoteServizio : public frmQuoteTest {
  protected:
    void SetUp() override {
        // The run is set up before the base SetUp, which then works inside it, and TearDown lets
        // it go last.
        run_.emplace();
        frmQuoteTest::SetUp();
        // After a skip in the base class the service must not be installed or its parameter
        // written.
        if (IsSkipped()) return;
        installazione_.emplace(peer_);
        installazione_->indirizzi(1);
        Globale::Ente().CodFisc = u"80012345678"_s;
        // Switches the service on and stores its settings as tagged text in the parameter's note,
        // before a window is opened, since opening is when the window reads them.
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s));
    }
    void TearDown() override {
        // Undone in the reverse order: the window goes first with the base TearDown, then the
        // installation it used, and the run at the end.
        frmQuoteTest::TearDown();
        installazione_.reset();
        ente_.reset();
        run_.reset();
    }
    std::optional<testing_run::RunDiProva> run_;
    // Declared before the installation built on it, so it is also destroyed after it.
    prova::PeerVendamo peer_;
    std::optional<prova::InstallazioneVendamo> installazione_;
};

TEST_P(frmQuoteServizio, OpeningTurnsTheRegisterUpdateOnAndCredentialsAreStoredProtected) {
    UseScriptedPrompt prompt;
    // Starts from off, so that the true read back below can come only from opening the window.
    Globale::Ente().FlAggAlbo = false;
    apri();
    ASSERT_TRUE(f_->Vendamo()->flAttivo);
    claEnte letto;
    ASSERT_NE(letto.Load(), claEnte::EsitoLoad::Errore);
    EXPECT_TRUE(letto.FlAggAlbo);
    // With the service active the update cannot be switched by hand, and the choice of an edition
    // is hidden.
    EXPECT_FALSE(trova<QCheckBox>(u"chkAggAlbo"_s)->isEnabled());
    EXPECT_FALSE(trova<QWidget>(u"cmbAlbo"_s)->isVisible());

    // Takes the place of the parameter dialog, so it must be set before the menu call. It fills
    // the object it is given and returns true, as if the dialog had been confirmed.
    f_->ApriParametri = [](claVendamo& v) {
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segretissima"_s;
        v.IdEnte = u"E42"_s;
        return true;
    };
    f_->mnuParamVendamo_Click();
    claAbilitazioni ab;
    (void)ab.LeggiParametro(u"Vendamo"_s);
    // Looks at the note as stored: the password must not appear there as typed.
    EXPECT_FALSE(ab.Note.contains(u"segretissima"_s));
    claVendamo riletto;
    // A new object gives the password back in full, so the stored form has to be reversible; a
    // hash would fail here.
    EXPECT_EQ(riletto.WsPassword, u"segretissima"_s);
    EXPECT_EQ(riletto.WsEndPoint, 0);  // production outside debug mode
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmQuoteTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
// A derived fixture is a suite of its own and needs its own instantiation. It does not run the
// tests of frmQuoteTest again.
INSTANTIATE_TEST_SUITE_P(Tipi, frmQuoteServizio, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
