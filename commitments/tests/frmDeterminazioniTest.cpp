// The determinations window over an entity database of either kind: the
// numbering and checks of the save, the search filters, the deletion rules, the
// commitments created from a determination and the print's preparation.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "commitments/frmDeterminazioni.h"
#include "commitments/tests/ImpAccProva.h"
#include "commitments/ucoAccertamenti.h"
#include "commitments/ucoImpegni.h"
#include "common/report/Report.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/ucoResponsabile.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;
using prova::v;

// The fixture shares its name with the window under test. Inside the tests the plain name
// therefore means the fixture, and the window has to be written ::frmDeterminazioni. Each test
// runs once for every database kind it is instantiated with, on an entity database built afresh in
// SetUp.
class frmDeterminazioni : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        // The entity is opened on 2025, the year that determinazione() writes into its rows;
        // another year here would hide those rows from the searches.
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        // The name set on the next line is the one the tests look for in InsUtente and ModUtente,
        // so the user must be in place before a window saves anything.
        r.UtenteCorrente.FlAdmin = true;
        r.UtenteCorrente.Nome = u"admin"_s;
        // This second database is SQLite whatever the kind under test, because GetParam() decides
        // the entity database alone. It has to be created before the connection below opens the
        // same path.
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        // Code 1 is the person in charge that both determinazione() and compila() refer to;
        // parties 1 and 2 exist so that a test can tell the right party from another one.
        c().exec(u"INSERT INTO TabResponsabili (Codice, Descrizione) VALUES (1, 'Rossi')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Alfa'), (2, 'Beta')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    // Counts are read with SQL on the entity's connection and not through the window, so they show
    // what was really stored.
    qint64 conta(const QString& sql, const QVariantList& b = {}) { return c().scalarInt(sql, b); }

    // Writes the row directly, without going through the window. InsUtente and ModUtente stay
    // unset, so a user name found there later can come from a save alone. An invalid dataDel is
    // bound as NULL, and so is the party when none is given.
    void determinazione(int num, const QDate& data, const QString& numDel = {}, const QDate& dataDel = {},
                        const QString& descrizione = u"Determina"_s, QVariant cliFor = {}) {
        c().exec(
            u"INSERT INTO Determinazioni (Anno, NumReg, DataReg, NumDel, DataDel, Descrizione, CliFor, "
            u"Responsabile, FlSblocca) VALUES (2025, ?, ?, ?, ?, ?, ?, 1, 0)"_s,
            {num, data, numDel, dataDel.isValid() ? QVariant(dataDel) : QVariant(), descrizione, cliFor});
    }
    // A commitment (or assessment) of a year attached to a determination of 2025,
    // with one row of that amount.
    void documento(const QString& tabella, int anno, int num, int determinazione, qint64 importo) {
        // Chooses the column names and the type for the table: Impegni takes DataImp, Impegnato
        // and 'U', the other one takes DataAcc, Accertato and 'E'.
        const bool imp = tabella == u"Impegni"_s;
        // AnnoD is fixed at 2025 while Anno is a parameter, so a document of 2026 can hang from a
        // determination of 2025. The row's date is 1 February of the document's own year.
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, NumReg, FlResiduo, DataReg, Descrizione, FlChiuso, AnnoD, Determinazione) "
                     u"VALUES (?, ?, 0, ?, 'Doc', 0, 2025, ?)"_s,
                 {anno, num, QDate(anno, 2, 1), determinazione});
        c().exec(
            u"INSERT INTO "_s + tabella + u"Righe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "_s +
                (imp ? u"Capitolo, Voce, DataImp, Impegnato"_s : u"Capitolo, Voce, DataAcc, Accertato"_s) +
                u", FlChiuso) VALUES (?, ?, 1, ?, 1, 1, 1, 1, ?, ?, 0)"_s,
            {anno, num, imp ? u"U"_s : u"E"_s, QDate(anno, 2, 1), v(euro(importo))});
    }

    template <class T>
    T* trova(::frmDeterminazioni& f, const char* nome) {
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // The detail of a new determination filled with what every save needs.
    void compila(::frmDeterminazioni& f, const QString& numero = {}) {
        // The detail tab comes forward first and "Nuovo" is pressed before the boxes are filled,
        // as a user would do it. With an empty number the choice is left to the save; a typed one
        // is submitted as it stands.
        f.TabDeterminazioni->setCurrentIndex(1);
        f.Toolbar_ButtonClick(u"Nuovo"_s);
        f.txtNumReg->setText(numero);
        f.ucoDataReg->Text(u"10/03/2025"_s);
        f.txtDescrizione->setText(u"Acquisto cancelleria"_s);
        f.ucoResponsabile_->Codice(1);
    }
    // Finds a row of the list by its number, since its position depends on the order of the
    // search. When the number is absent an invalid row comes back, which a caller can test with
    // isValid().
    GridRow rigaRicerca(::frmDeterminazioni& f, int numero) {
        GridModel& m = f.dbgRicerche->model();
        for (int i = 0; i < m.topRowCount(); ++i)
            if (m.topRow(i).value(u"NumReg"_s).toInt() == numero) return m.topRow(i);
        return {};
    }
    // The numbers keep the order of the list, so comparing with a QList checks the sorting as well
    // as the content.
    QList<int> trovate(::frmDeterminazioni& f) {
        QList<int> n;
        GridModel& m = f.dbgRicerche->model();
        for (int i = 0; i < m.topRowCount(); ++i) n << m.topRow(i).value(u"NumReg"_s).toInt();
        return n;
    }

    // Members are destroyed in reverse order: the lookup services go first, then the entity, and
    // the run state they were built on goes last.
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    Servizi::InUso<ServiziTabelle> tabelle_{std::make_shared<ServiziTabelleCodici>()};
};

TEST_P(frmDeterminazioni, ANewDeterminationIsNumberedFromTheYearsHighest) {
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    // The first of the year gets 1, the next the highest plus one, also over a gap.
    compila(f);
    ASSERT_TRUE(f.SalvaDeterminazione());
    EXPECT_EQ(f.txtNumReg->text(), u"1"_s);
    // Written behind the window's back to open a gap after 1. The highest number is now 7, so the
    // next save must give 8 and not 2.
    determinazione(7, QDate(2025, 1, 5));
    compila(f);
    ASSERT_TRUE(f.SalvaDeterminazione());
    // The one row counted proves three things together: the number 8, the typed description and
    // the user stamp of the insertion.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni WHERE Anno = 2025 AND NumReg = 8 AND "
                    u"Descrizione = 'Acquisto cancelleria' AND InsUtente = 'admin'"_s),
              1);
    // A typed number in use writes nothing.
    compila(f, u"7"_s);
    EXPECT_FALSE(f.SalvaDeterminazione());
    EXPECT_EQ(p->last(), u"Attenzione: Numero di Registrazione già inserita!"_s);
    // The three are 1 and 8 from the window and 7 from the helper; the refused save has added
    // none.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni"_s), 3);
    // The window is still in the state of a new determination, so the user can change the number
    // and save again.
    EXPECT_TRUE(f.FlNuovo);
}

TEST_P(frmDeterminazioni, TheValidityRangeIsChecked) {
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    // One end of the range without the other gives one line of error. Both ends in the wrong order
    // give two lines, each quoting the opposite date.
    const struct {
        const char *dal, *al, *righe;
    } casi[] = {
        {"01/02/2025", "", " Manca la data di fine validità\r\n"},
        {"", "01/02/2025", " Manca la data di inizio validità\r\n"},
        {"01/05/2025", "01/02/2025",
         " La data di fine validità è inferiore al 01/05/2025\r\n La data di inizio validità è superiore al "
         "01/02/2025\r\n"},
    };
    // One window serves all the cases; compila() starts a new determination at every round, after
    // the refusal of the round before.
    for (const auto& k : casi) {
        compila(f);
        f.ucoDataValDa->Text(QString::fromLatin1(k.dal));
        f.ucoDataValA->Text(QString::fromLatin1(k.al));
        EXPECT_FALSE(f.SalvaDeterminazione());
        // The message is the fixed heading followed by the lines of the case. Those are decoded as
        // UTF-8 because of their accented letters, while the dates are plain ASCII and pass
        // through Latin-1.
        EXPECT_EQ(p->last(), u"Attenzione, la riga contiene errori:\r\n"_s + QString::fromUtf8(k.righe));
    }
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni"_s), 0);
}

TEST_P(frmDeterminazioni, AModificationKeepsItsNumberAndTheStoredContract) {
    determinazione(3, QDate(2025, 1, 5), u"12"_s, QDate(2025, 1, 2), u"Vecchia"_s, 1);
    determinazione(4, QDate(2025, 1, 6));
    // The contract number is set by SQL because determinazione() has no parameter for it.
    c().exec(u"UPDATE Determinazioni SET NumCo = 'C1' WHERE NumReg = 3"_s);
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    // The detail tab is brought forward before the row is made active, and the assertions below
    // then find the determination loaded in it. The other tests that need a loaded detail follow
    // the same order.
    f.TabDeterminazioni->setCurrentIndex(1);
    f.dbgRicerche->setActiveCell(rigaRicerca(f, 3));
    EXPECT_EQ(f.txtDescrizione->text(), u"Vecchia"_s);
    EXPECT_EQ(f.ucoCliFor_->Codice, 1);
    f.Toolbar_ButtonClick(u"Modifica"_s);
    // The number is part of the key of the stored row, so it cannot be edited during a
    // modification.
    EXPECT_FALSE(f.txtNumReg->isEnabled());
    // Even a number put into the box by other means writes the determination loaded.
    f.txtNumReg->setText(u"4"_s);
    f.txtDescrizione->setText(u"Nuova"_s);
    // Three boxes are emptied and the outcomes differ: NumCo keeps 'C1', NumDel becomes an empty
    // text and CliFor becomes NULL. The query below checks all three.
    f.txtNumCo->clear();
    f.txtNumDel->clear();
    f.ucoCliFor_->Clear();
    ASSERT_TRUE(f.SalvaDeterminazione());
    EXPECT_EQ(
        conta(u"SELECT COUNT(*) FROM Determinazioni WHERE NumReg = 3 AND Descrizione = 'Nuova' AND NumCo = "
              u"'C1' AND NumDel = '' AND CliFor IS NULL AND ModUtente = 'admin'"_s),
        1);
    // Determination 4 still has its first description, so the number forced into the box did not
    // redirect the write.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni WHERE NumReg = 4 AND Descrizione = 'Determina'"_s),
              1);
    // The list is read again with the saved determination active.
    EXPECT_EQ(f.dbgRicerche->activeRow().value(u"NumReg"_s).toInt(), 3);
    EXPECT_EQ(f.dbgRicerche->activeRow().value(u"Descrizione"_s).toString(), u"Nuova"_s);
}

TEST_P(frmDeterminazioni, TheFiltersAreBoundAndCompareAsStored) {
    determinazione(1, QDate(2025, 1, 10), u"9"_s, QDate(2024, 12, 1), u"Spese dell'ordine"_s);
    determinazione(2, QDate(2025, 2, 10), u"1"_s, QDate(2025, 2, 1), u"Altro"_s, 2);
    determinazione(3, QDate(2025, 3, 10), u"10\""_s, QDate(2025, 3, 1), u"Altro"_s);
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    // NumDel is compared as text, character by character. With a lower bound of "10", "9" passes
    // because '9' is greater than '1', and "1" fails because it is a shorter prefix of the bound.
    f.txtNumDelDal->setText(u"10"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(trovate(f), (QList<int>{1, 3}));  // "9" and "10\"" sort after "10"; "1" before
    EXPECT_EQ(f.dbgRicerche->caption(), u"Trovate: n.2 Determinazioni"_s);
    f.txtNumDelDal->clear();
    // The apostrophe would end a literal if the text were pasted into the SQL; bound as a
    // parameter it is matched like any other character. The double quote in the number of
    // determination 3 plays the same part.
    f.txtDescrizioneRicerca->setText(u"dell'ordine"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(trovate(f), QList<int>{1});
    f.txtDescrizioneRicerca->clear();
    // The upper bound is the very date of determination 2, so the range includes its ends.
    // Determination 1 falls before it and 3 after it.
    f.ucoDataRegDal->Text(u"01/02/2025"_s);
    f.ucoDataRegAl->Text(u"10/02/2025"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(trovate(f), QList<int>{2});
    f.ucoDataRegDal->Clear();
    f.ucoDataRegAl->Clear();
    // With the upper end alone, determination 1 (1 December 2024) and 2 (exactly the bound) are
    // found. Adding a lower end of 2 December then drops 1 by a single day.
    f.ucoDataDelAl->Text(u"01/02/2025"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(trovate(f), (QList<int>{1, 2}));
    f.ucoDataDelDal->Text(u"02/12/2024"_s);
    f.Toolbar_ButtonClick(u"Trova"_s);
    EXPECT_EQ(trovate(f), QList<int>{2});
    // None of the searches may have raised a message; the texts are printed if one did.
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(u'\n').toStdString();
}

TEST_P(frmDeterminazioni, TotalsAndDocumentsOfEveryYear) {
    determinazione(5, QDate(2025, 1, 10));
    documento(u"Impegni"_s, 2025, 1, 5, 100);
    // The same number 1 as the commitment above, but of 2026. The year has to be part of the
    // match, and the total must cross years: 100 + 30 = 130.
    documento(u"Impegni"_s, 2026, 1, 5, 30);
    documento(u"Accertamenti"_s, 2025, 2, 5, 40);
    ::frmDeterminazioni f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    const GridRow r = rigaRicerca(f, 5);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"TotI"_s)), euro(130));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"TotA"_s)), euro(40));
    f.TabDeterminazioni->setCurrentIndex(1);
    f.dbgRicerche->setActiveCell(r);
    ASSERT_TRUE(f.dettaglioCaricato());
    GridModel& m = f.dbgDeterminazioni->model();
    ASSERT_EQ(m.topRowCount(), 1);
    // Under the determination's row, child band 1 holds the commitments and band 2 the
    // assessments.
    const QVector<GridRow> impegni = m.topRow(0).children(1);
    ASSERT_EQ(impegni.size(), 2);
    // The second commitment listed is the one of 2026, with its own 30 and not the total of 130.
    EXPECT_EQ(GridBuffer::amountOf(impegni[1].value(u"TotaleImpegni"_s)), euro(30));
    ASSERT_EQ(m.topRow(0).children(2).size(), 1);
    EXPECT_EQ(GridBuffer::amountOf(m.topRow(0).children(2)[0].value(u"TotaleAccertamenti"_s)), euro(40));
    // A double click on a document shows it in its editor.
    GridRow accertamento = m.topRow(0).children(2)[0];
    f.dbgDeterminazioni->events().doubleClickRow(accertamento);
    // Tab 3 holds the assessment's editor; tab 2 is the commitment's, as the creation test shows.
    // The document is opened with its input area disabled.
    EXPECT_EQ(f.TabDeterminazioni->currentIndex(), 3);
    EXPECT_EQ(f.ucoAccertamenti_->NumReg(), 2);
    EXPECT_FALSE(f.ucoAccertamenti_->frmImpEnabled());
}

TEST_P(frmDeterminazioni, DeletionRules) {
    determinazione(1, QDate(2025, 1, 10));
    determinazione(2, QDate(2025, 1, 11));
    documento(u"Impegni"_s, 2025, 4, 1, 100);
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    f.Toolbar_ButtonClick(u"Trova"_s);
    f.TabDeterminazioni->setCurrentIndex(1);
    f.dbgRicerche->setActiveCell(rigaRicerca(f, 1));
    GridModel& m = f.dbgDeterminazioni->model();
    // The active row of the detail grid decides what "Elimina" refers to. On a commitment's row
    // the user is sent to the other window, on the top row the determination itself is meant.
    f.dbgDeterminazioni->setActiveCell(m.topRow(0).children(1)[0]);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(p->last(), u"Per eliminare un Impegno è necessario spostarsi nella finestra IMPEGNI"_s);
    f.dbgDeterminazioni->setActiveCell(m.topRow(0));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(p->last(),
              u"Per eliminare una Determinazione è necessario eliminare prima tutti gli Impegni e gli "
              u"Accertamenti collegati"_s);
    // Both refusals have left the table as it was.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni"_s), 2);
    // One without documents goes, after the grid's confirmation, and the list follows.
    f.dbgRicerche->setActiveCell(rigaRicerca(f, 2));
    f.dbgDeterminazioni->setActiveCell(f.dbgDeterminazioni->model().topRow(0));
    // The answer is queued before the click, because the question is asked and resolved inside the
    // call.
    p->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni WHERE NumReg = 2"_s), 0);
    EXPECT_EQ(trovate(f), QList<int>{1});
}

TEST_P(frmDeterminazioni, ACommitmentCreatedFromTheDetermination) {
    // The determination has party 1; this is the party the commitment will be held to at its save.
    determinazione(3, QDate(2025, 1, 10), u"D7"_s, QDate(2025, 1, 2), u"Servizio"_s, 1);
    c().exec(
        u"UPDATE Determinazioni SET Delibera = 'Art. 4', Note = 'Nota', CIG = 'Z123', CUP = 'C999', "
        u"DataIni = ?, DataFin = ? WHERE NumReg = 3"_s,
        {QDate(2025, 1, 1), QDate(2025, 12, 31)});
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    // Nothing loaded: "Crea" changes nothing.
    f.Toolbar_ButtonMenuClick(u"Impegno"_s);
    EXPECT_FALSE(f.FlCrea);
    EXPECT_EQ(f.TabDeterminazioni->currentIndex(), 0);

    f.Toolbar_ButtonClick(u"Trova"_s);
    f.TabDeterminazioni->setCurrentIndex(1);
    f.dbgRicerche->setActiveCell(rigaRicerca(f, 3));
    // From here until a successful save the window is in creation mode: the commitment's tab is in
    // front, and the detail and the assessment's tab are closed to the user.
    f.Toolbar_ButtonMenuClick(u"Impegno"_s);
    EXPECT_TRUE(f.FlCrea);
    EXPECT_EQ(f.TabDeterminazioni->currentIndex(), 2);
    EXPECT_FALSE(f.TabDeterminazioni->isTabEnabled(1));
    EXPECT_FALSE(f.TabDeterminazioni->isTabEnabled(3));

    // Another party is refused at the save.
    ucoCliFor* parte = f.ucoImpegni_->findChild<ucoCliFor*>(u"ucoCliFor"_s);
    ASSERT_NE(parte, nullptr);
    // Party 2 exists, so the lookup succeeds and the refusal can come only from the comparison
    // with the determination.
    ASSERT_TRUE(parte->Cerca(2));
    f.Toolbar_ButtonClick(u"Salva"_s);
    // The texts are joined so that the wanted sentence is found even when it is part of a longer
    // message or not the last one.
    EXPECT_TRUE(
        p->texts().join(u'\n').contains(u"l'Impegno non può avere un'Anagrafica diversa dalla Determina"_s))
        << p->texts().join(u'\n').toStdString();
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s), 0);
    EXPECT_TRUE(f.FlCrea);  // the refused document can still be corrected
    EXPECT_FALSE(f.TabDeterminazioni->isTabEnabled(1));

    // With the determination's party it is written with the determination's data.
    f.Toolbar_ButtonClick(u"Modifica"_s);
    ASSERT_TRUE(parte->Cerca(1));
    p->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    // There must be a row now. From here each column is compared with the value given to the
    // determination above, including the registration date, which is the determination's 10
    // January.
    db::Query q = c().query(u"SELECT * FROM Impegni"_s);
    ASSERT_TRUE(q.next()) << p->texts().join(u'\n').toStdString();
    EXPECT_EQ(q.integer(u"Anno"_s), 2025);
    EXPECT_EQ(q.date(u"DataReg"_s), QDate(2025, 1, 10));
    EXPECT_EQ(q.text(u"NumDel"_s), u"D7"_s);
    EXPECT_EQ(q.date(u"DataDel"_s), QDate(2025, 1, 2));
    EXPECT_EQ(q.text(u"Delibera"_s), u"Art. 4"_s);
    EXPECT_EQ(q.text(u"Descrizione"_s), u"Servizio"_s);
    EXPECT_EQ(q.text(u"Note"_s), u"Nota"_s);
    EXPECT_EQ(q.integer(u"CliFor"_s), 1);
    EXPECT_EQ(q.text(u"CIG"_s), u"Z123"_s);
    EXPECT_EQ(q.text(u"CUP"_s), u"C999"_s);
    EXPECT_EQ(q.date(u"DataIni"_s), QDate(2025, 1, 1));
    EXPECT_EQ(q.date(u"DataFin"_s), QDate(2025, 12, 31));
    // AnnoD and Determinazione are the link back to the determination; without both, the detail
    // below could not list the commitment.
    EXPECT_EQ(q.integer(u"AnnoD"_s), 2025);
    EXPECT_EQ(q.integer(u"Determinazione"_s), 3);
    EXPECT_FALSE(f.FlCrea);
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(f.TabDeterminazioni->isTabEnabled(t));
    // The detail lists it, and the determination carries the modification.
    const QVector<GridRow> impegni = f.dbgDeterminazioni->model().topRow(0).children(1);
    ASSERT_EQ(impegni.size(), 1);
    EXPECT_EQ(impegni[0].value(u"NumReg"_s).toInt(), q.toInt(u"NumReg"_s));
    // The helper left ModUtente unset, so the stamp shows that creating a commitment also updates
    // its determination.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Determinazioni WHERE NumReg = 3 AND ModUtente = 'admin'"_s), 1);
}

TEST_P(frmDeterminazioni, ThePrintOfADetermination) {
    determinazione(3, QDate(2025, 1, 10), u"D7"_s, QDate(2025, 1, 2), u"Servizio"_s, 1);
    documento(u"Impegni"_s, 2025, 1, 3, 100);
    c().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) VALUES ('U', "
        u"1, 1, 1, 0, 'Cancelleria')"_s);
    // A forecast of 1000 against the 100 already committed gives the availability part of the
    // print something to compute.
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2025, 'U', 1, 1, 1, 1, ?, 0)"_s,
        {v(euro(1000))});
    // The two names that can sign; the print for ZAPU lets the user pick one of them.
    c().exec(
        u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FirmaMandatiReversali1', 'Anna'), "
        u"('FirmaMandatiReversali2', 'Bruno')"_s);
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    EXPECT_FALSE(f.PreparaStampa());  // nothing loaded
    f.Toolbar_ButtonClick(u"Trova"_s);
    f.TabDeterminazioni->setCurrentIndex(1);
    f.dbgRicerche->setActiveCell(rigaRicerca(f, 3));

    // Takes the place of a page device and keeps the text of each item, so the content can be
    // checked without drawing anything.
    class Testi : public report::PageSink {
      public:
        void page(const report::PageContent& c) override {
            for (const auto& it : c.items) testi << it.text;
        }
        QStringList testi;
    };
    std::unique_ptr<report::Report> stampa;
    // Looks in the report of the current round, because stampa is captured by reference and
    // replaced inside the loop. A section that does not exist counts as not suppressed.
    auto soppressa = [&](const QString& nome) {
        for (const report::Section& s : stampa->layout().sections)
            if (s.name == nome) return s.suppressed;
        return false;
    };
    // Four prints in all: the availability shown or not, with the signature question or without
    // it.
    for (const bool disponibilita : {true, false}) {
        Globale::Ente().FlPrevImpAcc = disponibilita;
        for (const QString& cliente : {u"ZAPU"_s, u"ALTRO"_s}) {
            Globale::Ente().CodCliente = cliente;
            p->clear();
            // ZAPU is asked one question, and the reply "2" picks the second signatory, Bruno. For
            // the other body nothing is queued, and the count below checks that nothing is asked.
            if (cliente == u"ZAPU") p->type(u"2"_s);
            const std::optional<LavoroStampa> lavoro = f.PreparaStampa();
            ASSERT_TRUE(lavoro) << p->texts().join(u'\n').toStdString();
            QString motivo;
            stampa = Stampe::PreparaLavoro(*lavoro, motivo);
            ASSERT_TRUE(stampa) << motivo.toStdString() << p->texts().join(u'\n').toStdString();
            EXPECT_EQ(p->shown().size(), cliente == u"ZAPU" ? 1u : 0u) << cliente.toStdString();
            report::Report& r = *stampa;
            EXPECT_EQ(r.title(), u"Determinazioni"_s);
            EXPECT_EQ(soppressa(u"GH1g"_s), !disponibilita);
            EXPECT_EQ(soppressa(u"GH1i"_s), !disponibilita);
            Testi t;
            r.run(t);
            const QString testo = t.testi.join(u'\n');
            EXPECT_TRUE(testo.contains(u"Determinazione n. 3 del 10/01/2025"_s)) << testo.toStdString();
            EXPECT_TRUE(testo.contains(u"Servizio"_s));
            EXPECT_EQ(testo.contains(u"Cancelleria"_s), disponibilita) << testo.toStdString();
            EXPECT_EQ(testo.contains(u"Bruno"_s), cliente == u"ZAPU");
            // The two placeholders build the name of the expected text: with availability and
            // signature it is DeterminazioneDisponibilitaFirme.txt, with neither it is
            // Determinazione.txt.
            prova::ConfrontaStampaConAtteso(r, u"commitments/tests/attesi/Determinazione%1%2.txt"_s.arg(
                                                   disponibilita ? u"Disponibilita"_s : QString(),
                                                   cliente == u"ZAPU" ? u"Firme"_s : QString()));
        }
    }
    // A budget position that cannot be computed is not printed as if it were.
    c().exec(u"ALTER TABLE ImpegniRighe RENAME TO ImpegniRigheAltrove"_s);
    // With the table renamed the queries on it fail. The loop ended on the body without the
    // signature question, so the single message expected is the error itself.
    p->clear();
    EXPECT_FALSE(f.PreparaStampa());
    ASSERT_EQ(p->shown().size(), 1u);
    EXPECT_TRUE(p->last().startsWith(u"Si è verificato un errore: "_s)) << p->last().toStdString();
}

TEST_P(frmDeterminazioni, TheListIsExportedAsItIsShown) {
    determinazione(5, QDate(2025, 1, 10), u"D1"_s, {}, u"Servizio"_s);
    // An amount above a thousand, so that the thousands separator and the two decimals are both
    // seen: 1.234,00.
    documento(u"Impegni"_s, 2025, 1, 5, 1234);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"determine.csv"_s);
    // The chooser answers with this path at once, so no dialog opens. It is taken away again after
    // the export.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    UseScriptedPrompt p;
    ::frmDeterminazioni f;
    f.Toolbar_ButtonClick(u"Esporta"_s);  // no rows: nothing
    EXPECT_FALSE(QFile::exists(file));
    f.Toolbar_ButtonClick(u"Trova"_s);
    f.Toolbar_ButtonClick(u"Esporta"_s);
    Seams::setFiles(nullptr);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p->texts().join(u'\n').toStdString();
    const QString testo = QString::fromUtf8(csv.readAll());
    // The start of the file fixes the order of the first five columns, their captions and the
    // semicolon between them.
    EXPECT_TRUE(testo.startsWith(u"Num. Reg.;Data Reg.;Totale Impegni;Totale Accertam.;Num. Del."_s))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"10/01/2025"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"1.234,00"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"Servizio"_s));
}

TEST_P(frmDeterminazioni, OneBodyCallsTheActDetermina) {
    for (const QString& cliente : {u"RASK"_s, u"ALTRO"_s}) {
        // The code is set before the window is constructed, since the boxes are examined straight
        // after construction with no further call.
        Globale::Ente().CodCliente = cliente;
        ::frmDeterminazioni f;
        const bool rask = cliente == u"RASK";
        // The window is never shown, so isVisible() would be false for every child. isHidden()
        // tells whether this box itself was hidden explicitly.
        EXPECT_EQ(!f.txtNumDel->isHidden(), !rask);
        EXPECT_EQ(!f.lblNumDel->isHidden(), !rask);
        EXPECT_EQ(f.lblDel->text(), rask ? u"Determina"_s : u"Delibera"_s);
    }
}

// Runs all the tests above for both kinds of database, with KindName making the suffix of each
// test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, frmDeterminazioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
