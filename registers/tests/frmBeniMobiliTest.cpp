// The movable-asset window: the card saved, read and saved again unchanged; the
// card's checks; an asset opened from the list by double click, with its
// depreciation page (or none for free loan); the category rows that cannot be
// deleted; the depreciation rows typed, checked before they are stored, the
// rate limits, the deduction for discharged units; the card's print.

#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "common/widgets/ucoData.h"
#include "registers/claBeneMobile.h"
#include "registers/frmBeniMobili.h"
#include "registers/tests/ContrattiProva.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Reads a grid cell as an amount. A NULL cell gives a default Amount, so the expectations need no
// case of their own for empty cells.
Amount importo(const GridRow& r, const char* k) {
    const QVariant v = r.value(QString::fromLatin1(k));
    return v.isNull() ? Amount() : v.value<Amount>();
}

// The fixture prepares a whole run around the window: application, test run, the body's database,
// the company database and a current user. Tests find controls by object name, press buttons
// through the window's own handler and then read the result from the database, not just from the
// screen. Messages go to a scripted prompt, so a test can answer a question beforehand and check
// afterwards that nothing was shown.
class frmBeniMobili : public prova::ContrattiProva {
  protected:
    void SetUp() override {
        // Comes first, because Qt widgets cannot be created without an application object.
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        prova::ContrattiProva::SetUp();
        // The base set-up may end without ente_; the rest builds on it, so nothing more is
        // prepared in that case.
        if (!ente_) return;
        RunState& run = Globale::Run();
        // This database is SQLite whichever kind the test runs with. It is created first and
        // opened afterwards from the same path.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(run.DbPath, true),
                                 u"Prova.2025!"_s);
        run.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(run.DbPath));
        run.UtenteCorrente.Nome = u"ROSSI"_s;
        // ARR is the category of the sample asset; INF gives the tests another one to change to.
        c().exec(
            u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi'), ('INF', 'Informatica')"_s);
    }
    void TearDown() override {
        // Released in the reverse order of SetUp: what was opened inside the run goes before the
        // run itself.
        ente_.reset();
        run_.reset();
    }
    // A valid asset, not yet stored: 4 units at 250.00 make the value of 1,000.00 on which the
    // totals and quotas below are worked out. The caller saves it.
    static claBeneMobile bene(const QString& codice, int anno = 2024) {
        claBeneMobile b;
        b.Anno = anno;
        b.Codice = codice;
        b.Denominazione = u"Scrivania "_s + codice;
        b.Categoria = u"ARR"_s;
        b.Descrizione = u"Scrivania in legno"_s;
        b.Ubicazione = u"Sala 1"_s;
        b.Stato = u"Buono"_s;
        b.Quantita = 4;
        b.DataAcq = QDate(2024, 2, 10);
        b.ImportoAcq = euro("250");
        b.Consegnatario = u"Rossi"_s;
        b.Utilizzatore = u"Ufficio"_s;
        return b;
    }
    // Every row of the register's tables, as text.
    QStringList tabelle() {
        QStringList t;
        for (const QString& tab : {u"BeniMobili"_s, u"BeniMobiliAmmortamenti"_s}) {
            // Year and code are the asset's key, so the order stays the same between two
            // snapshots.
            db::Query q = c().query(u"SELECT * FROM "_s + tab + u" ORDER BY Anno, Codice"_s);
            while (q.next()) {
                QStringList v;
                // The change stamp moves with every save, also of an unchanged card.
                for (int i = 0; i < q.columnCount(); ++i)
                    if (q.columnName(i).compare(u"Revisione"_s, Qt::CaseInsensitive) != 0)
                        v << q.value(i).toString();
                t << tab + u": "_s + v.join(u'|');
            }
        }
        return t;
    }
    // Finds a control by type and object name. A wrong name or type gives a null pointer, and the
    // callers use the result without a test.
    template <typename T>
    static T* w(QWidget& f, const char* nome) {
        return f.findChild<T*>(QString::fromLatin1(nome));
    }
    // Runs the window's button handler directly instead of clicking. The enabled state of the
    // button therefore does not hold the call back, and it is checked separately with abilitato.
    // The widget passed must be a frmBeniMobili, because the cast is unchecked.
    static void premi(QWidget& f, const QString& pulsante) {
        f.findChild<QToolBar*>(u"Toolbar"_s)->findChild<QAction*>(pulsante);
        static_cast<::frmBeniMobili&>(f).Toolbar_ButtonClick(pulsante);
    }
    // False stands for a disabled button and also for a name that the toolbar does not have.
    static bool abilitato(QWidget& f, const QString& pulsante) {
        for (QAction* a : f.findChild<QToolBar*>(u"Toolbar"_s)->actions())
            if (a->objectName() == pulsante) return a->isEnabled();
        return false;
    }
    // The click goes to the viewport, where a Qt item view receives its mouse events, at the
    // centre of the row. The row must be visible and its parent expanded, or its rectangle is
    // empty; rigaBene sees to the expansion.
    static void doppioClic(Grid& g, const GridRow& r) {
        QTreeView* v = g.view();
        const QRect rett = v->visualRect(r.index());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, rett.center());
        QCoreApplication::processEvents();
    }
    // Looks for the asset in the child rows under each top row, which holds a category. The parent
    // is expanded before the row is returned, so that it has a place on screen to click. An
    // unknown code gives an empty row.
    static GridRow rigaBene(Grid& g, const QString& codice) {
        for (int i = 0; i < g.model().topRowCount(); ++i)
            for (const GridRow& b : g.model().topRow(i).children(1))
                if (b.value(u"Codice"_s).toString() == codice) {
                    g.expand(g.model().topRow(i));
                    QCoreApplication::processEvents();
                    return b;
                }
        return {};
    }
    std::unique_ptr<testing_run::RunDiProva> run_;
    // Built with the fixture, so the script is already in place when SetUp runs.
    UseScriptedPrompt prompt_;
};

TEST_P(frmBeniMobili, TheCardIsSavedReadAndSavedAgainUnchanged) {
    claBeneMobile b = bene(u"A1"_s);
    // Load, discharge and free loan are all filled, so that the optional fields make the round
    // trip as well.
    b.DataCar = QDate(2024, 5, 2);
    b.Carico = 2;
    b.MotivoCarico = u"Acquisto d'integrazione"_s;
    b.DataSca = QDate(2024, 9, 30);
    b.Scarico = 1;
    b.MotivoScarico = u"Rotto"_s;
    b.FlComodato = true;
    // True asks for an insertion, false for an update of the stored card.
    ASSERT_EQ(b.Salva(true), claBeneMobile::EsitoSalva::Salvato);
    const QStringList prima = tabelle();
    std::optional<claBeneMobile> letto = claBeneMobile::Carica(2024, u"A1"_s);
    ASSERT_TRUE(letto);
    EXPECT_EQ(*letto, b);
    ASSERT_EQ(letto->Salva(false), claBeneMobile::EsitoSalva::Salvato);
    EXPECT_EQ(tabelle(), prima);
    // A changed category is stored (it is written only when it changes).
    claBeneMobile altra = *letto;
    altra.Categoria = u"INF"_s;
    ASSERT_EQ(altra.Salva(false), claBeneMobile::EsitoSalva::Salvato);
    EXPECT_EQ(claBeneMobile::Carica(2024, u"A1"_s)->Categoria, u"INF"_s);
    // The copy read before that change would put the old category back: refused.
    QString motivo;
    // The null connection leaves the choice to the default one. The refusal comes back as a result
    // with its text in motivo, and the stored category stays INF.
    EXPECT_EQ(letto->Salva(false, nullptr, &motivo), claBeneMobile::EsitoSalva::Modificato);
    EXPECT_EQ(motivo,
              u"Attenzione, il bene A1 è stato modificato dopo il caricamento: ricaricarlo prima di "
              u"salvare."_s);
    EXPECT_EQ(claBeneMobile::Carica(2024, u"A1"_s)->Categoria, u"INF"_s);
    // The key is the year and the code: the same code in a later year is another asset.
    EXPECT_EQ(letto->Salva(true), claBeneMobile::EsitoSalva::Duplicato);
    EXPECT_EQ(bene(u"A1"_s, 2025).Salva(true), claBeneMobile::EsitoSalva::Salvato);
}

// Two sessions open the same card: the second save is refused, the first kept.
TEST_P(frmBeniMobili, ACardSavedByAnotherSessionSinceItsLoadIsNotWrittenOver) {
    ASSERT_EQ(bene(u"S1"_s).Salva(true), claBeneMobile::EsitoSalva::Salvato);
    // A second connection to the same database plays the other session; its loads and saves must
    // be given it explicitly.
    const std::unique_ptr<db::Connection> altra = db::Connection::open(c().options());
    std::optional<claBeneMobile> qui = claBeneMobile::Carica(2024, u"S1"_s);
    // Both copies are read before either is saved, so they start from the same state of the row.
    std::optional<claBeneMobile> la = claBeneMobile::Carica(2024, u"S1"_s, altra.get());
    ASSERT_TRUE(qui && la);
    qui->Ubicazione = u"Magazzino"_s;
    ASSERT_EQ(qui->Salva(false), claBeneMobile::EsitoSalva::Salvato);
    la->Ubicazione = u"Ufficio"_s;
    QString motivo;
    EXPECT_EQ(la->Salva(false, altra.get(), &motivo), claBeneMobile::EsitoSalva::Modificato);
    EXPECT_TRUE(motivo.startsWith(u"Attenzione, il bene S1 è stato modificato"_s)) << motivo.toStdString();
    EXPECT_EQ(claBeneMobile::Carica(2024, u"S1"_s)->Ubicazione, u"Magazzino"_s);
    // Saved again by the same session, and after a reload by the other: written.
    qui->Stato = u"Discreto"_s;
    // The same object is saved twice without a reload in between, so a successful save must also
    // bring its own change stamp up to date.
    ASSERT_EQ(qui->Salva(false), claBeneMobile::EsitoSalva::Salvato);
    // The reload brings in the first session's Stato together with the new stamp, which is why
    // both changes are present at the end.
    la = claBeneMobile::Carica(2024, u"S1"_s, altra.get());
    la->Ubicazione = u"Ufficio"_s;
    ASSERT_EQ(la->Salva(false, altra.get()), claBeneMobile::EsitoSalva::Salvato);
    const std::optional<claBeneMobile> finale = claBeneMobile::Carica(2024, u"S1"_s);
    EXPECT_EQ(finale->Ubicazione, u"Ufficio"_s);
    EXPECT_EQ(finale->Stato, u"Discreto"_s);
}

TEST_P(frmBeniMobili, TheCardIsChecked) {
    using S = claBeneMobile::Scheda;
    // The fields are text, as typed in the card. The last two stay empty, and the card still
    // passes.
    const S buona{u"A1"_s, u"Sedia"_s, u"ARR Arredi"_s, u"1"_s, u"10/02/2024"_s, u"10,00"_s, {}, {}};
    const struct {
        const char* caso;
        S s;
        QString atteso;
    } casi[] = {
        {"a good card", buona, {}},
        {"everything missing", S{},
         u" Manca il Codice\r\n Manca la Denominazione\r\n Manca la Categoria\r\n Manca la "
         u"Quantità Iniziale\r\n Manca la Data di Acquisto\r\n Manca l'Importo Unitario di "
         u"Acquisto\r\n"_s},
        {"a load of another year",
         [&] {
             // Later than the purchase but in 2025, so just the rule about the working year
             // answers.
             S s = buona;
             s.DataCar = u"05/01/2025"_s;
             return s;
         }(),
         u"La data di Carico non è dell'anno di competenza\r\n"_s},
        {"a load before the purchase",
         [&] {
             // In the working year but before the purchase of 10/02/2024, so just the order of the
             // dates is at fault.
             S s = buona;
             s.DataCar = u"05/01/2024"_s;
             return s;
         }(),
         u"La data di carico non può essere inferiore alla data di acquisto\r\n"_s},
        {"a discharge of another year",
         [&] {
             // A date in 2023 breaks both rules, and the expected text fixes the order of the two
             // messages.
             S s = buona;
             s.DataSca = u"05/01/2023"_s;
             return s;
         }(),
         u"La data di Scarico non può essere inferiore alla data di acquisto\r\nLa data di Scarico non è "
         u"dell'anno "
         u"di competenza\r\n"_s},
    };
    // The second argument is the working year. Messages are joined in one text, one line each, and
    // a good card gives an empty text.
    for (const auto& k : casi) EXPECT_EQ(claBeneMobile::ControllaScheda(k.s, 2024), k.atteso) << k.caso;
}

TEST_P(frmBeniMobili, AnAssetIsEnteredOpenedAndItsCategoryKept) {
    ASSERT_EQ(bene(u"C1"_s).Salva(true), claBeneMobile::EsitoSalva::Salvato);
    // C2 differs from C1 just by the free loan, so the depreciation page depends on that flag
    // alone.
    claBeneMobile comodato = bene(u"C2"_s);
    comodato.FlComodato = true;
    ASSERT_EQ(comodato.Salva(true), claBeneMobile::EsitoSalva::Salvato);
    ::frmBeniMobili f;
    f.resize(1000, 600);
    // Shown for real: without a layout the list rows would have no rectangles to click.
    f.show();
    QTabWidget& t = *w<QTabWidget>(f, "tabBeniMobili");
    // Until an asset is opened or a new one begun, the card and the depreciation page cannot be
    // reached.
    EXPECT_FALSE(t.isTabEnabled(1));
    EXPECT_FALSE(t.isTabEnabled(2));

    // A new asset: a load dated in another year is refused, then a discharge
    // above the stock warns and is saved.
    premi(f, u"Nuovo"_s);
    EXPECT_EQ(t.currentIndex(), 1);
    // A new card takes its year from the working year.
    EXPECT_EQ(w<QLineEdit>(f, "txtAnno")->text(), u"2024"_s);
    w<QLineEdit>(f, "txtCodice")->setText(u"N1"_s);
    w<QLineEdit>(f, "txtDenominazione")->setText(u"Armadio"_s);
    w<QComboBox>(f, "cmbCategoria")->setCurrentIndex(0);
    w<QLineEdit>(f, "txtQuantita")->setText(u"2"_s);
    w<ucoData>(f, "txtDataAcq")->Text(u"01/03/2024"_s);
    w<QLineEdit>(f, "txtImportoAcq")->setText(u"100"_s);
    w<ucoData>(f, "txtDataCar")->Text(u"01/03/2025"_s);
    w<QLineEdit>(f, "txtCarico")->setText(u"1"_s);
    premi(f, u"Salva"_s);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\r\nLa data di Carico non è dell'anno di competenza\r\n"_s);
    // The refused card has left nothing in the table, and the window keeps it open for the
    // corrections that follow.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobili WHERE Codice = 'N1'"_s), 0);
    w<ucoData>(f, "txtDataCar")->Clear();
    w<QLineEdit>(f, "txtCarico")->clear();
    w<ucoData>(f, "txtDataSca")->Text(u"01/06/2024"_s);
    w<QLineEdit>(f, "txtScarico")->setText(u"3"_s);
    // Called directly, since setText does not act as a user leaving the field. The total is 2 - 3
    // = -1, which brings the warning.
    f.CalcolaTotali();
    EXPECT_EQ(prompt_->last(), u"Attenzione, quantità totale non può essere negativa"_s);
    // Cleared here so that the next check sees the messages of the save alone: the negative total
    // must not come up again or block it.
    prompt_->clear();
    premi(f, u"Salva"_s);
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT Scarico FROM BeniMobili WHERE Codice = 'N1'"_s), 3);
    EXPECT_TRUE(t.isTabEnabled(0));
    Grid& g = *w<Grid>(f, "dbgElenco");
    // After the save the list is back in use and stands on the new asset.
    EXPECT_EQ(g.activeRow().value(u"Codice"_s).toString(), u"N1"_s);

    // Opened by double click: the card is shown, locked, with its totals.
    doppioClic(g, rigaBene(g, u"C1"_s));
    EXPECT_EQ(t.currentIndex(), 1);
    EXPECT_EQ(w<QLineEdit>(f, "txtDenominazione")->text(), u"Scrivania C1"_s);
    // 4 units with no load or discharge, and 4 x 250.00 = 1,000.00.
    EXPECT_EQ(w<QLabel>(f, "lblQtaTotale")->text(), u"4,00"_s);
    EXPECT_EQ(w<QLabel>(f, "lblValoreTotale")->text(), u"€ 1.000,00"_s);
    // An opened card is for reading until "Modifica" is pressed.
    EXPECT_FALSE(w<QWidget>(f, "fraScheda")->isEnabled());
    EXPECT_TRUE(t.isTabEnabled(2));
    EXPECT_FALSE(abilitato(f, u"Nuovo"_s));
    // "Salva" without "Modifica" is an insertion: refused as a duplicate, nothing lost.
    premi(f, u"Salva"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione: Codice già inserito"_s);
    premi(f, u"Modifica"_s);
    // The code is part of the key, so it stays locked even while the card is edited.
    EXPECT_FALSE(w<QLineEdit>(f, "txtCodice")->isEnabled());
    w<QLineEdit>(f, "txtUbicazione")->setText(u"Sala 2"_s);
    premi(f, u"Salva"_s);
    EXPECT_EQ(c().scalar(u"SELECT Ubicazione FROM BeniMobili WHERE Codice = 'C1'"_s).toString(), u"Sala 2"_s);

    // An asset on free loan has no depreciation page.
    doppioClic(g, rigaBene(g, u"C2"_s));
    EXPECT_EQ(t.currentIndex(), 1);
    // The page was enabled for C1, so opening an asset on loan has to switch it off again.
    EXPECT_FALSE(t.isTabEnabled(2));
    premi(f, u"Annulla"_s);

    // A category row cannot be deleted.
    g.setActiveCell(g.model().topRow(0));
    prompt_->clear();
    premi(f, u"Elimina"_s);
    ASSERT_FALSE(prompt_->shown().empty());
    EXPECT_EQ(prompt_->last(), u"Impossibile eliminare le voci della Tabella Categorie"_s);
    EXPECT_EQ(prompt_->shown().back().title, u"ERRORE"_s);
    // Both categories are still there: the refusal came before any deletion.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCategorie"_s), 2);
}

// The card open in the window while another session saves it: "Salva" is
// refused with the stale-copy message and the other session's change stays;
// opened again, it is saved, and saved again after another "Modifica".
TEST_P(frmBeniMobili, ACardChangedElsewhereSinceItWasOpenedIsRefusedAtSalva) {
    ASSERT_EQ(bene(u"C1"_s).Salva(true), claBeneMobile::EsitoSalva::Salvato);
    ::frmBeniMobili f;
    f.resize(1000, 600);
    f.show();
    Grid& g = *w<Grid>(f, "dbgElenco");
    doppioClic(g, rigaBene(g, u"C1"_s));
    {
        // The other session loads and saves while the window holds the earlier card, and its
        // connection closes at the end of the block.
        const std::unique_ptr<db::Connection> altra = db::Connection::open(c().options());
        std::optional<claBeneMobile> b = claBeneMobile::Carica(2024, u"C1"_s, altra.get());
        ASSERT_TRUE(b);
        b->Ubicazione = u"Magazzino"_s;
        ASSERT_EQ(b->Salva(false, altra.get()), claBeneMobile::EsitoSalva::Salvato);
    }
    // Going into edit does not read the card again: the save is still measured against the state
    // loaded by the double click.
    premi(f, u"Modifica"_s);
    w<QLineEdit>(f, "txtUbicazione")->setText(u"Sala 2"_s);
    premi(f, u"Salva"_s);
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, il bene C1 è stato modificato dopo il caricamento: ricaricarlo prima di salvare."_s);
    // What the user typed stays on screen after the refusal, while the table keeps the other
    // session's value.
    EXPECT_EQ(w<QLineEdit>(f, "txtUbicazione")->text(), u"Sala 2"_s);
    EXPECT_EQ(c().scalar(u"SELECT Ubicazione FROM BeniMobili WHERE Codice = 'C1'"_s).toString(),
              u"Magazzino"_s);

    premi(f, u"Annulla"_s);
    // Opening the card again is what fetches the stored value, and with it the right to save.
    doppioClic(g, rigaBene(g, u"C1"_s));
    EXPECT_EQ(w<QLineEdit>(f, "txtUbicazione")->text(), u"Magazzino"_s);
    premi(f, u"Modifica"_s);
    w<QLineEdit>(f, "txtUbicazione")->setText(u"Sala 2"_s);
    prompt_->clear();
    premi(f, u"Salva"_s);
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u" | "_s).toStdString();
    // A second edit with no reopening in between: the window has to carry on from its own last
    // save, or it would refuse itself as stale.
    premi(f, u"Modifica"_s);
    w<QLineEdit>(f, "txtStato")->setText(u"Discreto"_s);
    premi(f, u"Salva"_s);
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalar(u"SELECT Ubicazione FROM BeniMobili WHERE Codice = 'C1'"_s).toString(), u"Sala 2"_s);
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM BeniMobili WHERE Codice = 'C1'"_s).toString(), u"Discreto"_s);
}

TEST_P(frmBeniMobili, DepreciationRowsAreCheckedBeforeTheyAreStored) {
    claBeneMobile b = bene(u"D1"_s);
    b.Quantita = 4;
    b.ImportoAcq = euro("250");  // value 1,000.00
    // The discharge falls in the working year, so 2024 counts 3 units: 3 x 250.00 = 750.00.
    b.DataSca = QDate(2024, 10, 1);
    b.Scarico = 1;
    ASSERT_EQ(b.Salva(true), claBeneMobile::EsitoSalva::Salvato);
    ::frmBeniMobili f;
    f.resize(1000, 600);
    f.show();
    Grid& g = *w<Grid>(f, "dbgElenco");
    doppioClic(g, rigaBene(g, u"D1"_s));
    QTabWidget& t = *w<QTabWidget>(f, "tabBeniMobili");
    t.setCurrentIndex(2);
    Grid& a = *w<Grid>(f, "dbgAmmortamenti");
    EXPECT_EQ(a.caption(), u"Elenco Ammortamenti"_s);
    GridRow r = a.addRow();
    ASSERT_TRUE(r.isValid());
    // Writes a cell as if typed: the year as an integer, the other columns as amounts. WithEvents
    // makes the grid run its checks and recalculate the quotas, and the result tells whether the
    // cell took the value.
    const auto scrivi = [&](const QString& k, const char* v) {
        return r.write(
            k, k == u"AmmAnno" ? QVariant(QString::fromLatin1(v).toInt()) : QVariant::fromValue(euro(v)),
            GridWrite::WithEvents);
    };
    EXPECT_EQ(scrivi(u"AmmAnno"_s, "2024"), GridWriteResult::Stored);
    EXPECT_EQ(scrivi(u"AmmFondo"_s, "100"), GridWriteResult::Stored);
    // Above 100 refused in its cell; 60 and 50 accepted there.
    EXPECT_NE(scrivi(u"AmmPercento"_s, "100.01"), GridWriteResult::Stored);
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire percentuali superiori al 100%!"_s);
    // Each rate passes alone because a cell is held just to its own limit of 100; their sum of 110
    // is judged when the row is committed.
    EXPECT_EQ(scrivi(u"AmmPercento"_s, "60"), GridWriteResult::Stored);
    EXPECT_EQ(scrivi(u"AmmPercentoAnt"_s, "50"), GridWriteResult::Stored);
    // The quotas of the value of the year (3 units after the discharge): 750 - 100.
    EXPECT_EQ(importo(r, "AmmQuota"), euro("450"));
    EXPECT_EQ(importo(r, "AmmQuotaAnt"), euro("200"));
    // Nothing is stored while the row is edited; the commit is refused.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobiliAmmortamenti"_s), 0);
    // The commit refuses the row but leaves it in edit, so the same r is corrected below.
    EXPECT_FALSE(a.updateData());
    EXPECT_TRUE(prompt_->last().contains(u"la somma delle percentuali di ammortamento è superiore a 100"_s))
        << prompt_->last().toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobiliAmmortamenti"_s), 0);
    EXPECT_EQ(scrivi(u"AmmPercento"_s, "20"), GridWriteResult::Stored);
    EXPECT_EQ(scrivi(u"AmmPercentoAnt"_s, "10"), GridWriteResult::Stored);
    // 20% and 10% of 750. With the fund they reach 100 + 150 + 75 = 325, below the value, so
    // neither is cut.
    EXPECT_EQ(importo(r, "AmmQuota"), euro("150"));
    EXPECT_EQ(importo(r, "AmmQuotaAnt"), euro("75"));
    prompt_->clear();
    EXPECT_TRUE(a.updateData()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobiliAmmortamenti"_s), 1);
    // The last row is of the working year: adding does nothing, silently.
    prompt_->clear();
    // One row a year, and none beyond the working year: with 2024 present an invalid row comes
    // back.
    EXPECT_FALSE(a.addRow().isValid());
    EXPECT_TRUE(prompt_->shown().empty());

    // Opened again: the deduction for the discharged unit is asked once.
    premi(f, u"Annulla"_s);
    // The answer has to be queued before the double click, because the question comes up while the
    // asset is being opened.
    prompt_->answer(Answer::Yes);
    doppioClic(g, rigaBene(g, u"D1"_s));
    // The deduction is the discharged unit's share of the fund: 100 x 1 / 4 = 25. It is written at
    // once, without pressing "Salva".
    EXPECT_EQ(c().scalarAmount(u"SELECT AmmDetrazione FROM BeniMobiliAmmortamenti"_s), euro("25"));
    premi(f, u"Annulla"_s);
    prompt_->clear();
    // With the deduction stored there is nothing left to ask, and the asset opens in silence.
    doppioClic(g, rigaBene(g, u"D1"_s));
    EXPECT_TRUE(prompt_->shown().empty()) << prompt_->texts().join(u" | "_s).toStdString();
}

// Another user changes the stored row after the page was loaded: the cell that
// enters edit, and the quotas computed from the row, start from the stored values.
TEST_P(frmBeniMobili, ACellEntersEditFromTheRowAsStoredNow) {
    ASSERT_EQ(bene(u"E1"_s).Salva(true), claBeneMobile::EsitoSalva::Salvato);  // value 1,000.00
    // The row is stored before the window exists, so the page loads 20% and a quota of 200.
    c().exec(
        u"INSERT INTO BeniMobiliAmmortamenti (Anno, Codice, AmmAnno, AmmFondo, AmmDetrazione, AmmPercento, "
        u"AmmQuota, AmmPercentoAnt, AmmQuotaAnt) VALUES (2024, 'E1', 2024, ?, 0, ?, ?, 0, 0)"_s,
        {QVariant::fromValue(euro("100")), QVariant::fromValue(euro("20")),
         QVariant::fromValue(euro("200"))});
    ::frmBeniMobili f;
    f.resize(1000, 600);
    f.show();
    f.activateWindow();
    // The keys below go to the focused widget, and Qt gives focus just within an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Grid& g = *w<Grid>(f, "dbgElenco");
    doppioClic(g, rigaBene(g, u"E1"_s));
    w<QTabWidget>(f, "tabBeniMobili")->setCurrentIndex(2);
    Grid& a = *w<Grid>(f, "dbgAmmortamenti");
    ASSERT_EQ(a.model().topRowCount(), 1);
    GridRow r = a.model().topRow(0);
    // Written straight to the table, past the window, so the grid still holds the old values until
    // the cell goes into edit.
    c().exec(
        u"UPDATE BeniMobiliAmmortamenti SET AmmPercento = ?, AmmPercentoAnt = ?, AmmQuota = ?, "
        u"AmmQuotaAnt = ?"_s,
        {QVariant::fromValue(euro("25")), QVariant::fromValue(euro("10")), QVariant::fromValue(euro("250")),
         QVariant::fromValue(euro("100"))});
    utente::attendi();

    QTreeView* v = a.view();
    // The column may lie outside the visible part; scrolled into view, its rectangle gives a point
    // that can be clicked.
    v->scrollTo(r.index(u"AmmPercento"_s));
    utente::clicca(v->viewport(), v->visualRect(r.index(u"AmmPercento"_s)).center());
    utente::premi(Qt::Key_F2);
    // The open cell editor is the widget with the focus. Anything but a line edit gives null, and
    // the assertion stops the test before it is used.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // 25 is the stored rate, 20 the one the page had loaded. Just the start is compared, which
    // leaves the number of decimals free.
    EXPECT_TRUE(editor->text().startsWith(u"25"_s)) << editor->text().toStdString();
    // The refresh covers the whole row, not just the cell being edited.
    EXPECT_EQ(importo(r, "AmmPercentoAnt"), euro("10"));
    // Selects the old text, so that the typed 30 replaces it instead of being added to it.
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"30"_s);
    utente::premi(Qt::Key_Return);
    // 30% and 10% of 1,000.00 on the stored accelerated rate.
    EXPECT_EQ(importo(r, "AmmQuota"), euro("300"));
    // With the rate of 0 from the first load this quota would have been 0. The total, 100 + 300 +
    // 100 = 500, stays under the value, so nothing is cut.
    EXPECT_EQ(importo(r, "AmmQuotaAnt"), euro("100"));
    prompt_->clear();
    EXPECT_TRUE(a.updateData()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarAmount(u"SELECT AmmQuota FROM BeniMobiliAmmortamenti"_s), euro("300"));
    // The commit keeps the other user's 10%; writing the row as first loaded would have put 0
    // back.
    EXPECT_EQ(c().scalarAmount(u"SELECT AmmPercentoAnt FROM BeniMobiliAmmortamenti"_s), euro("10"));
}

TEST_P(frmBeniMobili, TheCardPrints) {
    claBeneMobile b = bene(u"P1"_s);
    b.DataSca = QDate(2024, 11, 5);
    b.Scarico = 1;
    b.MotivoScarico = u"Dismesso"_s;
    ASSERT_EQ(b.Salva(true), claBeneMobile::EsitoSalva::Salvato);
    // A second asset of the same year and category, so the table holds more than the one card
    // being printed.
    ASSERT_EQ(bene(u"P2"_s).Salva(true), claBeneMobile::EsitoSalva::Salvato);
    QString motivo;
    // The job is built from the asset itself, with no window open. If it cannot be prepared, the
    // result is empty and motivo says why.
    auto r = Stampe::PreparaLavoro(b.LavoroScheda(), motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The print is compared as a whole with a stored text, so an intended change of the layout
    // needs that file updated too.
    prova::ConfrontaStampaConAtteso(*r, u"registers/tests/attesi/BeniMobiliSingolo.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmBeniMobili, SORVANE_BOTH_KINDS, KindName());

}  // namespace
