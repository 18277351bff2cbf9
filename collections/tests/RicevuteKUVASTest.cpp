// The receipts of the external register read into TmpAccRiscKUVAS: the code
// mappings, the split rules, the payer search and the match with the open
// assessment rows; the grid's deletion of a receipt; an external register of
// each kind beside the entity.

#include "collections/ConfigurazioneImportazioni.h"
#include "collections/ElaboraRiscossioni.h"
#include "collections/RicevuteKUVAS.h"
#include "collections/tests/RiscossioniProva.h"
#include "common/db/Dialect.h"
#include "common/run/Servizi.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// Fixture that puts a second scratch database, the external register, next to the entity database
// of RiscossioniProva. Tests fill the register with ricevuta(), read it with leggi() and compare
// the resulting TmpAccRiscKUVAS rows through righe(). c() is the entity's connection and e_ the
// register's, so a statement sent to the wrong one misses its table.
class RicevuteKUVAS : public prova::RiscossioniProva {
  protected:
    // The base setup must come first because the chapter, member codes and parameters below are
    // written to the entity through c().
    void SetUp() override {
        run_.emplace();
        RiscossioniProva::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // again here before the register is created.
        if (IsSkipped()) return;
        registro_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(registro_->available());
        e_ = registro_->connect();
        const Dialect& d = e_->dialect();
        // The date and amount types come from the register's own dialect, since the same statement
        // has to run on both database kinds.
        e_->exec(u"CREATE TABLE MoviCassa (ID INTEGER, Ricevuta VARCHAR(20), Data "_s +
                 d.columnType(FieldType::DateTime) + u", Importo "_s + d.columnType(FieldType::Currency) +
                 u", Contropartita VARCHAR(20), TipoPagamento VARCHAR(20), Conto VARCHAR(20), "
                 u"Descrizione VARCHAR(100), AnnoRiferimento INTEGER, CompetenzaResiduo VARCHAR(1), "
                 u"Riferimento VARCHAR(20))"_s);
        // Left empty here. Only the payer test adds members, so elsewhere a receipt's Conto has to
        // match a CliFor code directly.
        e_->exec(
            u"CREATE TABLE AngIscritti (ID INTEGER, Codice VARCHAR(20), CodiceIscrizione VARCHAR(20), "
            u"CodiceIscrizionePrecedente VARCHAR(20), DataOraUltimoAgg "_s +
            d.columnType(FieldType::DateTime) + u')');
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A')"_s);
        // These codes are what ricevuta() passes as Conto: a receipt for A100 resolves to customer
        // 1.
        c().exec(u"UPDATE CliFor SET CodiceIscrizione = 'A100' WHERE Codice = 1"_s);
        c().exec(u"UPDATE CliFor SET CodiceIscrizione = 'B200' WHERE Codice = 2"_s);
        // Revenue code "QA" on chapter E 3.1.1.0 and customers 2.1.1; payment type "CON" on the cash.
        for (const auto& [p, v] :
             {std::pair{u"ContropartitaQA"_s, u"E 3.1.1.0"_s}, std::pair{u"ContoAnagraficoQA"_s, u"2.1.1"_s},
              std::pair{u"PagamentoCON"_s, u"1.1.1"_s}})
            ASSERT_TRUE(claAbilitazioni().ScriviParametro(p, v));
    }
    // The connection is closed before its scratch database is released, and the run ends only
    // after the base teardown, the reverse of SetUp.
    void TearDown() override {
        e_.reset();
        registro_.reset();
        RiscossioniProva::TearDown();
        run_.reset();
    }
    // Writes one receipt to the register, with payment type CON and competence C fixed. The amount
    // is in whole euros. The id is also the minute of the receipt's time, so it must stay between
    // 0 and 59. Conto comes before contropartita here, the opposite of the table's order, and both
    // are strings, so a swap would still compile.
    void ricevuta(int id, const QString& numero, qint64 euro, const QString& conto,
                  const QString& contropartita = u"QA"_s, const QVariant& riferimento = {},
                  const QVariant& annoRif = {}) {
        e_->exec(
            u"INSERT INTO MoviCassa (ID, Ricevuta, Data, Importo, Contropartita, TipoPagamento, Conto, "
            u"Descrizione, AnnoRiferimento, CompetenzaResiduo, Riferimento) "
            u"VALUES (?, ?, ?, ?, ?, 'CON', ?, 'Quota', ?, 'C', ?)"_s,
            {id, numero, QDateTime(QDate(2024, 5, 2), QTime(10, id)), QVariant::fromValue(eur(euro)),
             contropartita, conto, annoRif, riferimento});
    }
    // Reads the whole of 2024. The result counts the rows produced, not the receipts: one receipt
    // split in two gives 2. A reading that stops returns an empty optional, so
    // EXPECT_FALSE(leggi()) would not pass on a mere count of zero.
    std::optional<int> leggi() {
        return Riscossioni::CalcolaRicevuteAlbo(c(), *e_, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31));
    }
    // "Ricevuta NumReg.Progressivo CliFor DaRiscuotere Riscosso Capitolo chosen new [note]" per row.
    QStringList righe() {
        // The sort makes the output repeatable when a receipt has several rows. A row with no
        // assessment prints an empty NumReg and, in the cases below, minus the receipt's ID as
        // Progressivo, so "S1 .-1" comes before "S1 10.1".
        QStringList out;
        db::Query q = c().query(
            u"SELECT Ricevuta, NumReg, Progressivo, CliFor, DaRiscuotere, Riscosso, Capitolo, "
            u"FlContabilizza, "
            u"FlNuovo, Nota, PartitaC FROM TmpAccRiscKUVAS ORDER BY ID, Progressivo, Riscosso"_s);
        // A null DaRiscuotere prints as "-", which keeps it distinct from zero. The note goes in
        // with the last arg call, so a percent sign inside it cannot be taken for a placeholder.
        while (q.next())
            out << QStringLiteral("%1 %2.%3 %4 %5 %6 c%7 %8%9%10")
                       .arg(q.text(u"Ricevuta"_s), q.text(u"NumReg"_s), q.text(u"Progressivo"_s),
                            q.text(u"CliFor"_s))
                       .arg(q.isNull(u"DaRiscuotere"_s) ? u"-"_s : q.amount(u"DaRiscuotere"_s).toPlain(),
                            q.amount(u"Riscosso"_s).toPlain(), q.text(u"Capitolo"_s))
                       .arg(q.value(u"FlContabilizza"_s).toBool() ? u"S"_s : u"N"_s,
                            q.value(u"FlNuovo"_s).toBool() ? u"+"_s : QString(),
                            q.text(u"Nota"_s).isEmpty() ? QString() : u" ["_s + q.text(u"Nota"_s) + u"]"_s);
        return out;
    }

    // The members are declared so that automatic destruction, which runs backwards, also drops the
    // connection first, then the register, then the run.
    std::optional<testing_run::RunDiProva> run_;
    std::unique_ptr<testing_db::ScratchDb> registro_;
    std::unique_ptr<db::Connection> e_;
};

TEST_P(RicevuteKUVAS, ReceiptsAreMatchedByReferenceOrAmount) {
    accertamento(10, 1, {{50, 0}, {50, 0}});  // two rows of 50.00 for a receipt of 50.00
    accertamento(20, 2, {{60, 0}});           // another payer's row, named by reference
    ricevuta(1, u"R1"_s, 50, u"A100"_s);
    ricevuta(2, u"R2"_s, 40, u"A100"_s, u"QA"_s, u"1"_s);
    ricevuta(3, u"R3"_s, 70, u"A100"_s);  // nothing open for 70.00: an assessment to make
    // Assessment 20's row is row 1, as is 10's first: the reference names the rows numbered 1.
    c().exec(u"UPDATE AccertamentiRighe SET Progressivo = 7 WHERE NumReg = 20"_s);
    // With 7 now unique to assessment 20, the reference alone leads R2 to row 20.7, although the
    // payer is customer 1 and 40.00 differs from the row's 60.00. The mismatch of payer only adds
    // a note; the row stays chosen.
    e_->exec(u"UPDATE MoviCassa SET Riferimento = '7' WHERE ID = 2"_s);
    ASSERT_EQ(leggi(), 3) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(
        righe(),
        (QStringList{
            u"R1 10.1 1 25.00 50.00 c1 S [L'importo da riscuotere è maggiore dell'importo incassato (€ 50,00)\r\n]"_s,
            u"R2 20.7 2 - 40.00 c1 S [L'anagrafica dell'accertamento non corrisponde a quella della "
            u"riscossione!\r\n]"_s,
            u"R3 .-3 1 70.00 70.00 c1 S+"_s}));
    // righe() does not print these two columns, so they are checked on their own.
    EXPECT_EQ(c().scalarInt(u"SELECT PartitaC FROM TmpAccRiscKUVAS WHERE Ricevuta = 'R3'"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT Partita FROM TmpAccRiscKUVAS WHERE Ricevuta = 'R3'"_s), 1);
}

TEST_P(RicevuteKUVAS, ASealReceiptIsSplitByItsRule) {
    ASSERT_TRUE(claAbilitazioni().ScriviParametro(
        u"RicevutaSigillo"_s, u"30,00"_s,
        u"<Conto>E 3.1.1.0<Importo>20,00|<Conto>E 3.1.2.0<Importo>10,00"_s));
    // The open row equals one part of the rule, 20.00, and not the receipt's 30.00, so it can be
    // matched only after the split.
    accertamento(10, 1, {{20, 0}});
    ricevuta(1, u"S1"_s, 30, u"A100"_s);
    ASSERT_EQ(leggi(), 2) << prompt_->texts().join(u'\n').toStdString();
    // The part of 20.00 collects the open row; the part of 10.00 on its own chapter makes one.
    EXPECT_EQ(righe(), (QStringList{u"S1 .-1 1 10.00 10.00 c2 S+"_s, u"S1 10.1 1 20.00 20.00 c1 S"_s}));

    // A rule without the amount tag stops the reading.
    ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"RicevutaSigillo"_s, u"30,00"_s, u"<Conto>E 3.1.1.0"_s));
    EXPECT_FALSE(leggi());
    // The message starts with the text of the rule itself, which tells the user which one to
    // correct.
    EXPECT_EQ(prompt_->last(), u"<Conto>E 3.1.1.0Ricevuta per sigillo: tag dell'importo non trovato!"_s);
}

TEST_P(RicevuteKUVAS, ThePayerIsFoundThroughTheRegister) {
    // Known to the register only as a previous code: the most recently changed member that had it.
    e_->exec(
        u"INSERT INTO AngIscritti (ID, Codice, CodiceIscrizione, CodiceIscrizionePrecedente, "
        u"DataOraUltimoAgg) "
        u"VALUES (5, 'X', 'Z900', 'OLD1', ?), (6, 'Y', 'A100', 'OLD1', ?)"_s,
        {QDateTime(QDate(2023, 1, 1), QTime(8, 0)), QDateTime(QDate(2024, 1, 1), QTime(8, 0))});
    // OLD1 belonged to members 5 and 6. Member 6 changed later, in 2024 against 2023, so its
    // current code A100 is used and the row gets customer 1. Member 5 would have led to Z900,
    // which the fixture gives to no customer.
    ricevuta(1, u"P1"_s, 15, u"OLD1"_s);
    // A code unknown to both databases still produces a row, but with no customer, not chosen for
    // posting and with the reason in its note.
    ricevuta(2, u"P2"_s, 15, u"NESSUNO"_s);
    ricevuta(3, u"P3"_s, 15, u"A100"_s, u"NUOVO"_s);  // a revenue code never mapped
    ASSERT_EQ(leggi(), 3);
    // Rows come back in receipt ID order, so the indexes 0 to 2 are P1 to P3. The count asserted
    // above guards the indexing.
    const QStringList r = righe();
    EXPECT_EQ(r[0], u"P1 .-1 1 15.00 15.00 c1 S+"_s);
    EXPECT_EQ(
        r[1],
        u"P2 .-2  15.00 15.00 c1 N+ [Ricevuta=P2\r\nAnagrafica non trovata su Sorvane (NESSUNO)\r\n]"_s);
    EXPECT_EQ(r[2], u"P3 .-3 1 15.00 15.00 c N+ [Conto finanziario non configurato! NUOVO\r\n]"_s);
    // The unmapped code is written for completion, and listed with no description.
    EXPECT_EQ(claAbilitazioni().LeggiParametro(u"ContropartitaNUOVO"_s), u"-"_s);
    std::vector<Riscossioni::VoceConfigurazione> voci;
    ASSERT_TRUE(Riscossioni::CaricaConfigurazioneImportazioni(voci));
    QStringList lista;
    for (const auto& v : voci) lista << v.Parametro + u'=' + v.Valore + u'=' + v.Descrizione;
    // One unknown revenue code leaves two entries to complete, its chapter and its customer
    // account, both "-". CON was already mapped, so no payment entry is added. Within each group
    // the codes are in alphabetical order.
    EXPECT_EQ(lista,
              (QStringList{u"ContropartitaNUOVO=-="_s, u"ContropartitaQA=E 3.1.1.0=Quote"_s,
                           u"ContoAnagraficoNUOVO=-="_s, u"ContoAnagraficoQA=2.1.1=Crediti verso clienti"_s,
                           u"PagamentoCON=1.1.1=Cassa"_s}));
}

TEST_P(RicevuteKUVAS, TheGridDeletesAReceiptWritingItToTheLogFirst) {
    ricevuta(1, u"R1"_s, 50, u"A100"_s);
    ricevuta(2, u"R2"_s, 60, u"A100"_s);
    // The deletion works by receipt ID on the register, while the log row goes to the entity,
    // hence both connections.
    ASSERT_TRUE(Riscossioni::CancellaRicevuta(c(), *e_, {1}));
    EXPECT_EQ(e_->scalarInt(u"SELECT COUNT(*) FROM MoviCassa"_s), 1);
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM Log WHERE Tipo = 6 AND Descrizione LIKE '%Ricevuta=R1%'"_s), 1);

    // A register without the receipts' table names it.
    e_->exec(u"DROP TABLE MoviCassa"_s);
    EXPECT_FALSE(leggi());
    EXPECT_EQ(prompt_->last(), u"Attenzione, la tabella MoviCassa non esiste sull'albo esterno!"_s);
}

TEST_P(RicevuteKUVAS, PostedReceiptsLeaveTheRegisterAfterTheCommitUnlessKept) {
    UsaControlloTransazioni controllo;
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    Riscossioni::RegistraMarcheRicevute();
    // Mastro 1 holds account 1.1.1, the one PagamentoCON maps to, so the receipts are collected on
    // an account flagged as cash.
    c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, Tipo, Titolo, Categoria, "
        u"Capitolo, Voce, FlMovFin) VALUES (7, 1, 1, 'Ricavi quote', 'R', 'E', 3, 1, 1, 0, 1)"_s);
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'E', 3, 1, 1, 0, ?, ?)"_s,
        {QVariant::fromValue(eur(10000)), QVariant::fromValue(eur(10000))});
    c().exec(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita) VALUES (4, 'Ricevute cassa', 1, 1, 1)"_s);
    const db::ConnectionOptions o = registro_->options();
    // ElaboraRiscossioni receives only the entity's connection, so the register has to be
    // reachable through a parameter. A file database needs just its path, the server kind a list
    // of keys and values.
    const QString stringa =
        GetParam() == DbKind::File
            ? o.path
            : u"host=%1;port=%2;dbname=%3;user=%4;password=%5"_s.arg(o.host).arg(o.port).arg(
                  o.database, o.user, o.password);
    ASSERT_TRUE(claAbilitazioni().ScriviParametro(u"ExtAlboConnectionString"_s, stringa));
    ricevuta(1, u"R1"_s, 70, u"A100"_s);  // no assessment: the entry records one
    ricevuta(2, u"R2"_s, 30, u"A100"_s);
    ASSERT_EQ(leggi(), 2);
    Riscossioni::DatiContabilizzazione d;
    d.modo = 13;
    // With "Debug" the second receipt is kept in the register.
    Globale::Run().FlDebug = true;
    // Marks both rows for posting, whatever the reading chose.
    c().exec(u"UPDATE TmpAccRiscKUVAS SET FlContabilizza = 1"_s);
    // The answers are used in the order of the questions: confirm the posting, delete R1, keep R2.
    prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    Riscossioni::EsitoElaborazione esito;
    // The result is stored first so that the debug flag is cleared before the assertion, which on
    // failure would leave the test with the flag still set.
    const bool fatto = Riscossioni::ElaboraRiscossioni(c(), d, &esito);
    Globale::Run().FlDebug = false;
    ASSERT_TRUE(fatto) << prompt_->texts().join(u'\n').toStdString();
    EXPECT_EQ(prompt_->texts(), (QStringList{u"Confermi la generazione delle scritture contabili?"_s,
                                             u"Vuoi eliminare la ricevuta sull'Albo PLOV"_s,
                                             u"Vuoi eliminare la ricevuta sull'Albo PLOV"_s}));
    // One entry on the receipts' day: cash 100 against the payer, an assessment made for each receipt.
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta"_s).toDate(), QDate(2024, 5, 2));
    // The cash side is a single row for both receipts, 70 + 30 = 100; separate rows would give 70
    // or 30 here.
    EXPECT_EQ(c().scalarAmount(u"SELECT Importo FROM PrimaNotaRighe WHERE Mastro = 1"_s), eur(100));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti"_s), 2);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Riscosso) FROM AccertamentiRighe"_s), eur(100));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ReversaliRighe WHERE Serie = 4"_s), 2);
    // Deleted after the commit: R1 only, R2 kept as answered.
    EXPECT_EQ(e_->scalarInt(u"SELECT COUNT(*) FROM MoviCassa"_s), 1);
    EXPECT_EQ(e_->scalar(u"SELECT Ricevuta FROM MoviCassa"_s).toString(), u"R2"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CodaChiamate WHERE Stato = 2"_s), 1);
}

// Runs every test above once for each database kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, RicevuteKUVAS, SORVANE_BOTH_KINDS, KindName());

}  // namespace
