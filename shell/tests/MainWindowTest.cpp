// The main window offscreen: the menu tree and toolbar built from the menu
// data, the rules applied to them, the commands and their window policies,
// the progress bar, provisional mode from the menu and the closing question.

#include "common/run/Settings.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "shell/Inizializza.h"
#include "shell/ModalitaProvvisoria.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/tests/Fixture.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// Creates the QApplication that widgets need before the tests run. Its arguments are static
// because QApplication keeps references to them for as long as it lives, well past the end of
// SetUp. An instance that already exists is kept, since Qt allows one per process.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sorvane_shell_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// The environment is registered during static initialisation, ahead of the test run, and
// GoogleTest takes ownership of it. The constant exists to make that call happen.
const auto* const kAmbienteQtFinestra = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A window standing for one of another subsystem, counting its instances.
int finestreCreate = 0;
// Builds a registry entry whose factory returns a bare widget and raises the shared counter. A
// test tells a new window from a reused one by whether the counter moved, whichever window name
// the entry was registered under.
FabbricaFinestra finestraDiProva() {
    return {[](const QVariantMap&) -> QWidget* {
                ++finestreCreate;
                return new QWidget;
            },
            {}};
}

// Gives each test a clean run state and a zero window counter. The main window is not built in
// SetUp: a test calls crea once the settings, services or edition that the constructor should meet
// are in place.
class FinestraPrincipale : public ::testing::Test {
  protected:
    void SetUp() override {
        Globale::AzzeraRun();
        finestreCreate = 0;
    }
    void TearDown() override {
        // The window is closed and destroyed first, while the run state and the registered windows
        // it may refer to still exist. A test that did not call crea skips this.
        if (main_) {
            main_->ChiudiPerComando();
            main_.reset();
        }
        // The registry outlives a test, so the names registered here with finestraDiProva are
        // taken out again. frmQuote is missing from the list because its own test removes it.
        for (const char* n : {"frmMandati", "frmCliFor", "frmElabora", "frmRicevute", "frmStampeZ"})
            RegistroFinestre::rimuovi(QString::fromLatin1(n));
        // An empty function drops the rights source; otherwise a right denied in one test would
        // still disable items in the next.
        RegoleMenu::setFonteDiritti({});
        Globale::AzzeraRun();
    }
    // The toolbar size is stored before the window is constructed, because the window takes it
    // from the settings when it is built. An empty string stands for no toolbar.
    frmMain& crea(const QString& toolbar = QStringLiteral("32x32")) {
        Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("Toolbar"), toolbar);
        main_ = std::make_unique<frmMain>();
        return *main_;
    }
    fixture::ImpostazioniDiProva impostazioni_;
    std::unique_ptr<frmMain> main_;
};

// One menu entry flattened to a row: its object name, caption, parent's name and visibility. The
// defaulted comparison covers the four fields, so a wrong parent counts as a difference just as a
// wrong caption does.
struct Riga {
    QString oggetto, didascalia, sotto;
    bool visibile;
    bool operator==(const Riga&) const = default;
};
// GoogleTest uses this to print a row when a comparison fails, for example: mnuX "Caption" under
// mnuY hidden.
std::ostream& operator<<(std::ostream& o, const Riga& r) {
    return o << r.oggetto.toStdString() << " \"" << r.didascalia.toStdString() << "\" under "
             << r.sotto.toStdString() << (r.visibile ? "" : " hidden");
}

// Walks the menu depth first and adds a submenu before its own entries, so rows come out in the
// order the menu shows them. The table is compared by position and must follow the same order. A
// submenu's name and caption come from the QMenu but its visibility from the action that opens it;
// top-level rows have an empty parent.
void percorri(const QList<QAction*>& azioni, const QString& sotto, std::vector<Riga>& out) {
    for (QAction* a : azioni) {
        if (QMenu* m = a->menu()) {
            out.push_back({m->objectName(), m->title(), sotto, a->isVisible()});
            percorri(m->actions(), m->objectName(), out);
        } else {
            out.push_back(
                {a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(), sotto, a->isVisible()});
        }
    }
}

TEST_F(FinestraPrincipale, MenuTreeAndToolbarEqualTheMenuTables) {
    frmMain& m = crea();
    QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/shell/menu/menu.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first row holds the column headings.
    righe.removeFirst();
    std::vector<Riga> attese;
    for (const QString& r : righe) {
        // Splitting on tabs keeps empty fields, so a blank index or parent does not shift the
        // later columns.
        const QStringList c = r.split(u'\t');  // Nome Indice Didascalia Sotto Nascosta ...
        // Items sharing a name are told apart by their index: name mnuRicevute with index 1 gives
        // mnuRicevute_1, and a blank index leaves the name alone.
        const QString oggetto = c[1].isEmpty() ? c[0] : c[0] + u'_' + c[1];
        // The debug-only check of the menus is hidden when the window loads outside debug mode.
        const bool visibile = c[4] != u"1" && oggetto != u"mnuControlloMenu";
        attese.push_back({oggetto, c[2], c[3], visibile});
    }
    std::vector<Riga> trovate;
    percorri(m.menuBar()->actions(), QString(), trovate);
    // The sizes must agree before the loop indexes both lists, so a mismatch ends the test here.
    ASSERT_EQ(trovate.size(), attese.size());
    for (size_t i = 0; i < attese.size(); ++i) EXPECT_EQ(trovate[i], attese[i]) << "row " << i;

    QStringList barra;
    for (QAction* a : m.menuBar()->actions()) barra << a->text();
    EXPECT_EQ(barra, (QStringList{"&File", "&Visualizza", "&Tabelle", "&Gestione", "&Stampe", "&Bilanci",
                                  "St&rumenti", "&Finestra", "&?"}));

    QFile t(QStringLiteral(SORVANE_SOURCE_DIR "/shell/menu/toolbar.tsv"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    QStringList pulsanti = QString::fromUtf8(t.readAll()).split(u'\n', Qt::SkipEmptyParts);
    pulsanti.removeFirst();
    const QList<QAction*> azioni = m.barra()->actions();
    ASSERT_EQ(azioni.size(), pulsanti.size());
    for (qsizetype i = 0; i < pulsanti.size(); ++i) {
        const QStringList c = pulsanti[i].split(u'\t');  // Key Caption Image Tooltip Tag Nascosto
        EXPECT_EQ(azioni[i]->objectName(), c[0]);
        // For a separator just the name is compared; the remaining columns describe a button.
        if (azioni[i]->isSeparator()) continue;
        EXPECT_EQ(azioni[i]->text(), c[1]);
        EXPECT_EQ(azioni[i]->toolTip(), c[3]);
        EXPECT_EQ(azioni[i]->property("Tag").toString(), c[4]);
        EXPECT_EQ(azioni[i]->isVisible(), c[5] != u"1") << c[0].toStdString();
    }
}

TEST_F(FinestraPrincipale, EconomicOnlyEditionHidesFinancialItemsAndButtons) {
    qputenv("SORVANE_PRODOTTO", "SorvaneCoGe");
    Globale::Inizializza();
    // The edition now lives in the run state, so the variable can go at once. Removed here, it
    // cannot stay set if the following assertion ends the test.
    qunsetenv("SORVANE_PRODOTTO");
    ASSERT_TRUE(Globale::Run().FlCoGe);
    // mnuControlloMenu is hidden outside debug mode in any case. With debug on, finding it hidden
    // below shows that the edition rule did it.
    Globale::Run().FlDebug = true;
    frmMain& m = crea();
    // The rules act on the window's items and buttons, so the window has to be built first.
    Globale::ImpostaMenu();
    for (const char* n :
         {"mnuGestFin", "mnuPdcF", "mnuPNFatt", "mnuStSitCassa", "mnuGestAv", "mnuControlloMenu"})
        EXPECT_FALSE(m.voce(QString::fromLatin1(n))->isVisible()) << n;
    for (const char* n : {"mnuPN", "mnuPdcEP", "mnuPartitari", "mnuStBilVer"})
        EXPECT_TRUE(m.voce(QString::fromLatin1(n))->isVisible()) << n;
    // The lookup gives nullptr for a button this edition does without, so callers must test the
    // result before using it.
    EXPECT_EQ(m.pulsante(QStringLiteral("Mandati")), nullptr);
    EXPECT_EQ(m.pulsante(QStringLiteral("FattPA"))->text(), u"E-Fatture");
    Globale::Run().FlCoGe = false;
}

TEST_F(FinestraPrincipale, DeniedRightDisablesItemAndButtonUntilAnotherEntityGrantsIt) {
    frmMain& m = crea();
    Diritti no;
    // A default Diritti grants the item, as the second half of the test shows, so clearing this
    // one flag is enough to deny it.
    no.FlVisualizza = false;
    // The denied rights are captured by value because the source stays registered until it is
    // replaced, independently of the locals here. Other items get the default rights, which is why
    // mnuReversali stays enabled.
    RegoleMenu::setFonteDiritti([no](const QString& p) { return p == u"mnuMandati" ? no : Diritti{}; });
    Globale::ImpostaMenu();
    EXPECT_FALSE(m.voce(QStringLiteral("mnuMandati"))->isEnabled());
    EXPECT_FALSE(m.pulsante(QStringLiteral("Mandati"))->isEnabled());
    EXPECT_TRUE(m.voce(QStringLiteral("mnuReversali"))->isEnabled());
    // The rules hold for a toolbar rebuilt for another button size.
    m.voce(QStringLiteral("mnuToolbarPP"))->trigger();
    // The button is looked up again by name, since the one found earlier belonged to the toolbar
    // before its rebuild.
    EXPECT_FALSE(m.pulsante(QStringLiteral("Mandati"))->isEnabled());

    RegoleMenu::setFonteDiritti([](const QString&) { return Diritti{}; });
    // Applying the rules again must also enable what an earlier pass disabled, not just disable
    // more.
    Globale::ImpostaMenu();
    EXPECT_TRUE(m.voce(QStringLiteral("mnuMandati"))->isEnabled());
    EXPECT_TRUE(m.pulsante(QStringLiteral("Mandati"))->isEnabled());
}

TEST_F(FinestraPrincipale, YearDependentItemsFollowTheChosenYear) {
    frmMain& m = crea();
    // 2016 and 2017 lie on either side of the change: the first year shows mnuElencoIvaCF, the
    // second replaces it with the two communication items.
    Globale::Run().AnnoCorrente = 2016;
    Globale::ImpostaMenuAnno();
    EXPECT_TRUE(m.voce(QStringLiteral("mnuElencoIvaCF"))->isVisible());
    EXPECT_FALSE(m.voce(QStringLiteral("mnuComLiqIVA"))->isVisible());
    Globale::Run().AnnoCorrente = 2017;
    Globale::ImpostaMenuAnno();
    EXPECT_FALSE(m.voce(QStringLiteral("mnuElencoIvaCF"))->isVisible());
    EXPECT_TRUE(m.voce(QStringLiteral("mnuComLiqIVA"))->isVisible());
    EXPECT_TRUE(m.voce(QStringLiteral("mnuComFattIVA"))->isVisible());
    // ImpostaMenuAnno also writes the year into the status bar panel, so the panel and the menu
    // change together.
    EXPECT_EQ(m.Pannello(QStringLiteral("Anno")), u"Anno: 2017");
}

TEST_F(FinestraPrincipale, ProgressBarAndToolbarSize) {
    frmMain& m = crea(QString());
    // The main window is not shown in this test, so isVisible would be false for its children
    // whatever their state. isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(m.barra()->isHidden());
    EXPECT_FALSE(m.voce(QStringLiteral("mnuToolbarPG"))->isChecked());
    EXPECT_FALSE(m.voce(QStringLiteral("mnuToolbarPP"))->isChecked());
    EXPECT_EQ(m.barraAvanzamento()->maximum(), 100);

    // With an argument Percentuale moves the bar, without one it reads the position. Reaching 100
    // leaves the bar in view; 0 is what hides it.
    m.Percentuale(100);
    EXPECT_FALSE(m.barraAvanzamento()->isHidden());
    m.Percentuale(150);  // out of range: nothing changes
    EXPECT_EQ(m.Percentuale(), 100);
    EXPECT_FALSE(m.barraAvanzamento()->isHidden());
    m.Percentuale(0);
    EXPECT_TRUE(m.barraAvanzamento()->isHidden());

    // Reads the stored value anew on each call, so the checks below see what a click wrote to the
    // settings and not just what the window shows.
    auto impostazione = [] {
        return Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("Toolbar"), QString())
            .toString();
    };
    m.voce(QStringLiteral("mnuToolbarPG"))->trigger();
    EXPECT_EQ(impostazione(), u"32x32");
    EXPECT_FALSE(m.barra()->isHidden());
    m.voce(QStringLiteral("mnuToolbarPP"))->trigger();
    EXPECT_EQ(impostazione(), u"16x16");
    // The two sizes exclude each other: choosing the small buttons clears the mark on the large
    // ones.
    EXPECT_FALSE(m.voce(QStringLiteral("mnuToolbarPG"))->isChecked());
    m.voce(QStringLiteral("mnuToolbarPP"))->trigger();  // the checked size again: no toolbar
    EXPECT_EQ(impostazione(), QString());
    EXPECT_TRUE(m.barra()->isHidden());
}

// Runs the window policies one after another against a single running count of windows made: 1
// after the first group, then 3, 4 and 6. Adding a command in the middle shifts the later totals.
TEST_F(FinestraPrincipale, InstancePoliciesOfTheMenuCommands) {
    UseScriptedPrompt p;
    for (const char* n : {"frmMandati", "frmCliFor", "frmElabora", "frmRicevute"})
        RegistroFinestre::registraFinestra(QString::fromLatin1(n), finestraDiProva());
    frmMain& m = crea();

    // Single: one instance, whose mode each item sets; the toolbar button leaves it.
    m.Esegui(QStringLiteral("mnuMandatiMod"));
    ASSERT_EQ(m.FinestreAperte().size(), 1);
    // The pointer is kept so that the later checks read the mode from this same window. A command
    // that opened a replacement would leave the old property unchanged here.
    QWidget* mandati = m.FinestreAperte().first();
    EXPECT_TRUE(mandati->property("ModificaPN").toBool());
    m.EseguiPulsante(QStringLiteral("Mandati"));
    EXPECT_TRUE(mandati->property("ModificaPN").toBool());
    m.Esegui(QStringLiteral("mnuMandati"));
    EXPECT_EQ(m.FinestreAperte().size(), 1);
    EXPECT_FALSE(mandati->property("ModificaPN").toBool());

    // New: two clicks, two windows.
    m.Esegui(QStringLiteral("mnuCliFor"));
    m.Esegui(QStringLiteral("mnuCliFor"));
    // One window from the first group plus two new ones.
    EXPECT_EQ(finestreCreate, 3);
    EXPECT_TRUE(m.FinestreAperte().last()->property("FlCliFor").toBool());

    // Tagged: the open window with that tag receives the focus.
    m.Esegui(QStringLiteral("mnuRiscAcc"));
    m.Esegui(QStringLiteral("mnuRiscAcc"));
    // Two clicks added one window, so the second click found the first one's.
    EXPECT_EQ(finestreCreate, 4);
    EXPECT_EQ(m.FinestreAperte().last()->property("Elaborazione").toInt(), 8);

    // Kept: one instance per item, the two receipts items have one each.
    m.Esegui(QStringLiteral("mnuRicevute"), 0);
    m.Esegui(QStringLiteral("mnuRicevute"), 1);
    m.Esegui(QStringLiteral("mnuRicevute"), 0);
    // Three commands add two windows, 4 + 2 = 6; the third returns to the window of index 0.
    EXPECT_EQ(finestreCreate, 6);
    // The list keeps the order of opening: the window of index 1 is still last although index 0
    // was activated after it.
    EXPECT_TRUE(m.FinestreAperte().last()->property("RicevutePassive").toBool());
    // Nothing has been shown so far, so the single message counted below can come only from mnuPN.
    EXPECT_TRUE(p->shown().empty());

    // A window not in this build: one plain line, no window.
    m.Esegui(QStringLiteral("mnuPN"));
    ASSERT_EQ(p->shown().size(), 1u);
    EXPECT_EQ(p->last(), u"Funzione non ancora disponibile in questa versione: Prima Nota.");
    EXPECT_EQ(finestreCreate, 6);

    RegistroFinestre::registraFinestreBase();
    // The list depends on what is registered at the time of the call, so the base windows are
    // added first. mnuPN has no window registered even then and stays in the list.
    const QStringList mancanti = m.VociNonDisponibili();
    EXPECT_TRUE(mancanti.contains(QStringLiteral("mnuPN")));
    for (const char* n : {"mnuImpStamp", "mnuMandati", "mnuAziende", "mnuProvvisoria", "mnuFinSovrapponi"})
        EXPECT_FALSE(mancanti.contains(QString::fromLatin1(n))) << n;
}

TEST_F(FinestraPrincipale, CommandsThatCheckBeforeOpening) {
    RegistroFinestre::registraFinestra(QStringLiteral("frmStampeZ"), finestraDiProva());
    // The service reads these switches through a reference on each call. The test can therefore
    // change them after the window is built, and the object has to outlive the service's use.
    Interruttori sw;
    auto ente = std::make_shared<testing_servizi::Ente>();
    ente->completaInterruttori = [&sw](Interruttori& i) {
        i.GestCdC = sw.GestCdC;
        i.GestIVA = sw.GestIVA;
    };
    Servizi::InUso<ServiziEnte> uso(ente);
    UseScriptedPrompt p;
    frmMain& m = crea();
    struct Caso {
        const char* voce;
        const char* messaggio;
    };
    // VAT is switched off explicitly; the cost centre switch keeps its initial value, under which
    // the first item below is refused.
    sw.GestIVA = QStringLiteral("N");
    for (const Caso& c :
         {Caso{"mnuStBilancioCdC", "Attenzione: la gestione dei Centri di Costo non è attivata!"},
          Caso{"mnuStBudgetFin", "Attenzione: la gestione dei Centri di Responsabilità non è attivata!"},
          Caso{"mnuFatture", "Attenzione, IVA non gestita!"},
          Caso{"mnuUtentiGruppi", "Attenzione, procedura non autorizzata!"},
          Caso{"mnuExpFatRicFPC", "Funzionalità non abilitata!"}}) {
        // Each command must stop at its own message. The window count is checked once after the
        // loop and covers the five of them.
        m.Esegui(QString::fromLatin1(c.voce));
        EXPECT_EQ(p->last(), QString::fromUtf8(c.messaggio)) << c.voce;
    }
    EXPECT_EQ(finestreCreate, 0);

    // With cost centres managed, each click prepares its own print of report 44.
    sw.GestCdC = true;
    m.Esegui(QStringLiteral("mnuStBilancioCdC"));
    m.Esegui(QStringLiteral("mnuStBilancioCdC"));
    EXPECT_EQ(finestreCreate, 2);
    for (QWidget* w : m.FinestreAperte()) EXPECT_EQ(w->property("Nome").toInt(), 44);
}

TEST_F(FinestraPrincipale, ProvisionalModeFromTheMenu) {
    SenzaControlloTransazioni senzaControllo;  // provisional mode holds the entity's transaction open while
                                               // the user works, by design
    testing_db::ScratchDb db(DbKind::File);
    // Provisional mode works on the entity's connection, so it is set before the item is
    // triggered.
    Globale::Run().cnAzienda = db.connect();
    UseScriptedPrompt p;
    frmMain& m = crea();
    QAction* voce = m.voce(QStringLiteral("mnuProvvisoria"));
    // The question is asked inside trigger, so its answer has to be queued beforehand.
    p->answer(Answer::Yes);
    voce->trigger();
    EXPECT_TRUE(voce->isChecked());
    EXPECT_FALSE(m.pannello(QStringLiteral("Provvisorio"))->isHidden());
    EXPECT_EQ(m.Pannello(QStringLiteral("Provvisorio")), u"PROVVISORIO");
    p->answer(Answer::No);
    voce->trigger();
    EXPECT_FALSE(voce->isChecked());
    EXPECT_TRUE(m.pannello(QStringLiteral("Provvisorio"))->isHidden());
    // The mode ended even though the question on leaving was answered No. A depth of 0 shows that
    // the transaction held open meanwhile was closed, not left pending on the connection.
    EXPECT_EQ(Globale::Run().cnAzienda->transactionDepth(), 0);
    // Answering No to the enabling question leaves the item unchecked.
    p->answer(Answer::No);
    voce->trigger();
    // Qt flips a checkable action as soon as it is triggered, so after a refusal the command has
    // to take the mark off again.
    EXPECT_FALSE(voce->isChecked());
}

TEST_F(FinestraPrincipale, ClosingAsksOnlyFromTheCloseCommandWithAYear) {
    UseScriptedPrompt p;
    frmMain& m = crea();
    // The argument tells whether the close command was used. The question needs that, a chosen
    // year and an edition other than FlSoloPagoPA; when one is lacking the window may close
    // without asking.
    EXPECT_TRUE(m.QueryUnload(true));  // no year yet
    Globale::Run().AnnoCorrente = 2024;
    EXPECT_TRUE(m.QueryUnload(false));  // by code or "Esci"
    EXPECT_TRUE(p->shown().empty());
    p->answer(Answer::No);
    EXPECT_FALSE(m.QueryUnload(true));
    EXPECT_EQ(p->last(), u"Confermi la chiusura dell'applicazione?");
    Globale::Run().FlSoloPagoPA = true;
    EXPECT_TRUE(m.QueryUnload(true));
    Globale::Run().FlSoloPagoPA = false;

    testing_db::ScratchDb db(DbKind::File);
    // Both connections are opened so that leaving through mnuEsci has something to release; the
    // two handles must be empty afterwards.
    Globale::Run().cnAzienda = db.connect();
    Globale::Run().cnDitte = db.connect();
    // The window has to be shown first, or finding it not visible after the command would prove
    // nothing.
    m.show();
    m.Esegui(QStringLiteral("mnuEsci"));
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(Globale::Run().cnAzienda);
    EXPECT_FALSE(Globale::Run().cnDitte);
    // The one question is the one answered No above: neither the FlSoloPagoPA case nor mnuEsci
    // added another.
    EXPECT_EQ(p->shown().size(), 1u);
}

}  // namespace

// Two open windows with the same tag: the one opened last is brought forward.
TEST_F(FinestraPrincipale, ActivatingByTagPrefersTheLastOpened) {
    RegistroFinestre::registraFinestra(QStringLiteral("frmCliFor"), finestraDiProva());
    frmMain& m = crea();
    m.Esegui(QStringLiteral("mnuCliFor"));
    m.Esegui(QStringLiteral("mnuCliFor"));
    m.Esegui(QStringLiteral("mnuCliFor"));
    const QList<QWidget*> aperte = m.FinestreAperte();
    ASSERT_EQ(aperte.size(), 3);
    // Two of the three windows share the tag and the third, which has none, is made active. The
    // search therefore has to move the focus, and finding the second window rather than the first
    // proves the order of preference.
    aperte[0]->setProperty("Tag", QStringLiteral("CF"));
    aperte[1]->setProperty("Tag", QStringLiteral("CF"));
    // The list holds the inner widgets; the parent of each is the QMdiSubWindow that the area
    // works with.
    m.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(aperte[2]->parentWidget()));
    EXPECT_TRUE(Globale::AttivaFinestra(QStringLiteral("CF")));
    ASSERT_TRUE(m.area()->activeSubWindow());
    EXPECT_EQ(m.area()->activeSubWindow()->widget(), aperte[1]);
    // An unknown tag is reported as false, so the caller can tell that no window was brought
    // forward.
    EXPECT_FALSE(Globale::AttivaFinestra(QStringLiteral("Nessuna")));
}

TEST(Informazioni, ReadMeFromTheRootElseTheProgramFolder) {
    QTemporaryDir radice, programma;
    // With no file in either folder the result is an empty optional, which is different from the
    // empty text of an empty file.
    EXPECT_FALSE(frmAbout::TestoReadMe(radice.path(), programma.path()));
    {
        // The inner block destroys the QFile, which writes out and closes it before the text is
        // read back.
        QFile f(programma.filePath(QStringLiteral("ReadMe.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prima\nseconda");
    }
    // Lines are joined again with \r\n, and the last one gets an ending too even though the file
    // had none.
    EXPECT_EQ(frmAbout::TestoReadMe(radice.path(), programma.path()), QStringLiteral("prima\r\nseconda\r\n"));
    {
        QFile f(radice.filePath(QStringLiteral("ReadMe.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Opening the root's file for writing created it empty. It still takes precedence over the
    // program folder's text, because its existence decides and not its content.
    EXPECT_EQ(frmAbout::TestoReadMe(radice.path(), programma.path()), QString());
    frmAbout w;
    // The path must be set before Carica, which puts it into the label.
    w.DbPath = QStringLiteral("/dati/Database/");
    w.Carica();
    EXPECT_TRUE(w.LblVersion->text().startsWith(QStringLiteral("Versione ")));
    EXPECT_TRUE(w.LblVersion->text().endsWith(QStringLiteral(" per sistemi Windows(TM)")));
    EXPECT_TRUE(w.lblPath->toPlainText().endsWith(QStringLiteral("\nPercorso Database: /dati/Database/")));
}

TEST_F(FinestraPrincipale, MemberImportFromTheRegister) {
    QString codice = QStringLiteral("ALTRO");
    auto ente = std::make_shared<testing_servizi::Ente>();
    // The body's code is read through the reference on each call, so assigning codice later
    // switches the branch without rebuilding the window.
    ente->completaInterruttori = [&codice](Interruttori& i) { i.CodCliente = codice; };
    Servizi::InUso<ServiziEnte> usoEnte(ente);
    UseScriptedPrompt p;
    frmMain& m = crea();
    const QString voce = QStringLiteral("mnuImportaAnaAlbo");

    // Another body: the fee window, once, with the item's caption.
    m.Esegui(voce);
    EXPECT_EQ(p->last(), QStringLiteral("Funzione non ancora disponibile in questa versione: Importa "
                                        "Anagrafiche da Albo."));
    RegistroFinestre::registraFinestra(QStringLiteral("frmQuote"), finestraDiProva());
    m.Esegui(voce);
    m.Esegui(voce);
    // The call before registration made no window, and of the two after it the second reused the
    // first one's.
    EXPECT_EQ(finestreCreate, 1);
    ASSERT_EQ(m.FinestreAperte().size(), 1);
    EXPECT_EQ(m.FinestreAperte().first()->windowTitle(), QStringLiteral("Importa Anagrafiche da Albo"));
    // Removed here because TearDown does not list it; from this point a window can no longer
    // account for the item's result.
    RegistroFinestre::rimuovi(QStringLiteral("frmQuote"));

    // The body coded KUVAS: the import after the question, then the closing line.
    codice = QStringLiteral("KUVAS");
    p->clear();
    m.Esegui(voce);
    // No service for parties is installed yet, so for this code too the item answers with the
    // plain line.
    EXPECT_EQ(p->last(), QStringLiteral("Funzione non ancora disponibile in questa versione: Importa "
                                        "Anagrafiche da Albo."));
    auto clifor = std::make_shared<testing_servizi::ClientiFornitori>();
    int importazioni = 0;
    bool attesa = false;
    // The cursor is recorded inside the import because it is restored before the command returns.
    // The count is raised before the comparison, so the import reports success.
    clifor->aggiornaIscritti = [&importazioni, &attesa] {
        attesa = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return ++importazioni > 0;
    };
    Servizi::InUso<ServiziCliFor> usoCliFor(clifor);
    p->answer(Answer::No);
    m.Esegui(voce);
    EXPECT_EQ(importazioni, 0);
    // Clearing the record leaves just this run's two lines for the comparison of texts below.
    p->clear();
    p->answer(Answer::Yes);
    m.Esegui(voce);
    EXPECT_EQ(importazioni, 1);
    EXPECT_TRUE(attesa);
    // Qt returns nullptr when no override cursor is set, so the wait cursor was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(p->texts(),
              (QStringList{QStringLiteral("Confermi l'aggiornamento delle anagrafiche dall'Albo?"),
                           QStringLiteral("Aggiornamento terminato!")}));
    EXPECT_EQ(finestreCreate, 1);
}
