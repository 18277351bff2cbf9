// The fee grid over the work set, driven by keys: the layout and the columns
// shown once a row has a value, the key filters, an Iscritti edit recomputing
// Importo from the fee then typed, the arrows moving between rows, the total.

#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/ScriptedPrompt.h"
#include "fees/InsiemeQuote.h"
#include "fees_window/widgets/dbgQuote.h"

#include <gtest/gtest.h>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

RigaQuota riga(int cliFor, bool ordine, std::optional<int> iscritti, qint64 euro, qint64 cn = 0) {
    RigaQuota r;
    r.CliFor = cliFor;
    r.DesCliFor = u"Soggetto "_s + QString::number(cliFor);
    r.FlOrdine = ordine;
    r.Iscritti = iscritti;
    r.Importo = Amount::fromUnits(euro);
    r.ImportoCN = Amount::fromUnits(cn);
    return r;
}

class dbgQuoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        griglia_ = std::make_unique<dbgQuote>();
        g().TestoQuota = [this] { return quota_; };
        g().MostraTotale = [this](const QString& t, const QString& e) {
            totale_ = t;
            etichetta_ = e;
        };
        g().resize(900, 300);
        g().show();
    }
    QStringList visibili() { return g().model().buffer().visibleColumns(0); }
    // Edits the cell by keys: into edit, the text typed, then the key given.
    void modifica(int riga, const QString& colonna, const QString& testo, Qt::Key poi) {
        GridRow r = g().model().buffer().topRow(riga);
        g().setActiveCell(r, colonna);
        g().view()->setFocus();
        g().view()->edit(g().view()->currentIndex());
        utente::attendi();
        utente::premi(Qt::Key_End);
        for (int i = 0; i < 12; ++i) utente::premi(Qt::Key_Backspace);
        utente::digita(testo);
        utente::premi(poi);
    }
    UseScriptedPrompt prompt_;
    InsiemeQuote quote_set_;
    std::unique_ptr<dbgQuote> griglia_;
    dbgQuote& g() { return *griglia_; }
    QString quota_ = u"50,00"_s;
    QString totale_, etichetta_;
};

TEST_F(dbgQuoteTest, ColumnsShownOnceARowHasAValueAndIscrittiOnlyForOrders) {
    quote_set_.AggiungiRiga(riga(1, false, std::nullopt, 50));
    g().Collega(quote_set_);
    EXPECT_EQ(visibili(), (QStringList{u"CliFor"_s, u"DesCliFor"_s, u"Importo"_s}));
    EXPECT_EQ(etichetta_, u"Totale Quote 1"_s);
    EXPECT_EQ(totale_, u"€ 50,00"_s);
    const GridColumn* c = g().model().buffer().column(0, u"DesCliFor"_s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->caption, u"Ordine/Collegio"_s);
    EXPECT_EQ(c->width, 40);
    EXPECT_FALSE(g().model().buffer().band(0).allowAdd);

    quote_set_.InizializzaQuote();
    quote_set_.AggiungiRiga(riga(1, false, std::nullopt, 50));
    quote_set_.AggiungiRiga(riga(2, true, 10, 500, 200));
    RigaQuota c3 = riga(3, false, std::nullopt, 50);
    c3.Causale = u"Quota 2024"_s;
    c3.DataSca = QDate(2024, 3, 31);
    quote_set_.AggiungiRiga(c3);
    g().Collega(quote_set_);
    EXPECT_EQ(visibili(), (QStringList{u"CliFor"_s, u"DesCliFor"_s, u"Causale"_s, u"Iscritti"_s, u"Importo"_s,
                                       u"ImportoCN"_s, u"DataSca"_s}));
    EXPECT_EQ(etichetta_, u"Totale Quote 3"_s);
    EXPECT_EQ(totale_, u"€ 800,00"_s);
    // A member's Iscritti can be selected but not edited.
    EXPECT_FALSE(g().canEdit(g().model().buffer().topRow(0), u"Iscritti"_s));
    EXPECT_TRUE(g().canEdit(g().model().buffer().topRow(1), u"Iscritti"_s));
    EXPECT_FALSE(g().canEdit(g().model().buffer().topRow(1), u"CliFor"_s));
}

TEST_F(dbgQuoteTest, AnIscrittiEditRecomputesTheFeeFromTheFeeThenTyped) {
    quote_set_.AggiungiRiga(riga(2, true, 10, 500, 200));
    quote_set_.AggiungiRiga(riga(3, true, 4, 200, 80));
    g().Collega(quote_set_);
    quota_ = u"30,00"_s;
    // Digits only, at most 8: the sign and letters are swallowed.
    modifica(0, u"Iscritti"_s, u"-1x2"_s, Qt::Key_Down);
    GridRow r = g().model().buffer().topRow(0);
    EXPECT_EQ(r.value(u"Iscritti"_s).toInt(), 12);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), Amount::fromUnits(360));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoCN"_s)), Amount::fromUnits(200));  // unchanged
    // The arrow moved to the row below, still editing.
    EXPECT_EQ(g().activeRow(), g().model().buffer().topRow(1));
    EXPECT_TRUE(g().isEditing());
    utente::premi(Qt::Key_Escape);
    g().updateData();
    // What the posting reads, and the total in step.
    const std::vector<RigaQuota> righe = quote_set_.Righe();
    EXPECT_EQ(righe[0].Iscritti, 12);
    EXPECT_EQ(righe[0].Importo, Amount::fromUnits(360));
    EXPECT_EQ(totale_, u"€ 840,00"_s);

    // An amount: 12 integer digits and 2 decimals.
    modifica(1, u"Importo"_s, u"12,345"_s, Qt::Key_Up);
    g().updateData();
    EXPECT_EQ(quote_set_.Righe()[1].Importo, Amount::fromCents(1234));
    EXPECT_EQ(g().activeRow(), g().model().buffer().topRow(0));
}

}  // namespace
