// The elaboration window's pages that take data from elsewhere, at the keyboard
// and mouse: the opening balances of another entity checked in dbgBilancio (a
// flagged row refused, unticked with the space bar, saved and posted); the
// parties of another entity taken over from the frame "Ente"; the parties of
// the sibling product found with "Cerca" and imported from ucoToolbarZBK, then
// its open rows computed as residues, given their account with F9 and posted.

#include "charts/tests/EnteProva.h"
#include "common/run/Ricerche.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/PaginaResidui.h"
#include "elaborations_window/widgets/PagineEnte.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/ucoEnti.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Fixture with two entities: the current one, prepared by the base class and working in 2025, and
// entity 5, whose separate database exists only in the tests that call creaOrigine(). Tests on the
// sibling product write a small database file of their own instead.
class PagineEnte : public prova::BilancioProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        prova::BilancioProva::SetUp();
        // A skip raised in the base class ends only the base's SetUp, so it has to be tested here
        // before anything touches the databases.
        if (IsSkipped()) return;
        // A toolbar button stays hidden when the user lacks its right, so the rights must be in
        // place before a window sets its mode; the visibility checks of the tests depend on them.
        prova::CatalogoConDiritti(
            dir_, {{"mnuBilancioApertura", 1, 1}, {"mnuImportaPdc", 1, 1}, {"mnuImportazioni", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        RegistraModiEnte();
        // The current year is the one the opening is posted to; the closing it is taken from
        // belongs to the year before, 2024.
        Globale::Run().AnnoCorrente = 2025;
        // Puts entity 5 among those offered by the window. Its name also ends up in the
        // description of the posted opening.
        Globale::Run().cnDitte->exec(
            u"INSERT INTO Aziende (Codice, Descrizione) VALUES (5, 'Ente Vecchio')"_s);
    }
    void TearDown() override {
        // The connection is closed first because a database server refuses to drop a database
        // still in use. The name is filled only for the server kind; the file kind goes away with
        // its temporary folder.
        origine_.reset();
        prova::BilancioProva::TearDown();
        if (!nomeOrigine_.isEmpty()) testing_db::dropServerDatabase(nomeOrigine_);
    }
    // The other entity 5: its 1.1.1 is the bank, its closing of 2024 balanced.
    void creaOrigine() {
        if (GetParam() == DbKind::File) {
            opzioni_ = db::ConnectionOptions::sqlite(dirOrigine_.filePath(u"Origine.db"_s), true);
        } else {
            opzioni_ = *testing_db::pgServer();
            // The process id keeps test runs working at the same time on one server apart. The
            // drop that follows removes what an interrupted run with the same id may have left.
            opzioni_.database = QStringLiteral("SorvanePagineEnte%1").arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(opzioni_.database);
            // Recorded before the tables are created, so that TearDown drops the database even
            // when a later step fails.
            nomeOrigine_ = opzioni_.database;
        }
        prova::CreaEnte(opzioni_);
        // Kept open for the test's own use: a test can still alter the source data after this, as
        // the one on the unbalanced closing does.
        origine_ = db::Connection::open(opzioni_);
        for (const auto& [m, d, fl] : {std::tuple{1, "Banca", "A"}, std::tuple{6, "Patrimonio netto", "P"}})
            origine_->exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (?, 1, 1, ?, ?)"_s,
                {m, QString::fromUtf8(d), QString::fromUtf8(fl)});
        origine_->exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) "
            u"VALUES (2024, 9, ?, 'BC', 'Chiusura')"_s,
            {QDate(2024, 12, 31)});
        int n = 0;
        // Row 1 is 300 in debit on account 1, row 2 is 300 in credit on account 6, so the closing
        // balances. The braces evaluate left to right, so ++n numbers the rows 1 and 2.
        for (const auto& [m, s] : {std::pair{1, "D"}, std::pair{6, "A"}})
            origine_->exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
                u"VALUES (2024, 9, ?, ?, 1, 1, ?, ?)"_s,
                {++n, m, QString::fromUtf8(s), QVariant::fromValue(eur(300))});
        origine_->exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (77, 'Fornitore Vecchio')"_s);
    }
    // Takes the place of the engine's opener. Each call opens a new connection and hands its
    // ownership to the caller, leaving origine_ with the test; the result tells whether the
    // database was opened.
    bool apriOrigine(int codice, std::unique_ptr<db::Connection>& cn) {
        EXPECT_EQ(codice, 5);
        cn = db::Connection::open(opzioni_);
        return true;
    }
    static QAction* pulsante(::frmElabora& f, const QString& k) {
        return Globale::Pulsante(f.findChild<QToolBar*>(u"Toolbar"_s), k);
    }
    // Clicks the button's widget instead of triggering the action, so the test goes through the
    // same path as the user's mouse.
    static void clicca(::frmElabora& f, const QString& k) {
        utente::clicca(f.findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(pulsante(f, k)));
    }
    static void clicca(QToolBar* t, QAction* a) { utente::clicca(t->widgetForAction(a)); }
    // Chooses by keyboard: with nothing selected, one Down takes the first entry, which must be
    // entity 5. A failing ASSERT leaves only this helper, not the test that called it.
    static void scegliEnte(::frmElabora& f) {
        auto* enti = f.findChild<ucoEnti*>(u"ucoEnti"_s);
        ASSERT_TRUE(enti);
        QComboBox* c = enti->findChild<QComboBox*>();
        ASSERT_TRUE(c);
        c->setFocus();
        utente::premi(Qt::Key_Down);
        ASSERT_EQ(enti->Codice(), u"5"_s);
    }
    static void mostra(::frmElabora& f, int modo) {
        // The mode must be set before showing, since it decides the pages and buttons that the
        // window appears with.
        f.setElaborazione(modo);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }

    // Members are destroyed in reverse order, so the folders declared here outlive the connection
    // to a file inside them.
    QTemporaryDir dir_, dirOrigine_;
    db::ConnectionOptions opzioni_;
    QString nomeOrigine_;
    std::unique_ptr<db::Connection> origine_;
};

TEST_P(PagineEnte, OpeningFromAnotherEntityCheckedInTheGridAndPosted) {
    UsaControlloTransazioni controllo;
    creaOrigine();
    auto* f = new ::frmElabora();
    mostra(*f, 21);
    EXPECT_TRUE(pulsante(*f, u"Calcola"_s)->isEnabled());
    EXPECT_TRUE(pulsante(*f, u"Elabora"_s)->isVisible());
    EXPECT_FALSE(pulsante(*f, u"Elabora"_s)->isEnabled());
    EXPECT_FALSE(f->findChild<QCheckBox*>(u"chkImportaPdc"_s)->isVisible());
    PaginaAperturaEnte* p = PaginaAperturaEnte::DellaFinestra(*f);
    // The opener has to be replaced before the first Calcola that gets past the choice of the
    // entity, otherwise the engine would look for entity 5 by its own means.
    p->Motore().ApriOrigine = [this](int k, std::unique_ptr<db::Connection>& cn) {
        return apriOrigine(k, cn);
    };

    // No entity chosen yet.
    clicca(*f, u"Calcola"_s);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare l'Ente da cui importare i residui!"_s);
    scegliEnte(*f);
    // Its database not opened (told by the opener): another entity may still be
    // chosen, Elabora stays off.
    p->Motore().ApriOrigine = [](int, std::unique_ptr<db::Connection>&) { return false; };
    clicca(*f, u"Calcola"_s);
    // A failed opening leaves the window as it was before Calcola, so the user can pick another
    // entity and try again.
    EXPECT_TRUE(f->findChild<QWidget*>(u"fraOpzioni"_s)->isEnabled());
    EXPECT_TRUE(pulsante(*f, u"Calcola"_s)->isEnabled());
    EXPECT_FALSE(pulsante(*f, u"Elabora"_s)->isEnabled());
    p->Motore().ApriOrigine = [this](int k, std::unique_ptr<db::Connection>& cn) {
        return apriOrigine(k, cn);
    };
    clicca(*f, u"Calcola"_s);
    Grid* g = f->findChild<Grid*>(u"dbgBilancio"_s);
    ASSERT_TRUE(g && g->isVisible());
    GridBuffer& b = g->model().buffer();
    ASSERT_EQ(b.topRowCount(), 2);
    // The bank's debit opens as a credit on this entity's cash: flagged, editable, grey.
    GridRow banca = b.topRow(0);
    // The opening reverses the closing: 300 in debit there becomes 300 in credit here, with the
    // amount unchanged.
    EXPECT_EQ(banca.value(u"Segno"_s).toString(), u"A"_s);
    EXPECT_EQ(banca.value(u"Apertura"_s).value<Amount>(), eur(300));
    // The same account number 1.1.1 has different names in the two charts, Banca in the source and
    // Cassa here; the row shows both so that the user can compare them.
    EXPECT_EQ(banca.value(u"OldPdcEP"_s).toString(), u"Banca"_s);
    EXPECT_TRUE(banca.value(u"DesPdcEP"_s).toString().contains(u"Cassa"_s));
    EXPECT_TRUE(banca.value(u"flVerifica"_s).toBool());
    EXPECT_FALSE(banca.isDisabled());
    // An open row is not open in every cell: the party stays closed even while the account can be
    // corrected.
    EXPECT_TRUE(banca.isCellDisabled(u"CliFor"_s));
    EXPECT_TRUE(b.topRow(1).isDisabled());
    // Once the rows are calculated the buttons change places: Calcola goes off, Elabora comes on,
    // and Salva appears for the corrections made in the grid.
    EXPECT_FALSE(pulsante(*f, u"Calcola"_s)->isEnabled());
    EXPECT_TRUE(pulsante(*f, u"Elabora"_s)->isEnabled());
    EXPECT_TRUE(pulsante(*f, u"Salva"_s)->isVisible());

    auto* d = f->findChild<ucoData*>(u"ucoDataReg"_s);
    QLineEdit* e = d->findChild<QLineEdit*>();
    // Clicks the edit field inside the date control, or the control itself when no such field is
    // found.
    utente::clicca(e ? static_cast<QWidget*>(e) : d);
    utente::digita(u"01/01/2025"_s);
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Questo movimento richiede la correzione dei dati da elaborare!"_s);

    // F9 on the account: the search on asset and liability accounts; the account
    // chosen comes to the row, which stays to be checked.
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (1, 1, 2, 'Banca', 'A')"_s);
    QVariantMap cercato;
    // Replaces the account search: it records the arguments it was called with, so they can be
    // checked, and answers with account 1.1.2 inserted just above.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        cercato = a;
        return QVariantMap{{u"Mastro"_s, 1}, {u"Conto"_s, 1}, {u"Partita"_s, 2}};
    });
    // The active cell decides what F9 searches for, and the grid's view needs the focus to receive
    // the key.
    g->setActiveCell(banca, u"DesPdcEP"_s);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_F9);
    EXPECT_EQ(cercato.value(u"HelpTipo"_s).toString(), u"PdcEP"_s);
    EXPECT_EQ(cercato.value(u"Tipo"_s).toString(), u"P"_s);
    banca = b.topRow(0);
    EXPECT_EQ(banca.value(u"DesPdcEP"_s).toString(), u"1.1.2 - Banca"_s);
    // Choosing an account does not count as having checked the row; the flag stays until the user
    // removes it.
    EXPECT_TRUE(banca.value(u"flVerifica"_s).toBool());

    // Unticked at the keyboard: the row closes; only a saved grid is posted.
    g->setActiveCell(banca, u"flVerifica"_s);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Space);
    EXPECT_FALSE(b.topRow(0).value(u"flVerifica"_s).toBool());
    EXPECT_TRUE(b.topRow(0).isDisabled());
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Questo movimento richiede la correzione dei dati da elaborare!"_s);
    clicca(*f, u"Salva"_s);
    // The answer is queued before the click because the confirmation is asked while the click is
    // still being handled.
    prompt_->answer(Answer::Yes);
    clicca(*f, u"Elabora"_s);
    EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente"_s))
        << prompt_->last().toStdString();
    EXPECT_FALSE(f->isVisible());
    const QStringList r = righe(u"BA"_s, 2025);
    // Two rows are expected, and an ASSERT is needed because both are indexed next. Their tails
    // show row 1 on account 1 with sign A and row 2 on account 6 with sign D, each for 300: the
    // closing reversed.
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].endsWith(u" 1 1 A 300 0"_s)) << r[0].toStdString();
    EXPECT_TRUE(r[1].endsWith(u" 2 6 D 300 0"_s)) << r[1].toStdString();
    // Partita 2 proves that the account chosen with F9 was posted and not the 1.1.1 proposed by
    // the calculation.
    EXPECT_EQ(c().scalarInt(u"SELECT Partita FROM PrimaNotaRighe WHERE Anno = 2025 AND Mastro = 1"_s), 2);
    EXPECT_EQ(descrizioni(u"BA"_s, 2025), QStringList{u"Apertura Stato Patrimoniale Ente Vecchio 2025"_s});
    delete f;
}

// A closing out of balance: told, the options closed, Elabora off, the grid empty.
TEST_P(PagineEnte, AnUnbalancedClosingClosesTheOptions) {
    creaOrigine();
    // Lowers only the credit side: 300 in debit against 299 in credit, so a difference of 1 is
    // enough for the refusal.
    origine_->exec(u"UPDATE PrimaNotaRighe SET Importo = ? WHERE Mastro = 6"_s,
                   {QVariant::fromValue(eur(299))});
    ::frmElabora f;
    mostra(f, 21);
    PaginaAperturaEnte::DellaFinestra(f)->Motore().ApriOrigine =
        [this](int k, std::unique_ptr<db::Connection>& cn) { return apriOrigine(k, cn); };
    scegliEnte(f);
    clicca(f, u"Calcola"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, la scrittura di chiusura non ha la quadratura necessaria!"_s);
    EXPECT_FALSE(f.findChild<QWidget*>(u"fraOpzioni"_s)->isEnabled());
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isEnabled());
    EXPECT_EQ(f.findChild<Grid*>(u"dbgBilancio"_s)->model().buffer().topRowCount(), 0);
}

// A second opening: the question first; No leaves the options closed and Elabora hidden.
TEST_P(PagineEnte, AnOpeningAlreadyThereAsksFirst) {
    // A balanced opening of 10 already stands in 2025, the year the window works on; it is what
    // makes the question appear.
    scrittura(2025, 1, {{1, u"D"_s, 10, 0}, {6, u"A"_s, 10, 0}}, u"BA"_s);
    // Queued before the window is shown, because the question comes while the page is being set up
    // and not at Calcola.
    prompt_->answer(Answer::No);
    ::frmElabora f;
    mostra(f, 21);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, esiste già una scrittura di Apertura in questo esercizio! Continuo?"_s);
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
    EXPECT_FALSE(f.findChild<QWidget*>(u"fraOpzioni"_s)->isEnabled());
}

TEST_P(PagineEnte, PartiesOfAnotherEntityTakenOverFromTheFrame) {
    UsaControlloTransazioni controllo;
    creaOrigine();
    ::frmElabora f;
    mostra(f, 19);
    EXPECT_FALSE(f.findChild<QWidget*>(u"fraOpzioni"_s)->isVisible());
    EXPECT_TRUE(f.findChild<QCheckBox*>(u"chkImportaBeni"_s)->isEnabled());
    PaginaImportaTabelle::DellaFinestra(f)->Motore().ApriOrigine =
        [this](int k, std::unique_ptr<db::Connection>& cn) { return apriOrigine(k, cn); };
    // Nothing is ticked and no entity is chosen yet; the message shows that the missing archive is
    // reported first.
    clicca(f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare almeno un archivio da importare!"_s);
    auto* cf = f.findChild<QCheckBox*>(u"chkImportaCliFor"_s);
    cf->setFocus();
    utente::premi(Qt::Key_Space);
    ASSERT_TRUE(cf->isChecked());
    scegliEnte(f);
    // Continue, and keep the tables here.
    prompt_->answer(Answer::Yes).answer(Answer::No);
    clicca(f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Importazione completata"_s);
    EXPECT_EQ(c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = 77"_s).toString(),
              u"Fornitore Vecchio"_s);
    // Parties 12 and 13 were in this entity before the import; answering No to the second question
    // must leave them there beside the new party 77.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor WHERE Codice IN (12, 13)"_s), 2);
    // Unlike the posting of the opening, this import leaves the window open when it is done.
    EXPECT_TRUE(f.isVisible());
}

TEST_P(PagineEnte, SiblingPartiesFoundWithCercaAndImported) {
    UsaControlloTransazioni controllo;
    // A SQLite database under an .MDB name. The extension is in capitals here and in small letters
    // in the test of the residues, so both spellings are tried.
    const QString percorso = dirOrigine_.filePath(u"Fratello.MDB"_s);
    {
        // The inner block closes this connection before the page opens the same file.
        auto s = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        s->exec(
            u"CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, Loc TEXT, "
            u"Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, Piva TEXT, FlRA INTEGER, "
            u"DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita TEXT, Cognome TEXT, Nome TEXT, "
            u"SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag TEXT, Note TEXT)"_s);
        s->exec(
            u"INSERT INTO CliFor (Cod, RagSoc, CodFisc) VALUES (41, 'Studio Neri', 'NRELCU70A01H501X')"_s);
    }
    ::frmElabora f;
    mostra(f, 23);
    // This mode does not use the window's Calcola and Elabora: its work is started from the page's
    // own toolbar, ucoToolbarZBK.
    EXPECT_FALSE(pulsante(f, u"Calcola"_s)->isVisible());
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
    auto* barra = f.findChild<QToolBar*>(u"ucoToolbarZBK"_s);
    ASSERT_TRUE(barra);
    auto* pagina = f.findChild<PaginaAnagraficheZBK*>();
    ASSERT_TRUE(pagina);
    pagina->ImpostaPercorso(QString());
    EXPECT_FALSE(pagina->cmdImporta->isEnabled());

    // A file of another kind is refused and empties the path.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dirOrigine_.filePath(u"Dati.txt"_s)));
    clicca(barra, pagina->cmdCerca);
    EXPECT_EQ(prompt_->last(), u"Il file indicato non è corretto!"_s);
    EXPECT_TRUE(pagina->lblPath->text().isEmpty());
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(percorso));
    clicca(barra, pagina->cmdCerca);
    EXPECT_EQ(pagina->lblPath->text(), percorso);
    ASSERT_TRUE(pagina->cmdImporta->isEnabled());

    prompt_->answer(Answer::Yes);
    clicca(barra, pagina->cmdImporta);
    EXPECT_EQ(prompt_->last(), u"Importazione anagrafiche terminata correttamente"_s);
    // Travaso keeps the party's code in the sibling product, 41, as text; through it a party can
    // be found again after receiving a new code here.
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM CliFor WHERE RagSoc = 'Studio Neri'"_s).toString(), u"41"_s);
    EXPECT_TRUE(pagina->txtLog->toPlainText().contains(u"Importazione in corso: Studio Neri"_s));
    Seams::setFiles(nullptr);
}

TEST_P(PagineEnte, SiblingResiduesComputedGivenTheirAccountAndPosted) {
    UsaControlloTransazioni controllo;
    const QString percorso = dirOrigine_.filePath(u"Fratello.mdb"_s);
    {
        auto s = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
        s->exec(
            u"CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, Loc TEXT, "
            u"Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, Piva TEXT, FlRA INTEGER, "
            u"DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita TEXT, Cognome TEXT, Nome TEXT, "
            u"SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag TEXT, Note TEXT)"_s);
        s->exec(
            u"INSERT INTO CliFor (Cod, RagSoc, CodFisc) VALUES (41, 'Studio Neri', 'NRELCU70A01H501X')"_s);
        s->exec(
            u"CREATE TABLE ImpAcc (Tipo TEXT, NumReg INTEGER, NumRes INTEGER, DataReg TEXT, DataRes TEXT, "
            u"CliFor INTEGER, Descr1 TEXT)"_s);
        s->exec(
            u"CREATE TABLE ImpAccRighe (Tipo TEXT, NumReg INTEGER, Importo REAL, Chiuso INTEGER, "
            u"ImportoVar REAL, ImportoLiq REAL, ImportoOrd REAL)"_s);
        s->exec(u"INSERT INTO ImpAcc VALUES ('I', 1, NULL, '2024-02-01', NULL, 41, 'Lavori')"_s);
        // Amount 100, not closed, no variation, 100 settled and 40 ordered. The open residue
        // expected below is 100 - 40 = 60, so the settled 100 must not be taken off as well.
        s->exec(u"INSERT INTO ImpAccRighe VALUES ('I', 1, 100, 0, 0, 100, 40)"_s);
    }
    // The expense account that the search will return later; the sibling's rows carry no account
    // of this chart.
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
        u"VALUES ('U', 1, 1, 1, 0, 'Spese')"_s);
    auto* f = new ::frmElabora();
    // The posting closes the window, and the test still reads isVisible() afterwards; without this
    // the closing could destroy it first. The test deletes it at the end.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(*f, 3);
    auto* barra = f->findChild<QToolBar*>(u"ucoToolbarZBK"_s);
    auto* pagina = f->findChild<PaginaAnagraficheZBK*>();
    auto* residui = f->findChild<PaginaResidui*>();
    ASSERT_TRUE(barra && pagina && residui);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(percorso));
    clicca(barra, pagina->cmdCerca);
    Seams::setFiles(nullptr);
    // Choosing a valid file also opens the residues tab, before the parties have been imported.
    ASSERT_TRUE(f->findChild<QWidget*>(u"tabResidui"_s)->isEnabled());
    prompt_->answer(Answer::Yes);
    clicca(barra, pagina->cmdImporta);
    // The code given to the party in this entity, which need not be the sibling's 41. The residues
    // must refer to this one, so the parties are imported before Calcola.
    const int parte = int(c().scalarInt(u"SELECT Codice FROM CliFor WHERE Travaso = '41'"_s));
    ASSERT_NE(parte, 0);

    clicca(*f, u"Calcola"_s);
    Grid* g = residui->dbgImpAcc;
    GridBuffer& b = g->model().buffer();
    ASSERT_EQ(b.topRowCount(), 1);
    EXPECT_EQ(b.topRow(0).value(u"CliFor"_s).toInt(), parte);
    // The party imported a moment ago is in the grid's list.
    EXPECT_TRUE(b.valueList(u"CliFor"_s).textOf(parte).value_or(QString()).endsWith(u"Studio Neri"_s));
    EXPECT_EQ(residui->txtRP->text(), u"€ 60,00"_s);

    // Without its account the posting is refused before any question.
    clicca(*f, u"Elabora"_s);
    EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, occorre specificare il Piano dei Conti"_s));
    QVariantMap cercato;
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        cercato = a;
        return QVariantMap{
            {u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 1}, {u"Voce"_s, 0}};
    });
    g->setActiveCell(b.topRow(0), u"DesPdcF"_s);
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_F9);
    // The search is limited to accounts of type U, the type of the account inserted for this test.
    EXPECT_EQ(cercato.value(u"Tipo"_s).toString(), u"U"_s);
    EXPECT_TRUE(b.topRow(0).value(u"DesPdcF"_s).toString().contains(u"Spese"_s));

    prompt_->answer(Answer::Yes);
    clicca(*f, u"Elabora"_s);
    EXPECT_EQ(prompt_->last(), u"Importazione residui completata correttamente"_s);
    // Looks for the residue by its new party code and by NumRegRes, which holds the sibling's
    // registration number 1; exactly one must have been written for 2025.
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2025 AND FlResiduo <> 0 AND CliFor = ? "
                      u"AND NumRegRes = 1"_s,
                      {parte}),
        1);
    // Only the open 60 is committed in the new year, not the original 100.
    EXPECT_EQ(c().scalarAmount(u"SELECT Impegnato FROM ImpegniRighe WHERE Anno = 2025 AND Capitolo = 1"_s),
              eur(60));
    EXPECT_FALSE(f->isVisible());
    delete f;
}

// Runs each test once per kind of database, file and server; creaOrigine() follows the same
// parameter, so the source entity is of the same kind as the current one.
INSTANTIATE_TEST_SUITE_P(Kinds, PagineEnte, SORVANE_BOTH_KINDS, KindName());

}  // namespace
