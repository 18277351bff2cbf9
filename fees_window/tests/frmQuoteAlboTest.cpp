// The page "Albo" at the keyboard and mouse: "Cerca" accepts only a register
// database file, "Importa" runs its checks, then imports the members of a
// register file with their fees into the fee grid, writing the log box.

#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/ucoToolbar.h"
#include "common/widgets/ucoValuta.h"
#include "fees/tests/RegistroAlboProva.h"
#include "fees_window/frmQuote.h"
#include "fees_window/tests/FinestraQuoteProva.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Drives the page at index 2 of the fee window against a register file made for the test, and
// checks the messages, the path label, the log box and the fee grid. A test that needs members
// puts them into albo_ first, then calls apri(), which writes the edition's settings before it
// builds the window, and goes on with clicks. Questions are answered by a ScriptedPrompt created
// before the window opens, file choices by the object handed to Seams. The suite runs once for
// each of the two database kinds.
class frmQuoteAlbo : public prova::FinestraQuoteProva {
  protected:
    void TearDown() override {
        // The window goes before the base class takes down what it set up. The file seam is
        // static, so a choice left in it would outlive this test.
        f_.reset();
        Seams::setFiles(nullptr);
        prova::FinestraQuoteProva::TearDown();
    }
    template <class T>
    T* trova(const QString& nome) {
        T* t = f_->findChild<T*>(nome);
        // The widget's name goes into the failure text because the check sits in this helper, and
        // its position alone would not tell which lookup missed.
        EXPECT_NE(t, nullptr) << nome.toStdString();
        return t;
    }
    // The window on its page "Albo" with the edition installed at the register file.
    void apri() {
        // The settings one folder down in a folder of this test's own, so that the
        // edition's settings beside them are seen by no other test.
        QDir(cartella_.path()).mkpath(u"Sorvane"_s);
        Impostazioni::setFile(cartella_.filePath(u"Sorvane/Sorvane.ini"_s));
        QDir base(cartella_.path());
        base.mkpath(u"AlboChimici"_s);
        {
            // The inner block matters: QSettings writes its values out at the latest when it is
            // destroyed, so the path is on disk before the window is built and looks for it.
            QSettings s(base.filePath(u"AlboChimici/AlboChimici.ini"_s), QSettings::IniFormat);
            s.setValue(u"DbSection/DbPath"_s, albo_.percorso());
        }
        f_ = std::make_unique<frmQuote>();
        f_->resize(1150, 640);
        f_->show();
        f_->activateWindow();
        utente::attendi();
        trova<QTabWidget>(u"tabQuote"_s)->setCurrentIndex(2);
        utente::attendi();
        auto* edizione = trova<QComboBox>(u"cmbAlbo"_s);
        edizione->setFocus();
        utente::attendi();
        // Row 7 is set by code and the Down key moves on to row 8, the edition wanted. Qt emits
        // activated for a user's choice and not for setCurrentIndex, so the last step has to be a
        // key.
        edizione->setCurrentIndex(7);
        utente::premi(Qt::Key_Down);
        ASSERT_EQ(edizione->currentText(), u"Ordine dei Chimici"_s);
    }
    void pulsanteAlbo(const QString& chiave) {
        auto* tb = trova<ucoToolbar>(u"ucoToolbarAlbo"_s);
        // The toolbar deals in actions; the button Qt made for the action is looked up so that a
        // real mouse click lands on it.
        utente::clicca(tb->barra()->widgetForAction(tb->pulsante(chiave)));
    }
    // Aims 8 pixels from the left edge, at the tick mark. The middle of a wide box can lie beyond
    // its text, where Qt does not toggle it.
    static void spunta(QCheckBox* c) { utente::clicca(c, QPoint(8, c->height() / 2)); }

    testing_run::ImpostazioniDiProva impostazioni_;
    QTemporaryDir cartella_;
    prova::Registro albo_;
    std::unique_ptr<frmQuote> f_;
};

TEST_P(frmQuoteAlbo, CercaAcceptsOnlyARegisterFile) {
    UseScriptedPrompt prompt;
    apri();
    auto* percorso = trova<QLabel>(u"lblPath"_s);
    EXPECT_EQ(percorso->text(), albo_.percorso());
    // The extension is in capitals, so acceptance must not depend on case. The test does not
    // create this file: the choice is taken by its name.
    const QString maiuscolo = QFileInfo(albo_.percorso()).absolutePath() + u"/X.MDB"_s;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(maiuscolo));
    pulsanteAlbo(u"Cerca"_s);
    EXPECT_EQ(percorso->text(), maiuscolo);
    EXPECT_TRUE(prompt->texts().isEmpty());
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(u"/dati/x.accdb"_s));
    pulsanteAlbo(u"Cerca"_s);
    EXPECT_EQ(prompt->last(), u"Il file indicato non è corretto!"_s);
    // A refused file does not leave the earlier X.MDB in place: the path is emptied, and the next
    // step relies on that.
    EXPECT_TRUE(percorso->text().isEmpty());
    // "Importa" then stops at the missing path.
    pulsanteAlbo(u"Importa"_s);
    EXPECT_EQ(prompt->last(), u"Attenzione, percorso del database non specificato!"_s);
}

TEST_P(frmQuoteAlbo, ImportaBringsTheMembersAndTheirFeesIntoTheGrid) {
    albo_.membro(7, u"Rossi"_s, u"RSSMRA80A01H501U"_s);
    albo_.quota(1, 7, u"C"_s, 1, 4000);
    UseScriptedPrompt prompt;
    apri();
    spunta(trova<QCheckBox>(u"chkImpAlbo"_s));
    auto* quote = trova<QCheckBox>(u"chkQuote"_s);
    // A click toggles, so a box that may be ticked from the start is clicked only when it is not;
    // a blind click would turn it off.
    if (!quote->isChecked()) spunta(quote);
    auto* cn = trova<QCheckBox>(u"chkQuotaImpCN"_s);
    if (!cn->isChecked()) spunta(cn);
    // An amount of 0 asked for: its message and nothing else.
    auto* importo = trova<QCheckBox>(u"chkImpQuotaImporto"_s);
    spunta(importo);
    ASSERT_TRUE(importo->isChecked());
    pulsanteAlbo(u"Importa"_s);
    // The full list is compared and not just the last text, so a confirmation asked after this
    // message would fail the test.
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Attenzione, importo della quota da selezionare non specificato!"_s});
    // The second click takes the amount filter off again; otherwise the same check would stop the
    // import below.
    spunta(importo);
    prompt->clear();
    // The answer is prepared before the click, since the question comes up while the click is
    // being handled.
    prompt->answer(Answer::Yes);
    pulsanteAlbo(u"Importa"_s);
    EXPECT_EQ(prompt->texts(),
              (QStringList{u"Confermi l'importazione degli Iscritti e delle quote da Albo?"_s,
                           u"Importazione quote terminata correttamente"_s}));
    EXPECT_EQ(trova<QPlainTextEdit>(u"txtLog"_s)->toPlainText(), u"Importazione in corso: Rossi Mario"_s);
    EXPECT_EQ(trova<QTabWidget>(u"tabQuote"_s)->currentIndex(), 1);
    const std::vector<RigaQuota> righe = f_->Quote().Righe();
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].DesCliFor, u"Rossi Mario"_s);
    // The one register fee, entered as 4000, gives two amounts, 10 and 30, on a single grid row
    // and not two rows.
    EXPECT_EQ(righe[0].Importo, Amount::fromUnits(10));
    EXPECT_EQ(righe[0].ImportoCN, Amount::fromUnits(30));
    EXPECT_EQ(righe[0].Progressivo, 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE CodFisc = 'RSSMRA80A01H501U'"_s), 1);
}

TEST_P(frmQuoteAlbo, TheLogBoxIsEmptiedPastItsLimit) {
    UseScriptedPrompt prompt;
    apri();
    auto* log = trova<QPlainTextEdit>(u"txtLog"_s);
    const QString riga(999, u'x');
    for (int i = 0; i < 32; ++i) f_->ScriviLog(riga);
    // Each line has 999 characters and the breaks stand only between lines: 32 * 999 + 31 = 31999.
    EXPECT_EQ(log->toPlainText().size(), 32 * 1000 - 1);
    // The 33rd line empties the box and is not shown itself; the text written next starts without
    // a leading line break.
    f_->ScriviLog(riga);
    EXPECT_TRUE(log->toPlainText().isEmpty());
    f_->ScriviLog(u"Importazione in corso: Rossi Mario"_s);
    EXPECT_EQ(log->toPlainText(), u"Importazione in corso: Rossi Mario"_s);
}

// The kind's name becomes the end of each test's name, so the names must differ and hold only
// characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Tipi, frmQuoteAlbo, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
