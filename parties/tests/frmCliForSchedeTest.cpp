// The grids of the registry window written row by row: contacts, contracts by
// tender code and certificates of regular contributions.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Amount.h"
#include "common/values/NumToWord.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "invoices/claRicevute.h"
#include "parties/claContributiSocio.h"
#include "parties/frmCliFor.h"
#include "registers/ServiziContrattiRegistrati.h"
#include "updater/CreazioneDatabase.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Tests the grids of frmCliFor that save one row at a time, checking the tables, the messages
// shown and the row left pending. SetUp builds the run state, a 2025 entity database and the Ditte
// database, registers the contracts service and inserts subjects 57, 58 and 59. A test typically
// adds a row with nuova(), which stores nothing, queues answers in prompt and calls the window's
// save method, whose result says whether the row was written. The later tests cover yearly
// contributions: which year is due, and how a payment and its receipt are stored together.
class frmCliForSchede : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        RunState& r = Globale::Run();
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        r.UtenteCorrente.Nome = u"ROSSI"_s;
        // The contracts and DURC tabs write through the register's service.
        contratti_ = std::make_unique<Servizi::InUso<ServiziContratti>>(
            std::make_shared<ServiziContrattiRegistrati>());
        // A fresh entity for each test: flags such as FlGestFendri are set on this global object
        // and would otherwise still be on in the next one.
        Globale::Ente() = claEnte();
        for (auto [codice, nome] :
             {std::pair{57, "Rossi Mario"}, std::pair{58, "Alfa Srl"}, std::pair{59, "Beta Spa"}})
            db::RecordWriter(c(), u"CliFor"_s)
                .set(u"Codice"_s, codice)
                .set(u"RagSoc"_s, QString::fromUtf8(nome))
                .insert();
    }
    // The entity database goes before the service and the run state. The windows are locals of the
    // tests, so they are already destroyed by now.
    void TearDown() override {
        ente_.reset();
        contratti_.reset();
        run_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // Only the view right on the registry.
    void soloVisualizza() {
        // The rights are two rows in the Ditte database: the procedure, and the grant to ROSSI,
        // the user name set by SetUp, with FlVisualizza alone true. They are written before the
        // window is built. The other tests write no such rows and can edit.
        db::Connection& d = *Globale::Run().cnDitte;
        db::RecordWriter(d, u"Procedure"_s)
            .set(u"Procedura"_s, u"mnuCliFor"_s)
            .set(u"Descrizione"_s, u"Anagrafica"_s)
            .set(u"Administrator"_s, false)
            .insert();
        db::RecordWriter(d, u"ProcedureUtenti"_s)
            .set(u"Procedura"_s, u"mnuCliFor"_s)
            .set(u"Utente"_s, u"ROSSI"_s)
            .set(u"Azienda"_s, 0)
            .set(u"FlVisualizza"_s, true)
            .set(u"FlInserisci"_s, false)
            .set(u"FlModifica"_s, false)
            .set(u"FlElimina"_s, false)
            .set(u"FlStampa"_s, false)
            .insert();
    }

    // A new row of a grid through its toolbar, with these values.
    static GridRow nuova(ucoToolbar* t, Grid* g, const QVariantMap& valori) {
        // The toolbar makes the new row the active one. Nothing is saved here: the caller still
        // has to call the save method of that grid.
        t->premi(u"Nuovo"_s);
        GridRow r = g->activeRow();
        // EXPECT with an early return, since the ASSERT macros need a function that returns void.
        EXPECT_TRUE(r.isValid());
        if (!r.isValid()) return r;
        // QVariantMap goes through its keys in alphabetical order, not in the order the caller
        // wrote them: DataDis is set before DataSca even when listed after it.
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            EXPECT_TRUE(r.setValue(it.key(), it.value())) << it.key().toStdString();
        return r;
    }

    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<prova::EnteProva> ente_;
    std::unique_ptr<Servizi::InUso<ServiziContratti>> contratti_;
    // Built with the fixture, before SetUp, so the script is in place for the whole test. Each
    // test has its own fixture and so its own answers.
    UseScriptedPrompt prompt;
};

TEST(frmCliFor, ContactChecks) {
    struct Caso {
        const char *tipo, *contatto, *messaggio;
    };
    // For T and F a single space or hyphen is enough to refuse the number. E refuses blanks but
    // accepts a bare "x", so the form of the address is not examined. C and X let signs, spaces
    // and an apostrophe pass. An empty type or contact has its own message, while three spaces
    // under E get the e-mail one.
    const Caso casi[] = {
        {"T", "0612 345", "Il contatto non contiene un numero telefonico o di fax valido!"},
        {"F", "06-12345", "Il contatto non contiene un numero telefonico o di fax valido!"},
        {"T", "0612345", ""},
        {"E", "   ", "Il contatto non contiene un indirizzo e-mail valido!"},
        {"E", "x", ""},
        {"C", "+39 333 1234567", ""},
        {"", "0612345", "Tipo non specificato!"},
        {"T", "", "Contatto non specificato!"},
        {"X", "Dell'Orto 9-13", ""},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(frmCliFor::ControllaContatto(QString::fromUtf8(k.tipo), QString::fromUtf8(k.contatto)),
                  QString::fromUtf8(k.messaggio))
            << k.tipo << " " << k.contatto;
}

TEST_P(frmCliForSchede, ContactsAreWrittenRowByRowWithoutDuplicates) {
    Globale::Ente().FlGestFendri = true;
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    ASSERT_TRUE(f.tabCliFor->isTabEnabled(4));

    nuova(f.ucoTbRubrica, f.dbgRubrica, {{u"Tipo"_s, u"T"_s}, {u"Contatto"_s, u"0612345"_s}});
    EXPECT_TRUE(f.SalvaContatto());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = 57"_s), 1);

    // The same number as a fax of the same subject is refused, the row kept.
    nuova(f.ucoTbRubrica, f.dbgRubrica, {{u"Tipo"_s, u"F"_s}, {u"Contatto"_s, u"0612345"_s}});
    // The duplicate is found by subject and number, whatever the type: 0612345 is stored as T and
    // now comes as F.
    EXPECT_FALSE(f.SalvaContatto());
    EXPECT_EQ(prompt->last(), u"Contatto già inserito!"_s);
    EXPECT_TRUE(f.dbgRubrica->activeRow().hasChanges());
    // The refused row is still pending and has to be dropped before another one is added.
    f.ucoTbRubrica->premi(u"Annulla"_s);

    // Opening hours with an apostrophe; the row written found again as itself.
    nuova(f.ucoTbRubrica, f.dbgRubrica, {{u"Tipo"_s, u"X"_s}, {u"Contatto"_s, u"Dell'Orto"_s}});
    EXPECT_TRUE(f.SalvaContatto());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContatti WHERE Contatto = 'Dell''Orto'"_s), 1);
    // The row is taken again from the grid's buffer after the save, and its type is checked so
    // that the edit does not land on the phone number.
    GridRow orari = f.dbgRubrica->model().buffer().topRow(0);
    ASSERT_EQ(orari.value(u"Tipo"_s).toString(), u"X"_s);
    EXPECT_TRUE(orari.setValue(u"Descrizione"_s, u"mattina"_s));
    f.dbgRubrica->setActiveCell(orari);
    // A stored row saved again finds its own number in the table. It must not count as its own
    // duplicate, and the apostrophe must not upset the search.
    EXPECT_TRUE(f.SalvaContatto());
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM CliForContatti WHERE Tipo = 'X'"_s).toString(),
              u"mattina"_s);

    // Another subject may have the same number.
    f.MostraAnagrafica(58);
    nuova(f.ucoTbRubrica, f.dbgRubrica, {{u"Tipo"_s, u"F"_s}, {u"Contatto"_s, u"0612345"_s}});
    EXPECT_TRUE(f.SalvaContatto());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = 58"_s), 1);
}

TEST_P(frmCliForSchede, ContactsNeedTheRightsToChange) {
    Globale::Ente().FlGestFendri = true;
    c().exec(u"INSERT INTO CliForContatti (CliFor, Tipo, Contatto) VALUES (57, 'T', '0612345')"_s);
    soloVisualizza();
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    EXPECT_FALSE(f.ucoTbRubrica->pulsante(u"Nuovo"_s));
    EXPECT_FALSE(f.ucoTbRubrica->pulsante(u"Elimina"_s));
    GridRow r = f.dbgRubrica->model().buffer().topRow(0);
    ASSERT_TRUE(r.isValid());
    // Without the right to change, it is not enough that the toolbar lacks its buttons: the cell
    // itself must be read-only, or the number could be altered by typing in the grid.
    EXPECT_FALSE(f.dbgRubrica->model().flags(r.index(u"Contatto"_s)) & Qt::ItemIsEditable);
    EXPECT_EQ(c().scalar(u"SELECT Contatto FROM CliForContatti"_s).toString(), u"0612345"_s);
}

TEST_P(frmCliForSchede, ContractTenderCodeUsedElsewhereAsksBeforeWriting) {
    for (int cliFor : {58, 59})
        c().exec(u"INSERT INTO ContrattiCIG (CliFor, CIG, FlChiuso) VALUES (?, 'ABC1234567', 0)"_s, {cliFor});
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    ASSERT_TRUE(f.tabCliFor->isTabEnabled(5));
    nuova(f.ucoTbCIG, f.dbgCIG, {{u"CIG"_s, u"ABC1234567"_s}});
    // Answers are used in the order the messages come: Ok for Alfa, Ok for Beta, then No to the
    // multiple code. No leaves the row unwritten and still pending.
    prompt->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::No);
    EXPECT_FALSE(f.ConfermaCIG());
    EXPECT_EQ(prompt->texts(), (QStringList{u"Il CIG ABC1234567 è già presente per l'anagrafica Alfa Srl"_s,
                                            u"Il CIG ABC1234567 è già presente per l'anagrafica Beta Spa"_s,
                                            u"Confermi il CIG multiplo?"_s}));
    EXPECT_TRUE(f.dbgCIG->activeRow().hasChanges());

    // "Nuovo" over the unwritten row only warns.
    prompt->clear();
    f.ucoTbCIG->premi(u"Nuovo"_s);
    EXPECT_EQ(prompt->last(),
              u"Occorre salvare i contratti/CIG non confermati prima di aggiungerne altri!"_s);
    EXPECT_TRUE(f.dbgCIG->activeRow().isNew());

    // Both notices come again, because the earlier refusal is not remembered. This time Yes writes
    // the row.
    prompt->answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Yes);
    EXPECT_TRUE(f.ConfermaCIG());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG WHERE CliFor = 57"_s), 1);
    // Removed so that subject 57 has a single contract in the next case, the one topRow(0)
    // returns.
    c().exec(u"DELETE FROM ContrattiCIG WHERE CliFor = 57"_s);

    // A contract saved again with its own code finds only the others.
    c().exec(u"INSERT INTO ContrattiCIG (CliFor, CIG, FlChiuso) VALUES (57, 'UNICO00001', 0)"_s);
    // The row was inserted by SQL without the window knowing, so the grid has to be read again to
    // show it.
    f.CaricaCIG();
    prompt->clear();
    GridRow r = f.dbgCIG->model().buffer().topRow(0);
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(r.setValue(u"Descrizione"_s, u"Pulizie"_s));
    f.dbgCIG->setActiveCell(r);
    EXPECT_TRUE(f.ConfermaCIG());
    // The stored row with code UNICO00001 is the very one being saved; a search that did not leave
    // it out would report the subject against itself.
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM ContrattiCIG WHERE CIG = 'UNICO00001'"_s).toString(),
              u"Pulizie"_s);
}

// The contract is the register's: deleted from the subject's tab, it takes its
// participants with it, as from the register's own window.
TEST_P(frmCliForSchede, AContractDeletedFromTheTabTakesItsParticipants) {
    c().exec(u"INSERT INTO ContrattiCIG (CliFor, CIG, FlChiuso) VALUES (57, 'ABC1234567', 0)"_s);
    const QVariant id = c().scalar(u"SELECT MAX(IdCIG) FROM ContrattiCIG"_s);
    for (int cliFor : {58, 59})
        c().exec(u"INSERT INTO ContrattiCigCliFor (IdCIG, CliFor, FlPartecipante) VALUES (?, ?, 1)"_s,
                 {id, cliFor});
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    GridRow r = f.dbgCIG->model().buffer().topRow(0);
    ASSERT_TRUE(r.isValid());
    f.dbgCIG->setActiveCell(r);
    prompt->answer(Answer::Yes);
    // The queued Yes confirms the delete. Both counts must reach 0: removing the contract alone
    // would leave two participant rows without one.
    f.ucoTbCIG->premi(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCigCliFor"_s), 0);
}

TEST_P(frmCliForSchede, ContractDatesAndEmptyTenderCode) {
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    // A notice after the expiry only warns.
    nuova(f.ucoTbCIG, f.dbgCIG,
          {{u"CIG"_s, u"Z001"_s}, {u"DataSca"_s, QDate(2025, 6, 30)}, {u"DataDis"_s, QDate(2025, 7, 31)}});
    // 31 July is after 30 June: the message is shown and the row is written all the same, hence
    // the count of 1.
    EXPECT_TRUE(f.ConfermaCIG());
    EXPECT_EQ(prompt->last(), u"Attenzione: la data della disdetta è successiva alla data scadenza!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 1);

    // A notice before the contract is refused.
    nuova(f.ucoTbCIG, f.dbgCIG,
          {{u"CIG"_s, u"Z002"_s}, {u"DataCon"_s, QDate(2025, 3, 1)}, {u"DataDis"_s, QDate(2025, 2, 1)}});
    // 1 February is before 1 March, and here the save stops. The count stays at 1 and the row is
    // still pending, so it is cancelled before the next case.
    EXPECT_FALSE(f.ConfermaCIG());
    EXPECT_EQ(prompt->last(), u"Attenzione: la data della disdetta è precedente alla data del contratto!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 1);
    f.ucoTbCIG->premi(u"Annulla"_s);

    // An empty code asks in the full edition, not in the economic-only one.
    prompt->clear();
    nuova(f.ucoTbCIG, f.dbgCIG, {{u"Descrizione"_s, u"Senza codice"_s}});
    prompt->answer(Answer::No);
    EXPECT_FALSE(f.ConfermaCIG());
    EXPECT_EQ(prompt->texts(), QStringList{u"Il CIG non è stato specificato: confermi?"_s});
    // The same pending row is tried again with the flag changed in the run state. With FlCoGe on,
    // the empty code passes without a question and the count goes from 1 to 2.
    Globale::Run().FlCoGe = true;
    prompt->clear();
    EXPECT_TRUE(f.ConfermaCIG());
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ContrattiCIG"_s), 2);
}

TEST_P(frmCliForSchede, NetAmountAndCertificates) {
    c().exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', ?)"_s,
             {QVariant::fromValue(Amount::fromUnits(22))});
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    GridRow r = nuova(f.ucoTbCIG, f.dbgCIG, {{u"Importo"_s, QVariant::fromValue(Amount::fromUnits(122))}});
    // 122 gross at rate 22 gives 122 / 1.22 = 100. Code 99 is not in TabIvaCod, so nothing is
    // taken off and the net amount stays 122.
    for (auto [codice, netto] : {std::pair{"22", 100}, std::pair{"99", 122}}) {
        ASSERT_TRUE(r.setValue(u"CodIVA"_s, QString::fromLatin1(codice)));
        f.CalcolaImportoNetto(r);
        EXPECT_EQ(r.value(u"ImportoNetto"_s).value<Amount>(), Amount::fromUnits(netto)) << codice;
    }
    f.ucoTbCIG->premi(u"Annulla"_s);

    nuova(f.ucoTbDURC, f.dbgDURC,
          {{u"CIP"_s, u"123"_s}, {u"DataEmi"_s, QDate(2025, 5, 2)}, {u"DataSca"_s, QDate(2025, 5, 1)}});
    // Issued on 2 May but expiring on 1 May: refused. The row stays active with its values, so
    // moving the expiry to 1 September is enough for the second save.
    EXPECT_FALSE(f.ConfermaDURC());
    EXPECT_EQ(prompt->last(), u"La data del DURC è successiva alla data scadenza!"_s);
    ASSERT_TRUE(f.dbgDURC->activeRow().setValue(u"DataSca"_s, QDate(2025, 9, 1)));
    EXPECT_TRUE(f.ConfermaDURC());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM DURC WHERE CliFor = 57"_s), 1);
}

TEST(frmCliFor, NextContributionYearAndItsService) {
    struct Caso {
        QDate iscrizione, cancellazione;
        int ultimo, atteso;
    };
    // Enrolment, cancellation, last year paid (0 for none) and the year expected, with 2025 as the
    // working year. Last paid 2023 gives 2024; none paid gives the enrolment year, 2019; 2025 paid
    // would lead to 2026, past the working year, hence 0. With a cancellation in 2022 that year is
    // still due after 2021, but nothing is due after 2022. A null enrolment date gives 0, and so
    // does 1 January 2000.
    const Caso casi[] = {
        {QDate(2019, 3, 15), {}, 2023, 2024},
        {QDate(2019, 3, 15), {}, 0, 2019},
        {QDate(2019, 3, 15), {}, 2025, 0},
        {QDate(2019, 3, 15), QDate(2022, 5, 1), 2022, 0},
        {QDate(2019, 3, 15), QDate(2022, 5, 1), 2021, 2022},
        {{}, {}, 0, 0},
        {QDate(2000, 1, 1), {}, 0, 0},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(ContributiSocio::ProssimoAnno(k.iscrizione, k.cancellazione, k.ultimo, 2025), k.atteso)
            << k.iscrizione.toString().toStdString() << " " << k.ultimo;
    // The second letter is the first argument. The last one depends on the two years: P for 2024
    // and N for 2025 when the working year is 2025.
    EXPECT_EQ(ContributiSocio::CodicePrestazione(u"O"_s, 2024, 2025), u"QOAP"_s);
    EXPECT_EQ(ContributiSocio::CodicePrestazione(u"S"_s, 2025, 2025), u"QSAN"_s);
}

TEST_P(frmCliForSchede, ContributionsAndTheirReceipt) {
    Globale::Run().AnnoCorrente = 2025;
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('GestioneSoci', '1')"_s);
    // Enrolled in 2019 and, by the next insert, last paid for 2023: the year due is 2024. Seen
    // from 2025 that makes the service code QOAP, the one priced at 50 below.
    c().exec(u"UPDATE CliFor SET CodSocio = 'O', NumSocio = 1, DataIscrizione = ? WHERE Codice = 57"_s,
             {QDate(2019, 3, 15)});
    c().exec(
        u"INSERT INTO CliForContributi (CliFor, Anno, Importo, DataPagamento, Ricevuta) VALUES (57, 2023, ?, ?, 0)"_s,
        {QVariant::fromValue(Amount::fromUnits(50)), QDate(2023, 2, 1)});
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo) VALUES ('QOAP', 'Quota {ANNO}', ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(50))});
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    ASSERT_FALSE(f.cmdInserisciVersamento->isHidden());
    EXPECT_EQ(f.cmdInserisciVersamento->text(), u"Inserisci Versamento 2024"_s);

    // One cent below the service's amount asks; an empty amount then stops.
    prompt->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    // Typed texts are queued apart from the answers: the date, the amount, then an empty amount.
    // 49,99 against a price of 50,00 brings the question; the empty text ends the entry, and the
    // 2023 row stays the only one.
    prompt->type(u"10/12/2024"_s).type(u"49,99"_s).type(u""_s);
    f.cmdInserisciVersamento_Click();
    EXPECT_TRUE(prompt->texts().contains(
        u"Attenzione, l'importo inserito è inferiore alla quota di competenza! Vuoi continuare?"_s))
        << prompt->texts().join(u"|"_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContributi"_s), 1);

    // Paid last year, without a receipt.
    prompt->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Yes);
    prompt->type(u"10/12/2024"_s).type(u"50,00"_s);
    f.cmdInserisciVersamento_Click();
    // The 2024 contribution is stored with Ricevuta 0 and no receipt is made. The button then
    // moves on to 2025, the next year due.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContributi WHERE Anno = 2024 AND Ricevuta = 0"_s),
              1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 0);
    EXPECT_EQ(f.cmdInserisciVersamento->text(), u"Inserisci Versamento 2025"_s);

    // An earlier year's payment cannot be deleted.
    bool annulla = false, domanda = true;
    // The grid's delete event is called directly with a row of a past year. The handler answers
    // through annulla, which it has to turn from false to true to stop the delete.
    f.dbgContributi->events().beforeRowsDeleted({f.dbgContributi->model().buffer().topRow(0)}, annulla,
                                                domanda);
    EXPECT_TRUE(annulla);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare il versamento riferito ad anni precedenti"_s);

    // With a receipt: header and row written with the contribution, or neither.
    ContributiSocio::Versamento v;
    v.CliFor = 57;
    v.Anno = 2025;
    v.Importo = Amount::fromUnits(50);
    v.Data = QDate(2025, 3, 1);
    v.ConRicevuta = true;
    v.Mastro = 1;
    v.Codice = u"QOAN"_s;
    v.Testo = u"Quota 2025"_s;
    // The value returned is the number of the receipt, 1 being the first. The checks after it look
    // at the three tables written: header, row and contribution.
    EXPECT_EQ(ContributiSocio::Registra(c(), v), 1);
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND NumReg = 1 AND CliFor = 57"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 1 AND Codice = 'QOAN'"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT Ricevuta FROM CliForContributi WHERE Anno = 2025"_s), 1);
    EXPECT_ANY_THROW(ContributiSocio::Registra(c(), v));  // the year is already paid
    // The refused second call must leave no trace: with both counts still at 1, neither a header
    // nor a row was added for it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe"_s), 1);
}

// The contribution's receipt, made through the receipts' engine, stores the
// rows the record class wrote before: the same columns, zeros and empty texts
// included (but the number, the stamps and the row's own number).
TEST_P(frmCliForSchede, AContributionsReceiptStoresTheRowsItAlwaysHad) {
    Globale::Run().AnnoCorrente = 2025;
    const Amount importo = Amount::fromUnits(50);
    // The first receipt, number 1, is written field by field through the record class and serves
    // as the model. Registra then makes number 2 from the same date, amount, text, code and
    // Mastro, so the stored rows can be compared.
    claRicevute r(&c());
    r.Anno = 2025;
    r.Tipo = u"R"_s;
    r.IvaReg = 0;
    r.NumReg = 1;
    r.DataReg = QDate(2025, 3, 1);
    r.Mastro = 1;
    r.Descrizione = u"Quota 2025"_s;
    r.CliFor = 57;
    r.Imponibile = importo;
    r.Totale = importo;
    r.TotaleInLettere = NumToWord::ImportoInLettere(importo);
    r.Inserisci();
    RigaRicevuta riga;
    riga.Anno = 2025;
    riga.Tipo = u"R"_s;
    riga.NumReg = 1;
    riga.Codice = u"QOAN"_s;
    riga.Descrizione = u"Quota 2025"_s;
    riga.Importo = importo;
    claRicevute::InserisciRiga(c(), riga);

    ContributiSocio::Versamento v;
    v.CliFor = 57;
    v.Anno = 2025;
    v.Importo = importo;
    v.Data = QDate(2025, 3, 1);
    v.ConRicevuta = true;
    v.Mastro = 1;
    v.Codice = u"QOAN"_s;
    v.Testo = u"Quota 2025"_s;
    ASSERT_EQ(ContributiSocio::Registra(c(), v), 2);
    // Turns the first row with that number into a list of "name=value" texts. NULL becomes <null>
    // so that it differs from an empty text, and a table without such a row gives an empty list.
    const auto riga_ = [&](const QString& tabella, int numero) {
        db::Query q = c().query(u"SELECT * FROM "_s + tabella + u" WHERE NumReg = ?"_s, {numero});
        QStringList l;
        if (!q.next()) return l;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString n = q.columnName(i);
            // Columns that may rightly differ between the two receipts are left out, Revisione and
            // the names starting with Ins or Mod among them. Case is ignored here, and the names
            // kept are lowered in the output.
            if (n.compare(u"NumReg"_s, Qt::CaseInsensitive) == 0 ||
                n.compare(u"Progressivo"_s, Qt::CaseInsensitive) == 0 ||
                n.compare(u"Revisione"_s, Qt::CaseInsensitive) == 0 ||
                n.startsWith(u"Ins"_s, Qt::CaseInsensitive) || n.startsWith(u"Mod"_s, Qt::CaseInsensitive))
                continue;
            l << n.toLower() + u'=' + (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
        }
        return l;
    };
    for (const QString& t : {u"Ricevute"_s, u"RicevuteRighe"_s}) {
        SCOPED_TRACE(t.toStdString());
        // Two empty lists would compare equal, so the model row must be there first.
        ASSERT_FALSE(riga_(t, 1).isEmpty());
        EXPECT_EQ(riga_(t, 2).join(u" | "_s).toStdString(), riga_(t, 1).join(u" | "_s).toStdString());
    }
}

TEST_P(frmCliForSchede, ThisYearsContributionIssuesAReceiptThroughTheWindow) {
    Globale::Run().AnnoCorrente = 2025;
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('GestioneSoci', '1')"_s);
    c().exec(u"UPDATE CliFor SET CodSocio = 'O', NumSocio = 1, DataIscrizione = ? WHERE Codice = 57"_s,
             {QDate(2019, 3, 15)});
    // With 2024 paid, 2025 is due. As it is also the working year, the service code is QOAN,
    // priced below, and not QOAP.
    c().exec(
        u"INSERT INTO CliForContributi (CliFor, Anno, Importo, DataPagamento, Ricevuta) VALUES (57, 2024, ?, ?, 0)"_s,
        {QVariant::fromValue(Amount::fromUnits(50)), QDate(2024, 2, 1)});
    c().exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo) VALUES ('QOAN', 'Quota {ANNO}', ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(50))});
    auto pickers = std::make_unique<Pickers>();
    QVariantMap chiesto;
    std::optional<QVariantMap> scelta;  // the cash account the picker gives, none at first
    // The function reads scelta by reference when it is called, so the test changes the picker's
    // answer by assigning the variable, with no new registration. The empty optional stands for a
    // search closed without a choice.
    pickers->add(Conti::Ricerche, [&](const QVariantMap& args) {
        chiesto = args;
        return scelta;
    });
    Seams::setPickers(std::move(pickers));
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    ASSERT_EQ(f.cmdInserisciVersamento->text(), u"Inserisci Versamento 2025"_s);

    // No cash account chosen: nothing is written.
    prompt->answer(Answer::Yes);
    prompt->type(u"01/03/2025"_s).type(u"50,00"_s);
    // The window asks the picker for an account of type C. With none chosen the whole entry is
    // dropped, contribution and receipt alike, even though date and amount were already given.
    f.cmdInserisciVersamento_Click();
    EXPECT_EQ(chiesto.value(u"Tipo"_s).toString(), u"C"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliForContributi WHERE Anno = 2025"_s), 0);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Ricevute"_s), 0);

    // A payment of the working year with its cash account: contribution and receipt.
    scelta = QVariantMap{{u"Mastro"_s, 1}, {u"Conto"_s, 2}, {u"Partita"_s, 3}};
    prompt->clear();
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    prompt->type(u"01/03/2025"_s).type(u"50,00"_s);
    f.cmdInserisciVersamento_Click();
    // Number 1 also shows that the abandoned entry used up no receipt number.
    EXPECT_EQ(prompt->last(), u"Inserita Ricevuta nr. 1 Serie 0 del 01/03/2025"_s)
        << prompt->texts().join(u"|"_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT Ricevuta FROM CliForContributi WHERE Anno = 2025"_s), 1);
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'R' AND NumReg = 1 AND CliFor = 57"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE NumReg = 1 AND Codice = 'QOAN'"_s), 1);
    // No year up to the working one is left to pay, so the button is hidden.
    EXPECT_TRUE(f.cmdInserisciVersamento->isHidden());
    // The picker refers to the locals chiesto and scelta, and has to be removed before they go.
    Seams::setPickers(nullptr);
}

TEST_P(frmCliForSchede, CellKeysFollowTheirColumnsFilter) {
    frmCliFor f;
    f.show();
    f.MostraAnagrafica(57);
    struct Caso {
        Grid* griglia;
        const char* colonna;
        char tasto;
        const char* testo;
        int atteso;  // the key after the filter, 0 when refused
    };
    // NumCon takes digits, and a tenth one after 123456789 is refused. CIG takes a letter but no
    // hyphen. The date and amount columns refuse a letter, and a point typed in Importo becomes a
    // comma. Descrizione lets the hyphen through unchanged.
    const Caso casi[] = {
        {f.dbgCIG, "NumCon", 'a', "", 0},
        {f.dbgCIG, "NumCon", '5', "", '5'},
        {f.dbgCIG, "NumCon", '1', "123456789", 0},
        {f.dbgCIG, "CIG", '-', "", 0},
        {f.dbgCIG, "CIG", 'Z', "", 'Z'},
        {f.dbgCIG, "DataDis", 'x', "", 0},
        {f.dbgCIG, "Importo", '.', "12", ','},
        {f.dbgCIG, "Descrizione", '-', "", '-'},
        {f.dbgDURC, "CIP", 'a', "", 0},
        {f.dbgDURC, "DataEmi", '1', "", '1'},
        {f.dbgContributi, "Ricevuta", 'a', "", 0},
        {f.dbgContributi, "importo", 'x', "", 0},
    };
    for (const Caso& k : casi) {
        // The key press is built by hand: the column, the character, the text already in the cell
        // and the cursor at its end. The handler changes keyAscii in place, and the test reads the
        // outcome there.
        GridKeyPress p;
        p.key = QString::fromLatin1(k.colonna);
        p.keyAscii = k.tasto;
        p.text = QString::fromLatin1(k.testo);
        p.selStart = int(p.text.size());
        ASSERT_TRUE(k.griglia->events().editKeyPress) << k.colonna;
        k.griglia->events().editKeyPress(p);
        EXPECT_EQ(p.keyAscii, k.atteso) << k.colonna << " " << k.tasto;
    }
}

// The last argument names the runs File and Server in place of an index, so a failed test tells
// which database kind it ran on.
INSTANTIATE_TEST_SUITE_P(frmCliFor, frmCliForSchede, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return i.param == DbKind::File ? "File" : "Server"; });

}  // namespace
