// The page "Importa da Excel" at the keyboard and mouse: a sheet chosen, its
// fee field ticked in the list, checked into the grid dbgXLS and imported, the
// fees then on the page "Quote".

#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"
#include "fees_window/frmQuote.h"
#include "fees_window/tests/FinestraQuoteProva.h"
#include "imports/tests/FoglioProva.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using prova::Cella;

namespace {

// Takes a two-row sheet through the Excel page, from choosing the file and ticking the fee field
// to checking and importing. The check copies the rows into TmpXLS and shows them in a grid; the
// import, enabled only after that, turns them into parties and fees and moves to the fee page. The
// file choice comes from Seams and the confirmation from the ScriptedPrompt, and both are prepared
// before the click that needs them.
class frmQuoteXLS : public prova::FinestraQuoteProva {
  protected:
    void TearDown() override {
        f_.reset();
        // The seam is static and would otherwise keep this test's file for a later one.
        Seams::setFiles(nullptr);
        prova::FinestraQuoteProva::TearDown();
    }
    template <class T>
    T* trova(const QString& nome) {
        T* t = f_->findChild<T*>(nome);
        EXPECT_NE(t, nullptr) << nome.toStdString();
        return t;
    }
    QTemporaryDir dir_;
    std::unique_ptr<frmQuote> f_;
};

TEST_P(frmQuoteXLS, ASheetCheckedInTheGridThenImportedGivesItsFees) {
    // One of the two people in the sheet is already known under the same tax code, so the import
    // has to match one row and add the other.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (6, 'Rossi Mario', 'RSSMRA80A01H501U')"_s);
    // Gives twelve cells in the order of the headings below. The five empty ones run from "PIVA"
    // to "Pec", and the fee is a number, not text.
    const auto riga = [](const char* cf, const char* nome, double quota) {
        return std::vector<Cella>{cf, nome, "Via Roma 1", "00100", "Roma", "RM", "", "", "", "", "", quota};
    };
    const QString file = prova::foglio(
        dir_.filePath(u"soci.xlsx"_s),
        {u"CF"_s, u"Nome"_s, u"Indirizzo"_s, u"CAP"_s, u"Località"_s, u"Prov"_s, u"PIVA"_s, u"Tel"_s,
         u"Fax"_s, u"Email"_s, u"Pec"_s, u"Quota"_s},
        {riga("RSSMRA80A01H501U", "Rossi Mario", 90), riga("01234567897", "Studio Associato", 120)});
    UseScriptedPrompt prompt;
    f_ = std::make_unique<frmQuote>();
    f_->resize(1150, 640);
    f_->show();
    f_->activateWindow();
    utente::attendi();
    trova<QTabWidget>(u"tabQuote"_s)->setCurrentIndex(3);
    utente::attendi();
    auto* controlla = trova<QPushButton>(u"cmdControllaXLS"_s);
    auto* importa = trova<QPushButton>(u"cmdImportaXLS"_s);
    // Checking is closed until a file is chosen, and importing until the check has passed.
    EXPECT_FALSE(controlla->isEnabled());
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    utente::clicca(trova<QPushButton>(u"cmdSelezionaXLS"_s));
    EXPECT_EQ(trova<QLabel>(u"lblFileXLS"_s)->text(), file);
    ASSERT_TRUE(controlla->isEnabled());
    // "Quota" ticked with the keyboard.
    auto* lista = trova<QListWidget>(u"lstXLS"_s);
    lista->setFocus();
    // Row 16 is the place of "Quota" in the list of fields, not its column in the sheet, which is
    // the twelfth. Moving there ticks nothing; the Space key does.
    lista->setCurrentRow(16);
    utente::premi(Qt::Key_Space);
    ASSERT_EQ(lista->item(16)->checkState(), Qt::Checked);
    utente::clicca(controlla);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    auto* griglia = trova<Grid>(u"dbgXLS"_s);
    // The grid takes the place of the list and the heading box is locked, so neither can be
    // changed between check and import.
    ASSERT_TRUE(griglia->isVisible());
    EXPECT_FALSE(lista->isVisible());
    EXPECT_FALSE(trova<QCheckBox>(u"chkIntestazione"_s)->isEnabled());
    // The heading line is not counted: two people, two rows.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM TmpXLS"_s), 2);
    // The buttons swap roles: the same sheet is not checked twice, and the import opens.
    EXPECT_FALSE(controlla->isEnabled());
    ASSERT_TRUE(importa->isEnabled());

    prompt->answer(Answer::Yes);
    utente::clicca(importa);
    EXPECT_EQ(prompt->last(), u"Elaborazione terminata!"_s);
    EXPECT_FALSE(griglia->isVisible());
    EXPECT_FALSE(importa->isEnabled());
    EXPECT_EQ(f_->Quote().Conta(), 2);
    EXPECT_EQ(trova<QTabWidget>(u"tabQuote"_s)->currentIndex(), 1);
    // One party was there and one is new. A third would mean that the known tax code had not been
    // matched.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor"_s), 2);
    // The party added under an eleven-digit tax code must be marked as not a natural person.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM CliFor WHERE CodFisc = '01234567897' AND FlPersonaFisica = 0"_s),
              1);
}

// The whole path, from sheet to fees, runs once on each database kind.
INSTANTIATE_TEST_SUITE_P(Tipi, frmQuoteXLS, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
