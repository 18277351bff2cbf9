// The help-desk windows at the keyboard: the state and extension look-ups, the
// call ledger (a work report typed in minutes, the day search, a call with three
// customers saved again), the customer warning window and the carrying of
// contacts and calls from one customer to another. Both kinds.

#include "common/run/Settings.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/frmFendri.h"
#include "inhouse_window/frmPartiTel.h"
#include "inhouse_window/frmSegnalazioni.h"
#include "inhouse_window/ucoInterni.h"
#include "inhouse_window/ucoStato.h"
#include "lookups/ucoCod.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

// Puts the help-desk look-ups and windows through key presses, clicks and direct calls, then
// compares what they show with what reaches the database. The look-up test needs only an
// application and a run; the rest share the fixture Finestre, which seeds customers, an operator,
// contents and one setting. A test adds its calls with chiamata, opens a window and reaches its
// controls through in. Questions are answered from prompt_, so an answer has to be queued before
// the action that asks.
TEST(LookUpChiamate, CodesSelectionAndDelete) {
    testing_app::assicuraApplicazione();
    testing_run::RunDiProva run;
    ucoStato s;
    s.Apri();
    EXPECT_EQ(s.combo()->righe(), 4);
    EXPECT_EQ(s.Codice(), QString()) << "no selection reads empty";
    s.Codice(u"R"_s);
    EXPECT_EQ(s.Text(), u"Rinviata"_s);
    s.Codice(u"X"_s);
    EXPECT_EQ(s.Codice(), u"R"_s) << "an unknown code leaves the selection";

    ucoInterni i;
    i.Apri();
    EXPECT_EQ(i.combo()->righe(), 30);
    EXPECT_EQ(i.Codice(), 0);
    // The list has 30 entries, yet 40 is accepted and 41 is not, so an extension is matched by its
    // code and not by its position.
    i.Codice(40);
    EXPECT_EQ(i.Text(), u"Interno 40"_s);
    i.Codice(41);
    EXPECT_EQ(i.Codice(), 40);
    i.show();
    int cambi = 0;
    QObject::connect(&i, &ComboRicerca::Change, [&cambi] { ++cambi; });
    i.combo()->setFocus();
    QTest::keyClick(i.combo(), Qt::Key_Delete);
    EXPECT_EQ(i.Codice(), 0) << "Delete clears";
    EXPECT_GE(cambi, 1) << "and raises Change";
}

namespace {

class Finestre : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        // A skip in the base only ends the base's own SetUp, so it has to be tested again before
        // the database is touched.
        if (IsSkipped()) return;
        // A catalogue that grants every right.
        ASSERT_TRUE(dir_.isValid());
        const QString ditte = dir_.filePath(u"Ditte.db"_s);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 u"Prova.2025!"_s);
        Globale::Run().cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        // The part after the dot ties the user to operator 1 below; the report test expects its
        // call under that operator.
        Globale::Run().UtenteCorrente.Nome = u"sede.Rossi"_s;
        Globale::Run().UtenteCorrente.FlAdmin = true;
        for (int cf : {10, 20, 30}) cliente(cf);
        c().exec(u"UPDATE CliFor SET Stato = 'A' WHERE Codice = 20"_s);
        c().exec(u"INSERT INTO TabChOperatori (Operatore, Descrizione) VALUES (1, 'Mario Rossi')"_s);
        c().exec(
            u"INSERT INTO TabChContenuti (Contenuto, Descrizione) VALUES ('A', 'Assistenza'), "
            u"('B', 'Bilancio')"_s);
        // Work reports are booked on the customer named by this setting, so the report test finds
        // its call under 10.
        Impostazioni::scrivi(u"Interna"_s, u"ClienteRapportino"_s, 10);
    }
    // Called even when SetUp was skipped or failed, so both steps must work with nothing set up.
    // The setting is blanked for the next test; the connection is dropped here because dir_, which
    // holds its file, is removed only when the fixture is destroyed.
    void TearDown() override {
        Impostazioni::scrivi(u"Interna"_s, u"ClienteRapportino"_s, QVariant());
        Globale::Run().cnDitte.reset();
    }
    QTemporaryDir dir_;
    // Writes one call with a link row for each customer given. The fixed duration of 3725 seconds
    // is 1 hour, 2 minutes and 5 seconds. quando must follow the pattern below exactly, or the
    // parsed date is invalid.
    void chiamata(int n, const QString& quando, const QVector<int>& clienti) {
        db::RecordWriter(c(), u"Chiamate"_s)
            .set(u"Chiamata"_s, n)
            .set(u"Direzione"_s, u"I"_s)
            .set(u"DataOraReg"_s, QDateTime::fromString(quando, u"yyyy-MM-dd HH:mm"_s))
            .set(u"Durata"_s, 3725)
            .set(u"Operatore"_s, 1)
            .set(u"LineaEsterna"_s, 3)
            .set(u"Motivo"_s, u"Guasto"_s)
            .insert();
        for (int cf : clienti)
            c().exec(u"INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (?, ?)"_s, {n, cf});
    }
    // Finds a control by type and object name at any depth. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value: a wrong name is reported, but null still goes back
    // to the caller.
    template <class T>
    T* in(QWidget& w, const char* nome) {
        T* t = w.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
};

}  // namespace

TEST_P(Finestre, ReportTypedInMinutesAndDaySearch) {
    chiamata(5, u"2025-03-14 23:59"_s, {30});
    frmPartiTel f;
    f.resize(1100, 700);
    f.show();
    utente::attendi();
    EXPECT_EQ(f.Modo(), 1);

    // "alla Data" alone finds the call at 23:59 of that day.
    in<ucoData>(f, "ucoDataDal")->Clear();
    ucoData* al = in<ucoData>(f, "ucoDataAl");
    al->Text(u"14/03/2025"_s);
    in<ucoCod>(f, "ucoOperatoreR")->Clear();
    al->casella()->setFocus();
    utente::premi(Qt::Key_Return);
    utente::attendi();
    Grid* g = in<Grid>(f, "dbgChiamate");
    ASSERT_EQ(g->model().topRowCount(), 1);
    // 3725 seconds split as 3600 + 120 + 5. The hour is padded to two places with a blank, which
    // is why the caption below has two blanks after its last colon.
    EXPECT_EQ(g->model().buffer().topRow(0).value(u"Tempo"_s).toString(), u" 1:02:05"_s);
    EXPECT_EQ(g->caption(), u"Trovate 1 registrazioni - Durata:  1:02:05"_s);

    // A work report: letters refused in the duration, 90 minutes stored as 5400.
    f.Toolbar_ButtonClick(u"Rapportino"_s);
    ASSERT_TRUE(f.RapportinoInCorso()) << (*prompt_).last().toStdString();
    QLineEdit* durata = in<QLineEdit>(f, "txtDurata");
    durata->setFocus();
    utente::digita(u"9a0"_s);
    EXPECT_EQ(durata->text(), u"90"_s);
    (*prompt_).answer(Answer::Yes);
    // The reason is checked before the contents. A refused confirmation keeps the report open, so
    // the test fills one gap at a time and presses the same key again.
    utente::premi(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ((*prompt_).last(), u"Occorre indicare il motivo!"_s);
    in<QLineEdit>(f, "txtMotivo")->setText(u"Installazione"_s);
    utente::premi(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ((*prompt_).last(), u"Occorre indicare un contenuto!"_s);
    in<QListWidget>(f, "lstContenuti")->item(0)->setCheckState(Qt::Checked);
    (*prompt_).answer(Answer::Yes);
    utente::premi(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ((*prompt_).last(), u"Rapportino inserito correttamente!"_s);
    // 90 x 60 = 5400 seconds. The report takes number 6, one above the call 5 stored at the start.
    EXPECT_EQ(c().scalarInt(u"SELECT Durata FROM Chiamate WHERE Chiamata = 6"_s), 5400);
    EXPECT_EQ(c().scalarInt(u"SELECT Operatore FROM Chiamate WHERE Chiamata = 6"_s), 1)
        << "the operator of the user name after its dot";
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM ChiamateCliFor WHERE Chiamata = 6"_s), 10);
    EXPECT_FALSE(f.RapportinoInCorso());
    in<QCheckBox>(f, "chkRapportini")->setChecked(true);
    // The end date still stands at 14/03/2025 from the first search; a far one lets the new report
    // in whatever day the test runs.
    in<ucoData>(f, "ucoDataAl")->Text(u"31/12/2099"_s);
    utente::premi(Qt::Key_R, Qt::AltModifier);
    utente::attendi();
    QStringList tempi;
    for (int i = 0; i < g->model().topRowCount(); ++i)
        tempi << g->model().buffer().topRow(i).value(u"Tempo"_s).toString();
    EXPECT_TRUE(tempi.contains(u" 1:30:00"_s)) << tempi.join(u'|').toStdString();
}

TEST_P(Finestre, CallWithThreeCustomersKeepsThemAll) {
    chiamata(7, u"2025-03-14 10:00"_s, {10, 20, 30});
    frmPartiTel f;
    f.resize(1100, 700);
    f.show();
    utente::attendi();
    f.CliForCod(10);
    utente::attendi();
    Grid* g = in<Grid>(f, "dbgChiamate");
    ASSERT_EQ(g->model().topRowCount(), 1);
    g->setActiveCell(g->model().buffer().topRow(0));
    utente::attendi();
    EXPECT_EQ(in<ucoCliFor>(f, "ucoCliFor1")->Codice, 10);
    EXPECT_EQ(in<ucoCliFor>(f, "ucoCliFor2")->Codice, 20);
    EXPECT_EQ(in<QLabel>(f, "lblAltreCliFor")->text(), u"+1 altre anagrafiche"_s);
    // Opened by the customer window: a double click on "Anagrafica" does not open it
    // again; opened otherwise it asks for the customer window.
    const auto doppioClic = [g] {
        g->setActiveCell(g->model().buffer().topRow(0), u"DesCliFor"_s);
        QTreeView* v = g->view();
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->currentIndex()).center());
        utente::attendi();
    };
    f.flModale = true;
    (*prompt_).clear();
    doppioClic();
    EXPECT_TRUE((*prompt_).texts().isEmpty()) << (*prompt_).texts().join(u'|').toStdString();
    f.flModale = false;
    // Here the notice is the evidence: it shows that the customer window was asked for, which the
    // silent case above must not do.
    doppioClic();
    EXPECT_EQ((*prompt_).last(),
              u"Anagrafica clienti/fornitori: funzione non disponibile in questa versione."_s);

    in<ucoStato>(f, "ucoStatoChiamata")->Codice(u"C"_s);
    ASSERT_TRUE(f.Modificato());
    ASSERT_TRUE(f.SalvaChiamata()) << (*prompt_).last().toStdString();
    // The form has boxes for two of the three customers and only counts the third, so a save that
    // rebuilt the links from the boxes alone would leave 2 here.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE Chiamata = 7"_s), 3);
    EXPECT_EQ(c().scalar(u"SELECT Stato FROM Chiamate WHERE Chiamata = 7"_s).toString(), u"C"_s);
}

TEST_P(Finestre, WarningBannerByState) {
    frmSegnalazioni s;
    s.Display(20);
    QLabel* l = in<QLabel>(s, "lblMsg");
    // Customer 20 has the state but no note: the text is the heading, a line break and nothing
    // more. Customer 10 further down is the reverse, an empty heading followed by its note.
    EXPECT_EQ(l->text(), u"ANAGRAFICA ALLERTATA\n"_s);
    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(255, 192, 128));
    EXPECT_TRUE(s.windowTitle().endsWith(u"Cliente 20"_s)) << s.windowTitle().toStdString();
    EXPECT_EQ(s.CliFor(), 20);
    // A second window, so the colour set for customer 20 cannot carry over. Its colour is read
    // before Display and compared after, which keeps the check free of the desktop theme.
    frmSegnalazioni n;
    c().exec(u"UPDATE CliFor SET NoteHelpDesk = 'Chiamare il sindaco' WHERE Codice = 10"_s);
    const QColor prima = in<QLabel>(n, "lblMsg")->palette().color(QPalette::Window);
    n.Display(10);
    EXPECT_EQ(in<QLabel>(n, "lblMsg")->text(), u"\nChiamare il sindaco"_s);
    EXPECT_EQ(in<QLabel>(n, "lblMsg")->palette().color(QPalette::Window), prima);
}

TEST_P(Finestre, MoveAsksBeforeItsTransaction) {
    chiamata(8, u"2025-03-14 10:00"_s, {10});
    c().exec(
        u"INSERT INTO CliForContatti (CliFor, Tipo, Contatto, Descrizione) VALUES (10, 'T', '1', 'Uff')"_s);
    frmFendri f;
    f.setTipoOperazione(0);
    EXPECT_EQ(f.windowTitle(), u"Aggiorna Anagrafica su Telefonate"_s);
    ASSERT_TRUE(in<ucoCliFor>(f, "ucoCliForOld")->Cerca(10));
    ASSERT_TRUE(in<ucoCliFor>(f, "ucoCliForNew")->Cerca(30));
    // Contacts plus calls of the new customer, queried afresh each time: 0 while nothing is
    // written, 2 once the one contact and the one call have arrived.
    const auto nuovo = [this] {
        return c().scalarInt(u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = 30"_s) +
               c().scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = 30"_s);
    };
    Globale::Run().UtenteCorrente.FlAdmin = false;
    in<QPushButton>(f, "cmdAggChiamate")->click();
    EXPECT_EQ((*prompt_).last(), u"Occorre essere SuperUtente per effettuare l'aggiornamento richiesto!"_s);
    Globale::Run().UtenteCorrente.FlAdmin = true;

    (*prompt_).answer(Answer::No);
    // Refusing the question about the calls also holds back the contact, so the sum stays 0.
    in<QPushButton>(f, "cmdAggChiamate")->click();
    EXPECT_EQ((*prompt_).last(), u"Non è stato possibile effettuare l'aggiornamento richiesto!"_s);
    EXPECT_EQ(nuovo(), 0) << "No to the calls: nothing written";

    (*prompt_).clear();
    (*prompt_).answer(Answer::Yes);
    in<QPushButton>(f, "cmdAggChiamate")->click();
    EXPECT_EQ((*prompt_).texts(),
              (QStringList{u"Attenzione, Anagrafica movimentata su 1 chiamate!\nConfermi l'inserimento delle "
                           u"chiamate anche per la nuova anagrafica?"_s,
                           u"Sono stati inseriti 1 records su rubrica!"_s,
                           u"Sono state inserite 1 telefonate per la nuova anagrafica (controllare)!"_s}));
    EXPECT_EQ((*prompt_).shown().front().predefinita, Answer::No);
    EXPECT_EQ(nuovo(), 2);
}

// The print of one customer's calls up to a day: its selection, the heading that
// names the filters, the last call of that day in, internal calls and reports out.
TEST_P(Finestre, CallsPrintOfACustomer) {
    // Each call probes one condition: 1 and 2 fit the filter, 3 falls on the day after, 4 belongs
    // to customer 20 and 5 is turned into an internal call below. Call 2 also has a second
    // customer and sits at the edge of the last day.
    chiamata(1, u"2025-03-13 09:15"_s, {10});
    chiamata(2, u"2025-03-14 23:59"_s, {10, 20});
    chiamata(3, u"2025-03-15 08:00"_s, {10});
    chiamata(4, u"2025-03-14 11:00"_s, {20});
    chiamata(5, u"2025-03-14 12:00"_s, {10});
    c().exec(u"UPDATE Chiamate SET LineaEsterna = 0 WHERE Chiamata = 5"_s);
    c().exec(
        u"UPDATE Chiamate SET Direzione = 'U', Telefono = '0461 123456', Esito = 'Risolto', Stato = 'C' "
        u"WHERE Chiamata = 2"_s);
    Telefonate::Filtro f;
    f.CliFor = 10;
    f.Dal = QDate(2025, 3, 13);
    f.Al = QDate(2025, 3, 14);
    f.Operatore = 1;
    Telefonate::TestiFiltro t;
    t.CliFor = u"Cliente 10"_s;
    t.Operatore = u"Mario Rossi"_s;
    const LavoroStampa l = Telefonate::Stampa(f, t, u"Partitario Telefonate"_s);
    // Formula values are quoted string literals, and each filter part closes with its own bar, the
    // last one too.
    EXPECT_EQ(l.formule.at(u"Head"_s),
              u"\"Cliente 10 | Dal 13/03/2025 | Al 14/03/2025 | Operatore: Mario Rossi | \""_s);
    EXPECT_EQ(l.formule.at(u"DesCliFor"_s), u"\"\""_s) << "the customer is in the heading";
    QString motivo;
    std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(l, motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"inhouse_window/tests/attesi/Chiamate.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Finestre, SORVANE_BOTH_KINDS, KindName());
