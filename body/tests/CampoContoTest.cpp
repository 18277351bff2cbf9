// The account picker of the body settings over a scripted search window.

#include "body/widgets/CampoConto.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/DescrizioniConti.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Follows one account through the field: F9 opens the search with the caller's filters added to
// the field's own HelpTipo, and the choice changes text and codes and emits Scelto once.
TEST(CampoConto, F9SearchesWithTheFiltersAndDeleteKeepsTheAccount) {
    testing_app::assicuraApplicazione();
    std::vector<QVariantMap> passati;
    std::optional<QVariantMap> scelta =
        QVariantMap{{u"Mastro"_s, 20}, {u"Conto"_s, 1}, {u"Partita"_s, 3}, {u"Descrizione"_s, u"Banca"_s}};
    auto p = std::make_unique<Pickers>();
    // Captures by reference, so resetting scelta later makes the same picker answer as if closed
    // without a choice.
    p->add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        passati.push_back(a);
        return scelta;
    });
    // The field's text comes from this lookup: the search itself returned just "Banca".
    p->add(Conti::CercaPdcEP, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{{u"DescrizioneExt"_s, u"20.1.3 - Banca"_s}};
    });
    Seams::setPickers(std::move(p));

    CampoConto c(u"ucoPdcEPSA"_s, false);
    QSignalSpy scelti(&c, &CampoConto::Scelto);
    c.Filtri = {{u"Flag"_s, u"R"_s}};
    QTest::keyClick(c.casella(), Qt::Key_F9);
    ASSERT_EQ(passati.size(), 1u);
    EXPECT_EQ(passati[0].value(u"Flag"_s), u"R"_s);
    EXPECT_EQ(passati[0].value(u"HelpTipo"_s), u"PdcEP"_s);
    EXPECT_EQ(c.Text(), u"20.1.3 - Banca"_s);
    EXPECT_EQ(c.codice(u"Partita"_s), 3);
    EXPECT_EQ(scelti.count(), 1);

    scelta.reset();  // closed without a choice: the account stays
    c.Ricerca();
    QTest::keyClick(c.casella(), Qt::Key_Delete);
    EXPECT_EQ(c.Text(), u"20.1.3 - Banca"_s);
    EXPECT_TRUE(c.casella()->isReadOnly());
    // Still 1: neither the abandoned search nor Delete emitted the signal.
    EXPECT_EQ(scelti.count(), 1);
    // The scripted picker refers to locals of this test, so it must not outlive them.
    Seams::setPickers(nullptr);
}

}  // namespace
