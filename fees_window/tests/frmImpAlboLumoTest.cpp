// The member-register import window at the keyboard and the mouse: its state at
// opening, the code mappings of the page "Tabelle" with their pickers, and a
// members-and-fees file loaded and posted through its buttons.

#include "charts/ucoPdcEP.h"
#include "common/grid/GridSource.h"
#include "common/run/Ricerche.h"
#include "common/testing/FileDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "fees/tests/QuoteAlboLumoProva.h"
#include "fees_window/frmImpAlboLumo.h"
#include "fees_window/tests/FinestraQuoteProva.h"
#include "shell/Inizializza.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Named as the window: the suite of its tests.
class frmImpAlboLumo : public prova::QuoteAlboLumoProvaSu<prova::FinestraQuoteProva> {
  protected:
    // The pickers are made new for each test, so a search scripted by one test does not answer in
    // another.
    void SetUp() override {
        QuoteAlboLumoProvaSu::SetUp();
        if (IsSkipped()) return;
        Seams::setPickers(std::make_unique<Pickers>());
    }
    void TearDown() override {
        // The scripted search holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        Seams::setPickers(nullptr);
        Seams::setFiles(nullptr);
        QuoteAlboLumoProvaSu::TearDown();
    }
    // The account search answers with this account (and records what it was asked).
    void contoScelto(int m, int co, int pa, const QString& flagCF = {}) {
        // The account numbers are copied into the lambda, since it runs later, when a key opens
        // the search. A second call replaces the answer: the posting test scripts 3.1.1 first and
        // 7.2.1 after it.
        Seams::pickers().add(Conti::Ricerche, [=, this](const QVariantMap& a) {
            richieste_ << a;
            return std::optional<QVariantMap>(QVariantMap{{u"Mastro"_s, m},
                                                          {u"Conto"_s, co},
                                                          {u"Partita"_s, pa},
                                                          {u"FlagCF"_s, flagCF},
                                                          {u"Descrizione"_s, u"Cassa"_s}});
        });
    }
    template <class T>
    static T* cerca(QWidget& f, const char* nome) {
        // The check does not stop the test: after a wrong name the caller receives null.
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Reads the table directly, so a test sees what was really written and not what the window
    // shows.
    QString parametro(const QString& nome) {
        return c().scalar(u"SELECT Valore FROM Abilitazioni WHERE Parametro = ?"_s, {nome}).toString();
    }
    // Has to be called before the window is opened on the mappings, since it writes to the table
    // behind the window's back.
    void mappatura(const QString& nome, const QString& valore) {
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s, {nome, valore});
    }
    QList<QVariantMap> richieste_;
};

// Inside the fixture the plain name means the test class, so the window's own class is written
// with a leading "::".
TEST_P(frmImpAlboLumo, OpensOnTheFeePageWithTheDebugOptionsHidden) {
    ::frmImpAlboLumo f;
    // isVisible() is false for every child of a window not yet shown, so without this call the
    // checks for hidden controls would pass for nothing.
    f.show();
    EXPECT_EQ(f.windowTitle(), u"Importa Dati da AlboLumo"_s);
    auto* tab = cerca<QTabWidget>(f, "TabAS");
    // A hidden page still counts, so there are four tabs although "Tabelle" at index 3 cannot be
    // seen.
    ASSERT_EQ(tab->count(), 4);
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_FALSE(tab->isTabVisible(3));
    EXPECT_EQ(tab->tabText(0), u"Importa Quote"_s);
    EXPECT_EQ(tab->tabText(3), u"Tabelle"_s);
    // The four boxes below depend on the debug option, so the test stops here if it is on.
    ASSERT_FALSE(Globale::Opzioni().Debug);
    for (const char* nome : {"chkCreaRes", "chkAggPN", "chkDelPN", "chkAggRif"}) {
        auto* c = cerca<QCheckBox>(f, nome);
        EXPECT_FALSE(c->isVisible()) << nome;
        EXPECT_FALSE(c->isChecked()) << nome;
    }
    EXPECT_TRUE(cerca<QCheckBox>(f, "chkNoVisPN")->isChecked());
    EXPECT_TRUE(cerca<QCheckBox>(f, "chkNoVisAccVers")->isChecked());
    EXPECT_FALSE(cerca<QGroupBox>(f, "fraCreaQuote")->isVisible());
    EXPECT_FALSE(cerca<QPushButton>(f, "cmdCreaQuote")->isEnabled());
    EXPECT_FALSE(cerca<Grid>(f, "dbgQuote")->isVisible());
    // The invoices' load asks for a VAT register first.
    UseScriptedPrompt prompt;
    // The button lies on the third page, which must be the current one for the click to reach it.
    tab->setCurrentIndex(2);
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaFatture"));
    // No file choice is scripted in this test: the refusal comes first.
    EXPECT_EQ(prompt->texts(), QStringList{u"Occorre selezionare il registro IVA!"_s});
}

// The name's prefix decides the grid: the three AlboLumo_P_ rows go to the payments, the one
// AlboLumo_I_ row to the VAT codes. The value is an account, optionally followed by "|" and a
// series.
TEST_P(frmImpAlboLumo, TheMappingsShowTheirValuesAndThePickerWritesAccountAndSeries) {
    mappatura(u"AlboLumo_P_BONIFICO"_s, u"-"_s);
    mappatura(u"AlboLumo_P_CONTANTI"_s, u"3.1.1"_s);
    mappatura(u"AlboLumo_P_POS"_s, u"3.1.1|x"_s);
    mappatura(u"AlboLumo_I_IVA22"_s, u"-"_s);
    ::frmImpAlboLumo f;
    f.show();
    UseScriptedPrompt prompt;
    // The menu action both reveals the hidden page and makes it current.
    f.mnuTabelle()->trigger();
    utente::attendi();
    auto* tab = cerca<QTabWidget>(f, "TabAS");
    EXPECT_TRUE(tab->isTabVisible(3));
    EXPECT_EQ(tab->currentIndex(), 3);
    auto* g = cerca<Grid>(f, "dbgPagamenti");
    QVector<GridRow> righe = g->model().buffer().topRows();
    ASSERT_EQ(righe.size(), 3);
    // Captures righe by reference, so after the list is read again below it searches the new rows.
    // The first row is returned on a miss so that there is something to return; the size check
    // above ensures that it exists.
    const auto riga = [&](const QString& pagamento) {
        for (const GridRow& r : righe)
            if (r.value(u"Pagamento"_s).toString() == pagamento) return r;
        ADD_FAILURE() << pagamento.toStdString();
        return righe.first();
    };
    // "-": not mapped yet; no "|": account only; a series that is no number: none.
    EXPECT_EQ(riga(u"BONIFICO"_s).value(u"Conto"_s).toString(), u"-"_s);
    EXPECT_EQ(riga(u"BONIFICO"_s).value(u"DesConto"_s).toString(), QString());
    EXPECT_TRUE(riga(u"BONIFICO"_s).value(u"Serie"_s).isNull());
    EXPECT_EQ(riga(u"CONTANTI"_s).value(u"Conto"_s).toString(), u"3.1.1"_s);
    EXPECT_FALSE(riga(u"CONTANTI"_s).value(u"DesConto"_s).toString().isEmpty());
    EXPECT_TRUE(riga(u"CONTANTI"_s).value(u"Serie"_s).isNull());
    EXPECT_TRUE(riga(u"POS"_s).value(u"Serie"_s).isNull());
    EXPECT_EQ(cerca<Grid>(f, "dbgCodIVA")->model().buffer().topRows().size(), 1);

    // F9 on the account of BONIFICO: the cash accounts' search; the choice is
    // written with the series 0.
    conto(18, 1, 1, u"P"_s, {}, false);
    contoScelto(18, 1, 1);
    g->view()->setFocus();
    // F9 on the payment's name must search nothing; the same key on the account column then makes
    // exactly one request.
    g->setActiveCell(riga(u"BONIFICO"_s), u"Pagamento"_s);
    QTest::keyClick(g->view(), Qt::Key_F9);
    utente::attendi();
    EXPECT_TRUE(richieste_.isEmpty());
    g->setActiveCell(riga(u"BONIFICO"_s), u"Conto"_s);
    QTest::keyClick(g->view(), Qt::Key_F9);
    utente::attendi();
    ASSERT_EQ(richieste_.size(), 1);
    EXPECT_EQ(richieste_.at(0).value(u"Tipo"_s).toString(), u"C"_s);
    EXPECT_EQ(richieste_.at(0).value(u"HelpTipo"_s).toString(), u"PdcEP"_s);
    // The choice is in the table at once, with no button pressed to save it.
    EXPECT_EQ(parametro(u"AlboLumo_P_BONIFICO"_s), u"18.1.1|0"_s);
    righe = g->model().buffer().topRows();
    EXPECT_EQ(riga(u"BONIFICO"_s).value(u"Conto"_s).toString(), u"18.1.1"_s);
    // The description is the one scripted in contoScelto.
    EXPECT_EQ(riga(u"BONIFICO"_s).value(u"DesConto"_s).toString(), u"Cassa"_s);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
}

TEST_P(frmImpAlboLumo, AFileIsLoadedAndItsFeesPostedThroughTheButtons) {
    ::frmImpAlboLumo f;
    f.show();
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dati(u"quote.csv"_s)));
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaQuote"));
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
    // Three fees but two rows in the grid: the label counts the fees, while the posting makes one
    // registration per row, two in all.
    EXPECT_EQ(cerca<QLabel>(f, "lblConteggioQuote")->text(),
              u"N° Quote valide: 3 per un totale di € 260,00"_s);
    EXPECT_EQ(cerca<QLabel>(f, "lblNomeFile")->text(), dati(u"quote.csv"_s));
    auto* g = cerca<Grid>(f, "dbgQuote");
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->model().buffer().topRows().size(), 2);
    // After a load the filters give way to the controls for posting.
    EXPECT_FALSE(cerca<QGroupBox>(f, "fraFiltriQuote")->isVisible());
    EXPECT_TRUE(cerca<QGroupBox>(f, "fraCreaQuote")->isVisible());
    auto* crea = cerca<QPushButton>(f, "cmdCreaQuote");
    ASSERT_TRUE(crea->isEnabled());

    // No council account: refused before anything is written.
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    utente::clicca(crea);
    EXPECT_EQ(
        prompt->texts().last(),
        u"Attenzione:\r\nOccorre selezionare il conto finanziario della quota Consiglio Nazionale\r\n"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);

    // A customer account is refused as council account; 7.2.1 is taken.
    auto* cn = cerca<ucoPdcEP>(f, "ucoPdcCN");
    prompt->clear();
    contoScelto(3, 1, 1, u"C"_s);
    // The key goes to the widget with the focus, which is the line edit inside the account field.
    cn->findChild<QLineEdit*>()->setFocus();
    utente::premi(Qt::Key_F9);
    EXPECT_EQ(prompt->texts(),
              QStringList{u"Non è previsto l'utilizzo di un conto anagrafico per questi movimenti!"_s});
    // The refused account leaves the field empty, so the next search starts from a clean state.
    EXPECT_EQ(cn->Partita, 0);
    // The same search without the customer flag is accepted.
    contoScelto(7, 2, 1);
    cn->findChild<QLineEdit*>()->setFocus();
    utente::premi(Qt::Key_F9);
    EXPECT_EQ(cn->Codice(), u"7.2.1"_s);

    prompt->clear();
    prompt->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Yes);
    utente::clicca(crea);
    EXPECT_EQ(prompt->texts().last(), u"2 registrazioni create!"_s)
        << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(righePN().size(), 5);
    // A posting that succeeds closes the window; the refusal above had left it open for another
    // try.
    EXPECT_FALSE(f.isVisible());
}

TEST_P(frmImpAlboLumo, DiscardEmptiesTheLoadAndKeepsDueDateAndCategory) {
    ::frmImpAlboLumo f;
    f.show();
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dati(u"quote.csv"_s)));
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaQuote"));
    // Conta() counts rows, so it gives 2 for the file whose label speaks of three fees.
    ASSERT_EQ(f.Quote().Conta(), 2);
    // Both dates are typed so that the discard can be seen to treat them differently: the due date
    // stays and the registration date is emptied.
    cerca<ucoData>(f, "ucoDataSca")->Text(u"31/03/2024"_s);
    cerca<ucoData>(f, "ucoDataReg")->Text(u"01/02/2024"_s);
    utente::clicca(cerca<QPushButton>(f, "cmdAnnullaQuote"));
    EXPECT_EQ(f.Quote().Conta(), 0);
    EXPECT_TRUE(cerca<QGroupBox>(f, "fraFiltriQuote")->isVisible());
    EXPECT_FALSE(cerca<QGroupBox>(f, "fraCreaQuote")->isVisible());
    EXPECT_FALSE(cerca<Grid>(f, "dbgQuote")->isVisible());
    EXPECT_FALSE(cerca<QPushButton>(f, "cmdCreaQuote")->isEnabled());
    EXPECT_EQ(cerca<QLabel>(f, "lblConteggioQuote")->text(), QString());
    EXPECT_EQ(cerca<ucoData>(f, "ucoDataReg")->Text(), QString());
    EXPECT_EQ(cerca<ucoData>(f, "ucoDataSca")->Text(), u"31/03/2024"_s);
    // A second load after it.
    utente::clicca(cerca<QPushButton>(f, "cmdCaricaQuote"));
    // The file choice set at the start answers again, and the count is 2 and not 4: nothing of the
    // first load is left to add to.
    EXPECT_EQ(f.Quote().Conta(), 2);
    EXPECT_TRUE(cerca<QPushButton>(f, "cmdCreaQuote")->isEnabled());
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(u'|').toStdString();
}

// Each test runs once per kind of database, with the kind as the end of its name.
INSTANTIATE_TEST_SUITE_P(Tipi, frmImpAlboLumo, SORVANE_BOTH_KINDS,
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
