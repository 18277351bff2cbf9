// The look-ups of responsibility centres, budget units and causals on both kinds.

#include "body/claEsercizio.h"
#include "charts/tests/CombiProva.h"
#include "charts/ucoCausali.h"
#include "charts/ucoCdR.h"
#include "charts/ucoUPB.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using prova::testi;

// Fills both year-bound tables with the same four ranges around 2024: no bounds, ended 2023,
// starting 2025, and 2020 to 2024. A list for 2024 holds codes 1 and 4. The three causals have no
// years.
class Classificazione : public prova::CombiKinds {
  protected:
    void SetUp() override {
        prova::CombiKinds::SetUp();
        // The base may also have failed instead of skipping; in both cases there may be nothing to
        // insert into.
        if (IsSkipped() || HasFailure()) return;
        // A null year leaves that end of the range open.
        const QVariant nulla;
        for (const QString& t : {u"TabCdR"_s, u"TabUPB"_s}) {
            const QString sql =
                u"INSERT INTO "_s + t + u" (Codice, Descrizione, AnnoIni, AnnoFin) VALUES (?, ?, ?, ?)"_s;
            c().exec(sql, {1, u"Sempre"_s, nulla, nulla});
            c().exec(sql, {2, u"Chiuso ieri"_s, nulla, 2023});
            c().exec(sql, {3, u"Da domani"_s, 2025, nulla});
            c().exec(sql, {4, u"Fino a oggi"_s, 2020, 2024});
        }
        // Inserted out of order, so that the sorted list expected later proves the sorting.
        for (const QString& k : {u"VEN"_s, u"ACQ"_s, u"CHI"_s})
            c().exec(u"INSERT INTO TabCausali (Codice, Descrizione) VALUES (?, ?)"_s, {k, u"Causale "_s + k});
    }
};

// Empty subclasses, so that each control's tests run under a suite name of their own.
class ucoCdRTest : public Classificazione {};
class ucoUPBTest : public Classificazione {};
class ucoCausaliTest : public Classificazione {};

TEST_P(ucoCdRTest, AYearWithoutCentresShowsItDisabledAndEmpty) {
    Globale::Esercizio().GestCdR = false;
    ucoCdR c;
    c.Apri();
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.Codice(), 0);
    EXPECT_EQ(c.combo()->righe(), 0);

    // The same control is opened again: Apri must undo the disabled state as well as fill the
    // list.
    Globale::Esercizio().GestCdR = true;
    c.Apri();
    EXPECT_TRUE(c.Enabled());
    EXPECT_EQ(testi(c), (QStringList{u"Sempre"_s, u"Fino a oggi"_s}));
    EXPECT_EQ(c.Text(), QString());  // nothing chosen by itself
    c.Codice(4);
    EXPECT_EQ(c.Text(), u"Fino a oggi"_s);
    // Code 2 ended in 2023 and is not in the list, so selecting it leaves 4 chosen.
    c.Codice(2);  // not offered: the choice stays
    EXPECT_EQ(c.Codice(), 4);
}

TEST_P(ucoUPBTest, OnlyUnitsValidInTheYear) {
    Globale::Esercizio().GestUPB = true;
    ucoUPB u;
    u.Apri();
    EXPECT_EQ(testi(u), (QStringList{u"Sempre"_s, u"Fino a oggi"_s}));
    EXPECT_FALSE(u.combo()->tabella()->horizontalHeader()->isHidden());
    Globale::Esercizio().GestUPB = false;
    // A second control, never opened with the flag on, so the 0 is not a leftover of an earlier
    // choice.
    ucoUPB spento;
    spento.Apri();
    EXPECT_FALSE(spento.Enabled());
    EXPECT_EQ(spento.Codice(), 0);
}

TEST_P(ucoCausaliTest, EveryCausalAndChangeWhenLeftWithTab) {
    // In 1990 a list filtered by year could differ; all three causals must still appear.
    Globale::Run().AnnoCorrente = 1990;
    QWidget finestra;
    // Declared after its parent window, so it is destroyed first and the window does not delete it
    // again.
    ucoCausali c(&finestra);
    finestra.show();
    c.Apri();
    EXPECT_EQ(testi(c), (QStringList{u"Causale ACQ"_s, u"Causale CHI"_s, u"Causale VEN"_s}));
    c.Codice(u"VEN"_s);
    c.Codice(u"ven"_s);  // texts compare with case
    EXPECT_EQ(c.Codice(), u"VEN"_s);
    QSignalSpy cambi(&c, &ComboRicerca::Change);
    // Leaving is simulated by sending the event straight to the combo. The code does not change,
    // yet Change is raised once.
    QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(c.combo(), &uscita);
    EXPECT_EQ(cambi.count(), 1);
    EXPECT_EQ(c.Codice(), u"VEN"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ucoCdRTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoUPBTest, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Kinds, ucoCausaliTest, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
