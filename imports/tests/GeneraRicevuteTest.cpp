// Receipts and passive receipts read from workbooks: the columns recognised by
// their headers, the postcode padded, one payer per fiscal code, a payer whose
// name differs in case only updated with the sheet's name, a receipt dated
// before the series' last stopping the run with nothing written, and a passive
// receipt refusing an active service. Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/TabelleFisse.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/GeneraRicevute.h"
#include "imports/tests/FoglioProva.h"
#include "invoices/claRicevute.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::Cella;
using prova::EnteProva;
using prova::foglio;

// The order is the one pagamento fills its cells in. Importo is at index 9, which a test below
// uses to replace the amount, so a column added or moved here has to be followed there.
const QStringList kRicevute{u"Nome"_s,          u"Cognome"_s, u"Indirizzo"_s,      u"CAP"_s,
                            u"Citta"_s,         u"Email"_s,   u"Codice_Fiscale"_s, u"Data Accredito"_s,
                            u"Campagna.Name"_s, u"Importo"_s};

// Builds a row in the order of kRicevute. The postcode is passed as the number 187.0, as a sheet
// holds it once its leading zeros are gone; the tests expect it back as 00187.
std::vector<Cella> pagamento(const char* nome, const char* cf, QDate data, double importo) {
    return {nome, "Rossi", "Via Po", 187.0, "Roma", "m@x.it", cf, data, "Quota 2025", importo};
}

// One fixture serves the active and the passive suite, through the two aliases below it. Members
// are destroyed in reverse order: the entity goes first, then the run, and the folder with the
// workbooks last.
class GeneraRicevuteProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        // Ente and the current user are global, so they are set again for every test and nothing
        // is carried over from the one before.
        Globale::Ente() = claEnte();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        Condivisa::CaricaTabelleFisse();
        // QUO has type S and PAS type X. The passive import takes PAS and refuses QUO as an active
        // service, so the two types must stay different.
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('QUO', 'Quota', 'S')"_s);
        c().exec(
            u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('PAS', 'Rimborso', 'X')"_s);
        // This is the account that parametri names as 1.5.1 in ContoCassa: Mastro 1, Conto 5,
        // Partita 1.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione) VALUES (1, 5, 1, 'Cassa')"_s);
    }
    db::Connection& c() { return ente_->c(); }
    QString file(const QString& nome) { return dir_.filePath(nome); }
    // The active tests pass the service here. The passive ones pass an empty string, because there
    // the service comes from the sheet's Prestazione column.
    GeneraRicevute::Parametri parametri(const QString& servizio) {
        GeneraRicevute::Parametri p;
        p.Mastro = 1;
        p.Conto = 2;
        p.Partita = 3;
        p.Serie = 1;
        p.ContoCassa = u"1.5.1"_s;
        p.Prestazione = servizio;
        return p;
    }
    // The argument is appended after FROM as it is, so callers also pass a WHERE clause or a
    // subquery with its alias. Without a row the result is -1, which cannot be taken for a count
    // of zero.
    qint64 conta(const QString& tabella) {
        db::Query q = c().query(u"SELECT COUNT(*) FROM "_s + tabella);
        return q.next() ? q.integer(0) : -1;
    }
    // Gives the first column of the first row as text; no row and an empty value both come back as
    // an empty string.
    QString testo(const QString& sql) {
        db::Query q = c().query(sql);
        return q.next() ? q.value(0).toString() : QString();
    }

    QTemporaryDir dir_;
    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
};

using GeneraRicevuteTest = GeneraRicevuteProva;
using GeneraRicevutePassiveTest = GeneraRicevuteProva;

TEST_P(GeneraRicevuteTest, AnUnderscoredCreditDateHeaderIsNotRecognised) {
    QStringList h = kRicevute;
    // The accepted header has a space, while the message names the field with an underscore.
    // Writing the field's name as the header is therefore refused, and the headers alone are
    // enough for that: the sheet has no data rows.
    h.replace(h.indexOf(u"Data Accredito"_s), u"Data_Accredito"_s);
    GeneraRicevute g;
    QString errore;
    EXPECT_FALSE(g.Elabora(foglio(file(u"h.xlsx"_s), h, {}), errore));
    EXPECT_EQ(errore,
              u"Attenzione, campi obbligatori non presenti: \r\nCampo 'Data_Accredito' non presente!\r\n"_s);
}

TEST_P(GeneraRicevuteTest, OneNewPayerForTwoRowsAndAPayerOfAnotherCaseUpdated) {
    // Same fiscal code as the third row, but the name in capitals: the row must find party 7 and
    // not create another.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (7, 'MARIO ROSSI', '07654321095')"_s);
    GeneraRicevute g;
    QString errore;
    ASSERT_TRUE(g.Elabora(foglio(file(u"r.xlsx"_s), kRicevute,
                                 {pagamento("Anna", "02345678904", QDate(2025, 3, 1), 50),
                                  pagamento("Anna", "02345678904", QDate(2025, 3, 2), 60),
                                  pagamento("Mario", "07654321095", QDate(2025, 3, 3), 70)}),
                          errore))
        << errore.toStdString();
    ASSERT_EQ(g.Righe().size(), 3);
    EXPECT_FALSE(g.InErrore()) << g.Righe()[0].Nota.toStdString();
    // 187 is padded on the left to five digits.
    EXPECT_EQ(g.Righe()[0].CAP, u"00187"_s);
    // FlNew is set although party 7 exists, because its name differs in case from the sheet's. The
    // note is a warning: InErrore is false above with the note present, and the import goes on.
    EXPECT_TRUE(g.Righe()[2].FlNew);
    EXPECT_EQ(g.Righe()[2].Nota,
              u"La denominazione non corrisponde all'anagrafica trovata in contabilità\r\n"_s);
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    QString msg, log;
    ASSERT_TRUE(g.Importa(parametri(u"QUO"_s), msg, log)) << msg.toStdString();
    // Party 7 plus one new party for the two rows of Anna make 2.
    EXPECT_EQ(conta(u"CliFor"_s), 2);
    // The update replaces the stored name with the sheet's Nome and Cognome joined by a space.
    EXPECT_EQ(testo(u"SELECT RagSoc FROM CliFor WHERE Codice = 7"_s), u"Mario Rossi"_s);
    EXPECT_EQ(testo(u"SELECT Cap FROM CliFor WHERE Codice = 7"_s), u"00187"_s);
    EXPECT_EQ(conta(u"Ricevute WHERE Tipo = 'R' AND IvaReg = 1"_s), 3);
    // The date leaves out Mario's receipt of 3 March, so the distinct payers counted are those of
    // Anna's two receipts; 1 means that both point to the same party.
    EXPECT_EQ(conta(u"(SELECT DISTINCT CliFor FROM Ricevute WHERE DataReg < '2025-03-03') x"_s), 1);
    EXPECT_TRUE(log.contains(u"Inserita ricevuta nr. 3 del 03/03/2025"_s)) << log.toStdString();
}

TEST_P(GeneraRicevuteTest, ADateBeforeTheSeriesLastStopsWithNothingWritten) {
    // Receipt 1 of the series is dated 1 June, so the July row below would be accepted and the
    // March one is not.
    claRicevute t;
    t.Anno = 2025;
    t.Tipo = u"R"_s;
    t.IvaReg = 1;
    t.NumReg = 1;
    t.DataReg = QDate(2025, 6, 1);
    t.Inserisci();
    GeneraRicevute g;
    QString errore, msg, log;
    ASSERT_TRUE(g.Elabora(foglio(file(u"d.xlsx"_s), kRicevute,
                                 {pagamento("Anna", "02345678904", QDate(2025, 7, 1), 50),
                                  pagamento("Anna", "02345678904", QDate(2025, 3, 1), 60)}),
                          errore));
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    // The number in the message follows the date order, counting the header as 1: the March row is
    // third in the sheet but is named as Riga 2.
    EXPECT_FALSE(g.Importa(parametri(u"QUO"_s), msg, log));
    // Read back by date: the March row comes first.
    EXPECT_EQ(msg, u"Riga 2: la data dell'incasso è antecedente l'ultima ricevuta inserita!"_s);
    // The one receipt is that inserted at the start of the test. The July row is valid, yet it is
    // not written either, and Anna is not left behind as a party.
    EXPECT_EQ(conta(u"Ricevute"_s), 1);
    EXPECT_EQ(conta(u"CliFor"_s), 0);
}

TEST_P(GeneraRicevuteTest, AnAmountThatIsNotANumberIsThatRowsError) {
    std::vector<Cella> testo = pagamento("Anna", "02345678904", QDate(2025, 3, 1), 0);
    // Index 9 is Importo. The assignment goes through the constructor from text, so the whole cell
    // changes kind and not just its value.
    testo[9] = "cinquanta";
    GeneraRicevute g;
    QString errore;
    ASSERT_TRUE(g.Elabora(foglio(file(u"a.xlsx"_s), kRicevute,
                                 {pagamento("Anna", "02345678904", QDate(2025, 3, 1), 50), testo}),
                          errore));
    ASSERT_EQ(g.Righe().size(), 2);
    // Both rows have the same date, so their order after loading is not relied on: the check asks
    // that exactly one be flagged, whichever it is.
    EXPECT_NE(g.Righe()[0].FlErr, g.Righe()[1].FlErr);
    // One bad row is enough to set InErrore, and Importa then returns false without writing the
    // good row.
    EXPECT_TRUE(g.InErrore());
    QString msg, log;
    EXPECT_FALSE(g.Importa(parametri(u"QUO"_s), msg, log));
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
    EXPECT_EQ(conta(u"CliFor"_s), 0);
}

// The tests below write their rows in this order. The headers differ from those of the active
// sheet: the fiscal code has a space and the date column has another name.
const QStringList kPassive{u"Ordine di appartenenza"_s,
                           u"Nome"_s,
                           u"Cognome"_s,
                           u"Codice Fiscale"_s,
                           u"Data di addebito SDD"_s,
                           u"Pagamento lordo"_s,
                           u"Prestazione"_s};

TEST_P(GeneraRicevutePassiveTest, TheDebitDateIsRecognisedAndAnActiveServiceRefused) {
    GeneraRicevute g(GeneraRicevute::Tipo::Passive);
    QString errore, msg, log;
    ASSERT_TRUE(g.Elabora(foglio(file(u"p.xlsx"_s), kPassive,
                                 {{"Roma", "Anna", "Verdi", "02345678904", QDate(2025, 4, 1), 30.0, "PAS"},
                                  {"Roma", "Luca", "Neri", "07654321095", QDate(2025, 4, 2), 40.0, "QUO"}}),
                          errore))
        << errore.toStdString();
    ASSERT_EQ(g.Righe().size(), 2);
    // The debit date column of the passive sheet fills DataIncasso, the same field the credit date
    // belongs to in the active one.
    EXPECT_EQ(g.Righe()[0].DataIncasso, QDate(2025, 4, 1));
    EXPECT_FALSE(g.Righe()[0].FlErr) << g.Righe()[0].Nota.toStdString();
    // The service is checked while loading: Elabora still returns true, and the refusal is
    // recorded on the row.
    EXPECT_TRUE(g.Righe()[1].FlErr);
    EXPECT_EQ(g.Righe()[1].Nota, u"Prestazione attiva non corretta\r\n"_s);
    EXPECT_TRUE(g.InErrore());
    EXPECT_FALSE(g.Importa(parametri({}), msg, log));
    // The first row is valid but is not written, since the second is in error.
    EXPECT_EQ(conta(u"Ricevute"_s), 0);
}

TEST_P(GeneraRicevutePassiveTest, PassiveReceiptsWrittenWithTheServiceDescription) {
    GeneraRicevute g(GeneraRicevute::Tipo::Passive);
    QString errore, msg, log;
    ASSERT_TRUE(
        g.Elabora(foglio(file(u"q.xlsx"_s), kPassive,
                         {{"Milano", "Anna", "Verdi", "02345678904", QDate(2025, 4, 1), 30.0, "PAS"}}),
                  errore))
        << errore.toStdString();
    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(g.Importa(parametri({}), msg, log)) << msg.toStdString();
    // The sheet gives the code PAS; the receipt takes the description that TabPrestazioni has for
    // it.
    EXPECT_EQ(testo(u"SELECT Descrizione FROM Ricevute WHERE Tipo = 'P'"_s), u"Rimborso"_s);
    // The sheet has no town column: the value under Ordine di appartenenza becomes the party's
    // Localita.
    EXPECT_EQ(testo(u"SELECT Localita FROM CliFor"_s), u"Milano"_s);
    // The cast to a whole number makes the text a bare 0 on both kinds, however the column's
    // decimals would be printed.
    EXPECT_EQ(testo(u"SELECT CAST(ImportoBollo AS BIGINT) FROM Ricevute WHERE Tipo = 'P'"_s), u"0"_s);
}

// A suite of TEST_P runs only where it is instantiated, so the two names need a line each although
// they stand for the same class.
INSTANTIATE_TEST_SUITE_P(Kinds, GeneraRicevuteTest, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, GeneraRicevutePassiveTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
