// The window of the deleted-orders log: the search by kind and dates, the
// entry's shown columns, and the removal of an entry from one of its rows.

#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "orders/frmCancManRev.h"

#include <gtest/gtest.h>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class FinestraCancellazioni : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<prova::EnteProva>(DbKind::File, 2025);
        auto voce = [this](int id, const QString& tipo, int num, const QDate& data) {
            ente_->c().exec(
                u"INSERT INTO Cancellazioni (ID, Tipo, Anno, Serie, NumReg, DataReg, Totale, FlGiroConto, "
                u"FlChiuso) VALUES (?, ?, 2025, 1, ?, ?, 10000, 0, 0)"_s,
                {id, tipo, num, data});
            ente_->c().exec(
                u"INSERT INTO CancellazioniRighe (ID, Tipo, Anno, Serie, NumReg, Impegno, Importo) "
                u"VALUES (?, ?, 2025, 1, ?, 7, 10000)"_s,
                {id, tipo, num});
        };
        voce(1, u"M"_s, 3, QDate(2025, 2, 10));
        voce(2, u"R"_s, 4, QDate(2025, 2, 10));
        voce(3, u"R"_s, 5, QDate(2025, 3, 10));
        voce(4, u"R"_s, 6, QDate(2025, 1, 10));
    }

    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_F(FinestraCancellazioni, CercaEdElimina) {
    frmCancManRev f;
    f.cmbTipo->setCurrentIndex(1);
    f.txtDataDal->Text(u"01/02/2025"_s);
    f.txtDataAl->Text(u"10/03/2025"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    GridModel& m = f.dbgRicerche->model();
    ASSERT_EQ(m.topRowCount(), 2);
    GridRow r = m.topRow(0);
    EXPECT_EQ(r.value(u"NumReg"_s).toInt(), 4);
    EXPECT_EQ(r.value(u"TipoReg"_s).toString(), u"Reversale"_s);
    EXPECT_EQ(r.cellAppearance(u"Totale"_s), u"TotaleReversale"_s);
    EXPECT_FALSE(f.dbgRicerche->isExpanded(r));

    // From a row of the entry: the warning, then the whole entry goes.
    const QVector<GridRow> figli = r.children(1);
    ASSERT_EQ(figli.size(), 1);
    f.dbgRicerche->setActiveCell(figli[0]);
    prompt_->answer(Answer::Ok).answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_TRUE(prompt_->texts().contains(
        u"Attenzione: la cancellazione della riga comporterà l'eliminazione del Mandato o della Reversale!"_s));
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM Cancellazioni WHERE ID = 2"_s), 0);
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM CancellazioniRighe WHERE ID = 2"_s), 0);
    EXPECT_EQ(ente_->c().scalarInt(u"SELECT COUNT(*) FROM Cancellazioni"_s), 3);

    f.Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(f.cmbTipo->currentIndex(), -1);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(m.topRowCount(), 3);
    EXPECT_EQ(m.topRow(0).value(u"TipoReg"_s).toString(), u"Mandato"_s);
}

}  // namespace
