// The contracts the renewal letters go to: the default query of each kind run
// on both kinds of database, the default texts, and the user's rewritten query
// accepted only as one SELECT and read without the power to write.

#include "common/run/Errors.h"
#include "common/values/TestoEtichettato.h"
#include "inhouse/billing/QueryProposte.h"
#include "inhouse/tests/InternaProva.h"

using namespace Qt::StringLiterals;
using namespace Interna;

namespace {

// Needs no database: the check judges the text alone, before anything is run.
TEST(QueryProposte, OnlyOneSelectIsAccepted) {
    // Quotes and comments have to be followed character by character. A semicolon and DELETE
    // inside a literal are plain text, and one closing semicolon is allowed. A quote inside a line
    // comment opens no literal, so the DROP on the next line is still seen. A write inside WITH,
    // SELECT INTO, dollar quoting and an unclosed literal or comment are refused, though most of
    // them begin like a valid query.
    const std::vector<std::pair<const char*, bool>> casi = {
        {"SELECT Contratti.Progressivo FROM Contratti", true},
        {"  select * from Contratti where Note like '%; DELETE FROM x%' order by 1;", true},
        {"SELECT \"Note\" FROM Contratti -- commento\n WHERE 1=1", true},
        {"SELECT 1; DELETE FROM Contratti", false},
        {"SELECT 1 FROM Contratti WHERE 1=1 ; DELETE FROM Contratti", false},
        {"DELETE FROM Contratti", false},
        {"UPDATE Contratti SET Prezzo = 0", false},
        {"SELECT 1 -- '\n; DROP TABLE Contratti", false},
        {"WITH x AS (DELETE FROM Contratti RETURNING *) SELECT * FROM x", false},
        {"SELECT * INTO Copia FROM Contratti", false},
        {"SELECT pg_terminate_backend(1)", false},
        {"SELECT $$a$$", false},
        {"SELECT 'aperta", false},
        {"SELECT 1 /* chiuso mai", false},
        {"", false},
    };
    // An empty result means accepted; otherwise the function returns the text of the refusal.
    for (const auto& [sql, ok] : casi) EXPECT_EQ(ControllaQuery(QString::fromUtf8(sql)).isEmpty(), ok) << sql;
    EXPECT_EQ(ControllaQuery(u"SELECT 1; DELETE FROM Contratti"_s), kQueryNonConsentita);
}

TEST(QueryProposte, DefaultTextsFollowTheMonth) {
    struct Caso {
        QDate oggi;
        bool chiusura;
        QString entro, gennaio;
    };
    // The dates sit on the edges of the rules for working year 2025. From 30 June to 1 July the
    // January named moves from 2025 to 2026; by 1 October the reply date has moved from 30
    // September to 30 November; on 1 December the notice of the year-end closure is added.
    const std::vector<Caso> casi = {
        {QDate(2025, 6, 30), false, u"entro il 30 settembre 2025"_s, u"gennaio 2025."_s},
        {QDate(2025, 7, 1), false, u"entro il 30 settembre 2025"_s, u"gennaio 2026."_s},
        {QDate(2025, 10, 1), false, u"entro il 30 novembre 2025"_s, u"gennaio 2026."_s},
        {QDate(2025, 12, 1), true, u"entro il 30 novembre 2025"_s, u"gennaio 2026."_s},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.oggi.toString(Qt::ISODate).toStdString());
        const QString t =
            ImpostaTestoProposta({u"SELECT 1"_s, {}, {}, {}, {}}, u"P"_s, 2025, k.oggi, u"https://c"_s);
        QString punto1, piede2;
        ASSERT_TRUE(Condivisa::LeggiTag(t, u"Punto1"_s, punto1, true));
        ASSERT_TRUE(Condivisa::LeggiTag(t, u"Piede2"_s, piede2, true));
        EXPECT_TRUE(punto1.contains(k.entro));
        // Comparing the two booleans also checks that the closure notice is absent on the other
        // dates.
        EXPECT_EQ(punto1.contains(u"chiusa per le festività dal giorno 27 al giorno 30 dicembre 2025"_s),
                  k.chiusura);
        EXPECT_TRUE(piede2.contains(k.gennaio));
    }
    // The free text: the empty subject pairs come first and are what the mailing reads.
    const QString x =
        ImpostaTestoProposta({u"SELECT 1"_s, {}, {}, {}, {}}, u"X"_s, 2025, QDate(2025, 6, 1), {});
    // Starts non-empty so that the empty value found afterwards must have been written by
    // LeggiTag.
    QString oggetto = u"?"_s;
    ASSERT_TRUE(Condivisa::LeggiTag(x, u"Oggetto"_s, oggetto, true));
    EXPECT_TRUE(oggetto.isEmpty());
    EXPECT_FALSE(x.contains(u"<Punto1>"_s));
}

// The three contracts differ only in number and Note, so whatever a default query leaves out is
// left out because of its marker.
class QueryContrattiKinds : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        cliente(10);
        prestazione(u"MAN"_s, u"M"_s);
        const QDate inizio(2025, 1, 1), fine(2025, 9, 30);
        normale_ = contratto(10, 1, u"MAN"_s, euro("100"), inizio, fine);
        escluso_ = contratto(10, 2, u"MAN"_s, euro("100"), inizio, fine);
        disdetto_ = contratto(10, 3, u"MAN"_s, euro("100"), inizio, fine);
        // The marker names a year, 2025, the same working year that progressivi passes to the
        // query.
        c().exec(u"UPDATE Contratti SET Note = 'x <NoPropostaAnno>2025</NoPropostaAnno>' WHERE Id = ?"_s,
                 {escluso_});
        c().exec(u"UPDATE Contratti SET Note = '<Disdetto>' WHERE Id = ?"_s, {disdetto_});
    }
    // Takes a default query along the same path as a rewritten one: composed, checked, then read
    // without the power to write. Returns the contract identities it selects.
    QVector<qint64> progressivi(const QString& tipo) {
        FiltriProposta f;
        f.Tipo = tipo;
        const QueryContratti q = ComponiQueryContratti(c(), f, 2025, QDate(2025, 6, 2));
        EXPECT_EQ(ControllaQuery(q.testo()), QString()) << q.testo().toStdString();
        const RigheQuery r = LeggiSoloLettura(c(), q.testo());
        qsizetype k = -1;
        // Engines may return column names in different case, PostgreSQL folding unquoted ones to
        // lower case, so the column is found by name without regard to case.
        for (qsizetype i = 0; i < r.colonne.size(); ++i)
            if (r.colonne[i].compare(u"Progressivo"_s, Qt::CaseInsensitive) == 0) k = i;
        EXPECT_GE(k, 0);
        QVector<qint64> v;
        for (const QVariantList& riga : r.righe) v << riga.at(k).toLongLong();
        // Row order is not under test. Sorted identities can be compared with the contracts in the
        // order they were created.
        std::sort(v.begin(), v.end());
        return v;
    }
    qint64 normale_ = 0, escluso_ = 0, disdetto_ = 0;
};

TEST_P(QueryContrattiKinds, TheYearlyMarkerLeavesTheProposalButNotTheTenderSheet) {
    // The yearly marker and the cancelled one both keep a contract out of the proposal and the
    // free text; for the tender sheet only the cancelled one does.
    EXPECT_EQ(progressivi(u"P"_s), QVector<qint64>{normale_});
    EXPECT_EQ(progressivi(u"X"_s), QVector<qint64>{normale_});
    EXPECT_EQ(progressivi(u"C"_s), (QVector<qint64>{normale_, escluso_}));
    FiltriProposta f;
    f.Tipo = u"C"_s;
    (void)ComponiQueryContratti(c(), f, 2025, QDate(2025, 6, 2));
    // The filter is passed by reference, and composing the query changes it: the caller finds here
    // what was really applied.
    EXPECT_TRUE(f.ExcPrezzoNullo);  // the tender sheet leaves zero prices out
}

TEST_P(QueryContrattiKinds, TheReadingCannotWriteAndTheGridWritesByKey) {
    // Even a statement that passed no check cannot write through the reading.
    EXPECT_ANY_THROW(LeggiSoloLettura(c(), u"UPDATE Contratti SET Prezzo = 0"_s));
    // Reads the price back, since an exception alone would not prove that the row was left
    // unchanged.
    EXPECT_EQ(colonna(normale_, u"Prezzo"_s), euro("100"));
    c().exec(u"SELECT 1"_s);  // the connection writes again afterwards
    c().exec(u"UPDATE Contratti SET Rivalutazione = 0"_s);

    // The source is given its columns and a single row by hand, so the update below depends on the
    // key and not on a query.
    ContrattiGridSource s(c(), {u"Progressivo"_s, u"PropPrezzo1"_s, u"Prezzo"_s},
                          {{normale_, QVariant(), QVariant()}});
    s.update({{u"Progressivo"_s, normale_}}, {{u"PropPrezzo1"_s, QVariant::fromValue(euro("120"))},
                                              {u"Prezzo"_s, QVariant::fromValue(euro("1"))}});
    EXPECT_EQ(colonna(normale_, u"PropPrezzo1"_s), euro("120"));
    EXPECT_EQ(colonna(normale_, u"Prezzo"_s), euro("100"));  // not a column the grid changes
    // The update reached the row of its key alone; the neighbouring contract still has no proposed
    // price.
    EXPECT_EQ(colonna(escluso_, u"PropPrezzo1"_s), Amount());
}

// The reading sees only the tables of the proposals: the entity's own table,
// another table, a catalogue of the engine or a function that runs a statement
// of its own are refused by name, whatever the word check let through; the
// default queries of every kind still read.
TEST_P(QueryContrattiKinds, TheQuerySeesOnlyTheTablesOfTheProposals) {
    const bool server = GetParam() == DbKind::Server;
    struct Caso {
        QString sql, rifiuto;
    };
    // The same table is reached directly, in a subselect, through a join and behind a WITH name in
    // quotes. Each must be refused with the table's own name, so hiding it one level down does not
    // help.
    std::vector<Caso> casi = {
        {u"SELECT * FROM Ente"_s, u"la tabella ente"_s},
        {u"SELECT Contratti.Progressivo, (SELECT COUNT(*) FROM Ente) AS n FROM Contratti"_s,
         u"la tabella ente"_s},
        {u"SELECT Contratti.Progressivo FROM Contratti LEFT JOIN Abilitazioni ON 1=1"_s,
         u"la tabella abilitazioni"_s},
        {u"WITH e AS (SELECT * FROM \"ente\") SELECT * FROM e"_s, u"la tabella ente"_s},
    };
    // Catalogues and functions that run a statement differ by engine, so each kind gets its own
    // cases. The quoted function name checks that quoting does not change the outcome.
    if (server) {
        casi.push_back(
            {u"SELECT query_to_xml('select * from ente', true, false, '')"_s, u"la funzione query_to_xml"_s});
        casi.push_back(
            {u"SELECT Contratti.Progressivo FROM Contratti WHERE "
             u"\"query_to_xml\"('select 1', true, false, '') IS NOT NULL"_s,
             u"la funzione query_to_xml"_s});
        casi.push_back({u"SELECT * FROM information_schema.tables"_s, u"la tabella "_s});
    } else {
        casi.push_back({u"SELECT * FROM sqlite_master"_s, u"la tabella sqlite_master"_s});
    }
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.sql.toStdString());
        // Caught by hand because the text matters: it must open with the fixed refusal and name
        // the table or function. An exception of another type is not caught and fails the test.
        try {
            (void)LeggiSoloLettura(c(), k.sql);
            ADD_FAILURE() << "read";
        } catch (const InfrastructureError& e) {
            EXPECT_TRUE(e.text().startsWith(u"Query non consentita: "_s)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(k.rifiuto, Qt::CaseInsensitive)) << e.text().toStdString();
        }
    }
    // The connection reads and writes the other tables as before.
    EXPECT_NO_THROW(c().scalarInt(u"SELECT COUNT(*) FROM Ente"_s));
    c().exec(u"UPDATE Contratti SET Rivalutazione = 0"_s);
    // The renewals of the year are among the tables read.
    c().exec(u"CREATE TABLE Rinnovi2025 (CliFor INTEGER, DataComunicazioneInterna "_s +
             c().dialect().columnType(FieldType::DateTime) + u", Note VARCHAR(50))"_s);
    // The new table belongs to the year that progressivi asks for and is empty, so the selections
    // must equal those made without it.
    EXPECT_EQ(progressivi(u"P"_s), QVector<qint64>{normale_});
    EXPECT_EQ(progressivi(u"C"_s), (QVector<qint64>{normale_, escluso_}));
    // Ordinary functions and a join to the customers stay allowed. Progressivo identifies one
    // contract, hence the single row.
    const RigheQuery r = LeggiSoloLettura(
        c(),
        u"SELECT Contratti.Progressivo, COALESCE(UPPER(CliFor.RagSoc), '') AS Nome FROM Contratti "
        u"LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice WHERE Contratti.Progressivo = "_s +
            QString::number(normale_));
    EXPECT_EQ(r.righe.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueryContrattiKinds, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
