/*
 * Checks how a fiscal year is chosen, added and edited, with an entity file opened through SQLite.
 * The fixture puts the connection, the entity number and an administrator into the state behind
 * Globale::Run(), which the tests read back to see the year chosen. Grid tests write a row with
 * updateRow and let the Qt event loop run before they look at the result. Questions and messages
 * go to a scripted prompt, so any answers must be queued before the write that asks.
 */
#include "body/Esercizi.h"
#include "body/claEsercizio.h"
#include "body/frmEsercizi.h"
#include "body/tests/Supporto.h"
#include "body/ucoEsercizi.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class Anni : public ::testing::Test {
  protected:
    void SetUp() override {
        prova::app();
        amb.creaEnte(1);
        RunState& r = Globale::Run();
        r.cnAzienda = db::Connection::open(db::ConnectionOptions::sqlite(amb.fileEnte(1)));
        r.AziendaCorrente = 1;
        r.UtenteCorrente.FlAdmin = true;
        // Both switches are on for 2024, while the next insert leaves those of 2025 to the column
        // defaults.
        r.cnAzienda->exec(QStringLiteral("INSERT INTO Esercizi (Anno, GestEC, GestCdC) VALUES (2024, 1, 1)"));
        r.cnAzienda->exec(QStringLiteral("INSERT INTO Esercizi (Anno) VALUES (2025)"));
    }
    prova::Ambiente amb;
    UseScriptedPrompt prompt;
};

TEST_F(Anni, ChoosingAnEarlierYearClearsTheNewerInvoiceLayout) {
    ASSERT_TRUE(Globale::ScegliEsercizio(2025));
    EXPECT_TRUE(Globale::Run().FlFE16);
    EXPECT_TRUE(Globale::Run().FlFPA123);
    // FlFPA123 is already true from 2025, so finding it false below shows that the choice resets
    // it rather than merely not setting it.
    ASSERT_TRUE(Globale::ScegliEsercizio(2024));
    EXPECT_EQ(Globale::Run().AnnoCorrente, 2024);
    EXPECT_TRUE(Globale::Run().FlFE16);
    EXPECT_FALSE(Globale::Run().FlFPA123);
    EXPECT_TRUE(Globale::Esercizio().GestEC);
}

TEST_F(Anni, BackToTheEntityListIsTheWindowsResult) {
    // From a year already chosen: "Indietro" leaves the run's year alone and says so in the result.
    ASSERT_TRUE(Globale::ScegliEsercizio(2024));
    frmEsercizi f;
    f.esercizi()->Toolbar_ButtonClick(QStringLiteral("Indietro"));
    EXPECT_EQ(f.esito(), EsitoScelta::Indietro);
    EXPECT_EQ(Globale::Run().AnnoCorrente, 2024);
    // Going back also closes the dialog as Accepted, so a caller has to read esito() to tell it
    // from a real choice.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt->texts().isEmpty());

    frmEsercizi g;
    g.ucoEsercizi_DblClick(2025);
    EXPECT_EQ(g.esito(), EsitoScelta::Scelto);
    EXPECT_EQ(Globale::Run().AnnoCorrente, 2025);

    frmEsercizi h;  // closed with a year still set: no question, no choice
    h.close();
    EXPECT_EQ(h.esito(), EsitoScelta::Annullato);
}

TEST_F(Anni, NewYearTakesThePreviousSwitchesOnce) {
    ucoEsercizi u;
    u.Tipo(2);
    u.Apri();
    Grid* g = u.griglia();
    GridRow row = g->addRow();
    ASSERT_TRUE(row.isValid());
    row.setValue(QStringLiteral("Anno"), 2026);
    // Years whose previous year is missing or has no switches keep what was typed.
    ASSERT_TRUE(g->model().updateRow(row));
    // Delivers whatever the write left in the event queue, so that later steps see the row in its
    // final state.
    QCoreApplication::processEvents();
    GridRow nuovo = g->addRow();
    nuovo.setValue(QStringLiteral("Anno"), 2002);
    ASSERT_TRUE(g->model().updateRow(nuovo));
    QCoreApplication::processEvents();
    db::Connection& c = *Globale::Run().cnAzienda;
    EXPECT_EQ(c.scalarInt(QStringLiteral("SELECT GestEC FROM Esercizi WHERE Anno = 2002")), 0);
    // 2023 has no 2022 before it: nothing is copied.
    GridRow r23 = g->addRow();
    r23.setValue(QStringLiteral("Anno"), 2023);
    ASSERT_TRUE(g->model().updateRow(r23));
    QCoreApplication::processEvents();
    // A sum of 0 means both switches are off. The year after, 2024, has both on, so this also
    // shows that nothing is taken from the following year.
    EXPECT_EQ(c.scalarInt(QStringLiteral("SELECT GestEC + GestCdC FROM Esercizi WHERE Anno = 2023")), 0);
    // 2020 follows 2019, whose switches it takes.
    c.exec(QStringLiteral("INSERT INTO Esercizi (Anno, GestEC, GestCdC) VALUES (2019, 1, 1)"));
    GridRow r20 = g->addRow();
    r20.setValue(QStringLiteral("Anno"), 2020);
    ASSERT_TRUE(g->model().updateRow(r20));
    QCoreApplication::processEvents();
    EXPECT_EQ(c.scalarInt(QStringLiteral("SELECT GestEC + GestCdC FROM Esercizi WHERE Anno = 2020")), 2);
    // Years before 2002 are refused.
    GridRow vecchio = g->addRow();
    vecchio.setValue(QStringLiteral("Anno"), 2001);
    // 2001 is the first year below the limit; 2002 was accepted above.
    EXPECT_FALSE(g->model().updateRow(vecchio));
    EXPECT_TRUE(
        prompt->texts().contains(QStringLiteral("Non è possibile inserire esercizi antecedenti il 2002")));
}

// The current year's VAT credit changed: on Yes it is carried into the VAT
// period totals through the VAT services.
TEST_F(Anni, ChangedVatCreditIsCarriedOnYes) {
    // Stands in for the VAT services and records each amount carried over, in order of arrival.
    struct Iva : ServiziIva {
        QVector<Amount> riporti;
        void RiportoCreditoIVA(const Amount& CreditoIVA) override { riporti << CreditoIVA; }
        bool CaricaPeriodiIVA(ComboColonne*) override { return false; }
    };
    auto iva = std::make_shared<Iva>();
    Servizi::InUso<ServiziIva> uso(iva);
    ASSERT_TRUE(Globale::ScegliEsercizio(2025));
    ucoEsercizi u;
    u.Tipo(2);
    u.Apri();
    Grid* g = u.griglia();
    GridRow r;
    // r stays invalid when no top-level row holds 2025, which the assertion below catches.
    for (int i = 0; i < g->model().topRowCount(); ++i)
        if (g->model().topRow(i).value(QStringLiteral("Anno")).toInt() == 2025) r = g->model().topRow(i);
    ASSERT_TRUE(r.isValid());
    // The answers are used in order: No for the credit of 100, Yes for the 250 that follows.
    prompt->answer(Answer::No).answer(Answer::Yes);
    for (qint64 euro : {100, 250}) {
        r.setValue(QStringLiteral("CreditoIVA"), QVariant::fromValue(Amount::fromUnits(euro)));
        ASSERT_TRUE(g->model().updateRow(r));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(prompt->last(),
              QStringLiteral("Vuoi aggiornare il credito IVA relativo all'anno precedente per il "
                             "riporto nella liquidazione IVA?"));
    // One entry only: the 100 answered with No never reached the service.
    EXPECT_EQ(iva->riporti, QVector<Amount>{Amount::fromUnits(250)});
}

}  // namespace
