// The report viewer, the print-settings window and the page-setup window, offscreen.

#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/report/frmImpStampa.h"
#include "common/report/frmPageSetup.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// May be called by each test: a process can have one application object, so an existing one is
// kept. argc and argv are static because QApplication holds on to them for as long as it lives.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "sorvane_common_tests";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is built, which is when the platform is chosen. A value
    // already in the environment wins, so the windows can still be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroying it among the static objects crashes.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Types as a user would, key by key, through the box's validator.
void keyClicks(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. Keys that carry no text, such as Backspace, need an event with a real key
        // code instead.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Gives a test an empty settings file of its own. Declared before the windows, it outlives them,
// and its destructor body turns the settings away from the file before dir_ deletes the folder.
class SettingsFile {
  public:
    SettingsFile() { Impostazioni::setFile(dir_.filePath(QStringLiteral("s.ini"))); }
    ~SettingsFile() { Impostazioni::setFile({}); }
    QString get(const char* section, const char* key) {
        return Impostazioni::leggi(QString::fromLatin1(section), QString::fromLatin1(key)).toString();
    }

  private:
    QTemporaryDir dir_;
};

TEST(frmImpStampa, SettingsModeWritesEveryKey) {
    ensureApp();
    SettingsFile s;
    frmImpStampa w(QStringLiteral("ImpostaStampante"));
    // isHidden is asked instead of isVisible because the window is never shown: its children would
    // all count as not visible, even those not hidden on purpose.
    EXPECT_FALSE(w.fraPnRapida->isHidden());
    w.txtNCopieFatture->setText(QStringLiteral("3"));
    w.txtNCopieMandati->clear();
    w.chkStampaAuto->setChecked(true);
    w.cmdOk->click();
    EXPECT_EQ(s.get("ImpostazioniStampa", "NumeroCopieFatture"), "3");
    EXPECT_EQ(s.get("ImpostazioniStampa", "NumeroCopieMandati"), "0");  // an empty box
    EXPECT_EQ(s.get("ImpostazioniStampa", "StampaAuto"), "Si");
    // Set by OK in the "StampaDiretta" mode; here OK saves the settings and leaves it false.
    EXPECT_FALSE(w.Conferma);

    // A second window has to read back what the first one saved.
    frmImpStampa again(QStringLiteral("ImpostaStampante"));
    EXPECT_TRUE(again.chkStampaAuto->isChecked());
    EXPECT_EQ(again.txtNCopieFatture->text(), "3");
    EXPECT_EQ(again.txtNCopieRicevute->text(), "0");  // saved from an empty box
    // The box holds "0", which would take one of the three places. Typing then goes 1, 2, a
    // refused, 3, and 4, 5 and 6 no longer fit.
    again.txtNCopieRicevute->clear();
    keyClicks(again.txtNCopieRicevute, QStringLiteral("12a3456"));
    EXPECT_EQ(again.txtNCopieRicevute->text(), "123");  // digits only, three at most
}

TEST(frmImpStampa, ConfirmationNeedsAPrinterAndEconomicEditionHidesOrders) {
    ensureApp();
    SettingsFile s;
    frmImpStampa w(QStringLiteral("StampaDiretta"));
    // No printer is chosen yet, so there is nothing to confirm; selecting an entry enables the
    // button.
    EXPECT_FALSE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.chkStampaAuto->isHidden());
    w.cmbStampante->addItem(QStringLiteral("Ufficio"));
    w.cmbStampante->setCurrentIndex(0);
    EXPECT_TRUE(w.cmdOk->isEnabled());
    w.cmdOk->click();
    EXPECT_TRUE(w.Conferma);
    EXPECT_EQ(s.get("ImpostazioniStampa", "NomeStampante"), "");  // confirming writes nothing

    // The flag is read while the window is being built, so it can be put back straight afterwards,
    // before the check. It belongs to the whole process and would otherwise reach the tests that
    // follow.
    Globale::Run().FlCoGe = true;
    frmImpStampa coge(QStringLiteral("ImpostaStampante"));
    Globale::Run().FlCoGe = false;
    EXPECT_TRUE(coge.fraPnRapida->isHidden());
}

TEST(frmPageSetup, TypingUnticksDefaultsAndOkSaves) {
    ensureApp();
    SettingsFile s;
    frmPageSetup w;
    EXPECT_TRUE(w.chkPredefinito->isChecked());
    // Two decimals at most: the third 5 is refused and the text stays at 1,55.
    keyClicks(w.mskTop, QStringLiteral("1,555"));
    EXPECT_EQ(w.mskTop->text(), "1,55");
    EXPECT_FALSE(w.chkPredefinito->isChecked());
    w.conferma();
    EXPECT_TRUE(w.OK);
    EXPECT_EQ(s.get("PageSection", "Predefinito"), "False");
    EXPECT_EQ(s.get("PageSection", "TopMargin"), "1,55");
}

TEST(frmPageSetup, PointBecomesCommaAndAnyKeyUnticks) {
    ensureApp();
    SettingsFile s;
    struct Case {
        const char* typed;
        const char* shown;
    };
    // A point is the decimal comma; a key the filter refuses still unticks the defaults.
    for (const Case& c : {Case{"1.5", "1,5"}, Case{"2.25", "2,25"}, Case{"x", ""}}) {
        SCOPED_TRACE(c.typed);
        // A new window for each case, because the first key unticks the box and the next case has
        // to start with it ticked.
        frmPageSetup w;
        ASSERT_TRUE(w.chkPredefinito->isChecked());
        keyClicks(w.mskLeft, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.mskLeft->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(w.chkPredefinito->isChecked());
    }
    frmPageSetup w;
    keyClicks(w.mskTop, QStringLiteral("1,5"));
    // Ticked again after the typing, so that the Backspace alone must untick it. What remains,
    // "1,", is an unfinished number that the box still has to allow.
    w.chkPredefinito->setChecked(true);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w.mskTop, &back);
    EXPECT_EQ(w.mskTop->text(), "1,");
    EXPECT_FALSE(w.chkPredefinito->isChecked());
}

TEST(frmCRV, ShowsPagesAndGroupTreeOfItsOwnReport) {
    ensureApp();
    SettingsFile s;
    testing_db::ScratchDb db(DbKind::File);
    auto c = db.connect();
    c->exec(
        QStringLiteral("CREATE TABLE Mandati (Anno INTEGER, Serie INTEGER, NumReg INTEGER, DataReg TEXT, "
                       "Descrizione TEXT, Importo BIGINT)"));
    c->exec(
        QStringLiteral("CREATE TABLE MandatiRighe (Anno INTEGER, NumReg INTEGER, Riga INTEGER, "
                       "Descrizione TEXT, Importo BIGINT)"));
    // 1 + i % 3 deals the rows out to series 2, 3 and 1 in turn, 40 each: three groups, and enough
    // rows for more than two pages.
    for (int i = 1; i <= 120; ++i) {
        c->exec(
            QStringLiteral("INSERT INTO Mandati VALUES (2024, ?, ?, '2024-01-02 00:00:00', 'Voce', 10000)"),
            {1 + i % 3, i});
    }
    // The viewer takes no report argument: it shows the current one, so opening it and giving it a
    // connection must come before Mostra.
    Globale::ApriReportCorrente(QStringLiteral(SORVANE_SOURCE_DIR "/common/tests/reports/ElencoMandati.json"))
        .setConnection(c.get());
    frmCRV* v = frmCRV::Mostra(nullptr, false);
    ASSERT_NE(v, nullptr);
    Globale::ChiudiReportCorrente();  // the viewer keeps its own copy
    EXPECT_GT(v->pagine(), 2);
    EXPECT_TRUE(v->alberoGruppi()->isHidden());
    // The tree is filled even while hidden, with one entry for each series, so showing it later
    // needs no new run.
    EXPECT_EQ(v->alberoGruppi()->topLevelItemCount(), 3);
    // A page beyond the end is brought back to the last one instead of being refused.
    v->vaiAPagina(v->pagine() + 5);
    EXPECT_EQ(v->paginaCorrente(), v->pagine());
    EXPECT_FALSE(v->immagine()->pixmap().isNull());
    v->DisplayGroupTree(true);
    EXPECT_FALSE(v->alberoGruppi()->isHidden());
    v->close();
}

}  // namespace
