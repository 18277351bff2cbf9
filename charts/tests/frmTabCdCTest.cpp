// The cost centres: the editor over centre 2 and its children, the record that
// decodes a centre and the look-up control, on both kinds.

#include "charts/claTabCdC.h"
#include "charts/frmTabCdC.h"
#include "charts/tests/FinestraProva.h"
#include "charts/ucoCdC.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/DescrizioniConti.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Each test starts with 2.0.0 Servizi, 3.0.0 Formazione and 3.1.0 Corsi, so centre 2 has no
// children and centre 3 has one; the row counts below include these three.
class frmTabCdCTest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        prova::FinestraProva::SetUp();
        // A skip in the base SetUp returns from that function only, so it is checked again here
        // before the connection is used.
        if (IsSkipped()) return;
        centro(2, 0, 0, "Servizi");
        centro(3, 0, 0, "Formazione");
        centro(3, 1, 0, "Corsi");
    }
    // Writes the row by SQL, past the editor's checks. An unused level is stored as 0: (3, 1, 0)
    // is a second-level centre under 3.
    void centro(int a, int b, int k, const char* descrizione) {
        c().exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (?, ?, ?, ?)"_s,
                 {a, b, k, QString::fromLatin1(descrizione)});
    }
    int centri() { return int(c().scalarInt(u"SELECT COUNT(*) FROM TabCdC"_s)); }
};

TEST_P(frmTabCdCTest, LowerLevelsTakeTheCodesOfTheirParentsAndNeedADescription) {
    frmTabCdC f;
    f.griglia->setActiveCell(riga(*f.griglia, u"CdC1"_s, 2));
    GridRow secondo = f.NuovaRiga(1);
    ASSERT_TRUE(secondo.isValid());
    // Only the row's own level is written; the counts at the end show that CdC1 = 2 came from the
    // active row.
    scrivi(secondo, u"CdC2"_s, 5);
    // The code alone is not enough. The refused row stays in the grid, so the same row can be
    // completed and stored below.
    EXPECT_FALSE(f.griglia->model().updateRow(secondo));
    EXPECT_EQ(prompt->last(), u"Codici o Descrizione non inseriti correttamente!"_s);
    EXPECT_EQ(prompt->shown().back().icon, Icon::Warning);
    scrivi(secondo, u"Descrizione"_s, u"Segreteria"_s);
    ASSERT_TRUE(f.griglia->model().updateRow(secondo));

    // A new row takes its parent from the active one, so the stored second-level row must be made
    // active before the third level is added.
    f.griglia->setActiveCell(secondo);
    GridRow terzo = f.NuovaRiga(2);
    ASSERT_TRUE(terzo.isValid());
    scrivi(terzo, u"CdC3"_s, 1);
    scrivi(terzo, u"Descrizione"_s, u"Protocollo"_s);
    ASSERT_TRUE(f.griglia->model().updateRow(terzo));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCdC WHERE CdC1 = 2 AND CdC2 = 5 AND CdC3 = 0"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCdC WHERE CdC1 = 2 AND CdC2 = 5 AND CdC3 = 1"_s), 1);
}

TEST_P(frmTabCdCTest, ACodeTakesFourDigitsAtMost) {
    frmTabCdC f;
    f.show();
    GridRow r = f.NuovaRiga(0);
    f.griglia->setActiveCell(r, u"CdC1"_s);
    // The limit belongs to the cell's editor, so the test types into it instead of writing the
    // value to the row.
    f.griglia->view()->edit(r.index(u"CdC1"_s));
    auto* editor = f.griglia->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The letter is dropped and the fifth digit refused: 1, 2, 3 and 4 get in, 5 does not.
    QTest::keyClicks(editor, u"12a345"_s);
    EXPECT_EQ(editor->text(), u"1234"_s);
    f.griglia->cancelActive();
}

TEST_P(frmTabCdCTest, CentresWithChildrenOrInUseStay) {
    centro(3, 1, 2, "Aula");
    centro(3, 1, 3, "Laboratorio");
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg) VALUES (2025, 1)"_s);
    // The journal row uses 3.1.2 and not 3.1.3, so the two sibling centres differ in use alone.
    c().exec(
        u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, CodCdC1, CodCdC2, CodCdC3) VALUES (2025, 1, 1, 3, 1, 2)"_s);
    frmTabCdC f;
    // The active row is 3.0.0, which still has 3.1.0 below it, so the refusal is the one about
    // children.
    f.griglia->setActiveCell(riga(*f.griglia, u"CdC1"_s, 3));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Non è possibile cancellare una riga che contiene altre voci!"_s);

    // Goes from 3 to its single second-level row and then to the third level; terzi[0] is expected
    // to be 3.1.2 and terzi[1] 3.1.3.
    const QVector<GridRow> terzi = riga(*f.griglia, u"CdC1"_s, 3).children(1)[0].children(2);
    ASSERT_EQ(terzi.size(), 2);
    f.griglia->setActiveCell(terzi[0]);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare la riga: Codice utilizzato!"_s);
    // Three centres from SetUp and two from this test: neither refusal removed a row.
    EXPECT_EQ(centri(), 5);

    // The deletion that is allowed asks for confirmation, so the answer must be ready before the
    // button is pressed.
    prompt->answer(Answer::Yes);
    f.griglia->setActiveCell(terzi[1]);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(centri(), 4);
}

TEST_P(frmTabCdCTest, TheRecordDecodesACentreOfAnyLevel) {
    centro(2, 5, 0, "Segreteria");
    centro(2, 5, 1, "Protocollo");
    // This local hides the fixture's centro method, so the rows have to be inserted before it is
    // declared.
    claTabCdC centro;
    // Cerca returns false when the centre is found and true when it is not.
    EXPECT_FALSE(centro.Cerca(2, 5, 1));
    EXPECT_EQ(centro.DescrizioneExt, u"2.5.1 - Protocollo"_s);
    EXPECT_FALSE(centro.Cerca(2, 0, 0));
    EXPECT_EQ(centro.DescrizioneExt, u"2.0.0 - Servizi"_s);
    // A miss also empties what the earlier search had left: CdC1 goes from 2 back to 0.
    EXPECT_TRUE(centro.Cerca(9, 9, 9));
    EXPECT_EQ(centro.CdC1, 0);
    EXPECT_EQ(centro.DescrizioneExt, QString());
}

TEST(ucoCdC, PassesItsLevelsAndACancelledSearchEmptiesIt) {
    testing_app::assicuraApplicazione();
    std::vector<QVariantMap> ricerche;
    std::optional<QVariantMap> scelta = QVariantMap{
        {u"CodCdC1"_s, 2}, {u"CodCdC2"_s, 5}, {u"CodCdC3"_s, 1}, {u"Descrizione"_s, u"Protocollo"_s}};
    auto p = std::make_unique<Pickers>();
    // The lambda holds references to the two locals, so changing scelta changes the answer of the
    // next search.
    p->add(Conti::Ricerche, [&](const QVariantMap& a) {
        ricerche.push_back(a);
        return scelta;
    });
    Seams::setPickers(std::move(p));
    ucoCdC u;
    QSignalSpy dopo(&u, &ucoCdC::AfterClick);
    u.Tipo = u"3"_s;
    QTest::keyClick(u.casella(), Qt::Key_F9);
    ASSERT_EQ(ricerche.size(), 1u);
    EXPECT_EQ(ricerche[0].value(u"HelpTipo"_s).toString(), u"TabCdC"_s);
    EXPECT_EQ(ricerche[0].value(u"Tipo"_s).toString(), u"3"_s);
    EXPECT_EQ(u.Text(), u"2.5.1 - Protocollo"_s);
    // Puts the three levels in one number: 2 * 100 + 5 * 10 + 1 = 251.
    EXPECT_EQ(u.Livello1 * 100 + u.Livello2 * 10 + u.Livello3, 251);

    scelta.reset();
    u.Ricerca();
    EXPECT_EQ(u.Text(), QString());
    EXPECT_EQ(u.Livello1 + u.Livello2 + u.Livello3, 0);
    // Clear raises nothing itself, yet AfterClick comes once for each search, with or without a
    // choice.
    EXPECT_EQ(dopo.count(), 2);
    // With no level set by the host the search still receives a Tipo, "1".
    u.Tipo.clear();
    u.Ricerca();
    EXPECT_EQ(ricerche.back().value(u"Tipo"_s).toString(), u"1"_s);
    // The picker refers to locals of this test, so it is removed before they go out of scope.
    Seams::setPickers(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmTabCdCTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
