// The accrual page and the replacement pages of the elaboration window at the
// keyboard and mouse: a commitment's open amount computed from the toolbar,
// its accrual row refused while its credit account is missing, the account
// chosen with F9 (a party's account refused), the row ticked and posted as an
// "RT" entry; a party replaced on the movements (mode 4) with its pickers, and
// the account pages of modes 5 and 18.

#include "body/claEsercizio.h"
#include "charts/ucoPdcEP.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Ricerche.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "elaborations/ModificaMovimenti.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/PaginaCostiRicavi.h"
#include "elaborations_window/widgets/PaginaModificaMovimenti.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/claRicerche.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "parties/ucoCliFor.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

class dbgIACR : public prova::BilancioProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        prova::BilancioProva::SetUp();
        if (IsSkipped()) return;
        prova::CatalogoConDiritti(dir_, {{"mnuImpAccCostiRicavi", 1, 1},
                                         {"mnuModAna", 1, 1},
                                         {"mnuModContoAna", 1, 1},
                                         {"mnuModConto", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Globale::Esercizio() = claEsercizio();
        RegistraModiCostiRicavi();
        RegistraModiModificaMovimenti();
        // The charts' look-ups, for the descriptions of the grid's accounts.
        RegistraContiTabelle();
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
            u"Conto, Partita) VALUES ('U', 1, 1, 1, 1, 'Spese', 3, 1, 1)"_s);
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg, Descrizione) "
            u"VALUES (2024, 1, 0, ?, 'Fornitura')"_s,
            {QDate(2024, 3, 1)});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"Impegnato, Liquidato) VALUES (2024, 1, 1, 'U', 1, 1, 1, 1, ?, ?)"_s,
            {QVariant::fromValue(eur(1000)), QVariant::fromValue(eur(400))});
    }
    static QAction* azione(QToolBar* t, const QString& k) {
        for (QAction* a : t->actions())
            if (a->objectName() == k || a->text() == k) return a;
        return nullptr;
    }
    static void clicca(QToolBar* t, const QString& k) {
        QAction* a = azione(t, k);
        ASSERT_TRUE(a) << k.toStdString();
        utente::clicca(t->widgetForAction(a));
    }
    static void mostra(::frmElabora& f, int modo) {
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.setElaborazione(modo);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    // The picker of the accounts answers with this account.
    void scegliConto(int mastro, QVariantMap* cercato = nullptr) {
        Seams::pickers().add(Conti::Ricerche, [=](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (cercato) *cercato = a;
            return QVariantMap{{u"Mastro"_s, mastro},
                               {u"Conto"_s, 1},
                               {u"Partita"_s, 1},
                               {u"Descrizione"_s, u"Conto %1"_s.arg(mastro)}};
        });
    }
    QString spiega() { return prompt_->texts().join(u" | "_s); }
    QTemporaryDir dir_;
};

TEST_P(dbgIACR, AccrualComputedCompletedAtTheKeyboardAndPosted) {
    UsaControlloTransazioni controllo;
    ::frmElabora f;
    mostra(f, 6);
    EXPECT_EQ(f.windowTitle(), u"Rilevazione Costi su Impegni da Liquidare"_s);
    auto* tab = f.findChild<QTabWidget*>(u"tabElabora"_s);
    EXPECT_EQ(tab->currentIndex(), 5);
    QToolBar* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
    EXPECT_FALSE(Globale::Pulsante(barra, u"Elabora"_s)->isVisible());
    auto* pagina = f.findChild<PaginaCostiRicavi*>();
    ASSERT_TRUE(pagina);
    EXPECT_FALSE(pagina->ucoToolbarIACR->isEnabled());

    clicca(barra, u"Calcola"_s);
    ASSERT_TRUE(Globale::Pulsante(barra, u"Elabora"_s)->isVisible()) << spiega().toStdString();
    EXPECT_FALSE(Globale::Pulsante(barra, u"Calcola"_s)->isVisible());
    EXPECT_TRUE(pagina->ucoToolbarIACR->isEnabled());
    EXPECT_FALSE(pagina->fraFiltri->isEnabled());
    Grid* g = pagina->dbgIACR;
    GridBuffer& b = g->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    GridRow testa = b.topRow(0);
    EXPECT_EQ(GridBuffer::amountOf(testa.value(u"DaLiquidare"_s)), eur(600));
    EXPECT_TRUE(testa.value(u"DesPdcF"_s).toString().contains(u"Spese"_s));
    QVector<GridRow> dett = testa.children(1);
    ASSERT_EQ(dett.size(), 1);
    GridRow r = dett[0];
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), eur(600));
    EXPECT_EQ(r.value(u"MastroD"_s).toInt(), 3);
    EXPECT_TRUE(r.value(u"DesPdcEPD"_s).toString().contains(u"Costi"_s));

    // Ticked without a credit account: refused, the row not stored as ticked.
    clicca(pagina->ucoToolbarIACR, u"Espandi"_s);
    g->setActiveCell(r, u"FlContabilizza"_s);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Space);
    clicca(pagina->ucoToolbarIACR, u"Salva"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, informazioni mancanti per la contabilizzazione!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpAccCostiRicavi WHERE FlContabilizza <> 0"_s), 0);

    // F9 on the credit account: the liabilities are searched; a party's account is refused.
    QVariantMap cercato;
    scegliConto(2, &cercato);
    g->setActiveCell(r, u"DesPdcEPA"_s);
    QTest::keyClick(g->view(), Qt::Key_F9);
    EXPECT_EQ(cercato.value(u"Flag"_s).toString(), u"P"_s);
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire un conto che prevede l'abbinamento anagrafico"_s);
    EXPECT_EQ(r.value(u"PartitaA"_s).toInt(), 0);
    scegliConto(6);
    QTest::keyClick(g->view(), Qt::Key_F9);
    EXPECT_EQ(r.value(u"MastroA"_s).toInt(), 6);
    EXPECT_TRUE(r.value(u"DesPdcEPA"_s).toString().contains(u"Patrimonio netto"_s));
    clicca(pagina->ucoToolbarIACR, u"Salva"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT MastroA FROM ImpAccCostiRicavi WHERE FlContabilizza <> 0"_s), 6)
        << spiega().toStdString();

    prompt_->answer(Answer::Yes);
    clicca(barra, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Prima Nota aggiornata correttamente"_s);
    EXPECT_EQ(righe(u"RT"_s, 2024), (QStringList{u"5 1 3 D 600 0"_s, u"5 2 6 A 600 0"_s}));
    // The grid shows the entry's number; a posted row cannot be deleted.
    GridRow posted = b.topRow(0).children(1).value(0);
    EXPECT_EQ(posted.value(u"NumRegPN"_s).toInt(), 5);
    g->setActiveCell(posted, u"Importo"_s);
    clicca(pagina->ucoToolbarIACR, u"Elimina"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, non è possibile eliminare una riga contabilizzata!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpAccCostiRicavi"_s), 1);

    // "Nuovo" adds an accrual row under the source row, on the linked debit account.
    g->setActiveCell(b.topRow(0), u"NumReg"_s);
    clicca(pagina->ucoToolbarIACR, u"Nuovo"_s);
    ASSERT_EQ(b.topRow(0).children(1).size(), 2);
    EXPECT_EQ(b.topRow(0).children(1).value(1).value(u"MastroD"_s).toInt(), 3);

    // Typed amounts are signed decimals of at most 9 integer digits and 2 decimals.
    GridRow nuova = b.topRow(0).children(1).value(1);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    g->setActiveCell(nuova, u"Importo"_s);
    g->view()->setFocus();
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"-1234567890x,125"_s);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), u"-123456789,12"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(GridBuffer::amountOf(nuova.value(u"Importo"_s)), -Amount::parseC(u"123456789.12").value());
}

TEST_P(dbgIACR, PartyReplacedFromItsPageThenNothingLeft) {
    UsaControlloTransazioni controllo;
    int scelto = 12;
    Seams::pickers().add(Anagrafiche::FinestraCliFor, [&](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{{u"Codice"_s, scelto}, {u"RagSocExt"_s, u"Fornitore %1"_s.arg(scelto)}};
    });
    for (int giro = 0; giro < 2; ++giro) {
        ::frmElabora f;
        mostra(f, 4);
        EXPECT_EQ(f.findChild<QTabWidget*>(u"tabElabora"_s)->currentIndex(), 3);
        QToolBar* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        EXPECT_FALSE(Globale::Pulsante(barra, u"Calcola"_s)->isVisible());
        ASSERT_TRUE(Globale::Pulsante(barra, u"Elabora"_s)->isVisible());
        auto* p = f.findChild<PaginaModificaMovimenti*>();
        ASSERT_TRUE(p);
        // Nothing chosen: refused before anything is asked.
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, u"Elabora"_s)));
        EXPECT_EQ(prompt_->last(), u"Attenzione: Occorre specificare l'Anagrafica da modificare!"_s);
        scelto = 12;
        p->ucoCliForDa->casella()->setFocus();
        utente::premi(Qt::Key_F9);
        scelto = 13;
        p->ucoCliForA->casella()->setFocus();
        utente::premi(Qt::Key_F9);
        EXPECT_EQ(p->ucoCliForA->Codice, 13);
        prompt_->answer(Answer::Yes);
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, u"Elabora"_s)));
        if (giro == 0) {
            EXPECT_EQ(prompt_->last(),
                      u"Modifica Anagrafica completata correttamente (1 record aggiornati)"_s);
            EXPECT_FALSE(f.isVisible());
        } else {
            EXPECT_EQ(prompt_->last(), u"Nessun movimento trovato!"_s);
        }
    }
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE CliFor = 13"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Log WHERE Descrizione LIKE "
                            u"'Modificato 1 records dall''anagrafica <Fornitore 12>%'"_s),
              1);
}

TEST_P(dbgIACR, AccountPagesOfModesFiveAndEighteen) {
    for (const int modo : {5, 18}) {
        SCOPED_TRACE(modo);
        ::frmElabora f;
        mostra(f, modo);
        EXPECT_EQ(f.findChild<QTabWidget*>(u"tabElabora"_s)->currentIndex(), 4);
        auto* p = f.findChild<PaginaModificaMovimenti*>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ucoCliForConto != nullptr, modo == 5);
        // Mode 5 searches customers', suppliers' and residue accounts, again after a pick.
        const QString filtro = modo == 5 ? ModificaMovimenti::kFiltroContiAnagrafici : QString();
        EXPECT_EQ(p->ucoPdcEPErrato->SqlWhereAgg, filtro);
        QVariantMap cercato;
        scegliConto(2, &cercato);
        p->ucoPdcEPErrato->casella()->setFocus();
        utente::premi(Qt::Key_F9);
        EXPECT_EQ(p->ucoPdcEPErrato->Mastro, 2);
        EXPECT_EQ(cercato.value(u"SqlWhereAgg"_s).toString(), filtro);
        {
            // The account search's own statement runs with what the page handed it.
            CampiRicerca campi;
            for (auto it = cercato.cbegin(); it != cercato.cend(); ++it)
                (void)campi.imposta(it.key(), it.value());
            EXPECT_NO_THROW(
                (void)claRicerche::Esegui(claRicerche::Costruisci(TipoRicerca::PdcEP, campi, nullptr)));
        }
        EXPECT_EQ(p->ucoPdcEPCorretto->SqlWhereAgg, filtro);
        EXPECT_TRUE(p->ucoPdcEPCorretto->FlagCF.isEmpty());
        QToolBar* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, u"Elabora"_s)));
        EXPECT_EQ(prompt_->last(), modo == 5 ? u"Attenzione:\r\nAnagrafica da modificare non selezionata.\r\n"
                                               u"Conto Patrimoniale Corretto non selezionato.\r\n"_s
                                             : u"Attenzione:\r\nconto Patrimoniale-Economico Corretto non "
                                               u"selezionato.\r\n"_s);
    }
}

TEST_P(dbgIACR, PrintsOfCostsAndRevenuesHoldTheRowsAndTotals) {
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
        u"Conto, Partita) VALUES ('E', 1, 1, 1, 1, 'Entrate', 4, 1, 1)"_s);
    c().exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor) "
        u"VALUES (2024, 7, 0, ?, 'Contributo', 12)"_s,
        {QDate(2024, 5, 2)});
    c().exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"Accertato, Registrato) VALUES (2024, 7, 1, 'E', 1, 1, 1, 1, ?, ?)"_s,
        {QVariant::fromValue(eur(250)), QVariant::fromValue(eur(50))});
    for (const auto& [codIA, layout, altro] : {std::tuple{u"I"_s, u"ImpCosti"_s, u"MastroA"_s},
                                               std::tuple{u"A"_s, u"AccRicavi"_s, u"MastroD"_s}}) {
        SCOPED_TRACE(layout.toStdString());
        CostiRicavi x;
        x.CodIA = codIA;
        ASSERT_TRUE(x.CalcolaCostiRicavi()) << spiega().toStdString();
        // Completed and ticked, then a second, unticked row of the same source.
        c().exec(u"UPDATE ImpAccCostiRicavi SET "_s + altro +
                     u" = 6, ContoD = 1, PartitaD = 1, ContoA = 1, PartitaA = 1, FlContabilizza = 1 "
                     u"WHERE CodIA = ?"_s,
                 {codIA});
        prompt_->answer(Answer::Yes);
        ASSERT_TRUE(x.ElaboraCostiRicavi()) << spiega().toStdString();
        ASSERT_TRUE(x.CalcolaCostiRicavi());
        RigaCostoRicavo r = x.NuovaRiga(x.Origini.at(0));
        r.Importo = eur(30);
        ASSERT_TRUE(x.SalvaRiga(r));
        const LavoroStampa l = x.Stampa();
        EXPECT_EQ(l.layout, layout);
        QString motivo;
        const std::unique_ptr<report::Report> rep = Stampe::PreparaLavoro(l, motivo);
        ASSERT_TRUE(rep) << motivo.toStdString();
        prova::ConfrontaStampaConAtteso(*rep, u"elaborations/tests/attesi/"_s + layout + u".txt"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, dbgIACR, SORVANE_BOTH_KINDS, KindName());

}  // namespace
