// The credit-certification window at the keyboard and mouse: mode 2 restored
// from the settings and loaded from its toolbar, the rows' colours and locks,
// the row check that keeps a wrong row in edit, the manual link of a journal
// entry (and its failure, which leaves the row as it was), and mode 0 creating
// the split-payment accounts.

#include "body/frmEnte.h"
#include "body/widgets/CampoConto.h"
#include "charts/ucoPdcF.h"
#include "common/db/TabelleLavoro.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "reports_general/CertificazioneCrediti.h"
#include "reports_general/frmElaboraBis.h"
#include "reports_general/tests/CertificazioneProva.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Fixture that drives the real window through clicks and key presses, on top of the certification
// fixture's database and party 10. It carries the window's own name, so inside this namespace the
// plain name means the fixture, and the tests write ::frmElaboraBis to reach the window. Work rows
// come either from a sheet loaded through the toolbar or straight from rigaPCC followed by
// MostraFatture.
class frmElaboraBis : public prova::CertificazioneProva {
  protected:
    void SetUp() override {
        // The application and the run state have to exist before the base SetUp, which works on
        // them.
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        prova::CertificazioneProva::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it is tested again here
        // before the connection and the tables are used.
        if (IsSkipped()) return;
        RunState& r = Globale::Run();
        // The Ditte database is created first and then opened from the same path. It is SQLite for
        // both kinds under test; the kind only concerns the database the base fixture sets up.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        parte(10, u"RSSMRA80A01H501U"_s);
    }
    // Takes things down in the reverse of SetUp: the ente goes before the run state it was built
    // on. It also runs after a skipped SetUp, where resetting an empty pointer does nothing.
    void TearDown() override {
        prova::CertificazioneProva::TearDown();
        ente_.reset();
        run_.reset();
    }
    std::unique_ptr<testing_run::RunDiProva> run_;
    // Opens the window in mode 2, the PCC update. The mode is set before show, so the window first
    // appears already arranged for it. The function returns void because ASSERT_TRUE needs that,
    // and a failed assertion ends this helper, not the test that called it.
    void finestra(::frmElaboraBis& f) {
        f.setElaborazione(2);
        f.resize(1200, 700);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    // Finds a toolbar action by object name, not by its caption. An unknown name gives nullptr,
    // which the callers dereference without a test, so the names must match the window's own.
    static QAction* pulsante(::frmElaboraBis& f, const QString& k) {
        for (QAction* a : f.findChild<QToolBar*>(u"Toolbar"_s)->actions())
            if (a->objectName() == k) return a;
        return nullptr;
    }
    static void clicca(::frmElaboraBis& f, const QString& k) {
        QToolBar* t = f.findChild<QToolBar*>(u"Toolbar"_s);
        // The click goes to the button the toolbar made for the action rather than to trigger(),
        // so it takes the same path as a user's mouse.
        utente::clicca(t->widgetForAction(pulsante(f, k)));
    }
    static Grid& griglia(::frmElaboraBis& f) { return *f.findChild<Grid*>(u"dbgFatture"_s); }
    // A click on a cell of a top row, by column key.
    static void cella(Grid& g, int riga, const QString& k) {
        // Columns are looked up by key, so the tests do not depend on their order. The cell is
        // scrolled into view before its rectangle is read, because visualRect gives viewport
        // coordinates that change with scrolling; the click is sent to the viewport for the same
        // reason.
        QTreeView* v = g.view();
        const GridModel& m = g.model();
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(riga, c);
            if (i.data(int(GridModel::ColumnKeyRole)).toString() != k) continue;
            v->scrollTo(i);
            utente::attendi();
            utente::clicca(v->viewport(), v->visualRect(i).center());
            return;
        }
        ADD_FAILURE() << "no column " << k.toStdString();
    }
    // Writes one work row as a load would leave it, for party 10. The id is also the day of March
    // in both dates, so it has to stay between 1 and 31. Each row has 40 paid out of 100, which is
    // what makes it count as not paid in full.
    void rigaPCC(int id, const QString& progressivo, bool errore, const QString& msg, qint64 impAcc,
                 qint64 numLiq) {
        db::RecordWriter w(c(), u"TmpFatturePCC"_s);
        w.set(u"ID"_s, id).set(u"CodiceFiscale"_s, u"RSSMRA80A01H501U"_s).set(u"CliFor"_s, 10);
        w.set(u"NumeroProgressivoRegistrazione"_s, progressivo).set(u"NumeroFattura"_s, u"F"_s + progressivo);
        w.set(u"DataEmissione"_s, QDate(2025, 3, id)).set(u"DataDoc"_s, QDate(2025, 3, id));
        w.set(u"ImportoTotaleDocumento"_s, QVariant::fromValue(eur("100")))
            .set(u"Importo"_s, QVariant::fromValue(eur("100")));
        w.set(u"ImportoPag"_s, QVariant::fromValue(eur("40"))).set(u"FlErr"_s, errore).set(u"MsgErr"_s, msg);
        w.set(u"ImpAcc"_s, impAcc).set(u"NumLiq"_s, numLiq).set(u"NPag"_s, 1);
        w.insert();
    }
};

TEST_P(frmElaboraBis, ModeTwoRestoresItsSettingsAndLoadsFromTheToolbar) {
    // The settings are one string of tagged values, written before the window is built because the
    // checks below expect to find them in its fields.
    ASSERT_TRUE(Parametri::ScriviParametro(u"CertificazioneCredito"_s, u"CSP"_s,
                                           u"<Tolleranza>3<CFUtentePCC>RSSMRA80A01H501U<ExpIvaSP>0"_s));
    ::frmElaboraBis f;
    finestra(f);
    EXPECT_EQ(f.windowTitle(), u"Aggiornamento della Piattaforma per la Certificazione del Credito (PCC)"_s);
    auto* tab = f.findChild<QTabWidget*>(u"tabElabora"_s);
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(tab->tabText(1), u"RGS MEF"_s);
    EXPECT_FALSE(tab->isTabVisible(0));
    EXPECT_TRUE(pulsante(f, u"Carica"_s)->isEnabled());
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isEnabled());
    EXPECT_FALSE(pulsante(f, u"Esporta"_s)->isEnabled());
    EXPECT_FALSE(pulsante(f, u"Salva"_s)->isVisible());
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtTolleranza"_s)->text(), u"3"_s);
    EXPECT_EQ(f.findChild<QLineEdit*>(u"txtCFUtentePCC"_s)->text(), u"RSSMRA80A01H501U"_s);
    EXPECT_FALSE(f.findChild<QCheckBox*>(u"chkIvaSP"_s)->isChecked());
    // The tax code is already filled in but stays hidden until a file has been loaded; the same
    // field is checked as visible after the load.
    EXPECT_FALSE(f.findChild<QLineEdit*>(u"txtCFUtentePCC"_s)->isVisible());

    // The tolerance takes two digits at most.
    QLineEdit* t = f.findChild<QLineEdit*>(u"txtTolleranza"_s);
    t->clear();
    t->setFocus();
    // The letters are dropped, 1 and 2 are taken and 3 no longer fits, which leaves 12.
    utente::digita(u"a1x23"_s);
    EXPECT_EQ(t->text(), u"12"_s);

    const QString file = foglio({{u"P1"_s, u"L"_s, u"F/1"_s, QDate(2025, 1, 2), u"RSSMRA80A01H501U"_s},
                                 {u"P2"_s, u"L"_s, u"F/2"_s, QDate(2025, 1, 3), u"XYZ"_s}});
    // The chosen file and the answer are both set up before the click, since the load asks for
    // them while the click is still being handled.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    prompt_->answer(Answer::Yes);
    clicca(f, u"Carica"_s);
    Grid& g = griglia(f);
    ASSERT_TRUE(g.isVisible()) << prompt_->last().toStdString();
    EXPECT_EQ(g.caption(), u"Elaborate nr. 2 fatture"_s);
    EXPECT_TRUE(pulsante(f, u"Elabora"_s)->isEnabled());
    EXPECT_TRUE(f.findChild<QLineEdit*>(u"txtCFUtentePCC"_s)->isVisible());
    // Loading also saves the settings: the 12 typed above has replaced the stored 3.
    EXPECT_EQ(CertificazioneCrediti::LeggiImpostazioni().Tolleranza, u"12"_s);
    // Rows not found are in error: grey, their amounts locked, their box free.
    const GridRow r = g.model().topRow(0);
    EXPECT_EQ(r.mark(u"MsgErr"_s, u"Colore"_s).toString(), QColor(192, 192, 192).name());
    EXPECT_TRUE(r.isCellLocked(u"ImpAcc"_s));
    EXPECT_FALSE(r.isCellLocked(u"FlErr"_s));
    EXPECT_EQ(g.model().valueList(u"CliFor"_s).textOf(10).has_value(), true);
    // Declining a new load leaves the rows shown.
    prompt_->answer(Answer::No);
    clicca(f, u"Carica"_s);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.model().topRowCount(), 2);
}

TEST_P(frmElaboraBis, ARowWithMessagesIsWrittenOnlyWhenItsChecksPass) {
    db::creaTabellaLavoro(c(), u"TmpFatturePCC"_s);
    // Row 1 has a message but no error, so it stays editable, and its commitment number 0 is what
    // the row check will refuse. Row 2 is there so that the Down key has a row to move to.
    rigaPCC(1, u"P1"_s, false, u"da controllare\r\n"_s, 0, 5);
    rigaPCC(2, u"P2"_s, false, {}, 7, 6);
    ::frmElaboraBis f;
    finestra(f);
    f.MostraFatture();
    Grid& g = griglia(f);
    ASSERT_EQ(g.model().topRowCount(), 2);
    const GridRow r = g.model().topRow(0);
    EXPECT_FALSE(r.isCellLocked(u"ImpAcc"_s));
    EXPECT_EQ(r.mark(u"CIG"_s, u"Colore"_s).toString(), QColor(255, 224, 192).name());  // not paid in full
    cella(g, 0, u"CIG"_s);
    cella(g, 0, u"CIG"_s);
    utente::digita(u"Z1"_s);
    // Return closes the cell and brings up Salva, but nothing is written yet. The check comes with
    // the attempt to leave the row: it fails on the commitment, so the edit stays pending and Z1
    // does not reach the table.
    utente::premi(Qt::Key_Return);
    EXPECT_TRUE(pulsante(f, u"Salva"_s)->isVisible());
    utente::premi(Qt::Key_Down);
    EXPECT_EQ(prompt_->last(), u"Attenzione, numero impegno non valorizzato!"_s);
    EXPECT_TRUE(g.model().topRow(0).hasChanges());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpFatturePCC WHERE CIG = 'Z1'"_s), 0);

    // The check table, in its order.
    using CertificazioneCrediti::ControllaRiga;
    // The cells are given by position. Every case but the last changes one value of the valid row
    // at the end: a liquidated 11 against a document of 10, for example, or a paid 12 against a
    // liquidated 10. The valid row expects a null string, which Qt compares equal to an empty one.
    const struct {
        CertificazioneCrediti::CelleRiga r;
        QString atteso;
    } casi[] = {
        {{u"1"_s, u""_s, u"10"_s, u"10"_s, u"10"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, data scadenza non valorizzata!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"0"_s, u"10"_s, u"10"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, importo liquidato non valorizzato!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"11"_s, u"10"_s, u"10"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, importo liquidato maggiore dell'importo documento!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u""_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, importo pagato non valorizzato!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u"12"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, importo pagato maggiore dell'importo liquidato!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u"10"_s, u""_s, u"01/03/2025"_s, u"3"_s},
         u"Attenzione, data di pagamento non valorizzata!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u"10"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"0"_s},
         u"Attenzione, numero mandato non valorizzato!"_s},
        {{u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u"10"_s, u"02/05/2025"_s, u"01/03/2025"_s, u"3"_s}, {}},
    };
    for (const auto& k : casi) EXPECT_EQ(ControllaRiga(k.r), k.atteso);
    // A payment on 02/02/2025 comes before the 01/03/2025 in the next cell, so the message about
    // the payment date is returned although every cell is filled in.
    const QString prima = ControllaRiga(
        {u"1"_s, u"01/04/2025"_s, u"10"_s, u"10"_s, u"10"_s, u"02/02/2025"_s, u"01/03/2025"_s, u"3"_s});
    EXPECT_TRUE(prima.contains(u"La data di pagamento"_s)) << prima.toStdString();
}

TEST_P(frmElaboraBis, TheManualLinkWritesTheEntryAfterTheQuestionOrLeavesTheRow) {
    db::creaTabellaLavoro(c(), u"TmpFatturePCC"_s);
    rigaPCC(1, u"P9"_s, true, u"Fattura non trovata per questo codice fiscale, numero e data!\r\n"_s, 0, 0);
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Revisione) VALUES (2025, 7, ?, 3)"_s,
             {QDate(2025, 3, 9)});
    ::frmElaboraBis f;
    finestra(f);
    f.MostraFatture();
    Grid& g = griglia(f);
    std::pair<int, int> scelta{2025, 8};  // an entry that is not there
    int fornitore = -1;
    // Stands in for the user's choice of an entry. It captures scelta by reference, so changing
    // that variable later changes the next answer. The -1 in fornitore shows whether it was
    // called, and the window must pass the row's party, 10.
    f.sceltaRegistrazione = [&](int cliFor) {
        fornitore = cliFor;
        return scelta;
    };
    // The first click lands on the middle of the NumLiq cell, the second 6 pixels inside its right
    // edge, where the cell's button is.
    const auto pulsanteCella = [&g]() {
        QTreeView* v = g.view();
        const GridModel& m = g.model();
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(0, c);
            if (i.data(int(GridModel::ColumnKeyRole)).toString() != u"NumLiq") continue;
            EXPECT_TRUE(i.data(int(GridModel::CellButtonRole)).toBool());
            const QRect q = v->visualRect(i);
            utente::clicca(v->viewport(), q.center());
            utente::clicca(v->viewport(), QPoint(q.right() - 6, q.center().y()));
        }
    };
    prompt_->answer(Answer::Yes);
    pulsanteCella();
    EXPECT_EQ(fornitore, 10);
    EXPECT_EQ(prompt_->last(), u"Errore durante la selezione della registrazione!"_s);
    // After the failed link the row keeps the grey of a row in error.
    EXPECT_EQ(g.model().topRow(0).mark(u"MsgErr"_s, u"Colore"_s).toString(), QColor(192, 192, 192).name());

    scelta = {2025, 7};
    prompt_->answer(Answer::Yes);
    pulsanteCella();
    EXPECT_EQ(prompt_->last(),
              u"Riferimenti aggiornati. Occorre ricaricare il file per rendere visibili le modifiche!"_s);
    // The link writes the row's progressive number P9 into the entry and raises its revision from
    // 3 to 4. The row then leaves the error grey, while its other data waits for a new load, as
    // the message says.
    EXPECT_EQ(c().scalar(u"SELECT Travaso FROM PrimaNotaTesta WHERE NumReg = 7"_s).toString(), u"P9"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta WHERE NumReg = 7"_s), 4);
    EXPECT_EQ(g.model().topRow(0).mark(u"MsgErr"_s, u"Colore"_s).toString(), QColor(255, 224, 192).name());
}

TEST_P(frmElaboraBis, ModeZeroCreatesTheAccountsAndCloses) {
    // The template account 6.1.3 exists on both the income and the expense side, each tied to its
    // own EP account: Mastro 20 for E, 10 for U.
    for (const char* tipo : {"E", "U"}) {
        db::RecordWriter w(c(), u"PianoDeiContiF"_s);
        w.set(u"Tipo"_s, QString::fromLatin1(tipo))
            .set(u"Titolo"_s, 6)
            .set(u"Categoria"_s, 1)
            .set(u"Capitolo"_s, 3);
        w.set(u"Voce"_s, 0).set(u"Descrizione"_s, u"Ritenute erariali"_s).set(u"Natura"_s, u"D"_s);
        w.set(u"Mastro"_s, tipo[0] == 'E' ? 20 : 10).set(u"Conto"_s, 1).set(u"Partita"_s, 3);
        w.insert();
        db::RecordWriter ep(c(), u"PianoDeiContiEP"_s);
        ep.set(u"Mastro"_s, tipo[0] == 'E' ? 20 : 10).set(u"Conto"_s, 1).set(u"Partita"_s, 3);
        ep.set(u"Descrizione"_s, u"Erario"_s).insert();
    }
    ::frmElaboraBis f;
    f.setElaborazione(0);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), u"Creazione conti per IVA Split Payment"_s);
    // The public result is empty until the accounts are created; after the button it holds the new
    // account.
    EXPECT_TRUE(f.PdcF_SP.Tipo.isEmpty());
    auto* p = f.findChild<ucoPdcF*>(u"ucoPdcF_SP"_s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Tipo, u"E"_s);
    EXPECT_EQ(p->Natura, u"D"_s);
    // The template as the account search leaves it.
    p->Titolo = 6, p->Categoria = 1, p->Capitolo = 3, p->Voce = 0;
    p->Text(u"E 6.1.3 - Ritenute erariali"_s);
    QLineEdit* n = f.findChild<QLineEdit*>(u"txtPdcF_SP_Capitolo"_s);
    n->setFocus();
    // Same filter as the tolerance: x is dropped and the third digit refused, so 91 remains. The
    // field is then cleared and 9 typed, which makes the new account's chapter 9 beside the
    // template's 3.
    utente::digita(u"9x12"_s);
    EXPECT_EQ(n->text(), u"91"_s);
    n->clear();
    utente::digita(u"9"_s);
    prompt_->answer(Answer::Yes);
    utente::clicca(f.findChild<QPushButton*>(u"cmdCreaPdc"_s));
    EXPECT_EQ(prompt_->last(), u"Conti creati correttamente"_s);
    EXPECT_EQ(f.PdcF_SP.Tipo, u"E"_s);
    EXPECT_EQ(f.PdcF_SP.Capitolo, 9);
    // A successful creation closes the window by itself.
    EXPECT_FALSE(f.isVisible());
}

// Runs each test above once for each database kind; without it the TEST_P bodies would not run.
INSTANTIATE_TEST_SUITE_P(Kinds, frmElaboraBis, SORVANE_BOTH_KINDS, KindName());

}  // namespace
