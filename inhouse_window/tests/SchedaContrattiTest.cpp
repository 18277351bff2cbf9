// The contract tab at the keyboard and mouse: "Nuovo" takes the product line of
// most running lines and offers only the services fit for contracts, "Crea" on
// a shown line copies it without its contents, the copy saved by "Conferma";
// the help-desk renewal row proposed from the years and confirmed; a line
// deleted from the toolbar; in the customer window, a line left in edit is
// asked about when its tab is left or the window closed. Both kinds.

#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/widgets/SchedaContratti.h"
#include "inhouse_window/widgets/ServiziInternaFinestre.h"
#include "parties/frmCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the contract tab alone and then inside the customer window, with real clicks and keys.
// SetUp gives customer 1 one contract on the first product line and two on the second, plus
// services that must not be offered. A test picks a row with scegli or starts a new line from the
// toolbar, fills the boxes and confirms, then reads the table back. The last test drops the
// fixture's own tab and works on the one the customer window holds.
class SchedaCliente : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        cliente(1);
        // Each row is one case for the service list: MAN and LUM are offered, one in each product
        // line. NOC is barred by a mark in its data, NOU by a mark in its description, NUL by data
        // that is Null. An empty string, as in MAN, does not bar a service, so the null pointer
        // has to be written as a Null and not as empty text.
        const struct {
            const char *codice, *nome, *tipo, *dati;
        } servizi[] = {{"MAN", "Manutenzione", "M", ""},
                       {"LUM", "Manutenzione Lumo", "2", "<Categoria>Lumo</Categoria>"},
                       {"NOC", "Non in contratto", "M", "<NotInContratti>"},
                       {"NOU", "Vecchio <NonUsare>", "2", "<Categoria>Lumo</Categoria>"},
                       {"NUL", "Senza dati", "2", nullptr}};
        for (const auto& s : servizi)
            db::RecordWriter(c(), u"TabPrestazioni"_s)
                .set(u"Codice"_s, QString::fromLatin1(s.codice))
                .set(u"Descrizione"_s, QString::fromLatin1(s.nome))
                .set(u"TipoPrestazione"_s, QString::fromLatin1(s.tipo))
                .set(u"DatiFPA"_s, s.dati ? QVariant(QString::fromLatin1(s.dati)) : QVariant())
                .insert();
        c().exec(u"INSERT INTO TabCoContenuti (Contenuto, Descrizione) VALUES ('CONT', 'Contabilità')"_s);
        // The value returned serves both as the Id in the statements and as the Progressivo that
        // scegli looks for in the grid.
        man_ = contratto(1, 1, u"MAN"_s, euro("900"), QDate(2020, 1, 1), QDate(9999, 12, 31));
        c().exec(
            u"UPDATE Contratti SET DataContratto = ?, Descrizione = 'Manutenzione: Contabilità' WHERE Id = ?"_s,
            {QDate(2020, 1, 1), man_});
        c().exec(u"INSERT INTO ContrattiContenuti (ProgressivoContratti, Contenuto) VALUES (?, 'CONT')"_s,
                 {man_});
        // Two contracts against the single MAN one: this majority decides which product line a new
        // contract starts from.
        for (int n : {2, 3}) contratto(1, n, u"LUM"_s, euro("300"), QDate(2021, 1, 1), QDate(2026, 12, 31));
        scheda_ = std::make_unique<SchedaContratti>(claAutorizzazione{});
        scheda_->resize(1000, 700);
        scheda_->show();
        scheda_->CaricaContratti(1);
        utente::attendi();
    }
    void TearDown() override { scheda_.reset(); }
    template <class W>
    W* figlio(const QString& nome) {
        W* w = scheda_->findChild<W*>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    // The button must be enabled, so a step tried in the wrong state is reported here with the key
    // of its button.
    void pulsante(const QString& chiave) {
        auto* tb = figlio<ucoToolbar>(u"ucoTbContratti"_s);
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(chiave));
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << chiave.toStdString();
        utente::clicca(b);
        utente::attendi();
    }
    // The grid's row of the line, clicked.
    void scegli(qint64 progressivo) {
        Grid* g = figlio<Grid>(u"dbgContratti"_s);
        QTreeView* v = g->view();
        for (int i = 0; i < g->model().rowCount(); ++i) {
            GridRow r = g->model().rowAt(g->model().index(i, 0));
            if (r.value(u"Progressivo"_s).toLongLong() != progressivo) continue;
            // The row was found in the grid's model, but scrolling and clicking need an index of
            // the view's model; the row number is taken to be the same in both.
            const QModelIndex idx = v->model()->index(i, 0);
            v->scrollTo(idx);
            utente::clicca(v->viewport(), v->visualRect(idx).center());
            utente::attendi();
            return;
        }
        FAIL() << "no row " << progressivo;
    }
    // Selects all before typing, so the text replaces what the box holds: 950,25 typed into a
    // copied price would otherwise be joined to it.
    void scriviIn(QWidget* w, const QString& testo) {
        utente::clicca(w);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::digita(testo);
    }

    std::unique_ptr<SchedaContratti> scheda_;
    qint64 man_ = 0;
};

TEST_P(SchedaCliente, NuovoTakesTheLineOfMostRunningLinesAndOffersOnlyContractServices) {
    pulsante(u"Nuovo"_s);
    EXPECT_TRUE(figlio<QRadioButton>(u"optFendriLumo_1"_s)->isChecked());
    EXPECT_EQ(figlio<QLineEdit>(u"txtNumero"_s)->text(), u"4"_s);
    EXPECT_EQ(utente::fuoco(), figlio<QLineEdit>(u"txtNumero"_s));
    auto* combo = figlio<ComboColonne>(u"cmbPrestazione"_s);
    ASSERT_EQ(combo->righe(), 1);  // neither "<NonUsare>", "<NotInContratti>" nor Null data
    EXPECT_EQ(combo->valore(0, combo->colonna(u"Codice"_s)).toString(), u"LUM"_s);

    // The own line lists its own services only.
    utente::clicca(figlio<QRadioButton>(u"optFendriLumo_0"_s));
    utente::attendi();
    // The same combo is filled again for the other product line. NOC is of the same type as MAN
    // and still missing, so one row remains.
    ASSERT_EQ(combo->righe(), 1);
    EXPECT_EQ(combo->valore(0, combo->colonna(u"Codice"_s)).toString(), u"MAN"_s);
    pulsante(u"Annulla"_s);
}

TEST_P(SchedaCliente, CreaOnAShownLineCopiesItWithoutItsContents) {
    scegli(man_);
    EXPECT_EQ(figlio<QLineEdit>(u"txtDescrizione"_s)->text(), u"Manutenzione: Contabilità"_s);
    auto* lista = figlio<QListWidget>(u"lstContenuti"_s);
    ASSERT_EQ(lista->count(), 1);
    EXPECT_TRUE(lista->item(0)->isSelected());
    pulsante(u"Crea"_s);
    EXPECT_EQ(figlio<QLineEdit>(u"txtNumero"_s)->text(), u"4"_s);
    // The copy is not a row of the grid until it is confirmed, so no row may look active
    // meanwhile.
    EXPECT_FALSE(figlio<Grid>(u"dbgContratti"_s)->activeRow().isValid());
    EXPECT_FALSE(lista->item(0)->isSelected());
    // The comma is the decimal sign at the keyboard; the stored amount is 950.25.
    scriviIn(figlio<QLineEdit>(u"txtPrezzo"_s), u"950,25"_s);
    pulsante(u"Conferma"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();
    db::Query q = c().query(u"SELECT * FROM Contratti WHERE CliFor = 1 AND Contratto = 4"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"Descrizione"_s), u"Manutenzione: Contabilità"_s);
    EXPECT_EQ(q.amount(u"Prezzo"_s), euro("950.25"));
    EXPECT_EQ(q.date(u"DataInizio"_s), QDate(2020, 1, 1));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiContenuti WHERE ProgressivoContratti = ?"_s,
                            {q.integer(u"Progressivo"_s)}),
              0);
}

TEST_P(SchedaCliente, TheRenewalRowIsProposedFromTheYearsAndConfirmedThenALineDeleted) {
    // The table is made after SetUp has already loaded the customer, so the contracts are loaded
    // again below to bring the renewal row in.
    c().exec(
        u"CREATE TABLE Rinnovi2025 (CliFor INTEGER, ElencoProcedure VARCHAR(255), Anni SMALLINT, "
        "DataScadenza DATE, DataComunicazioneInterna DATE, Localita VARCHAR(255), Note TEXT)"_s);
    c().exec(u"INSERT INTO Rinnovi2025 (CliFor, ElencoProcedure) VALUES (1, 'Contabilità')"_s);
    scheda_->CaricaContratti(1);
    utente::attendi();
    scegli(man_);
    EXPECT_EQ(figlio<QLineEdit>(u"txtElencoProcedure"_s)->text(), u"Contabilità"_s);
    scheda_->ImpostaModoRinnovo(true);  // the window's "&X RinnovoHD " key
    utente::attendi();
    scriviIn(figlio<QLineEdit>(u"txtAnni"_s), u"3x"_s);  // the letter is filtered out
    // Leaving the box brings the proposal: 3 years give 31/12/2028, the end of 2025 + 3, with 2025
    // the year in the table's name.
    utente::premi(Qt::Key_Tab);
    utente::attendi();
    EXPECT_EQ(figlio<QLineEdit>(u"txtAnni"_s)->text(), u"3"_s);
    EXPECT_EQ(figlio<ucoData>(u"ucoDataScadenza"_s)->Text(), u"31/12/2028"_s);
    prompt_->answer(Answer::Yes);
    pulsante(u"Conferma"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Confermi l'aggiornamento del rinnovo?"_s});
    EXPECT_EQ(c().scalarInt(u"SELECT Anni FROM Rinnovi2025 WHERE CliFor = 1"_s), 3);
    // A confirmed renewal ends the mode by itself, and the line is then picked again before the
    // toolbar deletes it.
    EXPECT_FALSE(scheda_->ModoRinnovo());

    scegli(man_);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    pulsante(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Contratti WHERE Id = ?"_s, {man_}), 0);
    EXPECT_EQ(figlio<Grid>(u"dbgContratti"_s)->model().rowCount(), 2);
}

// The customer window with its contract tab: a line in edit is the tab's
// pending edit. Leaving the tab asks; "No" drops the edit, "Yes" saves the line;
// closing the window with a line in edit asks too. A line not in edit asks nothing.
TEST_P(SchedaCliente, TheCustomerWindowAsksAboutALineInEditOnLeavingItsTabAndOnClosing) {
    RunState& run = Globale::Run();
    // The customer window gets a catalogue at the path the run holds; it is created first and
    // opened after.
    CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(run.DbPath, true),
                             u"Prova.2025!"_s);
    run.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(run.DbPath));
    run.UtenteCorrente.Nome = u"ROSSI"_s;
    // A local declared before the window, so it is destroyed after it.
    Servizi::InUso<ServiziInterna> servizi(std::make_shared<ServiziInternaFinestre>());
    scheda_.reset();
    const QString domanda =
        u"Attenzione: le modifiche apportate non sono state salvate.\r\nVuoi salvare le modifiche in corso?"_s;

    auto f = std::make_unique<frmCliFor>();
    // f owns the window. Were Qt to delete it on closing, the unique_ptr would delete it a second
    // time, and isVisible could not be read after Escape.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->resize(1200, 800);
    f->show();
    f->activateWindow();
    // Key presses go to the active window, so the test cannot go on before the system has
    // activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Grid* elenco = f->dbgCliFor;
    ASSERT_GE(elenco->model().rowCount(), 1);
    QTreeView* v = elenco->view();
    utente::clicca(v->viewport(), v->visualRect(v->model()->index(0, 0)).center());
    QTabBar* schede = f->tabCliFor->tabBar();
    // Clicks the real tab instead of setting the index, so the change takes the same path as a
    // user's, question included.
    const auto vaiA = [&](int tab) {
        utente::clicca(schede, schede->tabRect(tab).center());
        utente::attendi();
    };
    vaiA(3);
    ASSERT_EQ(f->tabCliFor->currentIndex(), 3);
    auto* tab = f->findChild<SchedaContratti*>();
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->CliFor(), 1);
    auto* tb = tab->findChild<ucoToolbar*>(u"ucoTbContratti"_s);
    const auto premiBarra = [&](const QString& k) {
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(k));
        ASSERT_TRUE(b && b->isEnabled()) << k.toStdString();
        utente::clicca(b);
    };
    auto* prezzo = tab->findChild<QLineEdit*>(u"txtPrezzo"_s);
    // Opens a copy and types a price, which is enough to make a pending edit. The contract tab
    // must be showing.
    const auto crea = [&](const QString& importo) {
        premiBarra(u"Crea"_s);
        utente::clicca(prezzo);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::digita(importo);
    };
    // Read from the table each time: 3 from SetUp, still 3 after No, then 4 and 5 after each Yes.
    const auto righe = [&] { return c().scalarInt(u"SELECT COUNT(*) FROM Contratti WHERE CliFor = 1"_s); };

    // Nothing in edit: leaving the tab asks nothing.
    vaiA(0);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u" | "_s).toStdString();

    // "No": the line is dropped, nothing written.
    vaiA(3);
    crea(u"111"_s);
    ASSERT_TRUE(tab->ModificheInSospeso());
    prompt_->answer(Answer::No);
    vaiA(0);
    EXPECT_EQ(prompt_->texts(), QStringList{domanda});
    EXPECT_FALSE(tab->ModificheInSospeso());
    EXPECT_EQ(righe(), 3);

    // "Yes": the line is saved, the tab shown again.
    prompt_->clear();
    vaiA(3);
    crea(u"222"_s);
    prompt_->answer(Answer::Yes);
    vaiA(0);
    EXPECT_EQ(prompt_->texts(), QStringList{domanda});
    EXPECT_EQ(f->tabCliFor->currentIndex(), 3);
    EXPECT_EQ(righe(), 4);
    EXPECT_EQ(c().scalarAmount(u"SELECT Prezzo FROM Contratti WHERE CliFor = 1 AND Contratto = 4"_s),
              euro("222"));
    EXPECT_FALSE(tab->ModificheInSospeso());

    // Closing with a line in edit asks; "Yes" saves it.
    prompt_->clear();
    // No move back is needed: after the save the window is still on the contract tab.
    crea(u"333"_s);
    prompt_->answer(Answer::Yes);
    utente::premi(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(prompt_->texts(), QStringList{domanda});
    EXPECT_EQ(righe(), 5);
    // The window goes before the catalogue connection, so that it is not left open on a connection
    // already dropped.
    f.reset();
    run.cnDitte.reset();
}

INSTANTIATE_TEST_SUITE_P(Tipi, SchedaCliente, SORVANE_BOTH_KINDS, KindName());

}  // namespace
