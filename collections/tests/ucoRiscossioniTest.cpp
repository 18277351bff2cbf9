// The collections page in the elaboration window: mode 8 set up and read from the
// toolbar, the treasury items and payment types of the posting frame, the text
// search; the grid's rules of a row chosen or released, the amount typed, the
// running total and the row check.

#include "body/claEnte.h"
#include "collections/tests/RiscossioniProva.h"
#include "collections/ucoRiscossioni.h"
#include "collections/widgets/RegistraRiscossioni.h"
#include "common/db/TabelleLavoro.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ucoData.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/widgets/RegistraTabelle.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "pagopa/ServiziPagoPARegistrati.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Both suites below derive from this fixture and add nothing to it, so a change in its set-up or
// helpers reaches the page tests and the grid tests alike, on each kind of database.
class PaginaProva : public prova::RiscossioniProva {
  protected:
    // The application object comes first because no widget can be built without it. The base
    // set-up may skip the test, and a skip returns just from the function that raised it, so
    // IsSkipped has to be asked here before the steps that build on the base.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        prova::RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        prova::CatalogoConDiritti(dir_, {{"mnuRiscossioni", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        RegistraRiscossioni();
        RegistraContiTabelle();
    }
    static QAction* pulsante(::frmElabora& f, const QString& k) {
        return Globale::Pulsante(f.findChild<QToolBar*>(u"Toolbar"_s), k);
    }
    // The mode is set before the window is shown, so the tests look at a page already arranged for
    // it. An ASSERT in a helper leaves the helper alone: after a failed wait the calling test
    // still goes on with its next line.
    void apri(::frmElabora& f, int modo = 8) {
        f.setElaborazione(modo);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    static ucoRiscossioni& pagina(::frmElabora& f) { return ucoRiscossioni::Di(f); }
    // The reference points into the grid of this window's page, so it shows later changes without
    // being fetched again and must not be used once the window is gone.
    static GridBuffer& righe(::frmElabora& f) { return pagina(f).Griglia().model().buffer(); }
    // findChild matches both the object name and the class, and gives null when either differs.
    // The tests use the result directly, so the names here have to follow those of the page's
    // widgets.
    template <class T>
    static T* controllo(::frmElabora& f, const QString& nome) {
        return f.findChild<T*>(nome);
    }
    // A note left out is stored as SQL NULL and not as empty text. Tests call this before they
    // open the window, since the page is checked straight after opening.
    void abilita(const QString& parametro, const QString& nota = {}) {
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore, Note) VALUES (?, '1', ?)"_s,
                 {parametro, nota.isEmpty() ? QVariant() : QVariant(nota)});
    }

    // The user's click on the check box of a row's cell (the strip of the cell's
    // line in a row of several lines).
    static void spunta(Grid& g, const GridRow& r, const QString& chiave) {
        QTreeView* v = g.view();
        const QModelIndex i = r.index(chiave);
        // The row is scrolled into view first, because visualRect gives an empty rectangle for a
        // cell that is not shown and the click would then miss it.
        v->scrollTo(i);
        const QRect cella = v->visualRect(i);
        // A model that gives no line count yields 0 here. Raising it to 1 makes the whole cell one
        // strip and keeps the division below from dividing by zero.
        const int n = std::max(1, i.data(GridModel::LinesRole).toInt());
        int linea = 1;
        // Looks for the line of the cell that holds the wanted column. When no line names the key,
        // as in a plain one-line row, linea stays 1.
        for (int l = 1; l <= n; ++l)
            if (i.data(GridModel::lineRole(l) + int(GridModel::ColumnKeyRole)).toString() == chiave)
                linea = l;
        // The point is the middle of strip number linea out of n. With n = 1 it is half the
        // height; with n = 2 and linea = 2 it is 3/4 of the height, the centre of the lower half.
        // Multiplying before dividing keeps the whole-number result close to the centre.
        const QPoint pt(cella.center().x(), cella.top() + cella.height() * (2 * linea - 1) / (2 * n));
        // An item view takes its mouse events on the viewport, and visualRect is in viewport
        // coordinates, so the click goes there and not to the view itself.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pt);
    }

    // Lives as long as the fixture: the flow files written by the mode 10 test are still there
    // when the page reads them, and the folder goes with the test.
    QTemporaryDir dir_;
};

class PaginaRiscossioni : public PaginaProva {};
class GrigliaRiscossioni : public PaginaProva {};

TEST_P(PaginaRiscossioni, Mode8ReadsTheOpenRowsFromTheToolbar) {
    // Of the three assessments of 100.00 just the last can be read: the first is collected in
    // full, the second has no customer, the third has a customer and nothing collected. Hence the
    // single row with 100.00 due further down.
    accertamento(1, 1, {{100, 100}});
    accertamento(2, QVariant(), {{100, 0}});
    accertamento(3, 1, {{100, 0}});
    ::frmElabora f;
    apri(f);
    EXPECT_EQ(f.windowTitle(), u"Riscossione Rapida Accertamenti"_s);
    auto* tab = controllo<QTabWidget>(f, u"tabElabora"_s);
    EXPECT_EQ(tab->currentIndex(), 6);
    EXPECT_EQ(tab->tabText(6), u"Accertamenti"_s);
    QAction* calcola = pulsante(f, u"Calcola"_s);
    QAction* elabora = pulsante(f, u"Elabora"_s);
    ASSERT_TRUE(calcola->isVisible());
    EXPECT_EQ(calcola->toolTip(), u"Calcola gli Accertamenti da riscuotere"_s);
    EXPECT_TRUE(elabora->isVisible());
    // Before the reading there is nothing to post or search, so Elabora, the posting frame and the
    // search button are off. The reading turns all three on and Calcola off, which is checked
    // after the click.
    EXPECT_FALSE(elabora->isEnabled());
    EXPECT_FALSE(controllo<QGroupBox>(f, u"fraReversale"_s)->isEnabled());
    EXPECT_FALSE(controllo<QPushButton>(f, u"cmdRicercaCF"_s)->isEnabled());

    // Clicks the widget the toolbar made for the action, as a user would. Other tests call
    // Toolbar_ButtonClick with the key and so go round the button.
    utente::clicca(controllo<QToolBar>(f, u"Toolbar"_s)->widgetForAction(calcola));
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    GridBuffer& b = righe(f);
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(GridBuffer::amountOf(b.topRow(0).value(u"DaRiscuotere"_s)), prova::eur(100));
    EXPECT_FALSE(calcola->isEnabled());
    EXPECT_TRUE(elabora->isEnabled());
    EXPECT_TRUE(controllo<QGroupBox>(f, u"fraReversale"_s)->isEnabled());
    EXPECT_TRUE(controllo<QPushButton>(f, u"cmdRicercaCF"_s)->isEnabled());

    // With nothing chosen, Elabora stops at the posting's first check.
    utente::clicca(controllo<QToolBar>(f, u"Toolbar"_s)->widgetForAction(elabora));
    EXPECT_EQ(prompt_->last(), u"Attenzione, nessun Accertamento selezionato!"_s);
}

TEST_P(PaginaRiscossioni, NothingOpenIsSaid) {
    // 100.00 assessed and 100.00 collected leave nothing due, so the reading finds no row.
    accertamento(1, 1, {{100, 100}});
    ::frmElabora f;
    apri(f);
    f.Toolbar_ButtonClick(u"Calcola"_s);
    EXPECT_EQ(prompt_->last(), u"Non esistono Accertamenti da riscuotere!"_s);
    EXPECT_EQ(righe(f).topRowCount(), 0);
    // An empty reading leaves the buttons as they were on opening, so the user can calculate again
    // but has nothing to post.
    EXPECT_TRUE(pulsante(f, u"Calcola"_s)->isEnabled());
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isEnabled());
}

TEST_P(PaginaRiscossioni, TreasuryItemsAndTheProvisionalNumber) {
    abilita(u"T2000"_s);
    abilita(u"OI"_s, u"<BolloEsente>Esenzione art. 8</BolloEsente>"_s);
    // Types 1 and 2 are the two the combo is expected to offer. Type 4 has the same CodMR as type
    // 1 but no FlagOI and is left out; type 3 has both fields filled and is left out as well. The
    // rows must be in the table before the window opens.
    c().exec(
        u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR) VALUES (1, 'Bonifico', 'BO', 'T')"_s);
    c().exec(
        u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR) VALUES (2, 'Provvisorio', 'PR', 'R')"_s);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR) VALUES (3, 'Altro', 'AL', 'M')"_s);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione, CodMR) VALUES (4, 'Contanti', 'T')"_s);
    ::frmElabora f;
    apri(f);
    auto* bollo = controllo<QComboBox>(f, u"cmbBollo"_s);
    // Text and stored code are joined because the text alone is not unique: "A carico Ente"
    // appears twice, once with 026 and once with 2. A comparison of the captions would not notice
    // the two codes being swapped.
    QStringList voci;
    for (int i = 0; i < bollo->count(); ++i)
        voci << bollo->itemText(i) + u'=' + bollo->itemData(i).toString();
    EXPECT_EQ(voci, (QStringList{u"Esente da Bollo=025"_s, u"A carico Cliente=001"_s, u"A carico Ente=026"_s,
                                 u"A carico Tesoriere=027"_s, u"Esente=1"_s, u"A carico Ente=2"_s,
                                 u"A carico Versante=3"_s}));
    EXPECT_EQ(controllo<QComboBox>(f, u"cmbSpese"_s)->count(), 3);
    // The exemption tag selects the first stamp-duty item and gives the causal.
    EXPECT_EQ(bollo->currentIndex(), 0);
    // The causal is the text between the BolloEsente tags of the OI setting's note, without the
    // tags.
    EXPECT_EQ(pagina(f).Dati().CausaleEsenzione, u"Esenzione art. 8"_s);

    auto* tipo = controllo<QComboBox>(f, u"cmbTipPag"_s);
    ASSERT_EQ(tipo->count(), 2);
    auto* provv = controllo<QLineEdit>(f, u"txtProvvisorio"_s);
    EXPECT_FALSE(provv->isVisible());
    // Moves the stamp duty off the first item on purpose. Without this step the check for index 0
    // after choosing "Provvisorio" would pass even if the choice had changed nothing.
    bollo->setCurrentIndex(2);
    // Items are found by their text, so the test does not depend on the order in which the combo
    // is filled.
    tipo->setCurrentIndex(tipo->findText(u"Provvisorio"_s));
    EXPECT_TRUE(provv->isVisible());
    EXPECT_EQ(bollo->currentIndex(), 0);
    // A number is typed so that the change to "Bonifico" has something to clear: once the field is
    // hidden the user could not see a number left in it.
    provv->setText(u"123"_s);
    EXPECT_EQ(pagina(f).Dati().FlagOI, u"PR"_s);
    tipo->setCurrentIndex(tipo->findText(u"Bonifico"_s));
    EXPECT_FALSE(provv->isVisible());
    EXPECT_TRUE(provv->text().isEmpty());
    // A preset flag selects its type.
    pagina(f).ImpostaTipoPagamento(u"PR"_s);
    // The preset by flag has the same effect as a choice by hand: type 2 carries the flag PR, and
    // the provisional number field comes back with it.
    EXPECT_EQ(tipo->currentText(), u"Provvisorio"_s);
    EXPECT_TRUE(provv->isVisible());
}

TEST_P(PaginaRiscossioni, ModesWithoutTheirReadingSaySo) {
    for (int modo : {12, 15}) {
        // Clears the prompts of the pass before, so that the message checked belongs to the mode
        // just opened.
        prompt_->clear();
        ::frmElabora f;
        apri(f, modo);
        EXPECT_FALSE(pulsante(f, u"Calcola"_s)->isVisible()) << modo;
        // Mode 12 has no reading of its own: the PagoPA window hands its flow over.
        if (modo == 12) {
            EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->last().toStdString();
        } else {
            // Just the ending is compared; what stands before the colon is left open.
            EXPECT_TRUE(prompt_->last().endsWith(u": funzione non disponibile in questa versione."_s))
                << modo;
        }
    }
}

// The PagoPA window hands a flow over: the elaboration window opens modally in
// mode 12 with the flow's payments, the rows chosen are posted, the window
// closes and says so; with nothing to post it does not open.
TEST_P(PaginaRiscossioni, APagoPAFlowHandedOverIsPostedInItsOwnModalWindow) {
    UsaControlloTransazioni controllo;
    RegistraElaborazioni();
    RegistraRiscossioni();
    RegistraServiziPagoPA();
    // Kept in a named local so that it lives to the end of the test. A temporary would be
    // destroyed at the end of this statement, before the posting runs.
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    // Marks the accounts under Mastro 1 as cash accounts. The counter-account 1.1.1 handed to
    // RiscuotiPagoPA below is one of them.
    c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
    // The same fiscal code is given to the payment further down, so payer and customer 1 agree.
    c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA85T10A562S' WHERE Codice = 1"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
        u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'E', 3, 1, 1, 0, 100000000, 100000000)"_s);
    abilita(u"PagoPA"_s);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Reversali')"_s);
    accertamento(10, 1, {{80, 0}});
    registrazione(1, 10, 1, 1, 1);
    // These three updates bring the assessment and its entry to one figure: an entry amount of
    // 100.00 times 80 / 100 becomes 80.00, what the flow's payment brings. The multiplication
    // stands first because on whole numbers 80 / 100 alone would give 0.
    c().exec(u"UPDATE AccertamentiRighe SET Accertato = Registrato"_s);
    c().exec(u"UPDATE PrimaNotaRighe SET Importo = Importo * 80 / 100"_s);
    c().exec(u"UPDATE PrimaNotaFin SET Importo = Importo * 80 / 100"_s);
    // Ties assessment 10 to PagoPA row 5. The payment inserted below names the same row and the
    // same IUV, which links the money received to the assessment.
    c().exec(u"UPDATE Accertamenti SET IdPagoPaRiga = 5"_s);
    c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, NomeFile) VALUES (1, 'R', 'REND-0701.xml')"_s);
    c().exec(u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IUV) VALUES (5, 'IUV5')"_s);
    // The payment starts in state E, and the end of the test expects R. Its payment date is 1 July
    // and its settlement date 3 July, so the test can tell which of them the window takes.
    c().exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Stato, CodiceFiscale, "
        u"Denominazione, DataPagamento, DataRegolamento, IdentificativoFlusso, ImportoPagato, IUV) "
        u"VALUES (1, 1, 5, 'E', 'RSSMRA85T10A562S', 'Rossi Mario', ?, ?, 'FL-1', ?, 'IUV5')"_s,
        {QDate(2024, 7, 1), QDate(2024, 7, 3), QVariant::fromValue(prova::eur(80))});
    ServiziRiscossioni* s = Servizi::di<ServiziRiscossioni>();
    ASSERT_TRUE(s);
    bool aperta = false;
    // RiscuotiPagoPA does not return while its modal window is open, so the test has to act from
    // inside that window's event loop. The timer looks every 20 ms and gives up after 200
    // fruitless tries, about four seconds.
    int tentativi = 0;
    QTimer attesa;
    attesa.setInterval(20);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        ::frmElabora* f = nullptr;
        // The window is made inside the service and the test holds no pointer to it, so it is
        // looked for among the top-level widgets by object name. Requiring it to be visible avoids
        // acting on a window still being built.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmRiscossioniPagoPA"_s && w->isVisible())
                f = qobject_cast<::frmElabora*>(w);
        if (!f) {
            if (++tentativi > 200) attesa.stop();
            return;
        }
        // Stopped before anything else: if the posting or a prompt ran the event loop, a timer
        // still active could enter this function a second time in the middle of the work.
        attesa.stop();
        aperta = f->isModal();
        // The flow's accounting date, the series and the counter-account preset.
        EXPECT_EQ(f->findChild<ucoData*>(u"ucoDataRisc"_s)->Text(), u"03/07/2024"_s);
        GridBuffer& b = righe(*f);
        for (GridRow r : b.topRow(0).children(1)) {
            // The write runs the grid's rules for a chosen row, which fill in description and
            // account. The row goes to the work table just when the choice was accepted, since the
            // posting is meant for chosen rows.
            if (r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents) == GridWriteResult::Stored)
                b.updateRow(r);
            // The collection names its payment and flow.
            EXPECT_EQ(r.value(u"DescrizioneR"_s).toString(),
                      u"IUV IUV5 - IdFlusso FL-1 - Rossi Mario - Quota 10"_s);
        }
        // The replies have to be queued before the click, because the posting puts its questions
        // while Toolbar_ButtonClick is still running.
        prompt_->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
        f->Toolbar_ButtonClick(u"Elabora"_s);
        // A window still open means the posting stopped. The prompts are reported as the reason,
        // and the window is closed by hand so that RiscuotiPagoPA can return and the test does not
        // hang in the modal loop.
        if (f->isVisible()) {
            ADD_FAILURE() << prompt_->texts().join(u'\n').toStdString();
            f->close();
        }
    });
    // Must be started before the call below, which blocks until the window is closed.
    attesa.start();
    EXPECT_TRUE(s->RiscuotiPagoPA(1, u"1.1.1"_s, 1, {}, {}, {}, 0))
        << prompt_->texts().join(u'\n').toStdString();
    EXPECT_TRUE(aperta);
    // One collection row for payment 1 shows that it was posted once, and its state has moved from
    // E to R.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe WHERE IdPagoPaVersamento = 1"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM PagoPaVersamenti"_s).toString(), u"R"_s);
    // Posted whole: handed over again, nothing to post and no window.
    prompt_->clear();
    // The timer is stopped by now, so nothing would close a window opened here. The call has to
    // find nothing to post and come back false by itself.
    EXPECT_FALSE(s->RiscuotiPagoPA(1, u"1.1.1"_s, 1, {}, {}, {}, 0));
    EXPECT_EQ(prompt_->last(), u"Non esistono flussi PagoPA da contabilizzare!"_s);
}

TEST_P(PaginaRiscossioni, SetUpOfTheSourceModes) {
    ucoRiscossioni p;
    // The page stands alone here, without the elaboration window. It must be shown, because
    // isVisible is false for each child of a hidden parent, whatever the mode has set.
    p.show();
    const auto figlio = [&p](const char* nome) { return p.findChild<QWidget*>(QString::fromLatin1(nome)); };
    // One page goes through modes 14, 13 and 11 in turn, so each call to Imposta must also undo
    // what the mode before it had shown or hidden.
    p.Imposta(14);
    EXPECT_TRUE(figlio("chkImportaAbbuoni")->isVisible());
    EXPECT_EQ(p.findChild<ucoData*>(u"ucoDataRicIni"_s)->Text(), u"01/01/2024"_s);
    auto* abbuoni = p.findChild<QCheckBox*>(u"chkImportaAbbuoni"_s);
    // The write-off box rearranges the page at once: the posting frame disappears and
    // chkContabilizzati is disabled. Dati reports the choice, and clearing the box brings the
    // frame back.
    abbuoni->setChecked(true);
    EXPECT_FALSE(figlio("chkContabilizzati")->isEnabled());
    EXPECT_FALSE(figlio("fraReversale")->isVisible());
    EXPECT_TRUE(p.Dati().Abbuoni);
    abbuoni->setChecked(false);
    EXPECT_TRUE(figlio("fraReversale")->isVisible());
    // The box was cleared before this change of mode, so the posting frame hidden below is the
    // work of mode 13 and not a leftover of the write-offs.
    p.Imposta(13);
    EXPECT_FALSE(figlio("chkImportaAbbuoni")->isVisible());
    EXPECT_TRUE(figlio("cmdConfigKUVAS")->isVisible());
    EXPECT_FALSE(figlio("fraReversale")->isVisible());
    p.Imposta(11);
    EXPECT_EQ(p.findChild<ucoData*>(u"ucoDataRicFin"_s)->Text(), u"31/12/2024"_s);
}

TEST_P(PaginaRiscossioni, TextSearchFindsTheFirstMatchOrEnds) {
    accertamento(3, 1, {{100, 0}});
    accertamento(4, 2, {{50, 0}});
    ::frmElabora f;
    apri(f);
    f.Toolbar_ButtonClick(u"Calcola"_s);
    Grid& g = pagina(f).Griglia();
    auto* testo = controllo<QLineEdit>(f, u"txtRicercaCF"_s);
    // The same search is made twice with one matching row. A search that went on from the row
    // already found would miss it the second time, so this shows that each search starts from the
    // top. The text is in small letters, so case must not matter either.
    for (int volta = 0; volta < 2; ++volta) {
        testo->setText(u"bianchi"_s);
        utente::clicca(controllo<QPushButton>(f, u"cmdRicercaCF"_s));
        EXPECT_EQ(g.activeRow().value(u"CliFor"_s).toInt(), 2) << volta;
    }
    testo->setText(u"nessuno%"_s);
    utente::clicca(controllo<QPushButton>(f, u"cmdRicercaCF"_s));
    EXPECT_EQ(prompt_->last(), u"Ricerca terminata!"_s);
    // A search without result also takes away the current cell; otherwise the row found earlier
    // would look like the answer.
    EXPECT_FALSE(g.view()->currentIndex().isValid());
}

TEST_P(GrigliaRiscossioni, ChoosingFillsTheRowAndTheRunningTotalFollows) {
    // Both assessments belong to customer 1, whose own account is 2.1.1. Number 4 was recorded on
    // 2.1.2, so the two rows show which source of the account comes first.
    accertamento(3, 1, {{100, 0}});
    accertamento(4, 1, {{70, 0}});
    registrazione(20, 4, 1, 1, 2);  // assessment 4 recorded on 2.1.2
    ::frmElabora f;
    apri(f);
    f.Toolbar_ButtonClick(u"Calcola"_s);
    GridBuffer& b = righe(f);
    ASSERT_EQ(b.topRowCount(), 2);
    auto* totale = controllo<QLabel>(f, u"lblRiscosso"_s);
    GridRow r = b.topRow(0);
    EXPECT_TRUE(r.isCellLocked(u"Riscosso"_s));
    // WithEvents sends the value through the grid's rules, as if the user had ticked the cell.
    // Those rules fill the description, the amount and the account, and unlock the amount.
    ASSERT_EQ(r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(r.value(u"DescrizioneR"_s).toString(), u"Rossi Mario - Quota 3"_s);
    // The proposal is the whole amount still due, which the user may then lower.
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Riscosso"_s)), prova::eur(100));
    EXPECT_EQ(std::tuple(r.value(u"Mastro"_s).toInt(), r.value(u"Partita"_s).toInt()), std::tuple(2, 1));
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"2.1.1 - Crediti verso clienti"_s);
    EXPECT_FALSE(r.isCellLocked(u"Riscosso"_s));
    EXPECT_EQ(totale->text(), u"€ 100,00"_s);

    // More than what is due is refused and the cell keeps its amount.
    EXPECT_EQ(r.write(u"Riscosso"_s, QVariant::fromValue(prova::eur(120)), GridWrite::WithEvents),
              GridWriteResult::Refused);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, l'importo riscosso non può essere superiore all'importo da riscuotere!"_s);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Riscosso"_s)), prova::eur(100));
    // Two amounts are typed one after the other to show that the total replaces the row's old
    // share: 100 - 100 + 60 = 60, then 60 - 60 + 80 = 80. Adding without taking the old amount out
    // would give 240.
    for (qint64 e : {60, 80})
        ASSERT_EQ(r.write(u"Riscosso"_s, QVariant::fromValue(prova::eur(e)), GridWrite::WithEvents),
                  GridWriteResult::Stored);
    EXPECT_EQ(totale->text(), u"€ 80,00"_s);
    // The writes above change the buffer; updateRow checks the row and puts it in the work table,
    // where the 80.00 is then read back.
    ASSERT_TRUE(b.updateRow(r));
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM TmpAccRisc WHERE NumReg = 3"_s), prova::eur(80));

    // The entry that recorded the assessment gives its account, not the registry's.
    GridRow s = b.topRow(1);
    ASSERT_EQ(s.write(u"FlContabilizza"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(std::tuple(s.value(u"Mastro"_s).toInt(), s.value(u"Partita"_s).toInt()), std::tuple(2, 2));
    // 80.00 of the first row plus the 70.00 just proposed for the second.
    EXPECT_EQ(totale->text(), u"€ 150,00"_s);

    // Releasing takes the amount out of the total and locks the cells again.
    ASSERT_EQ(r.write(u"FlContabilizza"_s, false, GridWrite::WithEvents), GridWriteResult::Stored);
    // The released amount becomes null, not zero, and its 80.00 leaves the total: 150 - 80 = 70.
    EXPECT_TRUE(r.value(u"Riscosso"_s).isNull());
    EXPECT_TRUE(r.isCellLocked(u"Riscosso"_s));
    EXPECT_TRUE(r.isCellLocked(u"DescrizioneR"_s));
    EXPECT_EQ(totale->text(), u"€ 70,00"_s);
    // The label is formatted text; Dati gives the same total as an amount, and the two must agree.
    EXPECT_EQ(pagina(f).Dati().Riscosso, prova::eur(70));
}

// A receipt (mode 13) and a write-off are posted for the amount their source
// gave: choosing the row by its check box keeps it, releasing it keeps it for
// the next choice; a payment of mode 14 takes what is due and gives it back.
TEST_P(GrigliaRiscossioni, AReceiptOrAWriteOffChosenKeepsTheAmountItCameWith) {
    // Each case is one kind of source. The amounts 30.00 and 100.00 differ so that the result
    // shows whether the row kept its source's figure or took what is due.
    struct Caso {
        int modo;
        bool abbuoni;
        qint64 scelto;               // Riscosso once chosen (the source gave 30.00, 100.00 is due)
        bool conservato;             // Riscosso still there once released
        QString totale, rilasciato;  // lblRiscosso chosen, then released ("": not moved)
        QString testo;               // DescrizioneR
        QString aspetto;             // of the payer's cell, chosen
    };
    const Caso casi[] = {
        {13, false, 30, true, u""_s, u""_s, u"Rossi Mario - Quota 3 (R-7)"_s, u""_s},
        {14, true, 30, true, u"€ 30,00"_s, u"€ 0,00"_s, u"Rossi Mario - Quota 3 (ID 1)"_s, u"Reverse"_s},
        {14, false, 100, false, u"€ 100,00"_s, u"€ 0,00"_s, u"Rossi Mario - Quota 3 (ID 1)"_s, u"Reverse"_s},
    };
    accertamento(3, 1, {{100, 0}});
    for (const Caso& k : casi) {
        // The number names the failing case: 130 for the receipt, 141 for the write-off, 140 for
        // the plain payment of mode 14.
        SCOPED_TRACE(k.modo * 10 + k.abbuoni);
        // The page of the mode as its reading leaves it.
        ::frmElabora f;
        ucoRiscossioni& p = pagina(f);
        auto* schede = controllo<QTabWidget>(f, u"tabElabora"_s);
        // setElaborazione is not called here, so the test brings the page's tab to the front
        // itself. A click needs the grid to be really on screen, and the larger window leaves room
        // for its columns.
        schede->setCurrentWidget(controllo<QWidget>(f, u"tabRiscossioni"_s));
        f.resize(1400, 900);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        p.Imposta(k.modo);
        const QString t = Riscossioni::TabellaLavoro(k.modo);
        // The last two cases share mode 14 and therefore the table name. The check for a single
        // row below holds just if creating the table starts it empty each time.
        db::creaTabellaLavoro(c(), t);
        // The row arrives unchosen but with 30.00 already in Riscosso, against 100.00 due.
        c().exec(
            u"INSERT INTO "_s + t +
                u" (ID, CliFor, Anno, NumReg, Progressivo, DataReg, Descrizione, DataVers, Incassato, "
                u"DaRiscuotere, Riscosso, FlContabilizza) VALUES (1, 1, 2024, 3, 1, ?, 'Quota 3', ?, ?, ?, "
                u"?, ?)"_s,
            {QDate(2024, 3, 1), QDate(2024, 5, 2), QVariant::fromValue(prova::eur(30)),
             QVariant::fromValue(prova::eur(100)), QVariant::fromValue(prova::eur(30)), false});
        // A receipt row also needs its receipt number and its cash account. In mode 14 the row's
        // FlAbbuono tells a write-off from a payment, and the check box of the page is set to
        // agree with it below, before the grid is loaded.
        if (k.modo == 13)
            c().exec(u"UPDATE "_s + t + u" SET Ricevuta = 'R-7', MastroC = 1, ContoC = 1, PartitaC = 1"_s);
        else
            c().exec(u"UPDATE "_s + t + u" SET FlAbbuono = ?"_s, {k.abbuoni});
        controllo<QCheckBox>(f, u"chkImportaAbbuoni"_s)->setChecked(k.abbuoni);
        p.CaricaGriglia();
        Grid& g = p.Griglia();
        GridBuffer& b = g.model().buffer();
        ASSERT_EQ(b.topRowCount(), 1);
        // The row sits under its parent. While the parent is closed the child has no place on
        // screen, and the click would find nothing to hit.
        g.expand(b.topRow(0));
        GridRow r = b.topRow(0).children(1).front();
        auto* totale = controllo<QLabel>(f, u"lblRiscosso"_s);

        spunta(g, r, u"FlContabilizza"_s);
        ASSERT_TRUE(r.value(u"FlContabilizza"_s).toBool());
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"Riscosso"_s)), prova::eur(k.scelto));
        EXPECT_EQ(r.value(u"DescrizioneR"_s).toString(), k.testo);
        EXPECT_EQ(r.cellAppearance(u"CliFor"_s), k.aspetto);
        EXPECT_EQ(totale->text(), k.totale);

        spunta(g, r, u"FlContabilizza"_s);
        ASSERT_FALSE(r.value(u"FlContabilizza"_s).toBool());
        // The third case alone ends in null: a payment had taken the amount due on being chosen
        // and gives it back, while a receipt and a write-off hold on to the source's 30.00.
        EXPECT_EQ(r.value(u"Riscosso"_s).isNull(), !k.conservato);
        EXPECT_EQ(totale->text(), k.rilasciato);

        // Chosen again, the row is written with the amount it is posted for.
        spunta(g, r, u"FlContabilizza"_s);
        ASSERT_TRUE(b.updateRow(r)) << p.UltimoControllo().toStdString();
        EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM "_s + t), prova::eur(k.scelto));
        // The running total leaves receipts out, so for mode 13 it stays at zero although the row
        // is written with 30.00. In mode 14 it is 30.00 or 100.00, as chosen.
        EXPECT_EQ(p.Riscosso(), k.modo == 13 ? Amount() : prova::eur(k.scelto));
    }
}

// The rows of a receipt share its ID: a row split off is written as a row of its
// own, numbered by the table, and each keeps its part of what was collected.
TEST_P(GrigliaRiscossioni, AReceiptRowSplitIsWrittenAsARowOfItsOwn) {
    accertamento(3, 1, {{100, 0}});
    ::frmElabora f;
    ucoRiscossioni& p = pagina(f);
    f.show();
    p.Imposta(13);
    db::creaTabellaLavoro(c(), u"TmpAccRiscKUVAS"_s);
    // Riga is not among the columns given, so the table numbers it by itself. The row comes
    // already chosen, with 30.00 collected.
    c().exec(
        u"INSERT INTO TmpAccRiscKUVAS (ID, Ricevuta, CliFor, Anno, NumReg, Progressivo, DataReg, "
        u"Descrizione, "
        u"MastroC, ContoC, PartitaC, Mastro, Conto, Partita, DataVers, Incassato, DaRiscuotere, Riscosso, "
        u"FlContabilizza) VALUES (31, 'R-7', 1, 2024, 3, 1, ?, 'Quota 3', 1, 1, 1, 2, 1, 1, ?, ?, ?, ?, ?)"_s,
        {QDate(2024, 3, 1), QDate(2024, 5, 2), QVariant::fromValue(prova::eur(30)),
         QVariant::fromValue(prova::eur(30)), QVariant::fromValue(prova::eur(30)), true});
    p.CaricaGriglia();
    Grid& g = p.Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    g.expand(b.topRow(0));
    // DividiRiga takes no argument and works on the active row, so the child row, not its receipt,
    // must be made active first.
    g.setActiveCell(b.topRow(0).children(1).front());
    // The amount to split off is queued before the call that asks for it: 30.00 is to become 20.00
    // on the old row and 10.00 on the new one.
    prompt_->type(u"10"_s);
    p.DividiRiga();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(DISTINCT Riga) FROM TmpAccRiscKUVAS"_s), 2)
        << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM TmpAccRiscKUVAS WHERE ID = 31"_s), prova::eur(20));
    // The new row carries an ID of its own, the old one plus 1000000: 31 gives 1000031. The two
    // parts, 20.00 and 10.00, still add up to what was collected.
    EXPECT_EQ(c().scalarAmount(u"SELECT Riscosso FROM TmpAccRiscKUVAS WHERE ID = 1000031"_s), prova::eur(10));
    EXPECT_EQ(b.topRow(0).children(1).size(), 2);
}

TEST_P(GrigliaRiscossioni, AChosenRowWithoutAccountIsNotWritten) {
    accertamento(5, 2, {{40, 0}});  // customer 2 has no account
    ::frmElabora f;
    apri(f);
    f.Toolbar_ButtonClick(u"Calcola"_s);
    GridBuffer& b = righe(f);
    GridRow r = b.topRow(0);
    // The missing account does not stop the choice itself. It is the row check made by updateRow
    // that refuses, so the user can still pick an account in between.
    ASSERT_EQ(r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"*** selezionare un conto ***"_s);
    EXPECT_FALSE(b.updateRow(r));
    // The reason for a refused row is kept in UltimoControllo, and Dati hands on the same text.
    EXPECT_EQ(pagina(f).UltimoControllo(), u"Attenzione, manca il conto anagrafico!"_s);
    // After the refusal no row in the table is marked as chosen, so the posting cannot pick up a
    // row that lacks its account.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpAccRisc WHERE FlContabilizza <> 0"_s), 0);
    EXPECT_EQ(pagina(f).Dati().UltimoControllo, pagina(f).UltimoControllo());
}

// A payment of 50.00 of a MAV flow matched with an assessment from the search:
// F10 asks for residues of the payer; an assessment with less left than paid
// notes it, one with enough chooses the row.
TEST_P(GrigliaRiscossioni, F10MatchesAPaymentWithAResidue) {
    // The table is made with the layout of TmpAccRisc under the name mode 10 reads, and then gets
    // the columns that layout does not have.
    db::creaTabellaLavoro(c(), u"TmpAccRisc"_s, u"TmpAccRiscMAV"_s);
    // The two kinds of database name their flag and date types differently, so the added columns
    // are spelled for the one in use.
    const bool server = c().kind() == DbKind::Server;
    for (const QString& col :
         {u"MAV VARCHAR(50)"_s, u"ProgQP INTEGER"_s, u"Incassato BIGINT"_s, u"ID INTEGER"_s, u"Nota TEXT"_s,
          server ? u"FlNuovo SMALLINT"_s : u"FlNuovo BOOLEAN"_s,
          server ? u"DataVers TIMESTAMP"_s : u"DataVers DATETIME"_s})
        c().exec(u"ALTER TABLE TmpAccRiscMAV ADD COLUMN "_s + col);
    c().exec(
        u"INSERT INTO TmpAccRiscMAV (CliFor, Anno, NumReg, Progressivo, MAV, ProgQP, Incassato, ID, FlNuovo, "
        u"DataVers, FlContabilizza) VALUES (1, 2024, 0, 0, 'M1', 1, ?, 7, ?, ?, ?)"_s,
        {QVariant::fromValue(prova::eur(50)), false, QDate(2024, 4, 2), false});
    QVector<QVariantMap> richieste;
    qint64 residuo = 30;
    // This stands in for the search window: it records what the grid asks and answers with one
    // assessment. It reads residuo by reference, so raising that figure later changes the next
    // answer. As it refers to locals of this test, it is replaced at the end.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        richieste << a;
        return QVariantMap{{u"CliFor"_s, 1},
                           {u"Anno"_s, 2024},
                           {u"NumReg"_s, 9},
                           {u"NumRegRes"_s, 4},
                           {u"Progressivo"_s, 1},
                           {u"FlResiduo"_s, true},
                           {u"DataReg"_s, QDate(2023, 5, 1)},
                           {u"Descrizione"_s, u"Quota 2023"_s},
                           {u"Tipo"_s, u"E"_s},
                           {u"Capitolo"_s, 1},
                           {u"ImpegnatoAccertato"_s, QVariant::fromValue(prova::eur(100))},
                           {u"PagatoRiscosso"_s, QVariant::fromValue(prova::eur(100 - residuo))}};
    });
    ucoRiscossioni p;
    p.show();
    p.Imposta(10);
    p.CaricaGriglia();
    Grid& g = p.Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    GridRow r = b.topRow(0).children(1).front();
    g.expand(b.topRow(0));
    // The search keys act on the assessment cell, so NumReg is made the active column before the
    // key is sent to the view.
    g.setActiveCell(r, u"NumReg"_s);
    QTest::keyClick(g.view(), Qt::Key_F10);
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste[0].value(u"HelpTipo"_s).toString(), u"AccertamentiPN"_s);
    EXPECT_TRUE(richieste[0].value(u"FlResiduo"_s).toBool());
    EXPECT_FALSE(richieste[0].value(u"FlCompetenza"_s).toBool());
    EXPECT_EQ(richieste[0].value(u"CliFor"_s).toInt(), 1);
    // The latest date asked for is the payment's own, 2 April 2024.
    EXPECT_EQ(richieste[0].value(u"DataMax"_s).toString(), u"02/04/2024"_s);
    EXPECT_EQ(r.value(u"NumReg"_s).toInt(), 9);
    EXPECT_EQ(r.value(u"NumRegRes"_s).toInt(), 4);
    // Of 100.00 assessed 70.00 is already collected, which leaves 30.00. That is less than the
    // 50.00 paid, so the row shows the 30.00, gets the note and stays unchosen.
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaRiscuotere"_s)), prova::eur(30));
    EXPECT_EQ(r.value(u"Nota"_s).toString(),
              u"L'importo da riscuotere è inferiore all'importo incassato (50,00)\r\n"_s);
    EXPECT_FALSE(r.value(u"FlContabilizza"_s).toBool());
    // The note stands out and the assessment cell says how it is looked for.
    EXPECT_EQ(r.mark(u"Nota"_s, u"Colore"_s).toLongLong(), 12632319);
    EXPECT_EQ(b.column(1, u"NumReg"_s)->caption, u"Acc. (F9/F10)"_s);
    EXPECT_TRUE(r.isCellLocked(u"FlResiduo"_s));

    // Enough left: the row takes what was paid and is chosen; F9 asks this year's.
    residuo = 80;
    QTest::keyClick(g.view(), Qt::Key_F9);
    ASSERT_EQ(richieste.size(), 2);
    EXPECT_EQ(richieste[1].value(u"HelpTipo"_s).toString(), u"AccertamentiLQ"_s);
    EXPECT_TRUE(richieste[1].value(u"FlCompetenza"_s).toBool());
    // With 80.00 left the payment is covered, so the row takes the 50.00 paid and not the whole
    // residue. This second search also replaces the 30.00 left by the first.
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaRiscuotere"_s)), prova::eur(50));
    EXPECT_TRUE(r.value(u"FlContabilizza"_s).toBool());
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Riscosso"_s)), prova::eur(50));
    EXPECT_EQ(r.value(u"DescrizioneR"_s).toString(), u"Rossi Mario - Quota 2023 (M1)"_s);
    // The search left without a choice from here on.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) { return std::optional<QVariantMap>(); });
}

// A receipt of the external register deleted from its parent row: refused while
// no reader of the register is there; then, confirmed, its rows go by their IDs
// and the receipt is hidden.
// A receipt of mode 13 shows its payer and its cash account, stands out when a
// row carries a note, keeps a residue from making an assessment, and takes the
// cash account chosen on it into every row.
TEST_P(GrigliaRiscossioni, AReceiptShowsItsPayerAndTakesTheCashAccountChosen) {
    db::creaTabellaLavoro(c(), u"TmpAccRiscKUVAS"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (1, 1, 2, 'Banca', 'C')"_s);
    // Two rows of one receipt: 31 collects a residue and has no note, 32 has a note and no
    // assessment number. The checks below rest on this difference.
    c().exec(
        u"INSERT INTO TmpAccRiscKUVAS (ID, Ricevuta, CliFor, Anno, NumReg, Progressivo, FlResiduo, Nota, "
        u"MastroC, "
        u"ContoC, PartitaC, Incassato, DataVers) VALUES (31, 'R-7', 1, 2024, 3, 1, 1, NULL, 1, 1, 1, ?, ?), "
        u"(32, 'R-7', 1, 2024, NULL, -1, 0, 'Accertamento non trovato', 1, 1, 1, ?, ?)"_s,
        {QVariant::fromValue(prova::eur(10)), QDate(2024, 5, 2), QVariant::fromValue(prova::eur(5)),
         QDate(2024, 5, 2)});
    // Answers with account 1.1.2, the one inserted above, while both rows start from 1.1.1. The
    // request must ask for accounts of type C.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap& a) -> std::optional<QVariantMap> {
        EXPECT_EQ(a.value(u"Tipo"_s).toString(), u"C"_s);
        return QVariantMap{{u"Mastro"_s, 1}, {u"Conto"_s, 1}, {u"Partita"_s, 2}};
    });
    ::frmElabora f;
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    f.show();
    p.Imposta(13);
    p.CaricaGriglia();
    Grid& g = p.Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    GridRow ricevuta = b.topRow(0);
    g.expand(ricevuta);
    const QVector<GridRow> righe = ricevuta.children(1);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(ricevuta.value(u"DesCliFor"_s).toInt(), 1);
    // The note is on one row only, yet it is the receipt above that stands out, so it is noticed
    // while its rows are closed.
    EXPECT_EQ(ricevuta.cellAppearance(u"Ricevuta"_s), u"Annulla"_s);
    EXPECT_TRUE(ricevuta.value(u"DesPdcEPC"_s).toString().contains(u"Cassa"_s))
        << ricevuta.value(u"DesPdcEPC"_s).toString().toStdString();
    // Row 31 already has its assessment in the residue, so it may not make a new one; row 32 has
    // none and may.
    EXPECT_TRUE(righe[0].isCellLocked(u"FlNuovo"_s));
    EXPECT_FALSE(righe[1].isCellLocked(u"FlNuovo"_s));
    // The cash account chosen on the receipt.
    g.setActiveCell(ricevuta, u"DesPdcEPC"_s);
    p.RicercaCella();
    EXPECT_TRUE(ricevuta.value(u"DesPdcEPC"_s).toString().contains(u"Banca"_s));
    // The choice on the receipt reaches both rows in the table at once, with no updateRow called
    // by the test.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpAccRiscKUVAS WHERE PartitaC = 2"_s), 2);
    // Read again, the receipt keeps it.
    p.CaricaGriglia();
    // The receipt is fetched again after the reload, since the row held before belongs to the
    // earlier reading.
    EXPECT_TRUE(b.topRow(0).value(u"DesPdcEPC"_s).toString().contains(u"Banca"_s));
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) { return std::optional<QVariantMap>(); });
}

// The payer of a row that makes its assessment is chosen from the registry by
// the cell's button; a row that collects an assessment keeps its own.
TEST_P(GrigliaRiscossioni, ThePayerOfANewAssessmentRowIsChosenFromTheRegistry) {
    db::creaTabellaLavoro(c(), u"TmpAccRiscMAV"_s);
    c().exec(
        u"INSERT INTO TmpAccRiscMAV (ID, MAV, CliFor, Progressivo, FlNuovo, Incassato, DataVers) "
        u"VALUES (1, 'M1', 1, -1, 1, ?, ?), (2, 'M1', 1, -2, 0, ?, ?)"_s,
        {QVariant::fromValue(prova::eur(10)), QDate(2024, 5, 2), QVariant::fromValue(prova::eur(5)),
         QDate(2024, 5, 2)});
    int chieste = 0;
    // Counts its calls, so the test can show that the registry is opened for the new assessment
    // alone and answers with customer 2.
    Seams::pickers().add(u"frmCliFor"_s, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        ++chieste;
        EXPECT_EQ(a.value(u"HelpTipo"_s).toString(), u"Help"_s);
        return QVariantMap{{u"Codice"_s, 2}};
    });
    ucoRiscossioni p;
    p.show();
    p.Imposta(10);
    p.CaricaGriglia();
    Grid& g = p.Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    g.expand(b.topRow(0));
    for (GridRow r : b.topRow(0).children(1)) {
        // The rows are told apart by ID, so the test does not depend on their order in the grid.
        // ID 1 has FlNuovo set and may change its payer; on ID 2 the cell is disabled.
        if (r.value(u"ID"_s).toInt() == 1) {
            g.setActiveCell(r, u"CliFor"_s);
            p.RicercaCella();
            EXPECT_EQ(r.value(u"CliFor"_s).toInt(), 2);
        } else {
            EXPECT_TRUE(r.isCellDisabled(u"CliFor"_s));
        }
    }
    EXPECT_EQ(chieste, 1);
}

TEST_P(GrigliaRiscossioni, AReceiptIsDeletedByTheRegisterOnly) {
    db::creaTabellaLavoro(c(), u"TmpAccRiscKUVAS"_s);
    for (int id : {31, 32})
        c().exec(
            u"INSERT INTO TmpAccRiscKUVAS (CliFor, Anno, NumReg, Progressivo, Ricevuta, Incassato, ID) "
            u"VALUES (1, 2024, ?, 1, 'R-7', ?, ?)"_s,
            {id, QVariant::fromValue(prova::eur(10)), id});
    ::frmElabora f;
    // The refusal starts with the window's title. This test does not go through setElaborazione,
    // so it sets the title itself.
    f.setWindowTitle(u"Importa ricevute da Albo"_s);
    ucoRiscossioni& p = ucoRiscossioni::Di(f);
    p.Imposta(13);
    p.CaricaGriglia();
    GridBuffer& b = p.Griglia().model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    GridRow ricevuta = b.topRow(0);
    // With no deletion function registered the request is refused with a message. The receipt
    // stays in the grid, and the same row is used again below.
    b.deleteRows({ricevuta});
    EXPECT_EQ(prompt_->last(), u"Importa ricevute da Albo: funzione non disponibile in questa versione."_s);

    QVector<qint64> cancellati;
    // Registers the function that deletes from the register. It notes the IDs it is given and
    // returns true to report success, upon which the receipt is hidden.
    Riscossioni::RegistraCancellazioneRicevuta([&](const QVector<qint64>& ids) {
        cancellati = ids;
        return true;
    });
    prompt_->answer(Answer::Yes);
    b.deleteRows({ricevuta});
    EXPECT_EQ(prompt_->last(), u"Confermi l'eliminazione della ricevuta selezionata?"_s);
    // Sorted because the order in which the IDs arrive is not part of the rule.
    std::sort(cancellati.begin(), cancellati.end());
    EXPECT_EQ(cancellati, (QVector<qint64>{31, 32}));
    // The receipt is hidden and not taken out of the buffer, so its row can still be asked about.
    EXPECT_TRUE(p.Griglia().isRowHidden(ricevuta));
    // The registration outlives the test while the function refers to a local of it, so an empty
    // one takes its place.
    Riscossioni::RegistraCancellazioneRicevuta({});
}

// The PagoPA rows' own check: a payment date is required, and one outside the
// year is asked about; the active flow gives the registration date.
TEST_P(GrigliaRiscossioni, PagoPaRowsNeedAPaymentDateOfTheYear) {
    db::creaTabellaLavoro(c(), u"TmpAccRisc"_s, u"TmpAccRiscPagoPA"_s);
    const bool server = c().kind() == DbKind::Server;
    const QString data = server ? u" TIMESTAMP"_s : u" DATETIME"_s;
    for (const QString& col : {u"NomeFile VARCHAR(100)"_s, u"IdentificativoFlusso VARCHAR(35)"_s,
                               u"DataCon"_s + data, u"IdPagoPA INTEGER"_s, u"DataVers"_s + data,
                               u"IUV VARCHAR(35)"_s, u"Incassato BIGINT"_s, u"ID INTEGER"_s, u"Nota TEXT"_s})
        c().exec(u"ALTER TABLE TmpAccRiscPagoPA ADD COLUMN "_s + col);
    // DataCon is 3 July and DataVers 1 July, so the date shown for the active flow tells which
    // column it comes from: 03/07/2024 is DataCon.
    c().exec(
        u"INSERT INTO TmpAccRiscPagoPA (CliFor, Anno, NumReg, Progressivo, NomeFile, IdentificativoFlusso, "
        u"DataCon, IdPagoPA, DataVers, DaRiscuotere, ID) VALUES (1, 2024, 3, 1, 'F1', 'ID-1', ?, 1, ?, ?, 5)"_s,
        {QDate(2024, 7, 3), QDate(2024, 7, 1), QVariant::fromValue(prova::eur(20))});
    ucoRiscossioni p;
    p.show();
    p.Imposta(12);
    p.CaricaGriglia();
    Grid& g = p.Griglia();
    GridBuffer& b = g.model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    g.setActiveCell(b.topRow(0));
    EXPECT_EQ(p.findChild<ucoData*>(u"ucoDataRisc"_s)->Text(), u"03/07/2024"_s);
    GridRow r = b.topRow(0).children(1).front();
    // setValue changes the cell without asking for the grid's events, so the missing date is met
    // by the row check of updateRow and not earlier.
    r.setValue(u"DataVers"_s, QVariant());
    EXPECT_FALSE(b.updateRow(r));
    EXPECT_EQ(prompt_->last(), u"Attenzione, manca la data del versamento!"_s);
    EXPECT_EQ(p.UltimoControllo(), prompt_->last());
    // 30 December 2023 lies outside the year 2024. Such a date is a question and not a plain
    // refusal; the answer No is what keeps the row from being written here.
    r.setValue(u"DataVers"_s, QDate(2023, 12, 30));
    prompt_->answer(Answer::No);
    EXPECT_FALSE(b.updateRow(r));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la data del versamento non è coerente con l'esercizio di gestione! Confermi?"_s);
}

TEST_P(PaginaRiscossioni, Mode10ReadsTheChosenFileAndKeepsNothingOfAFileOfAnotherLayout) {
    c().exec(u"UPDATE CliFor SET CodFisc = 'RSSMRA85T10A562S' WHERE Codice = 1"_s);
    accertamento(10, 1, {{50, 0}});
    // Builds one line of the flow: 120 blanks, the record type in the second and third places,
    // then each field at its column counted from 1. A field for column 11 starts at offset 10.
    // Each field replaces as many blanks as it is long, so the line keeps its length.
    const auto record = [](const char* tipo, std::initializer_list<std::pair<int, QByteArray>> campi) {
        QByteArray r(120, ' ');
        r.replace(1, 2, tipo);
        for (const auto& [colonna, testo] : campi) r.replace(colonna - 1, testo.size(), testo);
        return r + "\r\n";
    };
    // One payment takes three records: 14, 30 and 70. The fiscal code in record 30 is the one just
    // given to customer 1.
    const QByteArray pagamento = record("14", {{11, "050324"}, {34, "0000000005000"}}) +
                                 record("30", {{11, "Rossi Mario"}, {71, "RSSMRA85T10A562S"}}) +
                                 record("70", {{52, "20240307"}});
    // The file object is local, so it is flushed and closed on return, before the page opens the
    // path it gives back.
    const auto scrivi = [this](const QString& nome, const QByteArray& dati) {
        QFile f(dir_.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        return f.fileName();
    };
    // The two files differ in their last record alone: EF closes the good one, 99 stands in its
    // place in the other.
    const QString buono =
        scrivi(u"buono.txt"_s, record("IM", {{20, "FLUSSO"}}) + pagamento + record("EF", {}));
    const QString altro =
        scrivi(u"altro.txt"_s, record("IM", {{20, "FLUSSO"}}) + pagamento + record("99", {}));
    ::frmElabora f;
    apri(f, 10);
    // Takes the place of the file dialog and answers with this path, so the reading can run
    // without a user.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(buono));
    pulsante(f, u"Calcola"_s)->trigger();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpAccRiscMAV"_s), 1);
    EXPECT_EQ(righe(f).topRows().size(), 1);
    EXPECT_TRUE(pulsante(f, u"Elabora"_s)->isEnabled());

    // The table still holds the row of the good file. The second file fails after its payment has
    // been read, so zero rows at the end means that neither the old row nor the new payment was
    // kept.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(altro));
    prompt_->clear();
    pulsante(f, u"Calcola"_s)->trigger();
    Seams::setFiles(nullptr);
    EXPECT_EQ(prompt_->last(), u"Il file selezionato non sembra compatibile col tracciato MAV!\r\nFile "_s +
                                   altro + u", riga 5"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpAccRiscMAV"_s), 0);
    EXPECT_TRUE(righe(f).topRows().isEmpty());
}

TEST_P(PaginaRiscossioni, Mode9WithoutTheRegistersFileSaysSo) {
    // The two ways of having no register: no path set at all, and a path to a file that does not
    // exist in the test's folder.
    for (const QString& percorso : {QString(), dir_.filePath(u"manca.db"_s)}) {
        Globale::Ente().DbAlboPath = percorso;
        ::frmElabora f;
        apri(f, 9);
        // Cleared after the window has opened, so the message checked comes from Calcola.
        prompt_->clear();
        pulsante(f, u"Calcola"_s)->trigger();
        EXPECT_EQ(prompt_->last(), u"Attenzione, percorso dell'Albo non definito o inesistente!"_s);
        EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isEnabled());
    }
    // The path belongs to the shared Ente object and would otherwise still be set for the tests
    // that follow.
    Globale::Ente().DbAlboPath.clear();
}

// A TEST_P suite does not run until it is instantiated, so a new suite derived from PaginaProva
// needs its own line here. Each test then runs once for each kind listed, with the kind in its
// name.
INSTANTIATE_TEST_SUITE_P(Kinds, PaginaRiscossioni, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, GrigliaRiscossioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
