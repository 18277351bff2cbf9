// The residue page of the elaboration window at the keyboard and mouse: the
// residues of 2024 computed from the toolbar, a row's check box unticked
// and the totals following, all unticked and ticked again from the page's
// toolbar, then carried into 2025.

#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

class dbgImpAcc : public prova::BilancioProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        prova::BilancioProva::SetUp();
        if (IsSkipped()) return;
        prova::CatalogoConDiritti(dir_, {{"mnuRiportoResidui", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        RegistraModiResidui();
        Globale::Run().AnnoCorrente = 2025;
        c().exec(u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
                 u"VALUES ('U', 1, 1, 1, 0, 'Spese')"_s);
        for (const auto& [n, imp] : {std::pair{1, 100}, std::pair{2, 40}}) {
            c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, Stato) VALUES (2024, ?, ?, 'x', 'P')"_s,
                     {n, QDate(2024, 2, n)});
            c().exec(u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
                     u"DataImp, Impegnato) VALUES (2024, ?, ?, 'U', 1, 1, 1, 0, ?, ?)"_s,
                     {n, n, QDate(2024, 2, n), QVariant::fromValue(eur(imp))});
        }
    }
    static void clicca(QToolBar* t, const QString& k) { utente::clicca(t->widgetForAction(Globale::Pulsante(t, k))); }
    QTemporaryDir dir_;
};

TEST_P(dbgImpAcc, ComputedTickedAndCarriedFromTheWindow) {
    UsaControlloTransazioni controllo;
    auto* f = new ::frmElabora();
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->setElaborazione(2);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QToolBar* barra = f->findChild<QToolBar*>(u"Toolbar"_s);
    EXPECT_FALSE(Globale::Pulsante(barra, u"Elabora"_s)->isVisible());
    clicca(barra, u"Calcola"_s);
    auto* rp = f->findChild<QLineEdit*>(u"txtRP"_s);
    ASSERT_TRUE(rp);
    EXPECT_EQ(rp->text(), u"€ 140,00"_s);
    EXPECT_TRUE(Globale::Pulsante(barra, u"Elabora"_s)->isVisible());
    EXPECT_FALSE(Globale::Pulsante(barra, u"Calcola"_s)->isVisible());

    // The second row unticked at the keyboard.
    Grid* g = f->findChild<Grid*>(u"dbgImpAcc"_s);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->model().buffer().topRowCount(), 2);
    g->setActiveCell(g->model().buffer().topRow(1), u"FlImporta"_s);
    ASSERT_EQ(g->activeColumn(), u"FlImporta"_s);
    // The check box of the cell, as its indicator sets it.
    const QModelIndex cella = g->model().buffer().topRow(1).index(u"FlImporta"_s);
    ASSERT_TRUE(g->model().setData(cella, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(rp->text(), u"€ 100,00"_s);

    // None, then all again, from the page's toolbar.
    QToolBar* res = f->findChild<QToolBar*>(u"ucoToolbarRes"_s);
    for (const auto& [k, atteso] : {std::pair{u"Deseleziona"_s, u"€ 0,00"_s}, std::pair{u"Seleziona"_s, u"€ 140,00"_s}}) {
        QAction* a = nullptr;
        for (QAction* x : res->actions())
            if (x->objectName() == k) a = x;
        ASSERT_TRUE(a);
        utente::clicca(res->widgetForAction(a));
        EXPECT_EQ(rp->text(), atteso);
    }

    prompt_->answer(Answer::Yes);
    clicca(barra, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(),
              u"Riporto residui completato correttamente\r\nTotale Accertamenti € 0,00\r\nTotale Impegni € 140,00"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2025 AND FlResiduo <> 0"_s), 2);
    EXPECT_FALSE(f->isVisible());
    delete f;
}

INSTANTIATE_TEST_SUITE_P(Kinds, dbgImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
