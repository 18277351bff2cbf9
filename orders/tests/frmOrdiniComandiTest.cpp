// The orders window's commands on a posted order: the posting page, the
// "Modifica PN" page and the refusals of the toolbar.

#include "body/claEnte.h"
#include "charts/ucoPdcEP.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoSerie.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/frmOrdini.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class ComandiFinestraOrdini : public prova::OrdiniPrimaNota {
  protected:
    void SetUp() override {
        OrdiniPrimaNota::SetUp();
        if (IsSkipped()) return;
        // A catalogue without rights rows: every right.
        const db::ConnectionOptions o = db::ConnectionOptions::sqlite(dir_.filePath(u"Ditte.db"_s), true);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, o, u"Prova.2024!"_s);
        Globale::Run().cnDitte = db::Connection::open(o);
        RegistraContiTabelle();
        Globale::Esercizio().GestEC = true;
        c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Uno'), (2, 'Due')"_s);
        ordine(u"Mandati"_s, 1, 7, euro(250));
    }
    QTemporaryDir dir_;
};

TEST_P(ComandiFinestraOrdini, APostedOrderMovesToAnotherSeriesFromItsPage) {
    {
        // Posted through the window's posting page.
        frmMandati f;
        f.Apri(1, 7);
        GridRow t = f.dbgMandati->model().topRow(0);
        f.dbgMandati->setActiveCell(t);
        f.ApriContabilizzazione();
        EXPECT_EQ(f.ucoDataReg->FormattedText(), u"05/03/2024"_s);
        f.ucoPdcCF->Mastro = 2;
        f.ucoPdcCF->Conto = f.ucoPdcCF->Partita = 1;
        f.ucoPdcCF->FlagCF = u"F"_s;
        (*prompt_).answer(Answer::Yes);
        f.ucoToolbarMod_ButtonClick(u"PrimaNotaMod"_s);
        EXPECT_EQ((*prompt_).last(), u"Prima Nota aggiornata correttamente\r\nRegistrazione nr.1\r\n"_s);
        EXPECT_FALSE(f.TabMandati->isTabVisible(frmOrdini::PaginaContabilizzazione));
        EXPECT_EQ(conta(u"PrimaNotaFin WHERE Mandato = 7"_s), 1);
    }
    frmMandati f(true);
    f.Apri(1, 7);
    GridRow t = f.dbgMandati->model().topRow(0);
    ASSERT_TRUE(t.isValid());
    // No row may be added to a posted order.
    f.dbgMandati->setActiveCell(t);
    f.Toolbar_ButtonMenuClick(u"DettaglioCompetenza"_s);
    EXPECT_EQ((*prompt_).last(), u"Non è possibile aggiungere dettagli a Mandati chiusi!"_s);

    f.Toolbar_ButtonClick(u"Modifica"_s);
    EXPECT_TRUE(f.FlModifica);
    EXPECT_TRUE(f.TabMandati->isTabEnabled(frmOrdini::PaginaModifica));
    EXPECT_FALSE(f.TabMandati->isTabEnabled(frmOrdini::PaginaRicerca));
    EXPECT_EQ(f.ucoSerieMod->Codice(), 1);
    f.ucoSerieMod->Codice(2);
    (*prompt_).answer(Answer::Yes).answer(Answer::Yes);
    f.ucoToolbarMandati_ButtonClick(u"Salva"_s);
    EXPECT_EQ(f.txtLog->toPlainText(),
              u"Modificato il Mandato nr. 7 serie 1, che diventa Mandato nr. 1 serie 2\n"
              u"Aggiornata registrazione in Prima Nota nr. 1 relativa al mandato.\n"_s);
    EXPECT_FALSE(f.FlModifica);
    EXPECT_FALSE(f.TabMandati->isTabEnabled(frmOrdini::PaginaModifica));
    EXPECT_EQ(conta(u"PrimaNotaFin WHERE SerieM = 2 AND Mandato = 1"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComandiFinestraOrdini, ::testing::Values(DbKind::File), KindName());

}  // namespace
