// A received invoice from its file to the journal: the journal window asks the
// e-invoicing services for the choice of the invoice and of how to post it, the
// received-invoice window is the one the user goes through, and what it hands
// back is what the journal window posts.

#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "einvoice/tests/LetturaDiProva.h"
#include "einvoice_window/TabelleFattura.h"
#include "einvoice_window/frmFPA.h"
#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"
#include "journal_window/frmPN.h"
#include "journal_window/tests/FatturaPAProva.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
namespace pl = prova_lettura;

namespace {

// Fixture for the whole path from invoice file to journal entry. SetUp writes an invoice and makes
// it the answer to the file choice; FatturaPA() on the journal window then opens the
// received-invoice window, where scelte() acts as the user, and the test reads the posted rows
// back from the database. The window services in use are the real ones, held by reale_ for as long
// as the fixture lives.
class FatturaRicevutaInPrimaNota : public prova::FatturaPAProva {
  protected:
    void SetUp() override {
        FatturaPAProva::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so without this
        // check the code below would go on with an unfinished set-up.
        if (IsSkipped() || HasFatalFailure()) return;
        testing_app::assicuraApplicazione();
        // The supplier of the registry is the invoice's sender.
        ente_->c().exec(
            u"UPDATE CliFor SET CodFisc = '01234567890', PIVA = '01234567890' WHERE Codice = 1"_s);
        // One line of 100.00 at 22%, so 22.00 of VAT and 122.00 in all. The file name without
        // ".xml" is the IDFatturaPA the test later searches for.
        file_ = pl::scrivi(QDir(dir_.path()), u"IT01234567890_00042.xml"_s,
                           pl::fattura({pl::corpo(u"F12"_s, u"2024-03-01"_s,
                                                  pl::linea(1, "100.00", "22.00") +
                                                      pl::riepilogo("22.00", "100.00", "22.00"))}));
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(file_));
    }
    void TearDown() override {
        // The file double is set through a static call and would outlast the fixture, so it is
        // taken away here, before the base cleans up.
        Seams::setFiles(nullptr);
        FatturaPAProva::TearDown();
    }
    // In the window: the purchases register, the line's account and VAT code,
    // the date and the description, then "Contabilizza".
    static void scelte(QWidget* m) {
        auto* w = qobject_cast<frmFPA*>(m);
        ASSERT_NE(w, nullptr) << m->metaObject()->className();
        // The register picked here, code 2, comes back as RegIVA in the posted header.
        ASSERT_EQ(Globale::SelezionaCombo(w->findChild<ComboColonne*>(u"cmbIvaReg"_s), u"Codice"_s, 2),
                  EsitoSelezione::Selezionato);
        // The values are set on the row first and reach the buffer with updateRow. The account
        // becomes the 100.00 row of the entry.
        GridBuffer& b = w->griglia()->model().buffer();
        GridRow r = b.topRow(0).children(TabelleFattura::kDettaglio).at(0);
        r.setValue(u"IN_Conto"_s, u"60.1.1"_s);
        r.setValue(u"IN_CodIva"_s, u"22"_s);
        ASSERT_TRUE(b.updateRow(r));
        // The fields are filled with key events, as a user would. End, Shift+Home and Delete empty
        // the field first; otherwise the typed text would be joined to whatever the window had put
        // there.
        for (const auto& [nome, testo] : {std::pair{u"txtData"_s, u"05/03/2024"_s},
                                          std::pair{u"txtDescrizione"_s, u"Carta per gli uffici"_s}}) {
            auto* c = w->findChild<QLineEdit*>(nome);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_End);
            QTest::keyClick(c, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClick(c, Qt::Key_Delete);
            QTest::keyClicks(c, testo);
        }
        auto* barra = w->findChild<QToolBar*>(u"Toolbar"_s);
        // widgetForAction gives null when the action has no widget in the toolbar, hence the check
        // before the click.
        QWidget* b2 = barra->widgetForAction(Globale::Pulsante(barra, u"Conferma"_s));
        ASSERT_NE(b2, nullptr);
        QTest::mouseClick(b2, Qt::LeftButton);
    }

    QTemporaryDir dir_;
    QString file_;
    Servizi::InUso<ServiziFatturaElettronica> reale_{std::make_shared<ServiziFinestreFatturaPA>()};
};

TEST_P(FatturaRicevutaInPrimaNota, TheWindowsChoicesArePosted) {
    frmPN f(nullptr, claAutorizzazione());
    bool vista = false;
    // The handler is set before FatturaPA(), because the window is modal and must be worked while
    // that call is still running. The flag proves that the window really appeared.
    utente::quandoModale([&](QWidget* m) {
        vista = true;
        scelte(m);
    });
    f.FatturaPA();
    ASSERT_TRUE(vista);
    db::Query t = ente_->c().query(
        u"SELECT NumReg, DataReg, RegIVA, CliFor, NumDoc, Descrizione FROM PrimaNotaTesta WHERE IDFatturaPA = ?"_s,
        {u"IT01234567890_00042"_s});
    // On failure the prompts shown so far are printed, as they may tell why nothing was posted.
    ASSERT_TRUE(t.next()) << prompt_->texts().join(u" | "_s).toStdString();
    const int numReg = int(t.integer(0));
    EXPECT_EQ(t.date(1), QDate(2024, 3, 5));
    EXPECT_EQ(t.integer(2), 2);
    EXPECT_EQ(t.integer(3), 1);
    EXPECT_EQ(t.text(4), u"F12"_s);
    EXPECT_EQ(t.text(5), u"Carta per gli uffici"_s);
    // No second header: one confirmation makes one entry.
    EXPECT_FALSE(t.next());
    // The A row balances the two D rows: 122.00 = 100.00 + 22.00.
    EXPECT_EQ(righeDi(numReg),
              (QStringList{u"20.1.1 A 122.00"_s, u"60.1.1 D 100.00"_s, u"30.1.1 D 22.00"_s}));

    // Closed without "Contabilizza": nothing posted.
    utente::quandoModale([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    f.FatturaPA();
    // Still the one entry from the first pass, so the rejected window added none.
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FatturaRicevutaInPrimaNota, SORVANE_BOTH_KINDS, KindName());

}  // namespace
