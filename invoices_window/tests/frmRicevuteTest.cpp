// The receipts window: numbering by series, the head's checks and the number
// taken meanwhile, a copy saved over by another session refused; rows collecting assessment rows within what
// is still to collect, with the head's total; deleting a receipt or a row with the assessments recomputed in
// the same transaction; the list, its repositioning and the mailing filter; the prints; the mailing to a real
// mail server on loopback.

#include "charts/ucoPdcEP.h"
#include "commitments/ServiziImpegniAccertamenti.h"
#include "commitments/claAccRiga.h"
#include "common/net/Rete.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/frmCRV.h"
#include "common/run/Anagrafiche.h"
#include "common/run/DllCalls.h"
#include "common/run/Ricerche.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ServerSmtp.h"
#include "common/testing/TestoStampa.h"
#include "common/values/NumToWord.h"
#include "common/widgets/ucoData.h"
#include "comms/claEmail.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices_window/frmRicevute.h"
#include "invoices_window/tests/FattureProva.h"
#include "invoices_window/widgets/StampaPdfDocumenti.h"
#include "parties/claCliFor.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using prova::euro;
QVariant valoreImporto(const Amount& a) {
    return QVariant::fromValue(a);
}

// Shared by the suites below. Documents are stored straight in the tables, then the window is
// opened on them and driven through its handlers and buttons, and the results are read back with
// riscosso and conta.
class RicevuteProva : public prova::FattureProva {
  protected:
    // A collected assessment row is recomputed through the commitments' service.
    Servizi::InUso<ServiziImpegni> impegni_{std::make_shared<ServiziImpegniAccertamenti>()};
    // The window is destroyed before the base fixture takes its own things down, so that it does
    // not outlive what it works on.
    void TearDown() override {
        ricevute_.reset();
        FattureProva::TearDown();
    }

    ::frmRicevute& apriR(bool passive = false) {
        // The old window goes before the new one is built; assigning alone would keep both alive
        // for a moment. A reference from an earlier call is dead from here on, which matters in
        // tests that open the passive window second.
        ricevute_.reset();
        ricevute_ = std::make_unique<::frmRicevute>();
        if (passive) ricevute_->setProperty("RicevutePassive", true);
        ricevute_->resize(1366, 768);
        ricevute_->show();
        utente::attendi();
        return *ricevute_;
    }
    // A stored receipt of the working year.
    void ricevuta(int serie, int numero, const char* totale = "0", int numPN = 0,
                  const QString& tipo = u"R"_s, int anno = 2025) {
        // Written with SQL rather than through the window, so that a test can set a state
        // directly, such as another year or a non-zero numPN, which makes the receipt posted.
        // Party 10 and account 15/1/1 are fixed.
        c().exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Descrizione, Totale, NumPN, "
            u"Mastro, Conto, Partita) VALUES (?, ?, ?, ?, ?, 10, 'Quote', ?, ?, 15, 1, 1)"_s,
            {anno, tipo, serie, numero, QDate(anno, 5, 20), valoreImporto(euro(totale)), numPN});
    }
    // With numRegA 0 the row is an ordinary one with a code; otherwise it has no code and collects
    // row 1 of that assessment. The test itself gives the head's total to ricevuta, and calls
    // Elabora where it needs the collected amount.
    void riga(int serie, int numero, const char* importo, int numRegA = 0) {
        RigaRicevuta r;
        r.Anno = 2025;
        r.Tipo = u"R"_s;
        r.IvaReg = serie;
        r.NumReg = numero;
        r.Codice = numRegA == 0 ? u"1"_s : QString();
        r.Descrizione = u"Quota"_s;
        r.Importo = euro(importo);
        r.NumRegA = numRegA;
        r.ProgressivoA = numRegA == 0 ? 0 : 1;
        claRicevute::InserisciRiga(c(), r);
    }
    // An assessment of 2025 whose row 1 has `registrato` registered by a journal entry.
    void accertamento(int numero, const char* registrato) {
        c().exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor, FlChiuso) VALUES (2025, "
            u"?, "
            u"?, 'Quote', 10, 0)"_s,
            {numero, QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, DataAcc, Accertato, Registrato) VALUES (2025, ?, 1, 'E', 1, 2, 3, 0, ?, ?, ?)"_s,
            {numero, QDate(2025, 2, 1), valoreImporto(euro(registrato)), valoreImporto(euro(registrato))});
        const int pn = 90 + numero;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2025, ?, ?, 'A')"_s,
            {pn, QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoA, Accertamento, ProgressivoA, "
            u"Importo) VALUES (2025, ?, 1, 10, 2025, ?, 1, ?)"_s,
            {pn, numero, valoreImporto(euro(registrato))});
    }
    Amount riscosso(int numero) {
        return c().scalarAmount(u"SELECT Riscosso FROM AccertamentiRighe WHERE Anno = 2025 AND NumReg = ?"_s,
                                {numero});
    }
    int conta(const QString& sql, const QVariantList& v = {}) { return int(c().scalarInt(sql, v)); }
    void trova() {
        ricevute_->Toolbar_ButtonClick(u"Trova"_s);
        utente::attendi();
    }
    // Needs a list already filled by trova. A receipt not found is a non-fatal failure: the test
    // is marked failed but goes on with the row that was active before. Tipo is not compared, as a
    // window lists one kind.
    void seleziona(int serie, int numero) {
        for (const GridRow& r : ricevute_->dbgRicerche()->model().buffer().topRows())
            if (r.value(u"IvaReg"_s).toInt() == serie && r.value(u"NumReg"_s).toInt() == numero) {
                ricevute_->dbgRicerche()->setActiveCell(r);
                return;
            }
        ADD_FAILURE() << "no listed receipt " << serie << "/" << numero;
    }
    ::frmRicevute& apriRicevuta(int serie, int numero) {
        ::frmRicevute& f = ricevute_ ? *ricevute_ : apriR();
        // The list is searched again on each call, so a receipt stored after the window opened is
        // found as well. A window already open is reused in whichever kind it was opened; with
        // none, one for ordinary receipts is made.
        trova();
        seleziona(serie, numero);
        f.dbgRicerche_DblClick();
        utente::attendi();
        return f;
    }
    template <class T>
    T* ctl(const char* nome) {
        return ricevute_->findChild<T*>(QString::fromLatin1(nome));
    }
    // Fills the head of a new receipt: description, party 10, the cash account.
    void testata() {
        ctl<QLineEdit>("txtDescrizione")->setText(u"Quote"_s);
        ASSERT_TRUE(ctl<::ucoCliFor>("ucoCliFor")->Cerca(10));
        auto* conto = ctl<::ucoPdcEP>("ucoPdcEP");
        conto->Mastro = 15;
        conto->Conto = 1;
        conto->Partita = 1;
        conto->Text(u"Cassa"_s);
    }
    Grid* righe() { return ricevute_->dbgRighe(); }
    // A row typed and written: true when the grid wrote it.
    bool scrivi(GridRow r, const char* importo) {
        (void)r.write(u"Importo"_s, valoreImporto(euro(importo)), GridWrite::WithEvents);
        // The amount was written with its events, as typing would do. Making the row active and
        // calling updateRow then puts it through the window's row checks; false means that they
        // refused it, as with 100.01 against 100.00 left.
        righe()->setActiveCell(r);
        return righe()->model().buffer().updateRow(r);
    }
    // A row collecting row 1 of an assessment, chosen in the picker.
    GridRow rigaAccertamento(int numero, const char* residuo) {
        // Answers the window's look-up in place of a person at the dialog. The handler stays
        // registered after this method returns, hence the captures by copy.
        Seams::pickers().add(Conti::Ricerche,
                             [numero, residuo](const QVariantMap& a) -> std::optional<QVariantMap> {
                                 if (a.value(u"HelpTipo"_s).toString() != u"AccertamentiMR")
                                     return std::nullopt;
                                 // Residuo is what the window proposes as the row's amount, so a
                                 // call with "100" leaves 100.00 in Importo.
                                 return QVariantMap{{u"NumReg"_s, numero},
                                                    {u"Progressivo"_s, 1},
                                                    {u"Descrizione"_s, u"Quota"_s},
                                                    {u"Residuo"_s, valoreImporto(euro(residuo))}};
                             });
        GridRow r = righe()->addRow();
        // ApriTabellaRiga works on the active cell, and NumRegA is the column whose look-up offers
        // assessments.
        righe()->setActiveCell(r, u"NumRegA"_s);
        ricevute_->ApriTabellaRiga();
        return r;
    }

    // At most one window at a time, empty until apriR or apriRicevuta fills it. The other helpers
    // that use it do not test the pointer, so one of those two comes first.
    std::unique_ptr<::frmRicevute> ricevute_;
};

const QString kRicEsistente = u"Attenzione: Ricevuta già esistente!"_s;

// TEST_P needs the suite's name to be a class, and here it is the same as the window's; inside
// this namespace the window therefore has to be written ::frmRicevute.
class frmRicevute : public RicevuteProva {};

// Series 0 holds 1, 2 and 4, so the proposal is 5: the highest plus one, leaving the gap at 3.
// Series 3 holds 7 and gives 8, and the passive 9 counts for neither.
TEST_P(frmRicevute, ANewReceiptIsNumberedInItsSeriesAndItsHeadIsChecked) {
    // The day falls in the working year 2025, so it is proposed as the registration date. The last
    // step moves to 2026 and expects an empty date.
    oggi(QDate(2025, 6, 2));
    for (int n : {1, 2, 4}) ricevuta(0, n);
    ricevuta(3, 7);
    ricevuta(0, 9, "0", 0, u"P"_s);  // the other kind counts apart
    ::frmRicevute& f = apriR();
    f.voce(u"Ricevuta"_s)->trigger();
    EXPECT_EQ(f.stato(), ::frmRicevute::Stato::Nuovo);
    EXPECT_EQ(ctl<QLineEdit>("txtSerie")->text(), u"0"_s);
    EXPECT_EQ(ctl<QLineEdit>("txtNReg")->text(), u"5"_s);
    EXPECT_EQ(ctl<ucoData>("ucoDataReg")->Text(), u"02/06/2025"_s);
    ctl<QLineEdit>("txtSerie")->setText(u"3"_s);
    f.txtSerie_LostFocus();
    EXPECT_EQ(ctl<QLineEdit>("txtNReg")->text(), u"8"_s);
    ctl<QLineEdit>("txtSerie")->clear();
    f.txtSerie_LostFocus();
    EXPECT_EQ(prompt_->last(), u"Serie non inserita!"_s);

    // Every head field missing: one warning listing them, nothing written.
    ctl<QLineEdit>("txtNReg")->clear();
    ctl<ucoData>("ucoDataReg")->Text(QString());
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{u"Attenzione, la riga contiene errori:\r\n Manca la Serie\r\n Manca il Numero di "
                    u"Registrazione\r\n Manca la Data di Registrazione\r\n Manca la Descrizione\r\n Manca "
                    u"il l'Anagrafica Clienti/Fornitori\r\n Manca il Conto Cassa\r\n"_s});

    // A number in use, then one taken by another workstation after the check.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    f.voce(u"Ricevuta"_s)->trigger();
    testata();
    ctl<QLineEdit>("txtNReg")->setText(u"4"_s);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{kRicEsistente});
    ctl<QLineEdit>("txtNReg")->setText(u"5"_s);
    auto altra = db::Connection::open(c().options());
    // The hook runs after the window found number 5 free and before it inserts. The other
    // connection takes the number in that gap, so the window's own insert collides and must end in
    // the same message.
    f.primaDiInserire_ = [&] {
        altra->exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, Descrizione) VALUES (2025, 'R', 0, 5, "
            u"'Quota associativa')"_s);
    };
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{kRicEsistente});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg = 5 AND Descrizione = 'Quote'"_s), 0);
    // Taken away before the connection is closed: the lambda refers to altra, and the next save
    // would call it on an empty pointer.
    f.primaDiInserire_ = nullptr;
    altra.reset();

    // A free number: the head is written with its author, and stays the receipt's key.
    ctl<QLineEdit>("txtNReg")->setText(u"6"_s);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(u'|').toStdString();
    db::Query q = c().query(
        u"SELECT CliFor, Mastro, InsUtente FROM Ricevute WHERE Tipo = 'R' AND IvaReg = 0 AND "
        u"NumReg = 6"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 10);
    EXPECT_EQ(q.integer(1), 15);
    EXPECT_EQ(q.text(u"InsUtente"_s), u"anna"_s);

    // In a working year that is not the calendar year no date is proposed.
    oggi(QDate(2026, 1, 10));
    f.Toolbar_ButtonClick(u"Annulla"_s);
    f.voce(u"Ricevuta"_s)->trigger();
    EXPECT_TRUE(ctl<ucoData>("ucoDataReg")->Text().trimmed().isEmpty());
}

// A receipt saved by another session since the window opened it is not saved
// over: the refusal names the change, the other session's IBAN stays.
TEST_P(frmRicevute, AReceiptSavedElsewhereSinceTheWindowOpenedItIsNotSavedOver) {
    ricevuta(0, 1);
    ::frmRicevute& f = apriRicevuta(0, 1);
    ASSERT_EQ(f.stato(), ::frmRicevute::Stato::Modifica);
    // The second session has its own connection and saves through DocumentoRicevuta, not with a
    // plain UPDATE, so that the change counts as a real save of the document.
    auto altra = db::Connection::open(c().options());
    {
        DocumentoRicevuta d(LatoRicevuta::Ricevute, altra.get());
        ASSERT_TRUE(d.Carica(u"R"_s, 0, 1));
        d.Testa.IBAN = u"IT02L1234512345123456789012"_s;
        QString msg;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    }
    // The window changes the description while the other session changed the IBAN. The refusal
    // concerns the whole document, even when the fields do not overlap.
    ctl<QLineEdit>("txtDescrizione")->setText(u"Altra descrizione"_s);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Salva"_s);
    const QStringList testi = prompt_->texts();
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi.front().startsWith(u"Attenzione, il documento nr.1 è stato modificato da "_s))
        << testi.front().toStdString();
    EXPECT_EQ(c().scalar(u"SELECT IBAN FROM Ricevute WHERE NumReg = 1"_s).toString(),
              u"IT02L1234512345123456789012"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE Descrizione = 'Altra descrizione'"_s), 0);
}

// Writing a row is enough to bring Riscosso, the total and the total in words up to date in the
// database; Salva is not pressed in this test.
TEST_P(frmRicevute, RowsCollectAssessmentsWithinWhatIsLeftAndCarryTheTotal) {
    accertamento(5, "100");
    accertamento(6, "150");
    ricevuta(0, 1);
    ::frmRicevute& f = apriRicevuta(0, 1);
    ASSERT_EQ(f.stato(), ::frmRicevute::Stato::Modifica);

    GridRow r = rigaAccertamento(5, "100");
    EXPECT_EQ(r.value(u"NumRegA"_s).toInt(), 5);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Importo"_s)), euro("100"));
    prompt_->clear();
    // One cent over the 100.00 left is refused, while exactly 100.00 passes: the limit itself is
    // allowed.
    EXPECT_FALSE(scrivi(r, "100.01"));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nL'importo indicato è superiore "
              u"all'importo disponibile sull'Accertamento"_s);
    EXPECT_TRUE(scrivi(r, "100.00"));
    EXPECT_EQ(riscosso(5), euro("100"));
    db::Query q = c().query(u"SELECT Totale, TotaleInLettere FROM Ricevute WHERE NumReg = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.amount(0), euro("100"));
    EXPECT_EQ(q.text(u"TotaleInLettere"_s), NumToWord::ImportoInLettere(euro("100")));

    // 60.00 raised to 150.00 while 90.00 is still to collect.
    GridRow s = rigaAccertamento(6, "150");
    EXPECT_TRUE(scrivi(s, "60"));
    EXPECT_EQ(riscosso(6), euro("60"));
    // The row's own 60.00 counts as available again when it is changed: 150.00 less 60.00 leaves
    // 90.00, and 90.00 plus 60.00 covers the new 150.00.
    EXPECT_TRUE(scrivi(s, "150"));
    EXPECT_EQ(riscosso(6), euro("150"));
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Ricevute WHERE NumReg = 1"_s), euro("250"));

    // No assessment without a party.
    ctl<::ucoCliFor>("ucoCliFor")->Clear();
    prompt_->clear();
    GridRow t = righe()->addRow();
    righe()->setActiveCell(t, u"NumRegA"_s);
    f.ApriTabellaRiga();
    EXPECT_EQ(prompt_->texts(), QStringList{u"Occorre selezionare l'anagrafica!"_s});
}

// Receipt 1 collects 40.00 and 30.00 of assessment 5, 70.00 in all; receipt 2 has numPN 7 and is
// posted. Three deletions are tried: one refused, one failing midway, one going through.
TEST_P(frmRicevute, DeletingAReceiptGivesItsAssessmentsBackOrLeavesAllAsItWas) {
    accertamento(5, "100");
    ricevuta(0, 1, "70");
    riga(0, 1, "40", 5);
    riga(0, 1, "30", 5);
    ricevuta(0, 2, "10", 7);
    claAccRiga a;
    // The rows were stored without the window, so Riscosso is computed here; the later checks need
    // the 70.00 as their starting point.
    ASSERT_EQ(a.Elabora(2025, 5, 1, true), claAccRiga::EsitoElabora::Elaborato);
    ASSERT_EQ(riscosso(5), euro("70"));
    ::frmRicevute& f = apriR();
    trova();

    // A posted receipt is neither deleted nor changed.
    seleziona(0, 2);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non è possibile cancellare un documento contabilizzato!"_s});
    f.dbgRicerche_DblClick();
    EXPECT_EQ(f.stato(), ::frmRicevute::Stato::Contabilizzata);
    EXPECT_FALSE(f.pulsante(u"Salva"_s)->isEnabled());
    EXPECT_FALSE(f.pulsante(u"Elimina"_s)->isEnabled());
    f.Toolbar_ButtonClick(u"Annulla"_s);

    // A recomputation that fails leaves receipt and assessment as they were; its
    // error is shown once the deletion is rolled back.
    c().exec(u"ALTER TABLE ReversaliRighe RENAME TO ReversaliRigheX"_s);
    seleziona(0, 1);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    // Put back before the checks, since a failing ASSERT leaves the test at once and the last
    // deletion needs the table.
    c().exec(u"ALTER TABLE ReversaliRigheX RENAME TO ReversaliRighe"_s);
    ASSERT_EQ(prompt_->texts().size(), 2) << prompt_->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt_->texts().front(), u"Confermi la cancellazione del documento?"_s);
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s))
        << prompt_->last().toStdString();
    // Rows, head and collected amount are checked together: one of them changed would mean that
    // part of the deletion had been kept.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 1"_s), 2);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg = 1"_s), 1);
    EXPECT_EQ(riscosso(5), euro("70"));

    prompt_->answer(Answer::Yes);
    seleziona(0, 1);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 1"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Ricevute WHERE NumReg = 1"_s), 0);
    EXPECT_EQ(riscosso(5), Amount());
}

// The same button does two things depending on the active row: a row still being typed is dropped
// without a question, a written one is deleted after a confirmation.
TEST_P(frmRicevute, EliminaOnTheRowsCancelsAnEditOrDeletesTheRowWithItsAssessment) {
    accertamento(5, "100");
    ricevuta(0, 1, "70");
    riga(0, 1, "40", 5);
    riga(0, 1, "30");
    claAccRiga a;
    ASSERT_EQ(a.Elabora(2025, 5, 1, true), claAccRiga::EsitoElabora::Elaborato);
    ::frmRicevute& f = apriRicevuta(0, 1);
    ASSERT_EQ(righe()->model().buffer().topRowCount(), 2);

    GridRow nuova = righe()->addRow();
    (void)nuova.write(u"Descrizione"_s, u"Altro"_s, GridWrite::WithEvents);
    righe()->setActiveCell(nuova);
    prompt_->clear();
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty());
    EXPECT_EQ(righe()->model().buffer().topRowCount(), 2);

    // The first row is the 40.00 one on assessment 5. Deleting it brings Riscosso to zero and
    // leaves the head's total at 70.00 less 40.00, that is 30.00.
    righe()->setActiveCell(righe()->model().buffer().topRow(0));
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(righe()->model().buffer().topRowCount(), 1);
    EXPECT_EQ(riscosso(5), Amount());
    EXPECT_EQ(c().scalarAmount(u"SELECT Totale FROM Ricevute WHERE NumReg = 1"_s), euro("30"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmRicevute, SORVANE_BOTH_KINDS, KindName());

class CercaRicevute : public RicevuteProva {};

// Of the four receipts stored two belong in the list, 11 and 12; 13 is passive and 14 belongs to
// 2024.
TEST_P(CercaRicevute, TheListFindsTheYearsReceiptsOfItsKindAndComesBackNearTheDeletedOne) {
    ricevuta(1, 11);
    ricevuta(1, 12);
    ricevuta(1, 13, "0", 0, u"P"_s);
    ricevuta(1, 14, "0", 0, u"R"_s, 2024);
    c().exec(u"UPDATE Ricevute SET InvioEmail = 'Email inviata' WHERE NumReg = 11"_s);
    ::frmRicevute& f = apriR();
    EXPECT_EQ(f.dbgRicerche()->model().buffer().topRowCount(), 0);
    EXPECT_TRUE(f.dbgRicerche()->caption().isEmpty());
    trova();
    EXPECT_EQ(f.dbgRicerche()->model().buffer().topRowCount(), 2);
    EXPECT_EQ(f.dbgRicerche()->caption(), u"Trovati n. 2 ricevute"_s);

    // The filter acts as soon as the box is ticked, without Trova. Receipt 11 has something in
    // InvioEmail and drops out, 12 remains.
    ctl<QCheckBox>("chkDaInviare")->setChecked(true);
    utente::attendi();
    ASSERT_EQ(f.dbgRicerche()->model().buffer().topRowCount(), 1);
    EXPECT_EQ(f.dbgRicerche()->model().buffer().topRow(0).value(u"NumReg"_s).toInt(), 12);
    ctl<QCheckBox>("chkDaInviare")->setChecked(false);
    utente::attendi();

    seleziona(1, 12);
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    utente::attendi();
    EXPECT_EQ(f.dbgRicerche()->activeRow().value(u"NumReg"_s).toInt(), 11);

    // The passive window lists only passive receipts.
    ::frmRicevute& p = apriR(true);
    EXPECT_EQ(p.windowTitle(), u"Gestione Ricevute Passive"_s);
    trova();
    ASSERT_EQ(p.dbgRicerche()->model().buffer().topRowCount(), 1);
    EXPECT_EQ(p.dbgRicerche()->model().buffer().topRow(0).value(u"NumReg"_s).toInt(), 13);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CercaRicevute, SORVANE_BOTH_KINDS, KindName());

class StampeRicevute : public RicevuteProva {};

// The warning starts strictly above the limit: 77.47 prints in silence, 77.48 prints with the
// message, which is a reminder and does not stop the print.
TEST_P(StampeRicevute, TheStampWarningStartsAbove7747AndTheCopiesCountZeroAsOne) {
    const QString bollo =
        u"Attenzione, la marca da bollo da € 2,00 è obbligatoria per le ricevute (cartacee ed elettroniche) "
        u"di "
        u"importo superiore a € 77,47 che riguardino corrispettivi diversi dalle quote di iscrizione."_s;
    // The UPDATE below changes an existing record and adds none, so an empty table gets its row
    // first.
    if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
        c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
    c().exec(
        u"UPDATE Ente SET RagSoc = 'Ordine dei Medici di Prova', Indirizzo = 'Via Roma 1', Cap = '00100', "
        u"Localita = 'Roma', Provincia = 'RM', CodFisc = '80012345678', Piva = '01234567890'"_s);
    ricevuta(0, 1, "77.47");
    riga(0, 1, "77.47");
    ricevuta(0, 2, "77.48");
    ::frmRicevute& f = apriR();
    EXPECT_FALSE(f.pulsante(u"Anteprima"_s)->isEnabled());
    trova();
    seleziona(0, 1);
    EXPECT_TRUE(f.pulsante(u"Anteprima"_s)->isEnabled());
    prompt_->clear();
    ASSERT_TRUE(f.StampaRicevuta(true)) << prompt_->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompt_->texts().isEmpty());
    ASSERT_NE(f.visore(), nullptr);
    prova::ConfrontaStampaConAtteso(f.visore()->report(), u"invoices_window/tests/attesi/Ricevuta.txt"_s);
    seleziona(0, 2);
    prompt_->clear();
    EXPECT_TRUE(f.StampaRicevuta(true));
    EXPECT_EQ(prompt_->texts(), QStringList{bollo});

    const std::optional<LavoroStampa> l = f.LavoroRicevuta();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->chiaveCopie, u"NumeroCopieRicevute"_s);
    Impostazioni::scrivi(u"ImpostazioniStampa"_s, l->chiaveCopie, u"3"_s);
    EXPECT_EQ(ImpostazioniStampa::NumeroCopie(l->chiaveCopie, l->copieOrdine), 3);
    Impostazioni::scrivi(u"ImpostazioniStampa"_s, l->chiaveCopie, u"0"_s);
    EXPECT_EQ(ImpostazioniStampa::NumeroCopie(l->chiaveCopie, l->copieOrdine), 1);

    // The list of passive receipts: its own heading, the period as given.
    ricevuta(0, 3, "5", 0, u"P"_s);
    ::frmRicevute& p = apriR(true);
    for (const char* k : {"Stampa", "Anteprima", "Email", "Pec"})
        EXPECT_FALSE(p.pulsante(QString::fromLatin1(k))->isVisible()) << k;
    EXPECT_FALSE(p.LavoroElenco());
    ctl<ucoData>("txtDataDal")->Text(u"01/05/2025"_s);
    trova();
    p.StampaElenco();
    ASSERT_NE(p.visore(), nullptr) << prompt_->texts().join(u'|').toStdString();
    const std::optional<LavoroStampa> e = p.LavoroElenco();
    // Just the start date is given, so the period ends after it, with the blank that follows the
    // date.
    EXPECT_EQ(e->parametri.at(u"Periodo"_s).toString(), u"Dal 01/05/2025 "_s);
    // The inner quotes belong to the value: the formula holds its text as a quoted literal.
    EXPECT_EQ(e->formule.at(u"Prospetto"_s), u"\"ELENCO RICEVUTE PASSIVE\""_s);
    prova::ConfrontaStampaConAtteso(p.visore()->report(),
                                    u"invoices_window/tests/attesi/ElencoRicevutePassive.txt"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampeRicevute, SORVANE_BOTH_KINDS, KindName());

// Mails go through a real SMTP conversation with a server on this machine, so SetUp prepares what
// the mailing reads: the certificate setting, the body file, the accounts, the stored password,
// the party's address and the clock.
class InviaRicevute : public RicevuteProva {
  protected:
    void SetUp() override {
        RicevuteProva::SetUp();
        // A skip in the base SetUp returns from that function only, so the rest has to be left out
        // here.
        if (IsSkipped()) return;
        if (!smtp_.avviato()) GTEST_FAIL() << smtp_.errore().toStdString();
        // The test authority's certificate is named in the settings so that the TLS check accepts
        // the server. The QSettings object is a temporary, and its destruction at the end of the
        // statement writes the file.
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca_.fileCA()));
        Globale::Run().CartellaRadice = dir_.path() + u'/';
        QFile f(dir_.filePath(u"CorpoEmailInvioRicevute.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Gentile cliente,\nin allegato la ricevuta.\n");
        f.close();
        claEnte& e = Globale::Ente();
        // Both accounts point at the same server but have different senders, so the sender of a
        // received message tells which account was used.
        e.SmtpServer = e.PecServer = u"localhost"_s;
        e.SmtpPorta = e.PecPorta = smtp_.porta();
        e.SmtpSSL = true;
        e.SmtpMittente = u"ente@example.it"_s;
        e.PecMittente = u"ente@pec.example.it"_s;
        e.SmtpUser = e.PecUser = u"posta"_s;
        // The accounts' password as the body keeps it: encrypted in its record.
        if (c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s) == 0)
            c().exec(u"INSERT INTO Ente (VersioneDB) VALUES (1)"_s);
        // smtp_ expects the same password in clear, so the login works only if the mailing
        // decrypts the stored value back to it.
        const QString cifrata = Segreti::CifraInstallazione(u"Segreta 1!"_s);
        c().exec(u"UPDATE Ente SET SmtpPassword = ?, PecPassword = ?"_s, {cifrata, cifrata});
        // Party 10 has an e-mail address and no certified one.
        c().exec(u"UPDATE CliFor SET Email = 'rossi@example.it' WHERE Codice = 10"_s);
        // Looks the party up in the database as it stands, so the address stored just above is the
        // one found; an unknown code gives no choice.
        Seams::pickers().add(Anagrafiche::CercaCliFor,
                             [](const QVariantMap& a) -> std::optional<QVariantMap> {
                                 claCliFor s;
                                 if (s.Cerca(a.value(u"Codice"_s).toInt()) != claCliFor::EsitoCerca::Trovato)
                                     return std::nullopt;
                                 return s.Valori();
                             });
        // The sending time is written into the receipt's history, so the clock is stopped at
        // 09:30:15 to make that line predictable.
        Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 30, 15))));
        ::claEmail::AzzeraRispostaPec();
    }
    // The root folder and the answer kept by claEmail belong to the whole process; left set, they
    // would reach the next test, the folder pointing to a directory already deleted.
    void TearDown() override {
        Globale::Run().CartellaRadice.clear();
        ::claEmail::AzzeraRispostaPec();
        RicevuteProva::TearDown();
    }
    QString invio(int numero) {
        return c()
            .scalar(u"SELECT InvioEmail FROM Ricevute WHERE Tipo = 'R' AND IvaReg = 1 AND NumReg = ?"_s,
                    {numero})
            .toString();
    }

    QTemporaryDir dir_;
    loopback::CertificatiDiProva ca_;
    // Built from ca_, so it must be declared after it: members are constructed in order of
    // declaration.
    ServerSmtpReale smtp_{ca_, u"posta"_s, u"Segreta 1!"_s};
    // Registers the printing service for the life of the fixture; the mailing needs it to make the
    // attached PDF.
    Servizi::InUso<ServiziFatture> stampa_{std::make_shared<ServiziStampaFatture>()};
};

TEST_P(InviaRicevute, PecToAPartyWithoutPecGoesByMailAndIsRecordedUnlessInTestMode) {
    ricevuta(1, 11, "50");
    // An older line, so that the check on the history can tell adding in front from replacing.
    c().exec(u"UPDATE Ricevute SET InvioEmail = 'Email inviata il 01/06/2025\r\n' WHERE NumReg = 11"_s);
    ::frmRicevute& f = apriR();
    trova();
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Pec"_s);
    QStringList t = prompt_->texts();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.front(), u"Confermi l'invio tramite PEC di tutte le ricevute in elenco?"_s);
    EXPECT_EQ(t.back(), u"Email inviata!"_s) << t.join(u'|').toStdString();

    // The plain account and the party's e-mail, the receipt printed with its layout.
    const auto m = smtp_.messaggi();
    ASSERT_EQ(m.size(), 1u) << t.join(u'|').toStdString();
    EXPECT_EQ(m.back().mittente, u"ente@example.it"_s);
    EXPECT_EQ(m.back().destinatari, QStringList{u"rossi@example.it"_s});
    EXPECT_EQ(m.back().utente, u"posta"_s);
    EXPECT_TRUE(m.back().dati.contains("Subject: Inoltro Ricevuta 11/1 del 20/05/2025"));
    EXPECT_TRUE(m.back().dati.contains("application/pdf"));
    // The new line goes in front of the history.
    EXPECT_EQ(invio(11), u"Email inviata il 02/06/2025 09:30:15 -> rossi@example.it da "_s +
                             DllCalls::GetNomeComputer(12) + u"\r\nEmail inviata il 01/06/2025\r\n"_s);

    // In test mode the receipt goes to the test address and no line is written.
    f.inviaRicevuta_ = [](::claEmail& posta, int serie, const QString& tipo, int numero, const QDate& data,
                          int cliFor) {
        // The hook receives the mail object the window has prepared, sets the test address and
        // makes the usual call, so the rest of the way is the same as for a real sending.
        posta.TestEmail = u"prova@example.it"_s;
        return posta.InviaRicevuta(serie, tipo, numero, data, cliFor);
    };
    const QString prima = invio(11);
    prompt_->clear();
    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Email"_s);
    EXPECT_EQ(prompt_->last(), u"Email inviata!"_s);
    ASSERT_EQ(smtp_.messaggi().size(), 2u);
    EXPECT_EQ(smtp_.messaggi().back().destinatari, QStringList{u"prova@example.it"_s});
    EXPECT_EQ(invio(11), prima);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InviaRicevute, SORVANE_BOTH_KINDS, KindName());

}  // namespace
