// The availability pop-up on a 2025 entity of either kind: its panels by the
// year's switches, captions, figures and colours, and when it computes again.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmPrevImpAcc.h"
#include "budget/ucoPrevImpAcc.h"
#include "budget/ucoPrevPN.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ServiziDiProva.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The suite carries the window's name; the window is ::frmPrevImpAcc.
class frmPrevImpAcc : public prova::ImpAccProva {
  protected:
    void SetUp() override {
        // Widgets cannot be built without an application object, so it is made sure of before the
        // fixture is set up.
        testing_app::assicuraApplicazione();
        ImpAccProva::SetUp();
        if (IsSkipped()) return;
        // The expense chapter has items 1 and 2, so a chapter figure can differ from that of a
        // single item; the revenue chapter has one item.
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) VALUES "
            u"('U', 1, 1, 1, 0, 'Spese di personale'), ('U', 1, 1, 1, 1, 'Stipendi'), "
            u"('U', 1, 1, 1, 2, 'Oneri'), ('E', 1, 1, 1, 0, 'Contributi'), ('E', 1, 1, 1, 1, 'Statali')"_s);
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (3, 'Segreteria')"_s);
    }
    // The item is a parameter here: 0 puts the forecast on the chapter, 1 or 2 on an item. Without
    // cdr the row has no centre.
    void previsione(const QString& tipo, int voce, const Amount& importo, QVariant cdr = {}) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo) "
            u"VALUES (2025, ?, 1, 1, 1, ?, ?, ?)"_s,
            {tipo, voce, cdr, QVariant::fromValue(importo)});
    }
    // The box is found by its object name inside the panel. The name must exist, as the pointer is
    // used without a check.
    static QString testo(ucoPrevImpAcc* p, const char* casella) {
        return p->findChild<QLineEdit*>(QString::fromLatin1(casella))->text();
    }
    static QColor colore(ucoPrevImpAcc* p, const char* casella) {
        return p->findChild<QLineEdit*>(QString::fromLatin1(casella))->palette().color(QPalette::Text);
    }
    // Only sets the fields that say which account to show; nothing is computed until a Display
    // call follows. A centre of 0 means none.
    static void conto(::frmPrevImpAcc& f, const QString& tipo, int voce, int cdr = 0) {
        f.Tipo = tipo;
        f.Titolo = f.Categoria = f.Capitolo = 1;
        f.Voce = voce;
        f.CodCdR = cdr;
        f.Descrizione = u"Conto"_s;
    }
};

TEST_P(frmPrevImpAcc, PanelsFollowTheYearsSwitches) {
    {
        ::frmPrevImpAcc f;
        conto(f, u"U"_s, 0);
        f.Display();
        // With both switches off only the account's own panel exists. This window ends with its
        // block, before the switches change for the next one.
        EXPECT_EQ(f.NumeroPannelli(), 1);
        EXPECT_EQ(f.PannelloCdR(), nullptr);
    }
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestUPB = true;
    ::frmPrevImpAcc f;
    conto(f, u"U"_s, 0);
    f.Display();
    ASSERT_EQ(f.NumeroPannelli(), 3);
    // Stacked 100 twips apart; the window 500 twips taller than the last one's bottom.
    for (int i = 1; i < 3; ++i) EXPECT_EQ(f.Pannello(i)->y(), f.Pannello(i - 1)->geometry().bottom() + 1 + 7);
    // At 15 twips to the pixel, 500 twips round to 33 pixels and 100 to 7. QRect's bottom() is top
    // plus height minus one, which explains the added 1.
    EXPECT_EQ(f.height(), f.Pannello(2)->geometry().bottom() + 1 + 33);
    EXPECT_EQ(f.PannelloCdR(), f.Pannello(1));
    EXPECT_EQ(f.PannelloUPB(), f.Pannello(2));
    // A later switch does not add panels: they are decided once per load.
    Globale::Esercizio().GestCdR = false;
    f.Display();
    EXPECT_EQ(f.NumeroPannelli(), 3);
}

TEST_P(frmPrevImpAcc, ItemRowWithoutItemBudgetShowsItsChapter) {
    Globale::Esercizio().GestCdR = true;
    previsione(u"U"_s, 1, euro(100), 3);
    previsione(u"U"_s, 2, euro(40));
    // The commitment is dated before DataFin, so it counts in the figures up to 31/03/2025.
    testa(u"Impegni"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(30), QDate(2025, 2, 1));  // on item 1
    ::frmPrevImpAcc f;
    conto(f, u"U"_s, 1, 3);
    f.DataFin = u"31/03/2025"_s;
    f.Display();
    ucoPrevImpAcc* capitolo = f.Pannello(0);
    EXPECT_EQ(capitolo->Caption(), u"Disponibilità sul Capitolo (Spese di personale) al 31/03/2025"_s);
    // The item was asked for, yet the line adds up its chapter: 100.00 on item 1 and 40.00 on item
    // 2. Less the 30.00 committed, 110.00 is available.
    EXPECT_EQ(testo(capitolo, "txtPrevisione"), u"€ 140,00"_s);
    EXPECT_EQ(testo(capitolo, "txtImpAcc"), u"€ 30,00"_s);
    EXPECT_EQ(testo(capitolo, "txtDisponibilita"), u"€ 110,00"_s);
    EXPECT_EQ(capitolo->findChild<QLabel*>(u"lblImpAcc"_s)->text(), u"Impegnato"_s);
    EXPECT_EQ(colore(capitolo, "txtDisponibilita"), QColor(Qt::red));
    // The centre's line computes on the item.
    ucoPrevImpAcc* cdr = f.PannelloCdR();
    EXPECT_EQ(cdr->Caption(), u"Disponibilità sulla Voce x CdR (Segreteria) al 31/03/2025"_s);
    // Only item 1 on centre 3 counts here; the 40.00 of item 2 has no centre.
    EXPECT_EQ(testo(cdr, "txtPrevisione"), u"€ 100,00"_s);

    // Kept by item: the item's own figures under the item's title.
    Globale::Ente().FlQuadraVoce = true;
    // The account has not changed, but the level has moved from chapter to item, so the line must
    // be computed again: 100.00 instead of 140.00.
    f.Display();
    EXPECT_EQ(capitolo->Caption(), u"Disponibilità sulla Voce al 31/03/2025"_s);
    EXPECT_EQ(testo(capitolo, "txtPrevisione"), u"€ 100,00"_s);
}

TEST_P(frmPrevImpAcc, RevenueInBlueAndRowWithoutCentre) {
    Globale::Esercizio().GestCdR = true;
    previsione(u"E"_s, 0, euro(70), 3);
    ::frmPrevImpAcc f;
    conto(f, u"E"_s, 0, 3);
    f.Display();
    ucoPrevImpAcc* p = f.Pannello(0);
    // No end date was set and the chapter itself was asked for, so the caption has neither a date
    // nor a description in brackets.
    EXPECT_EQ(p->Caption(), u"Disponibilità sul Capitolo"_s);
    EXPECT_EQ(p->findChild<QLabel*>(u"lblImpAcc"_s)->text(), u"Accertato"_s);
    EXPECT_EQ(colore(p, "txtPrevisione"), QColor(Qt::blue));
    EXPECT_EQ(f.PannelloCdR()->Caption(), u"Disponibilità sul Capitolo x CdR (Segreteria)"_s);
    // A row without centre leaves the line empty; back on the centre it shows again.
    f.CodCdR = 0;
    // DisplayCdR refreshes the centre's line alone. The line is emptied, not removed, so it can be
    // filled again later.
    f.DisplayCdR();
    EXPECT_EQ(f.PannelloCdR()->Caption(), u""_s);
    EXPECT_EQ(testo(f.PannelloCdR(), "txtPrevisione"), u""_s);
    f.CodCdR = 3;
    f.DisplayCdR();
    EXPECT_EQ(testo(f.PannelloCdR(), "txtPrevisione"), u"€ 70,00"_s);
}

TEST_P(frmPrevImpAcc, ComputesAgainOnlyWhenTheAccountOrASavedRowAsks) {
    Globale::Esercizio().GestCdR = true;
    previsione(u"U"_s, 1, euro(100), 3);
    previsione(u"U"_s, 2, euro(50), 3);
    ::frmPrevImpAcc f;
    conto(f, u"U"_s, 1, 3);
    f.Display();
    // Inserted behind the window's back, so a figure that includes these 5.00 proves a new
    // computation and one that lacks them proves a kept result.
    previsione(u"U"_s, 1, euro(5), 3);
    // Another item of the same chapter: the chapter line is not computed again,
    // the centre's line (on the item) is.
    conto(f, u"U"_s, 2, 3);
    f.Display();
    // The table now holds 155.00 for the chapter; 150.00 shows that the earlier result was kept.
    EXPECT_EQ(testo(f.Pannello(0), "txtPrevisione"), u"€ 150,00"_s);
    EXPECT_EQ(testo(f.PannelloCdR(), "txtPrevisione"), u"€ 50,00"_s);
    conto(f, u"U"_s, 1, 3);
    f.Display();
    // Only the last account's result is kept, so coming back to item 1 reads the table again:
    // 100.00 plus 5.00.
    EXPECT_EQ(testo(f.PannelloCdR(), "txtPrevisione"), u"€ 105,00"_s);
    // A written row drops what was computed.
    previsione(u"U"_s, 2, euro(1), 3);
    f.show();
    f.RigaSalvata();
    // The new figure takes in both rows added meanwhile: 100.00, 50.00, 5.00 and 1.00 make 156.00,
    // although the account is the same.
    EXPECT_EQ(testo(f.Pannello(0), "txtPrevisione"), u"€ 156,00"_s);
}

TEST_P(frmPrevImpAcc, EconomicPanelThroughTheLedgersServices) {
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (60, 1, 2, "
        u"'Cancelleria', 'C')"_s);
    ::frmPrevImpAcc f;
    f.Flag = u"C"_s;
    f.Mastro = 60;
    f.Conto = 1;
    f.Partita = 2;
    f.DisplayPrevPN();
    ucoPrevPN* pn = f.PannelloPN();
    // The window is never shown in this test, so isVisible() would be false for its panels.
    // isVisibleTo() tells whether a panel would appear if the window did.
    EXPECT_TRUE(pn->isVisibleTo(&f));
    EXPECT_FALSE(f.Pannello(0)->isVisibleTo(&f));
    EXPECT_TRUE(pn->Caption().startsWith(u"Disponibilità sulla Partita 60"_s)) << pn->Caption().toStdString();
    // No ledger service has been put in use yet, so the panel has its caption but an empty figure.
    EXPECT_EQ(pn->findChild<QLineEdit*>(u"txtPrevisione"_s)->text(), u""_s);

    auto bilanci = std::make_shared<testing_servizi::Bilanci>();
    // The fake service returns the same three figures for whatever account it is asked about:
    // 100.00 less 30.00 less 20.00 gives the 50.00 expected below.
    bilanci->preventivo = [](const QString&, int, int, int, int) {
        return std::optional<PreventivoEconomicoConto>({euro(100), euro(30), euro(20)});
    };
    Servizi::InUso<ServiziBilanci> uso(bilanci);
    // The same account is shown again and now has figures, so the earlier empty answer was not
    // kept as a result.
    f.DisplayPrevPN();
    EXPECT_EQ(pn->findChild<QLineEdit*>(u"txtDisponibilita"_s)->text(), u"€ 50,00"_s);
    EXPECT_EQ(pn->findChild<QLineEdit*>(u"txtDisponibilita"_s)->palette().color(QPalette::Text),
              QColor(Qt::red));
    // A financial display after it shows the financial panels again.
    conto(f, u"U"_s, 0);
    f.Display();
    EXPECT_FALSE(pn->isVisibleTo(&f));
    EXPECT_TRUE(f.Pannello(0)->isVisibleTo(&f));
}

// Runs the tests on both kinds of database, with the kind as part of the test name.
INSTANTIATE_TEST_SUITE_P(Kinds, frmPrevImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
