// The setup window of the look: sample rows, dialogs, "Default", and "Salva" that
// the next grid laid out follows.

#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"
#include "shell/Inizializza.h"
#include "shell/frmSetup.h"
#include "shell/tests/Fixture.h"
#include "shell/widgets/ValueListModalita.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {

// Widgets need a QApplication, which must exist before the first one is built; the environment
// makes it once, ahead of the tests.
class QtSetup : public ::testing::Environment {
  public:
    // QApplication keeps references to argc and argv for its whole life, so they are static. An
    // application already made by other tests in the same program is used as it is, because Qt
    // allows only one.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sorvane_setup_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// Registered while the program's globals are initialised, before the tests start; GoogleTest then
// owns the object.
const auto* const kAmbienteQtSetup = ::testing::AddGlobalTestEnvironment(new QtSetup);

// Controls are found by their names, as the window's layout gives them.
template <typename T>
T* controllo(const QWidget& f, const char* nome) {
    // A control that is not found is reported by its name.
    T* c = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Reads what is stored in the settings, not what the window holds, so the tests see what "Salva"
// really wrote.
QString opzione(const char* chiave) {
    return Impostazioni::leggi(QStringLiteral("Options"), QString::fromLatin1(chiave)).toString();
}

// The members are built before SetUp runs, so the test settings and the scripted prompt are in
// place when Inizializza is called.
class frmSetupTest : public ::testing::Test {
  protected:
    void SetUp() override { Globale::Inizializza(); }
    fixture::ImpostazioniDiProva imp_;
    UseScriptedPrompt prompt_;
};

TEST_F(frmSetupTest, SavedColourIsDecimalAndTheNextGridUsesIt) {
    frmSetup f;
    // The sample grid has one top row for each of five kinds of row; the tests choose them by name
    // with selezionaRiga.
    EXPECT_EQ(controllo<Grid>(f, "dbgSetup")->model().topRowCount(), 5);
    EXPECT_EQ(controllo<Grid>(f, "dbgSetup")->caption(), QStringLiteral("Setup Colori e Caratteri"));
    EXPECT_EQ(controllo<Grid>(f, "dbgSetup")->model().visibleColumns(0),
              QStringList{QStringLiteral("Descrizione")});
    EXPECT_EQ(f.listeBordi().size(), 6);
    EXPECT_EQ(controllo<QComboBox>(f, "cmbGridBorder")->currentText(),
              QStringLiteral("Concavo"));  // default 6

    f.Toolbar_ButtonClick(QStringLiteral("Sfondo"));  // no active row: nothing
    // The choices made on RigaP are stored under the keys that end in Odd.
    f.selezionaRiga(QStringLiteral("RigaP"));
    // sceltaColore and sceltaFont take the place of the dialogs: a value is the user's choice, an
    // empty optional is Cancel.
    f.sceltaColore = [](const QColor&) { return std::optional<QColor>(QColor(0x10, 0x20, 0x30)); };
    f.Toolbar_ButtonClick(QStringLiteral("Sfondo"));
    f.sceltaFont = [](const QFont&) {
        QFont x(QStringLiteral("DejaVu Sans"));
        x.setPointSize(11);
        x.setBold(true);
        return std::optional<QFont>(x);
    };
    f.Toolbar_ButtonClick(QStringLiteral("Font"));
    f.sceltaColore = [](const QColor&) { return std::optional<QColor>(); };  // cancelled
    f.Toolbar_ButtonClick(QStringLiteral("Carattere"));
    // The cancelled dialog left the colour alone. As a signed 32-bit number 0x80000006 is
    // -2147483642, the text expected in the settings below.
    EXPECT_EQ(f.riga(QStringLiteral("RigaP"))->ForeColor, qint32(0x80000006));
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));

    // Blue takes the high byte and red the low one: red 10, green 20, blue 30 give 0x302010,
    // stored as 3153936.
    EXPECT_EQ(opzione("GridBackColorOdd"), QString::number(0x302010));  // &H00BBGGRR as a decimal number
    EXPECT_EQ(opzione("GridForeColorOdd"), QStringLiteral("-2147483642"));
    EXPECT_EQ(opzione("GridFontNameOdd"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(opzione("GridFontSizeOdd"), QStringLiteral("11"));
    EXPECT_EQ(opzione("GridFontBoldOdd"), QStringLiteral("True"));
    // "Salva" writes the border and the control style too, though the test never changed them.
    EXPECT_EQ(opzione("GridBorder"), QStringLiteral("6"));
    EXPECT_EQ(opzione("ControlStyle"), QStringLiteral("1"));
    EXPECT_EQ(Globale::Opzioni().GridBackColorOdd, 0x302010);  // initialisation ran again

    Grid nuova;
    // A grid made after the save takes its look from the options just loaded again, where the
    // stored number is turned back into red 10, green 20, blue 30.
    Globale::ImpostaGriglia(nuova, false);
    EXPECT_EQ(nuova.look().odd.back, QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(nuova.look().odd.font.bold());
}

// "Default" acts on the selected row alone, here the header, and its values reach the settings
// only with "Salva".
TEST_F(frmSetupTest, DefaultHeaderStoresTheWindowColour) {
    frmSetup f;
    f.selezionaRiga(QStringLiteral("RigaH"));
    f.Toolbar_ButtonClick(QStringLiteral("Default"));
    // A cleared box is stored as "0".
    controllo<QCheckBox>(f, "chkBorderStyle")->setChecked(false);
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    // Stored signed, as the other colours are: 0x8000000F becomes -2147483633.
    EXPECT_EQ(opzione("GridHeadBackColor"), QString::number(qint32(0x8000000F)));
    EXPECT_EQ(opzione("GridHeadFontSize"), QStringLiteral("9"));
    EXPECT_EQ(opzione("GridHeadFontBold"), QStringLiteral("True"));
    EXPECT_EQ(opzione("ControlBorder"), QStringLiteral("0"));
}

// A stored border that the list does not offer leaves the box with no choice, and the save must
// stop before its first write.
TEST_F(frmSetupTest, BorderNotOfferedStopsTheSaveBeforeWriting) {
    // Written before Inizializza, which loads the options that the window then shows.
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("GridBorder"), QStringLiteral("3"));
    Globale::Inizializza();
    frmSetup f;
    EXPECT_EQ(controllo<QComboBox>(f, "cmbGridBorder")->currentIndex(), -1);
    f.selezionaRiga(QStringLiteral("RigaD"));
    // A pending change, so that its missing key below proves that nothing was written.
    f.sceltaColore = [](const QColor&) { return std::optional<QColor>(Qt::red); };
    f.Toolbar_ButtonClick(QStringLiteral("Sfondo"));
    f.Toolbar_ButtonClick(QStringLiteral("Salva"));
    EXPECT_EQ(prompt_->last(),
              QStringLiteral("Si è verificato un errore: nessun valore scelto in \"Bordo delle griglie\""));
    // Asks whether the key exists, because reading a missing key could look like reading an empty
    // one.
    EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("Options"), QStringLiteral("GridBackColorEven")));
    EXPECT_EQ(opzione("GridBorder"), QStringLiteral("3"));
}

// Checks the number of entries and two samples, one with a code before the description and one
// without.
TEST(ValueListModalita, CodeAndDescription) {
    Globale::Inizializza();
    GridValueList l;
    Globale::CaricaValueListModalitaPagamento(l);
    ASSERT_EQ(l.count(), 27);
    // An entry without text becomes an empty string, so the comparison fails instead of reading an
    // empty optional.
    EXPECT_EQ(l.textOf(0).value_or(QString()), QStringLiteral("Rim.Diretta"));
    EXPECT_EQ(l.textOf(8).value_or(QString()), QStringLiteral("MP05 - Bonifico"));
}

}  // namespace
