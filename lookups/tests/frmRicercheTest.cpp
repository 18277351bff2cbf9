#include "commitments/claIAs.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "comms/claEmail.h"
#include "journal/claPNRigheF.h"
#include "lookups/frmRicerche.h"
#include "lookups/tests/RicercheProva.h"
#include "shell/widgets/RegistroFinestre.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The mail accounts' editor, recording its calls.
struct Account : ServiziComunicazioni {
    QList<bool> chiamate;
    bool AggiornaParamAccount(bool pec) override {
        chiamate << pec;
        return true;
    }
};

class frmRicercheFinestra : public ::testing::Test {
  protected:
    void SetUp() override {
        ente_ = std::make_unique<prova::EnteProva>(DbKind::File, 2024);
        prova::caricaRicerche(ente_->c());
    }
    // The top rows of the grid whose column equals the value.
    static QVector<GridRow> righe(frmRicerche& f, const QString& colonna, const QVariant& valore) {
        QVector<GridRow> out;
        for (int i = 0; i < f.dbgRicerche->model().topRowCount(); ++i) {
            GridRow r = f.dbgRicerche->model().topRow(i);
            if (r.value(colonna).toString() == valore.toString()) out << r;
        }
        return out;
    }
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
};

TEST_F(frmRicercheFinestra, EscLeavesTheClearedFilters) {
    frmRicerche f;
    f.ClearAll();
    f.Tipo = u"E"_s;
    f.Titolo = 1;
    f.HelpTipo(u"PdcF"_s);
    EXPECT_EQ(f.windowTitle(), u"Ricerca Piano dei Conti Finanziario"_s);
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 1);
    f.show();
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(f.Tipo.isEmpty());
    EXPECT_EQ(f.Titolo + f.Categoria + f.Capitolo + f.Voce, 0);
    EXPECT_FALSE(f.Scelta());
}

TEST_F(frmRicercheFinestra, ClearAllResetsResultsButKeepsTheConnection) {
    frmRicerche f;
    db::Connection* registro = &ente_->c();
    f.Cnn = registro;
    f.FlCassa = true;
    f.Saldo = prova::euro(5);
    f.Segno = u"D"_s;
    f.AnnoComp = 2023;
    f.SelRighe = std::make_unique<claPNRigheF>();
    f.ClearAll();
    EXPECT_FALSE(f.FlCassa);
    EXPECT_EQ(f.Saldo, Amount());
    EXPECT_TRUE(f.Segno.isEmpty());
    EXPECT_FALSE(f.AnnoComp);
    EXPECT_FALSE(f.SelRighe);
    EXPECT_EQ(f.Cnn, registro);
}

TEST_F(frmRicercheFinestra, KindInOtherLettersIsUndefined) {
    frmRicerche f;
    f.HelpTipo(u"impegnipn"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, 'HelpTipo' non definito!"_s});
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 0);
}

TEST_F(frmRicercheFinestra, RevenueOnlyUserGetsAnEmptyCommitmentList) {
    Globale::Run().FlSoloEntrate = true;
    frmRicerche f;
    f.HelpTipo(u"ImpegniPN"_s);
    EXPECT_EQ(f.windowTitle(), u"Ricerca Impegni"_s);
    EXPECT_EQ(f.dbgRicerche->model().topRowCount(), 0);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_F(frmRicercheFinestra, SingleChoiceOfACommitmentRow) {
    frmRicerche f;
    f.ImpAccs(nullptr);
    f.NumReg = 15;
    f.HelpTipo(u"ImpegniPN"_s);
    const auto r = righe(f, u"Descrizione"_s, u"Cancelleria"_s);
    ASSERT_EQ(r.size(), 1);
    f.show();
    f.dbgRicerche->setActiveCell(r[0]);
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Descrizione, u"Cancelleria  Forniture"_s);
    EXPECT_EQ(f.NumReg, 15);
    EXPECT_EQ(f.Progressivo, 1);
    EXPECT_EQ(f.CliFor, 7);
    EXPECT_EQ(f.ImpegnatoAccertato, prova::euro(100));
    EXPECT_EQ(f.LiquidatoRegistrato, prova::euro(100));
    EXPECT_EQ(f.Tipo, u"U"_s);
    EXPECT_EQ(f.DataReg, QDate(2024, 3, 1));
    EXPECT_FALSE(f.SelRighe);
    EXPECT_TRUE(f.Scelta());
}

TEST_F(frmRicercheFinestra, MultipleChoiceGivesJournalLinks) {
    claIAs gia;
    gia.Add(u"I"_s, 2024, 15, 2, 0, 0);
    frmRicerche f;
    f.SelMulti = true;
    f.ImpAccs(&gia);
    f.NumReg = 15;
    f.HelpTipo(u"ImpegniPN"_s);
    EXPECT_EQ(f.ImpAccs(), &gia);
    prompt_->answer(Answer::Yes);  // row 2 is already in the document: taken all the same
    QVector<GridRow> scelte = righe(f, u"NumReg"_s, 15);
    ASSERT_EQ(scelte.size(), 2);
    std::sort(scelte.begin(), scelte.end(), [](const GridRow& a, const GridRow& b) {
        return a.value(u"Progressivo"_s).toInt() < b.value(u"Progressivo"_s).toInt();
    });
    f.ScegliRighe(scelte);
    ASSERT_TRUE(f.SelRighe);
    ASSERT_EQ(f.SelRighe->Count(), 2);
    const claPNRigaF& a = f.SelRighe->Item(u"R00001"_s);
    const claPNRigaF& b = f.SelRighe->Item(u"R00002"_s);
    EXPECT_EQ((QList<int>{a.AnnoI, a.Impegno, a.ProgressivoI}), (QList<int>{2024, 15, 1}));
    EXPECT_EQ((QList<int>{b.AnnoI, b.Impegno, b.ProgressivoI}), (QList<int>{2024, 15, 2}));
    EXPECT_EQ(a.Descrizione, u"Cancelleria  Forniture"_s);
    EXPECT_EQ(b.Descrizione, u"Forniture"_s);
    EXPECT_EQ(a.Residuo, prova::euro(0));
    EXPECT_EQ(b.ImpegnatoAccertato, prova::euro(50));
    EXPECT_EQ(a.Voce, 1);
    // The window lets the document's rows go when it closes.
    f.reject();
    EXPECT_EQ(f.ImpAccs(), nullptr);
}

TEST_F(frmRicercheFinestra, ParameterEditorStaysOpenOnEscAndSaves) {
    frmRicerche f;
    f.SelMulti = true;
    f.HelpTipo(u"Abilitazioni"_s);
    EXPECT_EQ(f.windowTitle(), u"Gestione Abilitazioni"_s);
    EXPECT_TRUE(f.Toolbar->pulsante(u"Salva"_s)->isVisible());
    EXPECT_TRUE(f.mnuParametri->menuAction()->isVisible());
    f.show();
    QTest::keyClick(f.dbgRicerche->view(), Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());

    // A new parameter written by "Salva".
    GridRow r = f.dbgRicerche->addRow(0);
    ASSERT_TRUE(r.isValid());
    r.setValue(u"Parametro"_s, u"ProvaRicerche"_s);
    r.setValue(u"Valore"_s, u"1"_s);
    f.Toolbar->premi(u"Salva"_s);
    EXPECT_EQ(
        ente_->c().scalar(u"SELECT Valore FROM Abilitazioni WHERE Parametro = 'ProvaRicerche'"_s).toString(),
        u"1"_s);

    // The mail accounts' editor is another subsystem's; until it is there, a plain line.
    f.mnuParametriEmail->trigger();
    EXPECT_EQ(prompt_->last(), u"Parametri SMTP Email: funzione non disponibile in questa versione."_s);
    auto account = std::make_shared<Account>();
    {
        Servizi::InUso<ServiziComunicazioni> uso(account);
        f.mnuParametriPEC->trigger();
        f.mnuParametriEmail->trigger();
    }
    EXPECT_EQ(account->chiamate, (QList<bool>{true, false}));
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(frmRicercheFinestra, RegistryFactorySetsFiltersThenTheKind) {
    Ricerche::Registra();
    const FabbricaFinestra* fab = RegistroFinestre::finestra(u"frmRicerche"_s);
    ASSERT_TRUE(fab);
    std::unique_ptr<QWidget> w(fab->crea({}));
    auto* f = qobject_cast<frmRicerche*>(w.get());
    ASSERT_TRUE(f);
    f->Descrizione = u"vecchia"_s;
    fab->imposta(w.get(), {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}, {u"SelMulti"_s, true}});
    EXPECT_TRUE(f->Descrizione.isEmpty());
    EXPECT_TRUE(f->SelMulti);
    EXPECT_TRUE(f->Tipo.isEmpty());
    EXPECT_EQ(f->dbgRicerche->model().topRowCount(), 1);  // the cash account only
    EXPECT_EQ(f->dbgRicerche->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(frmRicercheFinestra, CercaContoReturnsTheChosenAccount) {
    Ricerche::Registra();
    // The user picks the only row of the modal window with Enter.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmRicerche*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        f->dbgRicerche->setActiveCell(f->dbgRicerche->model().topRow(0));
        QTest::keyClick(f->dbgRicerche->view(), Qt::Key_Return);
    });
    QString codice, descrizione;
    EXPECT_TRUE(Globale::CercaConto(u"P"_s, u"fondo"_s, codice, descrizione));
    EXPECT_EQ(codice, u"5.1.3"_s);
    EXPECT_EQ(descrizione, u"5.1.3 - Fondo dell'Ente"_s);

    // Closed without a choice: nothing.
    QTimer::singleShot(0, [] {
        if (auto* f = QApplication::activeModalWidget()) QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(Globale::CercaConto(u"U"_s, {}, codice, descrizione));
}

}  // namespace
