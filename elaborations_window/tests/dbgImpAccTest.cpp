// The residue page of the elaboration window at the keyboard and mouse: the
// residues of 2024 computed from the toolbar, a row unticked with the space bar
// and the totals following, all unticked and ticked again from the page's
// toolbar, then carried into 2025; in mode 20 the transcoding grid filled by
// the trial pass, a new account chosen with F9, and the posting that uses it.

#include "charts/tests/EnteProva.h"
#include "common/run/Ricerche.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/PaginaResidui.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/ucoEnti.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
            u"VALUES ('U', 1, 1, 1, 0, 'Spese')"_s);
        for (const auto& [n, imp] : {std::pair{1, 100}, std::pair{2, 40}}) {
            c().exec(
                u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, Stato) VALUES (2024, ?, ?, 'x', 'P')"_s,
                {n, QDate(2024, 2, n)});
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"DataImp, Impegnato) VALUES (2024, ?, ?, 'U', 1, 1, 1, 0, ?, ?)"_s,
                {n, n, QDate(2024, 2, n), QVariant::fromValue(eur(imp))});
        }
    }
    static void clicca(QToolBar* t, const QString& k) {
        utente::clicca(t->widgetForAction(Globale::Pulsante(t, k)));
    }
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
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Space);
    EXPECT_EQ(rp->text(), u"€ 100,00"_s);

    // None, then all again, from the page's toolbar.
    QToolBar* res = f->findChild<QToolBar*>(u"ucoToolbarRes"_s);
    for (const auto& [k, atteso] :
         {std::pair{u"Deseleziona"_s, u"€ 0,00"_s}, std::pair{u"Seleziona"_s, u"€ 140,00"_s}}) {
        QAction* a = nullptr;
        for (QAction* x : res->actions())
            if (x->objectName() == k) a = x;
        ASSERT_TRUE(a);
        utente::clicca(res->widgetForAction(a));
        EXPECT_EQ(rp->text(), atteso);
    }

    prompt_->answer(Answer::Yes);
    clicca(barra, u"Elabora"_s);
    EXPECT_EQ(
        prompt_->last(),
        u"Riporto residui completato correttamente\r\nTotale Accertamenti € 0,00\r\nTotale Impegni € 140,00"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2025 AND FlResiduo <> 0"_s), 2);
    EXPECT_FALSE(f->isVisible());
    delete f;
}

TEST_P(dbgImpAcc, TranscodingGridFromTheTrialPassThenTheNewAccountIsPosted) {
    UsaControlloTransazioni controllo;
    // The origin entity 5, whose chapter 9 this entity's chart lacks.
    QTemporaryDir dirOrigine;
    db::ConnectionOptions o;
    QString nomeServer;
    if (GetParam() == DbKind::File) {
        o = db::ConnectionOptions::sqlite(dirOrigine.filePath(u"Origine.db"_s), true);
    } else {
        o = *testing_db::pgServer();
        o.database = QStringLiteral("SorvaneOrigineF%1").arg(QCoreApplication::applicationPid());
        testing_db::dropServerDatabase(o.database);
        nomeServer = o.database;
    }
    prova::CreaEnte(o);
    {
        auto origine = db::Connection::open(o);
        origine->exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, Stato) VALUES (2024, 1, ?, 'P')"_s,
                      {QDate(2024, 4, 1)});
        origine->exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, DataImp, Impegnato) VALUES (2024, 1, 1, 'U', 1, 1, 9, 0, ?, ?)"_s,
            {QDate(2024, 4, 1), QVariant::fromValue(eur(75))});
    }
    Globale::Run().cnDitte->exec(
        u"INSERT INTO Aziende (Codice, Descrizione) VALUES (5, 'Ente di origine')"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
        u"VALUES ('U', 1, 1, 4, 0, 'Altre spese')"_s);
    QVariantMap cercato;
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        cercato = a;
        return QVariantMap{
            {u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 4}, {u"Voce"_s, 0}};
    });
    {
        ::frmElabora f;
        f.setElaborazione(20);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        auto* pagina = f.findChild<PaginaResidui*>();
        ASSERT_TRUE(pagina);
        pagina->Motore().ApriOrigine = [&](int codice, std::unique_ptr<db::Connection>& cn) {
            EXPECT_EQ(codice, 5);
            cn = db::Connection::open(o);
            return true;
        };
        // This entity's own commitments of 2024 are not those of the origin.
        c().exec(u"DELETE FROM ImpegniRighe"_s);
        c().exec(u"DELETE FROM Impegni"_s);
        QComboBox* enti = pagina->ucoEntiRes->findChild<QComboBox*>();
        ASSERT_TRUE(enti);
        utente::clicca(enti);
        utente::premi(Qt::Key_Escape);
        enti->setFocus();
        utente::premi(Qt::Key_Down);
        ASSERT_EQ(pagina->ucoEntiRes->Codice(), u"5"_s);
        QToolBar* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        clicca(barra, u"Calcola"_s);
        ASSERT_TRUE(pagina->cmdTransPdcF->isVisible());
        utente::clicca(pagina->cmdTransPdcF);
        EXPECT_EQ(prompt_->last(),
                  u"Attenzione: la procedura ha rilevato errori nell'abbinamento del piano dei conti. "
                  u"Premere OK per "
                  u"visualizzare la griglia di transcodifica."_s);
        ASSERT_TRUE(pagina->dbgTransPdcF->isVisible());
        EXPECT_TRUE(pagina->cmdExportTransPdcF->isVisible());
        GridBuffer& t = pagina->dbgTransPdcF->model().buffer();
        ASSERT_EQ(t.topRowCount(), 1);
        EXPECT_EQ(t.topRow(0).value(u"DesPdcF"_s).toString(), u"******"_s);
        // F9 on "Pdc Riclassificato" opens the picker on expenditure accounts.
        pagina->dbgTransPdcF->setActiveCell(t.topRow(0), u"DesPdcFNew"_s);
        QTest::keyClick(pagina->dbgTransPdcF->view(), Qt::Key_F9);
        EXPECT_EQ(cercato.value(u"Tipo"_s).toString(), u"U"_s);
        EXPECT_EQ(c().scalarInt(u"SELECT CapitoloNew FROM TransPdcF WHERE Capitolo = 9"_s), 4);
        EXPECT_TRUE(pagina->dbgTransPdcF->model()
                        .buffer()
                        .topRow(0)
                        .value(u"DesPdcFNew"_s)
                        .toString()
                        .contains(u"Altre spese"_s));

        // "Anagrafica" takes only a party of the list: a text of none is refused.
        Grid* g = pagina->dbgImpAcc;
        g->setActiveCell(g->model().buffer().topRow(0), u"CliFor"_s);
        g->view()->setFocus();
        QTest::keyClick(g->view(), Qt::Key_F2);
        ASSERT_TRUE(g->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), u"Sconosciuto"_s);
        EXPECT_TRUE(g->editorText().isEmpty()) << g->editorText().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        utente::attendi();
        EXPECT_EQ(g->model().buffer().topRow(0).value(u"CliFor"_s).toInt(), 0);

        // The posting confirmed; the origin's movements not carried.
        prompt_->answer(Answer::Yes).answer(Answer::No);
        clicca(barra, u"Elabora"_s);
        EXPECT_TRUE(prompt_->last().startsWith(u"Riporto residui completato correttamente"_s))
            << prompt_->last().toStdString();
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(c().scalarInt(u"SELECT Capitolo FROM ImpegniRighe WHERE Anno = 2025"_s), 4);
    if (!nomeServer.isEmpty()) testing_db::dropServerDatabase(nomeServer);
}

INSTANTIATE_TEST_SUITE_P(Kinds, dbgImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
