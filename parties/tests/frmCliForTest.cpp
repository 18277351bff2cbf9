// The registry window's frame: the picker and its results, the toolbar by rights,
// the modes and the closing question, the subject list with its filters and its
// export; and the IBAN check window with the bank look-up.

#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/Anagrafiche.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoCollProf.h"
#include "parties/frmCliFor.h"
#include "parties/frmIBAN.h"
#include "shell/widgets/RegistroFinestre.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using testing_file::FileScelto;

// The registry window shown modally by the picker seam, once it is up.
frmCliFor* finestraAperta() {
    // The picker creates the window itself, so a test holds no pointer to it and has to search the
    // application's top-level widgets. Hidden instances are skipped. The result is null when no
    // such window is up, so a caller must check it before use.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmCliFor*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Fixture for the window's tests, run once per database kind. It builds a run, a body database and
// a separate companies database, then signs in a user whose rights diritti() can set. Tests fill
// tables through the helpers below, open a frmCliFor and read back its grid, its toolbar and the
// recorded prompts.
class frmCliForKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    // The order matters: the run comes first, since the companies database is created at the path
    // held in Globale::Run(), and the body database is set up on top of that run. TearDown
    // releases the two in the opposite order.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        // Opened again without the creation flag, on the file just made. diritti() writes its rows
        // through this connection.
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        // The name has to match the Utente value written by diritti(), otherwise those rows would
        // belong to somebody else.
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        r.UtenteCorrente.Gruppo = u"CONTABILI"_s;
        // The body settings are global and several tests change them (VAT, categories, in-house
        // management). A fresh object here keeps one test's flags from reaching the next.
        Globale::Ente() = claEnte();
        RegistraFinestraCliFor();
    }
    // The desktop and text window hooks installed by some tests refer to local variables of the
    // test body. They are dropped here, so nothing can write through them once a later test runs.
    void TearDown() override {
        Seams::setPickers(nullptr);
        Seams::setDesktop(nullptr);
        Seams::setFiles(nullptr);
        FinestraTesto::imposta({});
        ente_.reset();
        run_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // Inserts one row with its code and name. The keys of altri are CliFor column names, so a test
    // states just the columns it cares about.
    void soggetto(int codice, const QString& ragSoc, const QVariantMap& altri = {}) {
        db::RecordWriter w(c(), u"CliFor"_s);
        w.set(u"Codice"_s, codice).set(u"RagSoc"_s, ragSoc);
        for (auto it = altri.cbegin(); it != altri.cend(); ++it) w.set(it.key(), it.value());
        w.insert();
    }
    // A plain insert that does not replace an earlier value: a test that changes a parameter has
    // to delete the old row first, as the rights test does.
    void parametro(const QString& nome, const QString& valore) {
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s, {nome, valore});
    }
    // Rights of ROSSI on the registry as "VIMES" letters.
    void diritti(const QString& lettere) {
        // Writes the procedure and one row of flags for the user, a letter left out becoming
        // false: "VIMS" gives everything but delete. Nothing is removed beforehand, so both tables
        // must be emptied before a second call in the same test.
        db::Connection& d = *Globale::Run().cnDitte;
        db::RecordWriter(d, u"Procedure"_s)
            .set(u"Procedura"_s, u"mnuCliFor"_s)
            .set(u"Descrizione"_s, u"Anagrafica Clienti e Fornitori"_s)
            .set(u"Administrator"_s, false)
            .insert();
        db::RecordWriter(d, u"ProcedureUtenti"_s)
            .set(u"Procedura"_s, u"mnuCliFor"_s)
            .set(u"Utente"_s, u"ROSSI"_s)
            .set(u"Azienda"_s, 0)
            .set(u"FlVisualizza"_s, lettere.contains(u'V'))
            .set(u"FlInserisci"_s, lettere.contains(u'I'))
            .set(u"FlModifica"_s, lettere.contains(u'M'))
            .set(u"FlElimina"_s, lettere.contains(u'E'))
            .set(u"FlStampa"_s, lettere.contains(u'S'))
            .insert();
    }
    // The codes of the list, in its order.
    static QList<int> codici(frmCliFor& f) {
        QList<int> out;
        // A list that was not loaded gives the same empty result as a search without matches. The
        // cloud database test relies on this when it expects no codes right after show().
        if (!f.dbgCliFor->model().buffer().isLoaded()) return out;
        for (const GridRow& r : f.dbgCliFor->model().buffer().topRows()) out << r.value(u"Codice"_s).toInt();
        return out;
    }
    // The toolbar buttons a user sees.
    static QStringList pulsanti(frmCliFor& f) {
        QStringList out;
        // Looks at visibility and not at the enabled state, so a button greyed out during an edit
        // still counts. The names come out in toolbar order, which the comparisons depend on.
        for (QAction* a : f.Toolbar->actions())
            if (a->isVisible()) out << a->objectName();
        return out;
    }

    // Declared before ente_, so that even without TearDown the body database would be destroyed
    // before the run it was built on.
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
    // Takes the place of the message boxes for the life of the fixture: messages are recorded, and
    // questions are answered from what the test queued with answer().
    UseScriptedPrompt prompt;
};

TEST_P(frmCliForKinds, PickerClosedWithoutAChoiceGivesNothing) {
    soggetto(57, u"Rossi Mario"_s, {{u"CodFisc"_s, u"RSSMRA80A01H501U"_s}});
    // The timer has to be queued before pick(), which blocks while the window is open. It fires
    // inside the window's own event loop and closes it; queued afterwards it would come too late
    // and the test would hang.
    QTimer::singleShot(0, [] {
        if (frmCliFor* f = finestraAperta()) f->close();
    });
    const std::optional<QVariantMap> r = Seams::pickers().pick(
        Anagrafiche::FinestraCliFor, {{u"HelpTipo"_s, u"Help"_s}, {u"Ricerca"_s, u"57"_s}});
    // Closing without a choice still yields a map, with its keys present and their values blank.
    // Callers can therefore read a field without first asking whether a subject was chosen.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(u"Codice"_s).toInt(), 0);
    for (auto it = r->cbegin(); it != r->cend(); ++it) {
        const QVariant& v = it.value();
        // Empty text is enough for strings and null values, but an integer 0 reads as "0" and a
        // false flag as "false". Those types, and amounts, are therefore compared with their own
        // zero.
        bool vuoto = v.toString().isEmpty();
        if (v.typeId() == qMetaTypeId<Amount>())
            vuoto = v.value<Amount>().isZero();
        else if (v.typeId() == QMetaType::Bool)
            vuoto = !v.toBool();
        else if (v.typeId() == QMetaType::Int)
            vuoto = v.toInt() == 0;
        EXPECT_TRUE(vuoto) << it.key().toStdString();
    }
}

TEST_P(frmCliForKinds, PickerReturnsTheChosenSubjectFromItsRow) {
    soggetto(57, u"Rossi Mario"_s,
             {{u"DataFine"_s, QDate(2020, 12, 31)},
              {u"Partita"_s, 0},
              {u"Mastro"_s, 4},
              {u"email"_s, u"r@x.it"_s}});
    // Raw amounts count ten-thousandths, so 220000 is a rate of 22. Category A with progressive 12
    // is what the "A.12" search further down looks for, and the three account parts should come
    // back joined as "1.2.3".
    soggetto(12, u"Alfa Srl"_s,
             {{u"Categoria"_s, u"A"_s},
              {u"Progressivo"_s, 12},
              {u"Mastro"_s, 1},
              {u"Conto"_s, 2},
              {u"Partita"_s, 3},
              {u"IVA"_s, QVariant::fromValue(Amount::fromRaw(220000))},
              {u"FlProfessionista"_s, true}});

    // A ceased subject: the warning, and it is still returned.
    {
        frmCliFor f;
        // The search is preset before show(), so the first list the window loads is already
        // narrowed to code 57.
        f.Cerca(u"57"_s);
        // This tag puts the window in the mode that the picker asks for through HelpTipo, here
        // without going through the seam.
        f.setProperty("Tag", u"Help"_s);
        // The subject ended in 2020 and the list leaves out ended subjects by default, so without
        // this tick there would be no row to choose.
        f.chkCessati->setChecked(true);
        f.show();
        ASSERT_EQ(codici(f), QList<int>{57});
        f.dbgCliFor->setActiveCell(f.dbgCliFor->model().buffer().topRow(0));
        f.ScegliAnagrafica();
        EXPECT_EQ(prompt->last(), u"Attenzione, l'anagrafica è cessata dal 31/12/2020"_s);
        EXPECT_EQ(f.Codice, 57);
        // With no category the label starts with the plain code. The subject chosen below has one,
        // and its label starts with "A.12" instead.
        EXPECT_EQ(f.RagSocExt, u"57 - Rossi Mario"_s);
        // Partita is 0, so no account text is composed although Mastro is 4; the Mastro value
        // itself is still handed over.
        EXPECT_EQ(f.ContoCF, QString());
        EXPECT_EQ(f.Mastro, 4);
        EXPECT_EQ(f.email, u"r@x.it"_s);
        // Choosing a row also closes the window, which is what lets the modal pick() below return.
        EXPECT_FALSE(f.isVisible());
    }

    // Through the picker seam, with a category and progressive search.
    QTimer::singleShot(0, [] {
        frmCliFor* f = finestraAperta();
        // A failed assertion here leaves just the lambda, not the test. It guards the two calls
        // that follow against a null window.
        ASSERT_TRUE(f);
        f->dbgCliFor->setActiveCell(f->dbgCliFor->model().buffer().topRow(0));
        f->ScegliAnagrafica();
    });
    const std::optional<QVariantMap> r = Seams::pickers().pick(
        Anagrafiche::FinestraCliFor, {{u"HelpTipo"_s, u"Help"_s}, {u"Ricerca"_s, u"A.12"_s}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(u"Codice"_s).toInt(), 12);
    EXPECT_EQ(r->value(u"RagSocExt"_s).toString(), u"A.12 - Alfa Srl"_s);
    EXPECT_EQ(r->value(u"ContoCF"_s).toString(), u"1.2.3"_s);
    EXPECT_EQ(r->value(u"AliquotaIVA"_s).value<Amount>(), Amount::fromRaw(220000));
    EXPECT_TRUE(r->value(u"FlProfessionista"_s).toBool());
}

TEST_P(frmCliForKinds, ToolbarFollowsTheRights) {
    struct Caso {
        const char* nome;
        QString lettere;  // empty: the defaults (every right)
        // True stands for a body whose registry table is kept in step from elsewhere; the loop
        // turns this into the synchronisation flag and the answer of the table service.
        bool figlio;
        // Value stored in the ControlloCliFor parameter; when empty, no row is written at all.
        QString noEdit;
        QStringList attesi;
    };
    const QStringList tutti{u"Trova"_s, u"Nuovo"_s,   u"Modifica"_s, u"Elimina"_s,
                            u"Salva"_s, u"Annulla"_s, u"IBAN"_s,     u"Excel"_s};
    // Taking away the modify right removes Modifica, Salva and Annulla but leaves Nuovo. The
    // "NoEdit" parameter works differently: Nuovo and Modifica go, while Salva, Annulla and
    // Elimina stay. A synchronised child body is left with no button at all, whatever the rights.
    const std::vector<Caso> casi{
        {"every right", {}, false, {}, tutti},
        {"no delete",
         u"VIMS"_s,
         false,
         {},
         {u"Trova"_s, u"Nuovo"_s, u"Modifica"_s, u"Salva"_s, u"Annulla"_s, u"IBAN"_s, u"Excel"_s}},
        {"no modify", u"VIES"_s, false, {}, {u"Trova"_s, u"Nuovo"_s, u"Elimina"_s, u"IBAN"_s, u"Excel"_s}},
        {"NoEdit",
         {},
         false,
         u"NoEdit"_s,
         {u"Trova"_s, u"Elimina"_s, u"Salva"_s, u"Annulla"_s, u"IBAN"_s, u"Excel"_s}},
        {"child body", {}, true, {}, {}},
    };
    soggetto(57, u"Rossi Mario"_s);
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Every case starts from empty rights tables and no parameter, so nothing carries over
        // from the previous one. With an empty lettere the tables stay empty, and that absence of
        // rows is what gives the user every right.
        Globale::Run().cnDitte->exec(u"DELETE FROM ProcedureUtenti"_s);
        Globale::Run().cnDitte->exec(u"DELETE FROM Procedure"_s);
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'ControlloCliFor'"_s);
        if (!k.lettere.isEmpty()) diritti(k.lettere);
        if (!k.noEdit.isEmpty()) parametro(u"ControlloCliFor"_s, k.noEdit);
        auto tabelle = std::make_shared<testing_servizi::Tabelle>();
        // Answers true for one combination alone, the CliFor table with type 2, and only in the
        // child case. A query about another table or type would leave the toolbar complete and the
        // case would fail.
        tabelle->ctrlTabellaSincro = [&](const QString& t, int tipo) {
            return k.figlio && t == u"CliFor" && tipo == 2;
        };
        Servizi::InUso<ServiziTabelle> uso(tabelle);
        // A global flag reached by reference. It is set before the window is built and cleared at
        // the end of the iteration; the check between them is an EXPECT, which does not return
        // early and so cannot leave the flag on.
        claSincro::SincroAttivo() = k.figlio;
        frmCliFor f;
        f.show();
        EXPECT_EQ(pulsanti(f), k.attesi);
        claSincro::SincroAttivo() = false;
    }

    // A caller's Modifica: the subject alone in the list, its row active, in edit.
    Globale::Run().cnDitte->exec(u"DELETE FROM ProcedureUtenti"_s);
    Globale::Run().cnDitte->exec(u"DELETE FROM Procedure"_s);
    soggetto(58, u"Bianchi Anna"_s);
    {
        frmCliFor f;
        // The window is not shown here, so Modifica has to load the list by itself. Subject 57
        // exists too, which is why a list holding just 58 proves the narrowing.
        f.Modifica(58);
        EXPECT_TRUE(f.InModifica());
        EXPECT_EQ(f.tabCliFor->currentIndex(), 1);
        EXPECT_EQ(codici(f), QList<int>{58});
        EXPECT_EQ(f.dbgCliFor->activeRow().value(u"Codice"_s).toInt(), 58);
    }

    // A caller's Modifica without the right is refused.
    Globale::Run().cnDitte->exec(u"DELETE FROM ProcedureUtenti"_s);
    Globale::Run().cnDitte->exec(u"DELETE FROM Procedure"_s);
    diritti(u"VIES"_s);
    frmCliFor f;
    f.Modifica(57);
    EXPECT_EQ(prompt->last(), u"Autorizzazione alla modifica mancante!"_s);
    // The refusal is shown as an error and not as a warning, and the window stays out of edit
    // mode.
    EXPECT_EQ(prompt->shown().back().icon, Icon::Critical);
    EXPECT_FALSE(f.InModifica());
}

TEST_P(frmCliForKinds, InvoicesOfAnInHouseBodyWithoutVAT) {
    soggetto(57, u"Rossi Mario"_s);
    // In-house management adds the Fatture button, which is absent from the toolbar expected in
    // the rights test, where this flag keeps its default.
    Globale::Ente().FlGestFendri = true;
    Globale::Ente().GestIVA = u"N"_s;
    frmCliFor f;
    f.show();
    ASSERT_TRUE(pulsanti(f).contains(u"Fatture"_s));
    // The in-house list opens on active contracts: every state lists the subject.
    f.cmdStatoContratti->click();
    // The subject has no contract, so the states just ticked take effect, and its row appears,
    // once the search runs again.
    EXPECT_TRUE(f.Toolbar_ButtonClick(u"Trova"_s));
    f.dbgCliFor->setActiveCell(f.dbgCliFor->model().buffer().topRow(0));
    // The command counts as handled, and returns true, even when all it does is show a warning.
    // The outcome has to be read from the prompt.
    EXPECT_TRUE(f.Toolbar_ButtonClick(u"Fatture"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, IVA non gestita!"_s);

    // With VAT, the invoices window of the registry gets the subject.
    Globale::Ente().GestIVA = u"S"_s;
    QVariantMap ricevute;
    // The factory keeps the parameters it receives, so the test can see which subject was passed,
    // and builds a plain widget under the name of the real window. It captures a local by
    // reference, so it is unregistered before the test ends.
    RegistroFinestre::registraFinestra(u"frmFatture"_s,
                                       FabbricaFinestra{[&](const QVariantMap& p) {
                                                            ricevute = p;
                                                            auto* w = new QWidget;
                                                            w->setObjectName(u"frmFatture"_s);
                                                            return w;
                                                        },
                                                        [](QWidget*, const QVariantMap&) {}});
    EXPECT_TRUE(f.Toolbar_ButtonClick(u"Fatture"_s));
    EXPECT_EQ(ricevute.value(u"CliForCod"_s).toInt(), 57);
    // The same command with the window already up does not build a second one and warns instead.
    EXPECT_TRUE(f.Toolbar_ButtonClick(u"Fatture"_s));
    EXPECT_EQ(prompt->last(), u"Attenzione, Gestione Fatture già aperta!"_s);
    RegistroFinestre::rimuovi(u"frmFatture"_s);
    // The widget was created without a parent, so no other object would close it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmFatture") w->close();
}

TEST_P(frmCliForKinds, PresetSearchAndFilters) {
    soggetto(57, u"Rossi Mario"_s, {{u"CodFisc"_s, u"RSSMRA80A01H501U"_s}});
    soggetto(58, u"Bianchi Rossi Srl"_s, {{u"Categoria"_s, u"C"_s}, {u"Progressivo"_s, 12}});
    soggetto(59, u"Studio C.x"_s, {{u"Categoria"_s, u"C"_s}, {u"Progressivo"_s, 13}});
    soggetto(60, u"D'Amico Anna"_s);
    // Today is 2 June 2025 in these tests. A subject whose end date is today already counts as
    // ended and is hidden by default, while one ending tomorrow is still listed.
    soggetto(61, u"Cessata Oggi"_s, {{u"DataFine"_s, QDate(2025, 6, 2)}});
    soggetto(62, u"Cessa Domani"_s, {{u"DataFine"_s, QDate(2025, 6, 3)}});
    soggetto(63, u"100% Verdi"_s);
    struct Caso {
        QString ricerca;
        QList<int> attesi;
    };
    // A number is taken as a code. A letter, a dot and a number mean category and progressive, so
    // "C.12" finds 58; "C.x" has no number after the dot and falls back to the name, finding 59.
    // The apostrophe and the percent sign are ordinary characters, and letter case is ignored. The
    // last entry is too long for a 64-bit integer and must find nothing without failing.
    const std::vector<Caso> casi{
        {u"57"_s, {57}},
        {u"C.12"_s, {58}},
        {u"C.x"_s, {59}},
        {u"rossi"_s, {58, 57}},
        {u"d'amico"_s, {60}},
        {u"100%"_s, {63}},
        {u"9999999999999999999999"_s, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.ricerca.toStdString());
        // A new window for each case, since the preset search acts on the first load.
        frmCliFor f;
        f.Cerca(k.ricerca);
        f.show();
        EXPECT_EQ(codici(f), k.attesi);
    }

    frmCliFor f;
    f.show();
    // Six of the seven subjects, in order of name and not of code: "100% Verdi" comes first,
    // "Studio C.x" last, and 61 is left out because it ends today.
    EXPECT_EQ(codici(f), (QList<int>{63, 58, 62, 60, 57, 59}));
    EXPECT_EQ(f.dbgCliFor->caption(), u"Trovate nr. 6 anagrafiche"_s);
    f.chkCessati->setChecked(true);
    f.txtCodFiscR->setText(u"rssmra"_s);
    // The boxes are applied on Return; setting their text alone does not reload the list.
    QTest::keyClick(f.txtCodFiscR, Qt::Key_Return);
    EXPECT_EQ(codici(f), QList<int>{57});
    EXPECT_EQ(f.dbgCliFor->caption(), u"Trovate nr. 1 anagrafiche"_s);
    f.txtCodFiscR->clear();
    f.txtRagSocR->setText(u"cessa"_s);
    QTest::keyClick(f.txtRagSocR, Qt::Key_Return);
    // With ended subjects included both names match: "Cessa Domani" sorts before "Cessata Oggi".
    EXPECT_EQ(codici(f), (QList<int>{62, 61}));
}

TEST_P(frmCliForKinds, CloudDatabaseWaitsForANameUnlessACallerSearched) {
    soggetto(57, u"Rossi Mario"_s);
    soggetto(58, u"Bianchi Srl"_s);
    // With this parameter on, opening the window loads nothing and the first query waits for the
    // user to give a name.
    parametro(u"DBCloud"_s, u"1"_s);
    {
        frmCliFor f;
        f.show();
        EXPECT_EQ(codici(f), QList<int>{});
        f.txtRagSocR->setText(u"bian"_s);
        QTest::keyClick(f.txtRagSocR, Qt::Key_Return);
        EXPECT_EQ(codici(f), QList<int>{58});
    }
    frmCliFor f;
    // A search preset by a caller counts as a request, so the list is filled at once although the
    // name box is empty.
    f.Cerca(u"57"_s);
    f.show();
    EXPECT_EQ(codici(f), QList<int>{57});
}

TEST_P(frmCliForKinds, ListColumnsFollowCategories) {
    soggetto(57, u"Rossi Mario"_s, {{u"email"_s, u"rossi@example.it"_s}});
    // With categories the subject is identified by category and progressive, so the code column is
    // hidden; without them it is the reverse. The other columns checked must not depend on the
    // flag.
    for (bool categorie : {true, false}) {
        SCOPED_TRACE(categorie);
        Globale::Ente().FlCategorieCF = categorie;
        frmCliFor f;
        f.show();
        const GridBuffer& b = f.dbgCliFor->model().buffer();
        EXPECT_EQ(b.columnHidden(0, u"Codice"_s), categorie);
        EXPECT_EQ(b.columnHidden(0, u"Categoria"_s), !categorie);
        EXPECT_EQ(b.columnHidden(0, u"Progressivo"_s), !categorie);
        EXPECT_FALSE(b.columnHidden(0, u"CodiceIscrizione"_s));
        EXPECT_EQ(b.column(0, u"CodiceIscrizione"_s)->caption, u"Cod.Iscr."_s);
        // The expiry date is a column of the grid even here, but it stays hidden without in-house
        // management. The Excel test expects it to be left out of the workbook as well.
        EXPECT_TRUE(b.columnHidden(0, u"DataScadenza"_s));
        EXPECT_TRUE(b.columnHidden(0, u"CodSocio"_s));
    }

    // A click on an address writes to it.
    QStringList aperti;
    // Records what would be opened instead of starting a mail program, so the exact "mailto:"
    // address can be compared.
    Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti));
    frmCliFor f;
    f.show();
    GridRow r = f.dbgCliFor->model().buffer().topRow(0);
    f.dbgCliFor->setActiveCell(r, u"email"_s);
    // The view's signal is emitted directly, which avoids depending on where the cell happens to
    // be drawn.
    Q_EMIT f.dbgCliFor->view()->clicked(r.index(u"email"_s));
    EXPECT_EQ(aperti, QStringList{u"mailto:rossi@example.it"_s});
}

TEST_P(frmCliForKinds, ClearingTheDetailEmptiesDatesAndCollaboration) {
    // The code must exist in the table before the control is given it; the assertion further down
    // confirms that it was accepted.
    c().exec(u"INSERT INTO TabCollProf (Codice, Descrizione) VALUES (1, 'Lavoro autonomo')"_s);
    frmCliFor f;
    f.show();
    auto* fine = f.findChild<ucoData*>(u"ucoDataFine"_s);
    auto* iscrizione = f.findChild<ucoData*>(u"ucoDataIscrizione"_s);
    auto* cancellazione = f.findChild<ucoData*>(u"ucoDataCancellazione"_s);
    auto* coll = f.findChild<ucoCollProf*>(u"ucoCollProf"_s);
    // The controls are looked up by object name, so a renamed one would come back null. This stops
    // the test before any of them is used.
    ASSERT_TRUE(fine && iscrizione && cancellazione && coll);
    fine->Text(u"31/12/2020"_s);
    iscrizione->Text(u"01/01/2010"_s);
    cancellazione->Text(u"01/01/2020"_s);
    coll->Codice(1);
    // Without this check the final 0 would prove nothing, because a control that had refused the
    // code would read 0 as well.
    ASSERT_EQ(coll->Codice(), 1);
    f.PulisciDettaglio();
    EXPECT_EQ(fine->Text(), QString());
    EXPECT_EQ(iscrizione->Text(), QString());
    EXPECT_EQ(cancellazione->Text(), QString());
    EXPECT_EQ(coll->Codice(), 0);
    EXPECT_EQ(f.tabCliFor->currentIndex(), 0);
}

TEST_P(frmCliForKinds, PendingEditsAskOnClosingNotBetweenTheSubjectTabs) {
    soggetto(57, u"Rossi Mario"_s);
    frmCliFor f;
    int salvati = 0;
    // Both subject tabs get the same counter in place of their save routine, so the test sees how
    // many saves run without writing to the database.
    f.SalvataggiTab[1] = f.SalvataggiTab[2] = [&] { ++salvati; };
    f.show();
    // Modifica works on the active row, so a row has to be activated before the command.
    f.dbgCliFor->setActiveCell(f.dbgCliFor->model().buffer().topRow(0));
    ASSERT_TRUE(f.Toolbar_ButtonClick(u"Modifica"_s));
    EXPECT_TRUE(f.InModifica());
    EXPECT_EQ(f.tabCliFor->currentIndex(), 1);
    // While an edit is pending the list tab and the search are locked, which keeps the user from
    // moving to another subject with unsaved data.
    EXPECT_FALSE(f.tabCliFor->isTabEnabled(0));
    EXPECT_FALSE(Globale::Pulsante(f.Toolbar, u"Trova"_s)->isEnabled());
    EXPECT_TRUE(Globale::Pulsante(f.Toolbar, u"Salva"_s)->isEnabled());
    // Moving between tabs 1 and 2 stays within the same subject, so no question may appear.
    f.tabCliFor->setCurrentIndex(2);
    EXPECT_TRUE(prompt->shown().empty());
    // The answer is queued before close(), because the question is asked, and must be answered,
    // while close() is still running.
    prompt->answer(Answer::Yes);
    f.close();
    ASSERT_EQ(prompt->texts(), QStringList{u"Attenzione: le modifiche apportate non sono state salvate.\r\n"
                                           "Vuoi salvare le modifiche in corso?"_s});
    // Exactly one save, although two tabs have a save routine.
    EXPECT_EQ(salvati, 1);
}

TEST_P(frmCliForKinds, ExcelChecksTheDatesFirst) {
    soggetto(57, u"Rossi Mario"_s, {{u"DataNascita"_s, QDate(1980, 1, 1)}});
    // Year 19 is a valid date for QDate and for the database, so it gets stored without complaint.
    // The export is what has to reject it.
    soggetto(58, u"Bianchi Anna"_s, {{u"DataNascita"_s, QDate(19, 5, 4)}});
    soggetto(59, u"Verdi Srl"_s, {{u"Ritenuta"_s, QVariant::fromValue(Amount::fromRaw(200000))}});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"anagrafiche.xlsx"_s);
    // The file choice returns this path without opening a dialog. The folder is temporary and
    // disappears with the test.
    Seams::setFiles(std::make_unique<FileScelto>(file));
    QString mostrato;
    // Catches the text that would be shown in a window of its own; TearDown removes the hook.
    FinestraTesto::imposta([&](const QString& t, bool) { mostrato = t; });

    frmCliFor f;
    f.show();
    // Returns true although nothing is exported: the command was handled by showing the list of
    // errors.
    ASSERT_TRUE(f.Toolbar_ButtonClick(u"Excel"_s));
    EXPECT_EQ(mostrato,
              u"Prima di procedere occorre correggere i seguenti dati:\r\n"
              "Attenzione, data di nascita errata per Bianchi Anna\r\n"_s);
    // The dates are checked before anything is written, so not even an empty workbook may be left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(file));

    // Only the listed subjects, with every column.
    c().exec(u"UPDATE CliFor SET DataNascita = NULL WHERE Codice = 58"_s);
    // "a" occurs in "Bianchi Anna" and "Rossi Mario" but not in "Verdi Srl", so the export has a
    // subject to leave out.
    f.txtRagSocR->setText(u"a"_s);
    QTest::keyClick(f.txtRagSocR, Qt::Key_Return);
    ASSERT_EQ(codici(f), (QList<int>{58, 57}));
    ASSERT_TRUE(f.Toolbar_ButtonClick(u"Excel"_s));
    const auto lettore = LettoreExcel::Apri(file);
    ASSERT_TRUE(lettore);
    const FoglioExcel* foglio = lettore->foglio(u"Anagrafiche"_s);
    ASSERT_TRUE(foglio);
    // One row of headings plus the two listed subjects.
    EXPECT_EQ(foglio->righe, 3);
    QStringList intestazioni;
    // Headings are read up to the first empty cell, so a gap in the heading row would cut the list
    // short and fail the checks below.
    for (int col = 0; !foglio->cella(0, col).vuota(); ++col) intestazioni << foglio->cella(0, col).testo;
    EXPECT_EQ(intestazioni.first(), u"ABI"_s);
    EXPECT_TRUE(intestazioni.contains(u"TitoloOnorifico"_s));
    EXPECT_FALSE(intestazioni.contains(u"DataScadenza"_s));
}

TEST_P(frmCliForKinds, BankLookUpReadsTheBankCodes) {
    {
        // The bank tables live in a database file of their own, under the root folder. It is made
        // before the window is built, and the inner block closes this connection before the window
        // looks for the file.
        auto banche = db::Connection::open(
            db::ConnectionOptions::sqlite(Globale::Run().CartellaRadice + u"AbiCab.db"_s, true));
        banche->exec(u"CREATE TABLE TabAbi (Abi TEXT, Descrizione TEXT)"_s);
        banche->exec(u"CREATE TABLE TabCab (Abi TEXT, Cab TEXT, Localita TEXT, Descrizione TEXT)"_s);
        banche->exec(u"INSERT INTO TabAbi VALUES ('12345', 'Banca Prova')"_s);
        // The branch description is a blank and not an empty string. It has to be treated as no
        // description, so the expected name has no brackets.
        banche->exec(u"INSERT INTO TabCab VALUES ('12345', '67890', 'Pavia', ' ')"_s);
        banche->exec(u"INSERT INTO TabCab VALUES ('12345', '11111', 'Lodi', 'Sede')"_s);
    }
    frmCliFor f;
    f.show();
    ASSERT_TRUE(f.BancheDisponibili());
    struct Caso {
        QString abi, cab, banca, messaggio;
    };
    // The bank code is looked up first, so an unknown one is reported even if the branch code is
    // unknown too. A quote in the code is just a code that is not found. With no branch code the
    // look-up gives an empty name and stays silent. The two spaces before "(Sede)" are part of the
    // text compared.
    const std::vector<Caso> casi{
        {u"12345"_s, u"67890"_s, u"Banca Prova, Agenzia di Pavia"_s, {}},
        {u"12345"_s, u"11111"_s, u"Banca Prova,  (Sede), Agenzia di Lodi"_s, {}},
        {u"99999"_s, u"67890"_s, {}, u"Attenzione, Abi non trovato!"_s},
        {u"12345"_s, u"22222"_s, {}, u"Attenzione, Cab non trovato!"_s},
        {u"12345'"_s, u"67890"_s, {}, u"Attenzione, Abi non trovato!"_s},
        {u"12345"_s, {}, {}, {}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.abi.toStdString() + "/" + k.cab.toStdString());
        // Otherwise last() would still return the message of the previous case, and the cases that
        // expect silence would fail.
        prompt->clear();
        EXPECT_EQ(f.CercaBanca(k.abi, k.cab), k.banca);
        EXPECT_EQ(prompt->last(), k.messaggio);
    }
}

// --- the register protocol tab --------------------------------------------------------------

// A protocol database in <dir>/DB/prot.db with one member (5), one other
// correspondent (9) of the fiscal code RSSMRA80A01H501U, and their registrations.
QString databaseProtocollo(const QString& cartella) {
    // The folder name matters: the scans are looked for beside a folder called DB, so the database
    // cannot sit directly in cartella.
    QDir(cartella).mkpath(u"DB"_s);
    const QString file = cartella + u"/DB/prot.db"_s;
    auto p = db::Connection::open(db::ConnectionOptions::sqlite(file, true));
    for (const char* t :
         {"CREATE TABLE ragioniere (cd_matr INTEGER, cd_fiscale TEXT)",
          "CREATE TABLE praticante (cd_matr INTEGER, cd_fiscale TEXT)",
          "CREATE TABLE associati (cd_gruppo INTEGER, cd_fiscale TEXT)",
          "CREATE TABLE prot_corrispondenti (id INTEGER, cd_fiscale TEXT)",
          "CREATE TABLE prot_registrazione (id_prot INTEGER, mese INTEGER, anno INTEGER,"
          " annullato BOOLEAN, tipo_corrispondente TEXT, id_corrispondente INTEGER, tipo TEXT,"
          " dt_protocollo TEXT, dt_ricev_sped TEXT, riferimento TEXT, dt_riferimento TEXT,"
          " note TEXT, allegati TEXT, cd_utente TEXT, username TEXT, dataora TEXT)",
          "CREATE TABLE prot_sviluppo_liste (id_prot INTEGER, mese INTEGER, anno INTEGER,"
          " tipo_componente TEXT, id_componente INTEGER)",
          "INSERT INTO ragioniere VALUES (5, 'RSSMRA80A01H501U')",
          "INSERT INTO ragioniere VALUES (6, 'BNCNNA80A41H501X')",
          "INSERT INTO prot_corrispondenti VALUES (9, 'RSSMRA80A01H501U')"})
        p->exec(QString::fromLatin1(t));
    // classe and codice form the link to the correspondent: class "A" with 5 is the member of that
    // number. The member table holds its fiscal code, which ties the registration to a subject of
    // the registry.
    struct Registrazione {
        int id, anno;
        bool annullato;
        const char* classe;
        int codice;
        const char* data;
    };
    // 17: correspondent and addressee; 18: cancelled; 19: someone else's; 20: addressee only.
    for (const Registrazione& r : {Registrazione{17, 2024, false, "A", 5, "2024-03-05 00:00:00"},
                                   Registrazione{18, 2024, true, "A", 5, "2024-03-06 00:00:00"},
                                   Registrazione{19, 2024, false, "A", 6, "2024-03-07 00:00:00"},
                                   Registrazione{20, 2023, false, "P", 1, "2023-11-30 00:00:00"}})
        p->exec(
            u"INSERT INTO prot_registrazione (id_prot, mese, anno, annullato, tipo_corrispondente,"
            " id_corrispondente, tipo, dt_protocollo, note) VALUES (?, 3, ?, ?, ?, ?, 'IN', ?, 'Oggetto')"_s,
            {r.id, r.anno, r.annullato ? 1 : 0, QString::fromLatin1(r.classe), r.codice,
             QString::fromLatin1(r.data)});
    // Addressees are joined on number, month and year together. Registration 20 is stored under
    // month 3 although its date is in November, so the value here has to be 3 as well.
    // Registration 17 reaches the subject both as correspondent and as addressee, yet must be
    // listed once.
    p->exec(u"INSERT INTO prot_sviluppo_liste VALUES (17, 3, 2024, 'C', 9)"_s);
    p->exec(u"INSERT INTO prot_sviluppo_liste VALUES (20, 3, 2023, 'C', 9)"_s);
    return file;
}

QList<int> registrazioni(frmCliFor& f) {
    QList<int> out;
    // Before the first load the grid has no bands and there are no rows to read, so the answer is
    // an empty list.
    if (!f.dbgProtocollo->model().buffer().isLoaded() || f.dbgProtocollo->model().bandCount() == 0)
        return out;
    for (const GridRow& r : f.dbgProtocollo->model().buffer().topRows()) out << r.value(u"id_prot"_s).toInt();
    return out;
}

TEST_P(frmCliForKinds, ProtocolListsTheSubjectsRegistrationsAndOpensTheirDocuments) {
    QTemporaryDir albo;
    // The window learns where the protocol database is from the parameter written on the next
    // line.
    const QString db = databaseProtocollo(albo.path());
    parametro(u"ProtocolloDB"_s, db);
    soggetto(57, u"Rossi Mario"_s,
             {{u"CodFisc"_s, u"RSSMRA80A01H501U"_s}, {u"Localita"_s, u"Roma"_s}, {u"Provincia"_s, u"RM"_s}});
    soggetto(58, u"Verdi Anna"_s, {{u"CodFisc"_s, u"VRDNNA80A41H501Z"_s}});
    soggetto(59, u"Senza Codice"_s);
    // The path ends in a slash because the window keeps the folder in that form, and file names
    // are appended to it directly.
    const QString scansioni = albo.path() + u"/Scan/IN-OUT/2024/2024-17/"_s;
    ASSERT_TRUE(QDir().mkpath(scansioni));
    // The second file is the digest of the first. It must stay out of the list of documents, hence
    // the expected count of 1.
    for (const char* nome : {"lettera.pdf", "lettera.pdf.sha256"}) {
        QFile file(scansioni + QString::fromLatin1(nome));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("documento");
    }
    QStringList aperti;
    Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti));

    frmCliFor f;
    f.show();
    struct Caso {
        int soggetto;
        QList<int> attese;  // newest first
        QString messaggio;
    };
    // For 57 the order is 17 (March 2024) and then 20 (November 2023); 18 is cancelled and 19
    // belongs to member 6. A fiscal code without registrations gives an empty list in silence,
    // while a subject without a code gives an empty list and a message.
    for (const Caso& k :
         {Caso{57, {17, 20}, {}}, Caso{58, {}, {}}, Caso{59, {}, u"Codice fiscale non inserito!"_s}}) {
        SCOPED_TRACE(k.soggetto);
        prompt->clear();
        // The protocol is loaded for the subject currently shown, so this call has to come first.
        f.MostraAnagrafica(k.soggetto);
        f.CaricaProtocollo();
        EXPECT_EQ(registrazioni(f), k.attese);
        EXPECT_EQ(prompt->last(), k.messaggio);
    }
    // The loop ended on a subject without registrations, so 57 is shown and loaded again.
    f.MostraAnagrafica(57);
    f.CaricaProtocollo();
    EXPECT_EQ(f.dbgProtocollo->caption(), u"Rossi Mario - Roma (RM)"_s);
    const GridRow r = f.dbgProtocollo->model().buffer().topRow(0);
    // Numbers are shown padded to seven digits, while the stored value stays the integer 17; the
    // type stored as 'IN' is likewise translated for display only.
    EXPECT_EQ(f.dbgProtocollo->model().displayText(0, u"id_prot"_s, r.value(u"id_prot"_s)), u"0000017"_s);
    EXPECT_EQ(f.dbgProtocollo->model().displayText(0, u"tipo"_s, r.value(u"tipo"_s)), u"Ingresso"_s);

    // The documents of the active registration, without their digests.
    f.dbgProtocollo->setActiveCell(r);
    // Activating the row is enough to fill the list of documents. The folder is kept in the list's
    // Tag, so the items can show bare file names.
    EXPECT_EQ(f.lstAllegati->property("Tag").toString(), scansioni);
    ASSERT_EQ(f.lstAllegati->count(), 1);
    EXPECT_EQ(f.lstAllegati->item(0)->text(), u"lettera.pdf"_s);

    // Opened from a private copy; a copy that cannot be replaced is refused.
    prompt->clear();
    ASSERT_TRUE(f.ApriAllegatoProtocollo(u"lettera.pdf"_s));
    const QString copia = frmCliFor::CartellaTemporaneaProtocollo() + u"/lettera.pdf"_s;
    EXPECT_EQ(aperti, QStringList{copia});
    // The mask keeps the read bits of group and others, and both must be off: the copy holds a
    // personal document and the temporary area may be shared with other users.
    EXPECT_EQ(QFileInfo(copia).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(QFileInfo(frmCliFor::CartellaTemporaneaProtocollo()).permissions() & QFile::ReadOther,
              QFile::Permissions());
    ASSERT_TRUE(QFile::remove(copia));
    // A directory under the name of the copy makes it impossible to replace, which reproduces a
    // document still held open without needing a second program.
    ASSERT_TRUE(QDir().mkdir(copia));
    EXPECT_FALSE(f.ApriAllegatoProtocollo(u"lettera.pdf"_s));
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, il documento è già aperto oppure non si dispone delle autorizzazioni necessarie!"_s);
    // After the refusal the desktop must not be asked again, neither for the old copy nor for the
    // original.
    EXPECT_EQ(aperti.size(), 1);
    // Left in place, the directory would block any later copy of the same name.
    QDir().rmdir(copia);
}

TEST(frmCliForProtocollo, ScanFolderBesideTheDatabaseFolder) {
    struct Caso {
        QString db, attesa;
    };
    // The folder holding the file is replaced when it is called "db", in any letter case. In the
    // second path the outer "db" is kept and just the inner one gives way. The separators follow
    // the style of the path, so a network path keeps its backslashes. Without such a folder there
    // is nowhere to look, and the result is empty.
    for (const Caso& k :
         {Caso{u"/srv/albo/DB/prot.db"_s, u"/srv/albo/Scan/IN-OUT/2024/2024-17/"_s},
          Caso{u"/srv/db/albo/db/prot.db"_s, u"/srv/db/albo/Scan/IN-OUT/2024/2024-17/"_s},
          Caso{u"\\\\server\\Albo\\Db\\prot.mdb"_s, u"\\\\server\\Albo\\Scan\\IN-OUT\\2024\\2024-17\\"_s},
          Caso{u"/srv/albo/prot.db"_s, {}}}) {
        SCOPED_TRACE(k.db.toStdString());
        EXPECT_EQ(frmCliFor::CartellaScansioni(k.db, 2024, 17), k.attesa);
    }
}

// --- the in-house customer statistics ---------------------------------------------------------

// The in-house services with a product catalogue and a colour per state.
struct InternaDiProva : ServiziInterna {
    // Filled by the fixture; the window takes from here the products that become its columns.
    QVector<VoceCodice> prodotti;
    void CaricaTabellaProdotti() override {}
    QVector<VoceCodice> Prodotti() override { return prodotti; }
    QVector<VoceCodice> TipiPrivacy() override { return {}; }
    void ImpostazioneFendri(claTabPrestazione&) override {}
    bool PreparaContratti(QWidget*, const claAutorizzazione&) override { return false; }
    void CaricaContratti(QWidget*, qint32) override {}
    bool SalvaContratto(QWidget*) override { return true; }
    void MostraContratti(qint32, QString&, QString&) override {}
    // The days asked for, by state (-9999 for none given).
    QMap<QString, QList<int>> giorni;
    QColor ColoreStatoContratto(const QString& stato, std::optional<int> g) override {
        // Each request is recorded under its state. An absent number of days is stored as -9999,
        // so it cannot be mistaken for 0, which would mean a contract ending today.
        giorni[stato] << g.value_or(-9999);
        // One state gets a colour and the others an invalid one, so a row with a coloured
        // appearance can only come from the "T" state.
        return stato == u"T" ? QColor(128, 255, 255) : QColor();
    }
    // The view of the last list handed to the workbook export, and the text of
    // its first row under the fee's caption.
    int vistaEsportata = -1;
    QString canoneEsportato;
    void EsportaStatisticaExcel(const QAbstractItemModel& m, int vista) override {
        vistaEsportata = vista;
        // The caption carries the total after the equals sign, so the column is found by its
        // prefix. The row is read as displayed text, which is what shows whether the euro sign is
        // there.
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString().startsWith(u"Canone="_s))
                canoneEsportato = m.index(0, c).data().toString();
    }
    void RinnovoHD(qint32) override {}
    void ApriPartiTel(qint32) override {}
    void EseguiUtilita(QWidget*, const QString&) override {}
    void EsportaFattureDaEmettere(QWidget*) override {}
    void EsportaQuery(QWidget*, const QString&) override {}
    void ImportaSolleciti(QWidget*) override {}
    void ImpostaTestoProposta(QWidget*) override {}
    bool PreparaFatture(QWidget*, int, const claAutorizzazione&) override { return false; }
};

// Adds in-house management to the base fixture, with its services, products, service types and the
// helpers for contracts and calls. The tests of the base class do not run again under this name.
class frmCliForStatistica : public frmCliForKinds {
  protected:
    void SetUp() override {
        frmCliForKinds::SetUp();
        // When the base setup skips the test it returns early, and ente_ is still null. Going on
        // would use a database that was never opened.
        if (IsSkipped()) return;
        // Has to follow the base setup, which replaces the body settings with fresh ones.
        Globale::Ente().FlGestFendri = true;
        interna_->prodotti = {{u"A"_s, u"Contabilità Enti"_s}, {u"B"_s, u"Fatturazione Elettronica"_s}};
        // MAN is the maintenance service and ALT another service. VIR has a comma as its type,
        // which must not be taken for maintenance: the totals test leaves its fee of 70 out of the
        // header.
        for (const auto& [codice, tipo] :
             {std::pair{"MAN", "M"}, std::pair{"ALT", "X"}, std::pair{"VIR", ","}})
            db::RecordWriter(c(), u"TabPrestazioni"_s)
                .set(u"Codice"_s, QString::fromLatin1(codice))
                .set(u"TipoPrestazione"_s, QString::fromLatin1(tipo))
                .insert();
        // Ties the content CONT to product A. A contract holding that content therefore counts for
        // that product's column.
        db::RecordWriter(c(), u"TabCoContenuti"_s)
            .set(u"Contenuto"_s, u"CONT"_s)
            .set(u"Applicativo"_s, u"A"_s)
            .insert();
    }
    // A contract ending that many days from today (2 June 2025).
    void contratto(int cliFor, int giorni, const QString& prestazione, qint64 euro,
                   bool contabilita = false) {
        // The counter is static, so contract numbers never repeat within the process, even across
        // tests and database kinds. The contents row below refers to the contract by this number
        // alone.
        static int progressivo = 0;
        ++progressivo;
        // Dates are counted from the fixed day of the test run, so results do not change with the
        // calendar. A negative giorni gives a contract that has already ended; the start is two
        // years back in either case.
        const QDate oggi = Seams::today();
        db::RecordWriter(c(), u"Contratti"_s)
            .set(u"CliFor"_s, cliFor)
            .set(u"Progressivo"_s, progressivo)
            .set(u"Prestazione"_s, prestazione)
            .set(u"DataContratto"_s, oggi.addYears(-2))
            .set(u"DataInizio"_s, oggi.addYears(-2))
            .set(u"DataFine"_s, oggi.addDays(giorni))
            .set(u"Prezzo"_s, Amount::fromRaw(euro * 10000))
            .insert();
        if (contabilita)
            db::RecordWriter(c(), u"ContrattiContenuti"_s)
                .set(u"ProgressivoContratti"_s, progressivo)
                .set(u"Contenuto"_s, u"CONT"_s)
                .insert();
    }
    // Writes the call and its link to the subject under one number. The direction separates
    // incoming "I" and outgoing "U" calls from reports "R", and the duration is in seconds.
    void chiamata(int cliFor, const QDateTime& quando, const QString& direzione, int secondi) {
        static int numero = 0;
        ++numero;
        db::RecordWriter(c(), u"Chiamate"_s)
            .set(u"Chiamata"_s, numero)
            .set(u"DataOraReg"_s, quando)
            .set(u"Direzione"_s, direzione)
            .set(u"Durata"_s, secondi)
            .insert();
        db::RecordWriter(c(), u"ChiamateCliFor"_s)
            .set(u"Chiamata"_s, numero)
            .set(u"CliFor"_s, cliFor)
            .insert();
    }
    static void stati(frmCliFor& f, const QString& spunte) {
        // One mark per checkbox, "x" for ticked, so spunte needs at least five characters. The
        // search afterwards is needed because the list is read again only on request.
        for (int i = 0; i < 5; ++i) f.chkStatoContratti[size_t(i)]->setChecked(spunte.at(i) == u'x');
        (void)f.Toolbar_ButtonClick(u"Trova"_s);
    }
    static QString intestazione(frmCliFor& f, const QString& chiave) {
        const GridColumn* c = f.dbgCliFor->model().column(0, chiave);
        // A column that is not in the current view gives an empty text, so a comparison with an
        // expected caption fails without using a null pointer.
        return c ? c->caption : QString();
    }
    // Declared before uso_, which is initialised from it. Both exist as soon as the fixture is
    // built, so the services are in force before SetUp and before any window.
    std::shared_ptr<InternaDiProva> interna_ = std::make_shared<InternaDiProva>();
    Servizi::InUso<ServiziInterna> uso_{interna_};
};

TEST_P(frmCliForStatistica, ContractStatesSelectTheCustomers) {
    // This customer has an active contract and an expired one. It therefore belongs to both
    // states, and the expiry shown has to be that of the active one: 2 June plus 30 days is 2
    // July.
    soggetto(1, u"Attivo Srl"_s);
    contratto(1, 30, u"MAN"_s, 100);
    contratto(1, -50, u"MAN"_s, 80);
    soggetto(2, u"Scaduto Spa"_s);
    contratto(2, -100, u"MAN"_s, 90);
    // The same expired contract as subject 2, but the subject itself ended in January. It appears
    // in none of the single-state lists, only when all five are ticked.
    soggetto(3, u"Scaduto Cessato"_s, {{u"DataFine"_s, QDate(2025, 1, 31)}});
    contratto(3, -100, u"MAN"_s, 90);
    soggetto(4, u"Vecchio Ente"_s);
    // At 181 days past the end the customer counts as ceased, while at 100 days it is still merely
    // expired.
    contratto(4, -181, u"MAN"_s, 90);
    // Has no contract either, but its own state puts it under negotiation and keeps it out of the
    // list of those without contracts.
    soggetto(5, u"In Trattativa"_s, {{u"Stato"_s, u"T"_s}});
    soggetto(6, u"Nessun Contratto"_s);

    frmCliFor f;
    f.show();
    ASSERT_TRUE(f.fraStatoContratti->isVisible());
    // A window of its own opens on the active contracts.
    EXPECT_EQ(codici(f), QList<int>{1});
    // Its earliest active contract, not the expired one.
    EXPECT_EQ(f.dbgCliFor->model().buffer().topRow(0).value(u"DataScadenza"_s).toString().left(10),
              u"2025-07-02"_s);
    struct Caso {
        const char* stati;  // Attivi, Scaduti, Cessati, Trattativa, Senza contratto
        QList<int> attesi;  // by name
    };
    for (const Caso& k : {Caso{"x....", {1}}, Caso{".x...", {1, 2}}, Caso{"..x..", {4}}, Caso{"...x.", {5}},
                          Caso{"....x", {6}}, Caso{"xxxxx", {1, 5, 6, 3, 2, 4}}}) {
        SCOPED_TRACE(k.stati);
        stati(f, QString::fromLatin1(k.stati));
        EXPECT_EQ(codici(f), k.attesi);
    }
    // The state colour comes from the in-house services.
    const GridRow trattativa = f.dbgCliFor->model().buffer().topRow(1);
    // The loop ended with every state ticked, so row 1 is subject 5. The colour 128, 255, 255
    // becomes "80ffff" in the appearance name.
    EXPECT_EQ(trattativa.data()->appearance, u"StatoContratto#80ffff"_s);
    // A subject without contracts has no days to expiry: none, not "today".
    ASSERT_FALSE(interna_->giorni.value(u"T"_s).isEmpty());
    for (int g : interna_->giorni.value(u"T"_s)) EXPECT_EQ(g, -9999);

    // The button toggles between every state and "Attivi" alone.
    f.cmdStatoContratti->setProperty("Tag", QString());
    f.cmdStatoContratti->click();
    // The text names what the next click will do: with every state ticked it offers "Attivi", and
    // with the active ones alone it offers "Tutti".
    EXPECT_EQ(f.cmdStatoContratti->text(), u"Attivi"_s);
    f.cmdStatoContratti->click();
    EXPECT_EQ(f.cmdStatoContratti->text(), u"Tutti"_s);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.chkStatoContratti[size_t(i)]->isChecked(), i == 0);
}

TEST_P(frmCliForStatistica, HeaderTotalsCaptionAndViews) {
    soggetto(1, u"Rossi Mario"_s, {{u"Localita"_s, u"Roma"_s}});
    contratto(1, 30, u"MAN"_s, 100, true);
    chiamata(1, QDateTime(QDate(2025, 2, 1), QTime(10, 0)), u"I"_s, 3600);
    chiamata(1, QDateTime(QDate(2025, 3, 1), QTime(10, 0)), u"U"_s, 1800);
    chiamata(1, QDateTime(QDate(2025, 3, 2), QTime(10, 0)), u"R"_s, 7200);  // a report: not a call
    chiamata(1, QDateTime(QDate(2024, 3, 2), QTime(10, 0)), u"I"_s, 60);
    soggetto(2, u"Bianchi Anna"_s, {{u"Localita"_s, u"Milano"_s}});
    contratto(2, 10, u"VIR"_s, 70, true);  // a type that is no maintenance service
    chiamata(2, QDateTime(QDate(2025, 4, 1), QTime(10, 0)), u"I"_s, 600);
    soggetto(3, u"Verdi Luca"_s, {{u"Localita"_s, u"Roma"_s}});
    // Receipts of Rossi this year: maintenance, another service, a row without one.
    db::RecordWriter(c(), u"Ricevute"_s)
        .set(u"Anno"_s, 2025)
        .set(u"Tipo"_s, u"F"_s)
        .set(u"IvaReg"_s, 1)
        .set(u"NumReg"_s, 1)
        .set(u"CliFor"_s, 1)
        .insert();
    // Rows are tied to the receipt by year, type, register and number. The last one has no service
    // code and must still enter the totals.
    for (const auto& [codice, euro] : {std::pair{"MAN", 100}, std::pair{"ALT", 50}, std::pair{"", 10}})
        db::RecordWriter(c(), u"RicevuteRighe"_s)
            .set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, 1)
            .set(u"Codice"_s, QString::fromLatin1(codice))
            .set(u"Importo"_s, Amount::fromRaw(qint64(euro) * 10000))
            .insert();

    frmCliFor f;
    f.show();
    // The third subject has no contract and would not be listed with the active state alone.
    stati(f, u"xxxxx"_s);
    ASSERT_EQ(codici(f), (QList<int>{2, 1, 3}));
    // Two calls of the first subject plus one of the second; the report and the call of 2024 are
    // not counted.
    EXPECT_EQ(intestazione(f, u"NrChiamateAA"_s), u"N.2025=3"_s);
    EXPECT_EQ(intestazione(f, u"NrChiamateAP"_s), u"N.2024=1"_s);
    // The three calls last 3600, 1800 and 600 seconds, 6000 in all, and the header shows 1 whole
    // hour. The report's 7200 seconds go to their own column as 2.
    EXPECT_EQ(intestazione(f, u"OreChiamateAA"_s), u"H.2025=1"_s);
    EXPECT_EQ(intestazione(f, u"OreRappoAA"_s), u"R.2025=2"_s);
    // Both contracts hold the accounting content, so the count is 2 even though one is not
    // maintenance. The header uses the first word of the product's name.
    EXPECT_EQ(intestazione(f, u"Prodotto33"_s), u"Contabilità=2"_s);
    // The maintenance contract alone: the 70 of the other one is not a fee.
    EXPECT_EQ(intestazione(f, u"CanoneAA"_s), u"Canone=100,00"_s);
    // 100 + 50 + 10 = 160. The split below is 100 for maintenance and 60 for the rest, the row
    // without a service included.
    EXPECT_EQ(intestazione(f, u"FatTotAA"_s), u"Tot2025=160,00"_s);
    EXPECT_EQ(intestazione(f, u"FatManAA"_s), u"Man2025=100,00"_s);
    EXPECT_EQ(intestazione(f, u"FatAltroAA"_s), u"Alt2025=60,00"_s);
    EXPECT_FALSE(f.dbgCliFor->model().columnHidden(0, u"FatTotAA"_s));
    const GridRow rossi = f.dbgCliFor->model().buffer().topRow(1);
    EXPECT_EQ(rossi.value(u"ElencoProcedure"_s).toString(), u"Contabilità Enti  "_s);
    // There are no receipts for the previous year, hence no base for a percentage, and a dash is
    // shown.
    EXPECT_EQ(rossi.value(u"PercTot"_s).toString(), u"-"_s);

    // The caption: the active name, its length and the count.
    f.dbgCliFor->setActiveCell(rossi);
    EXPECT_EQ(f.dbgCliFor->caption(), u"Rossi Mario - [Dim 11] - Trovate 3 anagrafiche"_s);

    // The name search also reads the name followed by the place.
    f.txtRagSocR->setText(u"rossi roma"_s);
    QTest::keyClick(f.txtRagSocR, Qt::Key_Return);
    // "roma" is not in the name, which is "Rossi Mario"; the match comes from the place that
    // follows it.
    EXPECT_EQ(codici(f), QList<int>{1});
    f.txtRagSocR->clear();
    QTest::keyClick(f.txtRagSocR, Qt::Key_Return);

    // One statistics view at a time.
    f.chkStatistica[0]->click();
    // The boxes do not follow the numbering of the views: box 0 gives view 2, box 1 gives view 1,
    // and none ticked gives view 0.
    EXPECT_EQ(f.ModoVista(), 2);
    EXPECT_TRUE(f.dbgCliFor->model().columnHidden(0, u"Stato_"_s));
    // In this view the call columns are not merely hidden, they are not part of the grid.
    EXPECT_FALSE(f.dbgCliFor->model().columnKeys(0).contains(u"NrChiamateAA"_s, Qt::CaseInsensitive));
    f.chkStatistica[1]->click();
    // Ticking one box clears the other, so two views can never be asked for together.
    EXPECT_FALSE(f.chkStatistica[0]->isChecked());
    EXPECT_EQ(f.ModoVista(), 1);
    EXPECT_EQ(intestazione(f, u"NrChiamateAA"_s), u"N.2025=3"_s);
    f.chkStatistica[1]->click();
    EXPECT_EQ(f.ModoVista(), 0);

    // The in-house build hides the turnover and the fees.
    Globale::Run().FlInterna = true;
    // A second window is built with the flag already set, so its columns are prepared for the
    // in-house build from the start.
    frmCliFor g;
    g.show();
    EXPECT_TRUE(g.dbgCliFor->model().columnHidden(0, u"FatTotAA"_s));
    EXPECT_TRUE(g.dbgCliFor->model().columnHidden(0, u"CanoneAA"_s));
    Globale::Run().FlInterna = false;
}

// The Excel command hands the list of the view shown to the statistics workbook;
// the amounts of a totalled header show after the euro sign, as it reads them.
TEST_P(frmCliForStatistica, ExcelHandsTheViewShownWithEuroAmounts) {
    soggetto(1, u"Rossi Mario"_s);
    contratto(1, 30, u"MAN"_s, 100);
    frmCliFor f;
    f.show();
    // The clicks below are real mouse events, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The action has no area of its own to click; the toolbar gives the button it made for it.
    QWidget* excel = f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Excel"_s));
    ASSERT_TRUE(excel);
    // On the box, whatever the width of its caption.
    auto spunta = [](QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); };
    spunta(f.chkStatistica[1]);
    QTest::mouseClick(excel, Qt::LeftButton);
    EXPECT_EQ(interna_->vistaEsportata, 1);
    // The row shows the euro sign while the header keeps the bare "Canone=100,00" form.
    EXPECT_EQ(interna_->canoneEsportato, u"€ 100,00"_s);
    spunta(f.chkStatistica[0]);
    EXPECT_EQ(f.ModoVista(), 2);
    QTest::mouseClick(excel, Qt::LeftButton);
    EXPECT_EQ(interna_->vistaEsportata, 2);
}

TEST_P(frmCliForStatistica, PercentChangeAndNamePlaceFilter) {
    const Dialect& d = c().dialect();
    struct Caso {
        const char* campo;
        const char* base;
        QString atteso;
    };
    // The change is relative to the base: (30 - 20) / 20 gives 50.00 and (10 - 40) / 40 gives
    // -75.00, padded on the left to eight characters. A base of zero or null cannot be divided by
    // and gives a dash, whereas a null current value counts as 0, so against 20 it gives -100.00.
    for (const Caso& k :
         {Caso{"30", "20", u"   50.00"_s}, Caso{"10", "40", u"  -75.00"_s}, Caso{"30", "0", u"-"_s},
          Caso{"30", "CAST(NULL AS INTEGER)", u"-"_s}, Caso{"CAST(NULL AS INTEGER)", "20", u" -100.00"_s}}) {
        SCOPED_TRACE(k.base);
        const QString e = frmCliFor::EspressioneVariazionePercentuale(d, QString::fromLatin1(k.campo),
                                                                      QString::fromLatin1(k.base), u"P"_s);
        // The expression is run by the database under test, so the formatting is checked on both
        // kinds.
        db::Query q = c().query(u"SELECT "_s + e);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(u"P"_s), k.atteso);
    }
    frmCliFor f;
    QVariantList valori;
    EXPECT_FALSE(f.FiltroRagSocLocalita(u"rossi roma"_s, valori).isEmpty());
    // The spaces between words become wildcards: "rossi roma" matches a name containing the first
    // word when the second comes later, in the name or in the place.
    EXPECT_EQ(valori, QVariantList{u"%rossi%roma%"_s});
    EXPECT_TRUE(f.FiltroRagSocLocalita(QString(), valori).isEmpty());
    Globale::Ente().FlGestFendri = false;
    EXPECT_TRUE(f.FiltroRagSocLocalita(u"rossi roma"_s, valori).isEmpty());
    // The values are added to the caller's list, so a call that returns no filter must add none.
    // Otherwise the query would have more values than placeholders.
    EXPECT_EQ(valori.size(), 1);
}

// A parameterised suite runs only where it is instantiated, so the derived fixture needs its own
// entry beside that of its base.
INSTANTIATE_TEST_SUITE_P(frmCliFor, frmCliForStatistica, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

INSTANTIATE_TEST_SUITE_P(frmCliFor, frmCliForKinds, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

TEST(frmIBAN, SplitsTheCodeAndChecksIt) {
    // A plain test has no fixture to prepare the application, which must exist before any widget
    // is created.
    testing_app::assicuraApplicazione();
    UseScriptedPrompt prompt;
    struct Caso {
        const char* codice;
        QStringList messaggi;
    };
    // The two checks are independent and both are reported, the check digit first. In the last
    // entry the country and check digits are left out, so the first check fails while the control
    // letter, computed on the bank part, is still right.
    const std::vector<Caso> casi{
        {"IT23R1234567890000000001234", {u"Check digit Corretto"_s, u"Cin corretto"_s}},
        {"IT24S1234567890000000001234", {u"Check digit Errato"_s, u"Cin errato"_s}},
        {"R1234567890000000001234", {u"Check digit Errato"_s, u"Cin corretto"_s}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.codice);
        prompt->clear();
        frmIBAN f;
        f.txtCodice->setText(QString::fromLatin1(k.codice));
        // Leaving the box is what splits the code into its parts; the button then checks those
        // parts. Focus does not move in a window that is never shown, so the handler is called
        // directly.
        f.txtCodice_LostFocus();
        f.cmdGo_Click();
        EXPECT_EQ(prompt->texts(), k.messaggi);
    }

    frmIBAN f;
    f.txtCodice->setText(u"IT23 R123 4567 8900 0000 0001 234"_s);
    f.txtCodice_LostFocus();
    // The spaces of the printed form are ignored, and the 27 characters split as 2 + 2 + 1 + 5 + 5
    // + 12.
    EXPECT_EQ(f.txtStato->text(), u"IT"_s);
    EXPECT_EQ(f.txtCheck->text(), u"23"_s);
    EXPECT_EQ(f.txtCin->text(), u"R"_s);
    EXPECT_EQ(f.txtAbi->text(), u"12345"_s);
    EXPECT_EQ(f.txtCab->text(), u"67890"_s);
    EXPECT_EQ(f.txtCC->text(), u"000000001234"_s);

    // Boxes typed one by one: the code is composed.
    frmIBAN g;
    g.txtCheck->setText(u"23"_s);
    g.txtCin->setText(u"R"_s);
    g.txtAbi->setText(u"12345"_s);
    g.txtCab->setText(u"67890"_s);
    // Eleven digits where twelve are required. The length error stops the check, so no message
    // about the digits follows.
    g.txtCC->setText(u"00000000123"_s);
    prompt->clear();
    g.cmdGo_Click();
    EXPECT_EQ(prompt->texts(), QStringList{u"Lunghezza del C/C errata"_s});
    g.txtCC->setText(u"000000001234"_s);
    // Four digits instead of five. The bank and branch codes share one message, though just the
    // first is short here.
    g.txtAbi->setText(u"1234"_s);
    prompt->clear();
    g.cmdGo_Click();
    EXPECT_EQ(prompt->texts(), QStringList{u"Lunghezza Abi/Cab errate"_s});
    g.txtAbi->setText(u"12345"_s);
    prompt->clear();
    g.cmdGo_Click();
    EXPECT_EQ(prompt->texts(), (QStringList{u"Check digit Corretto"_s, u"Cin corretto"_s}));
    // The country box was never filled, and the composed code still starts with "IT".
    EXPECT_EQ(g.txtCodice->text(), u"IT23R1234567890000000001234"_s);
}

}  // namespace
