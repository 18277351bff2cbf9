// The movements pages of the member-register import window, by clicks: a
// receipts file loaded and posted, an invoices file loaded under a VAT register
// and written.

#include "common/testing/FileDiProva.h"
#include "common/widgets/Grid.h"
#include "fees/tests/MovimentiAlboLumoProva.h"
#include "fees_window/frmImpAlboLumo.h"
#include "fees_window/tests/FinestraQuoteProva.h"
#include "lookups/ucoIvaReg.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The movements data are laid over the window fixture through the template argument, so a test has
// the entity, the administrator and the sample files together.
class frmImpAlboLumoMovimenti : public prova::MovimentiAlboLumoProvaSu<prova::FinestraQuoteProva> {
  protected:
    void TearDown() override {
        // Removes the scripted file choice, which would otherwise stay set for the next test.
        Seams::setFiles(nullptr);
        MovimentiAlboLumoProvaSu::TearDown();
    }
    template <class T>
    static T* cerca(QWidget& f, const char* nome) {
        // A function that returns a value cannot use ASSERT_NE, so a wrong name is reported here
        // and the null pointer still goes back to the caller.
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
};

TEST_P(frmImpAlboLumoMovimenti, ReceiptsAreLoadedAndPostedThroughTheButtons) {
    // The two amounts, 60 and 40, add up to the € 100,00 expected in the label after the load.
    registrazione(1, u"LumoQ101"_s, prova::euro(60), prova::euro(60));
    registrazione(1, u"LumoQ102"_s, prova::euro(40), prova::euro(40));
    ::frmImpAlboLumo f;
    f.show();
    cerca<QTabWidget>(f, "TabAS")->setCurrentIndex(1);
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dati(u"movimenti_ricevute.csv"_s)));
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaVersamenti"));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(cerca<QLabel>(f, "lblConteggioVersamenti")->text(),
              u"N° Righe valide: 2 per un totale di € 100,00"_s);
    auto* g = cerca<Grid>(f, "dbgVersamenti");
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->model().buffer().topRows().size(), 2);
    auto* crea = cerca<QPushButton>(f, "cmdCreaVersamenti");
    ASSERT_TRUE(crea->isEnabled());
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    prompt->answer(Answer::Yes);
    utente::clicca(crea);
    EXPECT_EQ(prompt->texts().last(), u"1 documenti generati"_s) << prompt->texts().join(u'|').toStdString();
    // Two receipts went into the one document counted by the message, and both references are
    // recorded.
    EXPECT_EQ(travasiV(), u"LumoV9001 LumoV9002"_s);
    // The button goes off after posting, so the same load cannot be posted twice by clicking
    // again.
    EXPECT_FALSE(crea->isEnabled());
}

// "&Esporta" of the payments page asks first: No writes nothing, Yes the file.
TEST_P(frmImpAlboLumoMovimenti, ThePaymentsExportAsksFirst) {
    ::frmImpAlboLumo f;
    f.show();
    cerca<QTabWidget>(f, "TabAS")->setCurrentIndex(1);
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dati(u"movimenti_ricevute.csv"_s)));
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaVersamenti"));
    QTemporaryDir dir;
    const QString file = dir.filePath(u"versamenti.csv"_s);
    // The same seam answers for opening and for saving: the first choice named the file to read,
    // this one names the file to write.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    auto* esporta = cerca<QPushButton>(f, "cmdEsportaVersamenti");
    ASSERT_TRUE(esporta->isEnabled());
    prompt->answer(Answer::No);
    utente::clicca(esporta);
    EXPECT_EQ(prompt->last(), u"Vuoi esportare l'elenco dei versamenti?"_s);
    // The file must still be missing here, or the check after the Yes would prove nothing.
    EXPECT_FALSE(QFile::exists(file));
    prompt->answer(Answer::Yes);
    utente::clicca(esporta);
    EXPECT_TRUE(QFile::exists(file)) << prompt->texts().join(u'|').toStdString();
}

TEST_P(frmImpAlboLumoMovimenti, InvoicesAreLoadedUnderTheirRegisterAndWritten) {
    ::frmImpAlboLumo f;
    f.show();
    cerca<QTabWidget>(f, "TabAS")->setCurrentIndex(2);
    // The register is chosen before the load, which refuses to start without one.
    cerca<ucoIvaReg>(f, "ucoIvaReg")->Codice(u"1"_s);
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dati(u"movimenti_fatture.csv"_s)));
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaFatture"));
    // The two VAT differences are shown during the load.
    EXPECT_EQ(prompt->texts().size(), 2) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(cerca<QLabel>(f, "lblConteggioFatture")->text(),
              u"N° Righe valide: 2 per un totale di € 112,21"_s);
    // Once the rows are loaded under a register, the choice is locked.
    EXPECT_FALSE(cerca<ucoIvaReg>(f, "ucoIvaReg")->isEnabled());
    // Drops the two messages of the load, so the positions below count from the creation: 0 is the
    // first message after this point, 1 the result.
    prompt->clear();
    prompt->answer(Answer::Yes);
    utente::clicca(cerca<QPushButton>(f, "cmdCreaFatture"));
    // value(1) gives an empty string when there are fewer than two messages, so the test fails
    // here instead of reading past the end.
    EXPECT_EQ(prompt->texts().value(1), u"2 documenti importati"_s)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute"_s), 2);
    EXPECT_FALSE(cerca<QPushButton>(f, "cmdCreaFatture")->isEnabled());
}

// Runs every test above on both kinds of database and puts the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, frmImpAlboLumoMovimenti, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
