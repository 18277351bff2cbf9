// The course budgets window: a course and year chosen load its rows; a new row
// takes the course and the year; the total follows hours times unit amount and
// is locked while both are given; a wrong year empties the grid; the journal's
// service opens the window on a cost centre; a body without the table gets it;
// the course sheet prints.

#include "charts/ucoCdC.h"
#include "common/db/ApriDb.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "registers/BudgetCorsi.h"
#include "registers/frmBudgetCorsi.h"
#include "registers/tests/ContrattiProva.h"
#include "updater/CreazioneDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The fixture has the same name as the window's class and hides it in this scope, so the tests
// write ::frmBudgetCorsi when they mean the window. It adds to the contracts fixture a run with
// its own Ditte database, a current user, course 1.2.3 and supplier 10, which the tests refer to
// by these codes.
class frmBudgetCorsi : public prova::ContrattiProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        prova::ContrattiProva::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so control comes back
        // here. Without ente_ there is no database for c(), and the rest must not run.
        if (!ente_) return;
        RunState& run = Globale::Run();
        // The file at DbPath has to be created before the plain open below can use it.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(run.DbPath, true),
                                 u"Prova.2025!"_s);
        run.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(run.DbPath));
        run.UtenteCorrente.Nome = u"ROSSI"_s;
        c().exec(
            u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (1, 2, 3, 'Corso di contabilita')"_s);
        db::RecordWriter(c(), u"CliFor"_s).set(u"Codice"_s, 10).set(u"RagSoc"_s, u"Docenti Srl"_s).insert();
    }
    // Members of a derived class are destroyed before those of its base, so run_ would go first if
    // left to the destructors. The explicit resets let ente_ go while the run still exists.
    void TearDown() override {
        ente_.reset();
        run_.reset();
    }
    static Grid& griglia(QWidget& f) { return *f.findChild<Grid*>(u"dbgCorsi"_s); }
    // Writes with events, so the window's own reactions run as they do for typed input. The ASSERT
    // leaves only this helper: after a refused write the test records the failure and carries on.
    static void scrivi(GridRow& r, const QString& k, const QVariant& v) {
        ASSERT_EQ(r.write(k, v, GridWrite::WithEvents), GridWriteResult::Stored) << k.toStdString();
    }
    std::unique_ptr<testing_run::RunDiProva> run_;
    UseScriptedPrompt prompt_;
};

TEST_P(frmBudgetCorsi, ARowTakesTheCourseAndYearAndItsTotalFollowsTheHours) {
    ::frmBudgetCorsi f;
    f.show();
    auto* anno = f.findChild<QLineEdit*>(u"txtAnno"_s);
    EXPECT_EQ(anno->text(), u"2024"_s);
    EXPECT_FALSE(f.findChild<QToolBar*>(u"Toolbar"_s)->isEnabled());  // no course yet
    f.ApriCdC(1, 2, 3, u"1.2.3 Corso di contabilita"_s);
    ASSERT_TRUE(f.findChild<QToolBar*>(u"Toolbar"_s)->isEnabled());
    Grid& g = griglia(f);
    EXPECT_EQ(g.caption(), u"Dettaglio dei servizi relativi al corso"_s);

    // The row is made through the toolbar handler because that path fills in the course and the
    // year, which the query after the save reads back.
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    GridRow r = g.activeRow();
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.value(u"FlFattura"_s).toBool(), false);
    scrivi(r, u"Tipo"_s, u"D"_s);
    scrivi(r, u"Descrizione"_s, u"Lezioni"_s);
    scrivi(r, u"Ore"_s, QVariant::fromValue(euro("12")));
    scrivi(r, u"ImportoUnitario"_s, QVariant::fromValue(euro("50")));
    // 12 hours at 50 each give 600, though nothing has written the total itself.
    EXPECT_EQ(r.value(u"ImportoTotale"_s).value<Amount>(), euro("600"));
    EXPECT_TRUE(r.isCellLocked(u"ImportoTotale"_s));
    // A typed supplier without the picker is refused.
    EXPECT_NE(r.write(u"DesCliFor"_s, u"Qualcuno"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    // The refused name must not stay in the cell either.
    EXPECT_EQ(r.value(u"DesCliFor"_s).toString(), QString());
    // Clearing the hours makes the total editable again, keeping its value.
    scrivi(r, u"Ore"_s, QVariant::fromValue(Amount()));
    EXPECT_FALSE(r.isCellLocked(u"ImportoTotale"_s));
    EXPECT_EQ(r.value(u"ImportoTotale"_s).value<Amount>(), euro("600"));
    // Giving the hours back restores 12 x 50, so the row is saved with both factors and its total
    // must come back locked after the reload.
    scrivi(r, u"Ore"_s, QVariant::fromValue(euro("12")));
    // The supplier is set by its code, since the name cell has just refused free text.
    r.setValue(u"CliFor"_s, 10);

    f.Toolbar_ButtonClick(u"Salva"_s);
    db::Query q = c().query(
        u"SELECT CdC1, CdC2, CdC3, Anno, Tipo, ImportoTotale, CliFor, FlFattura FROM BudgetCorsi"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 1);
    EXPECT_EQ(q.integer(1), 2);
    EXPECT_EQ(q.integer(2), 3);
    EXPECT_EQ(q.integer(3), 2024);
    EXPECT_EQ(q.text(4), u"D"_s);
    EXPECT_EQ(q.amount(5), euro("600"));
    EXPECT_EQ(q.integer(6), 10);
    EXPECT_EQ(q.integer(7), 0);
    EXPECT_FALSE(q.next());
    // Assigning an empty query drops the finished one before the test goes back to the grid.
    q = db::Query();
    // Loaded again: the supplier's name shown, the total locked.
    ASSERT_EQ(g.model().topRowCount(), 1);
    GridRow letta = g.model().topRow(0);
    EXPECT_EQ(letta.value(u"DesCliFor"_s).toString(), u"10 - Docenti Srl"_s);
    EXPECT_TRUE(letta.isCellLocked(u"ImportoTotale"_s));

    // Another year has no rows; a year out of range empties the grid.
    for (const auto& [testo, avviso] : {std::pair{u"2025"_s, false}, {u"1900"_s, true}, {u"2100"_s, true}}) {
        SCOPED_TRACE(testo.toStdString());
        // Clearing the prompt ties last() to this pass, so a valid year must leave it empty.
        prompt_->clear();
        anno->setText(testo);
        // setText moves no focus, so the handler that checks the year is called directly.
        f.txtAnno_LostFocus();
        EXPECT_EQ(g.model().topRowCount(), 0);
        EXPECT_EQ(f.findChild<QToolBar*>(u"Toolbar"_s)->isEnabled(), !avviso);
        EXPECT_EQ(prompt_->last(), avviso ? u"Attenzione, anno non corretto!"_s : QString());
    }
}

TEST_P(frmBudgetCorsi, ABodyWithoutTheTableGetsItAtTheFirstOpening) {
    c().exec(u"DROP TABLE BudgetCorsi"_s);
    ASSERT_FALSE(Globale::EsisteTabella(c(), u"BudgetCorsi"_s));
    ::frmBudgetCorsi f;
    // The constructor alone must have created the table, as the window has been neither shown nor
    // given a course.
    ASSERT_TRUE(Globale::EsisteTabella(c(), u"BudgetCorsi"_s));
    f.ApriCdC(1, 2, 3, u"1.2.3 Corso di contabilita"_s);
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    GridRow r = griglia(f).activeRow();
    ASSERT_TRUE(r.isValid());
    scrivi(r, u"Tipo"_s, u"X"_s);
    // With no hours and no unit amount the total is free, so 10 can be written straight into it.
    scrivi(r, u"ImportoTotale"_s, QVariant::fromValue(euro("10")));
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BudgetCorsi WHERE CdC3 = 3 AND Anno = 2024"_s), 1);
}

TEST_P(frmBudgetCorsi, TheJournalOpensItOnTheRowsCentre) {
    Servizi::InUso<ServiziBudgetCorsi> ripristino(nullptr);
    RegistraFinestraBudgetCorsi();
    c().exec(
        u"INSERT INTO BudgetCorsi (CdC1, CdC2, CdC3, Anno, Tipo, Descrizione, ImportoTotale, FlFattura) "
        u"VALUES (1, 2, 3, 2024, 'L', 'Aula magna', ?, 0)"_s,
        {QVariant::fromValue(euro("300"))});
    // -1 tells a callback that never met the window from a grid that loaded no rows.
    int righe = -1;
    QString corso;
    // The callback is set before the call because ApriCdC returns only when the modal window
    // closes, so the rows and the caption are read while it is open.
    utente::quandoModale([&](QWidget* w) {
        if (auto* f = qobject_cast<::frmBudgetCorsi*>(w)) {
            righe = griglia(*f).model().topRowCount();
            corso = f->findChild<ucoCdC*>(u"ucoCdC"_s)->Text();
        }
        // Closing is outside the cast, so an unexpected dialog is closed too and cannot leave the
        // test waiting.
        w->close();
    });
    Servizi::di<ServiziBudgetCorsi>()->ApriCdC(1, 2, 3, u"1.2.3 Corso di contabilita"_s);
    EXPECT_EQ(righe, 1);
    EXPECT_EQ(corso, u"1.2.3 Corso di contabilita"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(frmBudgetCorsi, TheCourseSheetPrintsTheYearInTheBox) {
    c().exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (1, 2, 4, 'Altro corso')"_s);
    const char* ins =
        "INSERT INTO BudgetCorsi (CdC1, CdC2, CdC3, Anno, Tipo, Descrizione, CliFor, DataRif, Ore, "
        "ImportoUnitario, ImportoTotale, FlFattura) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
    // The values are bound by position and must keep the column order of ins. The total is passed
    // in, not computed, which allows a row such as 25.50 with no hours.
    const auto riga = [&](int cdc3, int anno, const char* tipo, const char* des, const char* ore,
                          const char* unitario, const char* totale) {
        c().exec(QString::fromLatin1(ins),
                 {1, 2, cdc3, anno, QString::fromLatin1(tipo), QString::fromLatin1(des), 10,
                  QDate(anno, 3, 5), QVariant::fromValue(euro(ore)), QVariant::fromValue(euro(unitario)),
                  QVariant::fromValue(euro(totale))});
    };
    // Only the first two rows belong on the sheet for course 1.2.3 in 2023, and they come to 400 +
    // 25.50 = 425.50.
    riga(3, 2023, "D", "Lezioni 2023", "10", "40", "400");
    riga(3, 2023, "F", "Fotocopie", "0", "0", "25.50");
    riga(3, 2024, "D", "Lezioni 2024", "12", "50", "600");  // another year
    riga(4, 2023, "D", "Altro corso", "1", "1", "1");       // another course
    QString motivo;
    auto r = Stampe::PreparaLavoro(BudgetCorsi::LavoroCorso(2023, 1, 2, 3, u"Ente di prova"_s), motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    // The printed text is compared with a stored one, so a deliberate change to the layout or to
    // these rows needs that file updated as well.
    prova::ConfrontaStampaConAtteso(*r, u"registers/tests/attesi/BudgetCorsi.txt"_s);
}

// TEST_P bodies run only through an instantiation: this one repeats each test for both database
// kinds.
INSTANTIATE_TEST_SUITE_P(Kinds, frmBudgetCorsi, SORVANE_BOTH_KINDS, KindName());

}  // namespace
