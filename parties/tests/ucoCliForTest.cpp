// The subject look-up over a scripted registry picker, and the category combo.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "parties/ucoCatCF.h"
#include "parties/ucoCliFor.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The registry window in picker mode: records what each opening passed and
// answers the next choice (nothing: closed without a choice).
struct FinestraCliFor {
    // The lambda keeps a pointer to this object, so the object must not move; the destructor takes
    // the picker set out again before the two members it uses are gone.
    FinestraCliFor() {
        testing_app::assicuraApplicazione();
        auto p = std::make_unique<Pickers>();
        p->add(Anagrafiche::FinestraCliFor, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            passati.push_back(a);
            return scelta;
        });
        Seams::setPickers(std::move(p));
    }
    ~FinestraCliFor() { Seams::setPickers(nullptr); }
    std::vector<QVariantMap> passati;
    std::optional<QVariantMap> scelta;
};

class Controlli : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The body record is shared by the whole program and ucoCatCF::Apri reads its sort order
        // from it, so flags left by an earlier test are reset here.
        Globale::Ente() = claEnte();
        // The withholding is stored as 200000 and expected back as Amount::fromUnits(20): the
        // column counts ten-thousandths of a unit.
        ente_->c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Tributo, Ritenuta) "
            "VALUES (5, 'Rossi Mario', 'RSSMRA80A01H501U', NULL, '1040', 200000)"_s);
        for (const char* sql :
             {"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('C', 'Zeta clienti')",
              "INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('F', 'Alfa fornitori')"})
            ente_->c().exec(QString::fromLatin1(sql));
    }
    std::unique_ptr<prova::EnteProva> ente_;
};

// Two empty subclasses give the two controls suite names of their own; the database kinds are
// bound to those names at the end of the file.
class ucoCliForKinds : public Controlli {};
class ucoCatCFKinds : public Controlli {};

TEST(ucoCliFor, TypedTextOpensThePickerAndACancelEmptiesTheControl) {
    FinestraCliFor f;
    ::ucoCliFor c;
    QSignalSpy dopo(&c, &ucoCliFor::AfterClick);
    c.CatCF = u"C"_s;
    // A leftover value, to show that a cancelled search wipes the subject's fields and not just
    // the text.
    c.CodFisc = u"VECCHIO"_s;
    QTest::keyClicks(c.casella(), u"ros"_s);
    QTest::keyClick(c.casella(), Qt::Key_F9);
    ASSERT_EQ(f.passati.size(), 1u);
    EXPECT_EQ(f.passati[0].value(u"Ricerca"_s).toString(), u"ros"_s);
    EXPECT_EQ(f.passati[0].value(u"HelpTipo"_s).toString(), u"Help"_s);
    EXPECT_EQ(f.passati[0].value(u"CatCF"_s).toString(), u"C"_s);
    EXPECT_EQ(c.Codice, 0);
    // The reset value of this field is the text 0, not an empty string: assegna makes that
    // exception for an empty record.
    EXPECT_EQ(c.Tributo, u"0"_s);
    EXPECT_EQ(c.CatCF, QString());
    EXPECT_EQ(c.CodFisc, QString());
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(dopo.count(), 1);

    // A choice: its fields, its display name, locked; the next search passes no text.
    f.scelta = QVariantMap{{u"Codice"_s, 5},
                           {u"RagSocExt"_s, u"5 - Rossi Mario"_s},
                           {u"RagSoc"_s, u"Rossi Mario"_s},
                           {u"CodFisc"_s, u"RSSMRA80A01H501U"_s},
                           {u"Tributo"_s, u"1040"_s},
                           {u"Ritenuta"_s, QVariant::fromValue(Amount::fromUnits(20))}};
    // No subject is chosen at this point, so the text set here counts as a search text again.
    c.casella()->setText(u"ros"_s);
    c.Ricerca();
    EXPECT_EQ(c.Codice, 5);
    EXPECT_EQ(c.Text(), u"5 - Rossi Mario"_s);
    EXPECT_TRUE(c.casella()->isReadOnly());
    EXPECT_EQ(c.Ritenuta, Amount::fromUnits(20));
    EXPECT_EQ(c.CodFisc, u"RSSMRA80A01H501U"_s);
    c.Ricerca();
    // Codice is 5 by now, so the text in the box is the name of the chosen subject and must not be
    // passed on as something to search for.
    EXPECT_FALSE(f.passati.back().contains(u"Ricerca"_s));

    // Delete: emptied, the host's flag set, AfterClick.
    QTest::keyClick(c.casella(), Qt::Key_Delete);
    EXPECT_EQ(c.Codice, 0);
    EXPECT_TRUE(c.FlCliFor);
    EXPECT_FALSE(c.casella()->isReadOnly());
    // One signal came from the cancelled F9 search, two from the direct calls of Ricerca and one
    // from Delete: 1 + 2 + 1 = 4.
    EXPECT_EQ(dopo.count(), 4);
}

TEST(ucoCliFor, ABuildWithoutTheRegistryWindowSaysSo) {
    testing_app::assicuraApplicazione();
    Seams::setPickers(nullptr);
    // Takes the place of the message box, so it has to exist before the search that is going to
    // warn.
    UseScriptedPrompt prompt;
    ::ucoCliFor c;
    QSignalSpy dopo(&c, &ucoCliFor::AfterClick);
    c.Ricerca();
    EXPECT_EQ(prompt->last(),
              u"Anagrafica clienti/fornitori: funzione non disponibile in questa versione."_s);
    // The failed opening counts as a cancelled search: no subject, yet AfterClick is raised once.
    EXPECT_EQ(c.Codice, 0);
    EXPECT_EQ(dopo.count(), 1);
}

TEST_P(ucoCliForKinds, CercaShowsASubjectByCode) {
    // The scripted window is here only to prove that it stays shut: a look-up by code reads the
    // database and leaves passati empty.
    FinestraCliFor f;
    ::ucoCliFor c;
    QSignalSpy dopo(&c, &ucoCliFor::AfterClick);
    EXPECT_TRUE(c.Cerca(5));
    EXPECT_EQ(c.Text(), u"5 - Rossi Mario"_s);
    EXPECT_EQ(c.CodFisc, u"RSSMRA80A01H501U"_s);
    EXPECT_EQ(c.Tributo, u"1040"_s);
    EXPECT_EQ(c.Ritenuta, Amount::fromUnits(20));
    // A subject shown by code leaves the box open for typing, while the same subject chosen in the
    // picker locks it.
    EXPECT_FALSE(c.casella()->isReadOnly());
    // A missing code: not found, an empty box, nothing of the subject before.
    EXPECT_FALSE(c.Cerca(99));
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.Codice, 0);
    EXPECT_EQ(c.CodFisc, QString());
    EXPECT_EQ(dopo.count(), 0);
    EXPECT_TRUE(f.passati.empty());
}

TEST_P(ucoCatCFKinds, ListsSelectsAndClears) {
    ucoCatCF c;
    QSignalSpy cambio(&c, &ucoCatCF::Change);
    c.Apri();
    EXPECT_EQ(c.Codice(), QString());
    c.Codice(u"F"_s);
    EXPECT_EQ(c.Codice(), u"F"_s);
    EXPECT_EQ(c.Text(), u"Alfa fornitori"_s);
    c.Codice(u"X"_s);  // not in the list: the choice stays
    EXPECT_EQ(c.Codice(), u"F"_s);
    // The count is taken just before Delete and checked only for growth, so the test does not
    // depend on how often the earlier selections raised Change.
    const int prima = cambio.count();
    QTest::keyClick(c.combo(), Qt::Key_Delete);
    EXPECT_EQ(c.Codice(), QString());
    EXPECT_EQ(c.Text(), QString());
    EXPECT_GT(cambio.count(), prima);
}

// No category made yet (a new body, the members' fee run): the empty list says
// where categories are made and the switch they need.
TEST_P(ucoCatCFKinds, AnEmptyListSaysWhereCategoriesAreMade) {
    // The rows must go before Apri, which reads the table and sets the hint for an empty list in
    // the same call.
    ente_->c().exec(u"DELETE FROM TabCategorieCF"_s);
    ucoCatCF c;
    c.Apri();
    EXPECT_EQ(
        c.combo()->toolTip(),
        u"(le categorie si inseriscono in Tabelle ▸ Categorie Clienti e Fornitori, colonna \"Codice\", con "
        u"\"Attiva le Categorie Anagrafiche\" spuntata in Tabelle ▸ Anagrafica Ente, scheda \"Opzioni\")"_s);
    EXPECT_EQ(c.combo()->placeholderText(), u"Nessuna voce: Tabelle ▸ Categorie Clienti e Fornitori"_s);
}

INSTANTIATE_TEST_SUITE_P(Tipi, ucoCliForKinds, ::testing::Values(DbKind::File, DbKind::Server));
INSTANTIATE_TEST_SUITE_P(Tipi, ucoCatCFKinds, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
