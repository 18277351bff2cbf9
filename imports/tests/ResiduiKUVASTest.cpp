// Residues of one body's former accounting read from a database file: headers
// and rows written through the commitment and assessment engine, a second run
// writing nothing, a party matched only when its registration code is unique,
// a commitment over several records one row each, the chapter read by position;
// the opening balances of those residues posted as two balanced entries, what
// cannot be matched left out and listed. Both kinds.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "imports/ResiduiKUVAS.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using prova::EnteProva;

// Two databases are in play: the body's, of the tested kind, and the source of the residues, which
// is an SQLite file for both kinds. The folder is declared before the source connection, so the
// connection is closed before the folder is removed.
class ResiduiKUVASTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        run_ = std::make_unique<testing_run::RunDiProva>();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        Globale::Ente() = claEnte();
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        // Three parties for the matching by code: 'ab1' belongs to 7 alone, while 'DUE' and 'due'
        // are the same code once case is ignored, so 8 and 9 make it ambiguous.
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodiceIscrizione) VALUES (7, 'Rossi', 'ab1')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodiceIscrizione) VALUES (8, 'Verdi', 'DUE')"_s);
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, CodiceIscrizione) VALUES (9, 'Neri', 'due')"_s);
        origine_ = db::Connection::open(db::ConnectionOptions::sqlite(dir_.filePath(u"residui.db"_s), true));
        origine_->exec(
            u"CREATE TABLE Residui (IA_TIPO TEXT, IA_NUMERO INTEGER, IA_DATA TEXT, IA_NOTE TEXT, IA_ORGANO "
            u"TEXT, "
            u"SIA_FOR_BEN TEXT, SIA_CAPITOLO TEXT, IA_CAPITOLOVOCE TEXT, IA_UPB INTEGER, Importo TEXT)"_s);
    }
    db::Connection& c() { return ente_->c(); }
    // Adds one source record; date, notes, 'Ente X' and the IA_UPB of 0 are fixed. The INSERT
    // names no columns and gives ten values, so it works only while the table has the ten columns
    // of SetUp, not after a test has added others.
    void residuo(const char* tipo, int num, const char* iscr, const char* cap, const char* voce,
                 const char* importo) {
        origine_->exec(
            u"INSERT INTO Residui VALUES (?, ?, '2018-05-10', 'Vecchio', 'Ente X', ?, ?, ?, 0, ?)"_s,
            {QString::fromLatin1(tipo), num, QString::fromLatin1(iscr), QString::fromLatin1(cap),
             QString::fromLatin1(voce), QString::fromLatin1(importo)});
    }
    qint64 n(const QString& sql) { return c().scalarInt(sql); }

    std::unique_ptr<testing_run::RunDiProva> run_;
    std::unique_ptr<EnteProva> ente_;
    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> origine_;
};

TEST(ResiduiKUVAS, TheChapterCodeIsReadByPosition) {
    // Read by place: character 1 is the type, 2-3 the title "02", 4-5 the category "03", 6-7 are
    // passed over, 8-9 the chapter "07".
    const auto c = ResiduiKUVAS::LeggiCapitolo(u"U0203xx07"_s);
    EXPECT_EQ(c.Tipo, u"U"_s);
    EXPECT_EQ(c.Titolo, 2);
    EXPECT_EQ(c.Categoria, 3);
    EXPECT_EQ(c.Capitolo, 7);
}

TEST_P(ResiduiKUVASTest, ResiduesAreWrittenOnceAndAPassiveOneOverThreeRecordsHasThreeRows) {
    // The code has a trailing blank and capitals and still finds 'ab1', so neither counts in the
    // match.
    residuo("A", 5, "AB1 ", "E0102xx03", "", "100.00");  // party 7, matched in capitals
    // The first chapter field is empty here, so the chapter must come from the second one: 4, from
    // "E0101xx04".
    residuo("A", 6, "DUE", "", "E0101xx04", "50.00");    // two parties: none, listed
    residuo("I", 9, "", "U0203xx07", "", "30.00");
    residuo("I", 9, "", "U0203xx07", "", "20.00");
    residuo("I", 9, "", "U0203xx07", "", "10.00");
    // Each pass has its own script with a Yes for both questions, so the second pass is free to
    // write and writes nothing because the records are already there.
    for (int giro = 0; giro < 2; ++giro) {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes).answer(Answer::Yes);
        UsaControlloTransazioni controllo;
        const auto e = ResiduiKUVAS::ImportaResidui(*origine_);
        ASSERT_TRUE(e.Fatto) << e.Msg.toStdString();
        // The counters go by source record: two assessments and three records of commitment 9 make
        // five, all written in the first pass and all skipped in the second.
        EXPECT_EQ(e.Scritte, giro == 0 ? 5 : 0);
        EXPECT_EQ(e.Saltate, giro == 0 ? 0 : 5);
        // A skipped record is not matched again.
        EXPECT_EQ(e.Log, giro == 0 ? u"Anagrafica non trovata: DUE-Ente X\r\n"_s : QString());
    }
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM AccertamentiRighe WHERE Anno = 2025"_s), 2);
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Anno = 2025 AND NumReg = 9"_s), 3);
    // The three records share number 9, so they share one header.
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM Impegni WHERE Anno = 2025"_s), 1);
    EXPECT_EQ(n(u"SELECT CliFor FROM Accertamenti WHERE Anno = 2025 AND NumReg = 5"_s), 7);
    // Without a party, the name from the source is kept in the note, so the residue can still be
    // traced to someone.
    EXPECT_EQ(c().scalar(u"SELECT Note FROM Accertamenti WHERE Anno = 2025 AND NumReg = 6"_s).toString(),
              u"Anagrafica: Ente X"_s);
    // The residue keeps its former number in NumRegRes.
    EXPECT_EQ(
        n(u"SELECT COUNT(*) FROM Accertamenti WHERE Anno = 2025 AND FlResiduo <> 0 AND NumRegRes = 6"_s), 1);
    EXPECT_EQ(n(u"SELECT Capitolo FROM AccertamentiRighe WHERE NumReg = 6"_s), 4);
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Tipo = 'U' AND Titolo = 2 AND Categoria = 3 "
                u"AND Capitolo = 7 AND Travaso LIKE 'TRAVASOI9-%'"_s),
              3);
    // 30.00 + 20.00 + 10.00: splitting the commitment over rows loses nothing.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE NumReg = 9"_s),
              Amount::fromUnits(60));
}

TEST_P(ResiduiKUVASTest, NoAnswersWriteNothing) {
    residuo("A", 5, "", "E0102xx03", "", "100.00");
    UseScriptedPrompt prompt;
    prompt->answer(Answer::No).answer(Answer::No);
    const auto e = ResiduiKUVAS::ImportaResidui(*origine_);
    // Declining both questions is a normal end: Fatto is true with nothing written. A No to the
    // balances, below, gives false instead.
    EXPECT_TRUE(e.Fatto);
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM Accertamenti"_s), 0);
    // The balances' confirmation refused: no entry.
    prompt->answer(Answer::No);
    EXPECT_FALSE(ResiduiKUVAS::ImportaSaldi(*origine_).Fatto);
    EXPECT_EQ(n(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
}

// The opening balances: the active entry debits each residue's account against
// 31.1.1, the passive entry credits them; a commitment whose records add up to
// it gives one row per record; an account or party not found leaves its row out.
TEST_P(ResiduiKUVASTest, OpeningBalancesOfTheResiduesBalance) {
    // The last value is the party flag: 'C' and 'F' accounts take a party, and an empty one is
    // stored as NULL. Account 31 is the counterpart of both entries.
    for (const auto& [m, d, cf] : {std::tuple{1, "Crediti", "C"}, std::tuple{2, "Debiti", "F"},
                                   std::tuple{3, "Fondo", ""}, std::tuple{31, "Stato iniziale", ""}})
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (?, 1, 1, ?, 'P', ?)"_s,
            {m, QString::fromLatin1(d), *cf ? QVariant(QString::fromLatin1(cf)) : QVariant()});
    residuo("A", 5, "AB1", "E0102xx03", "", "100.00");  // party 7
    residuo("A", 6, "", "E0101xx04", "", "50.00");      // account not in the chart
    // One record of 60.00 now, replaced by three further down, so the match must be made on the
    // sum.
    residuo("I", 9, "", "U0203xx07", "", "60.00");      // one commitment of 60.00 ...
    residuo("I", 10, "", "U0203xx07", "", "40.00");     // no party anywhere
    {
        // The residues have to be in the body's database first, because the balances are matched
        // against them. The block keeps this script apart from the one for the balances.
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes).answer(Answer::Yes);
        ASSERT_TRUE(ResiduiKUVAS::ImportaResidui(*origine_).Fatto);
    }
    // The balance file: commitment 9 split over three records of 30 + 20 + 10.
    origine_->exec(u"ALTER TABLE Residui ADD COLUMN IA_IMPORTO TEXT"_s);
    origine_->exec(u"ALTER TABLE Residui ADD COLUMN NUOVO_CONTO TEXT"_s);
    origine_->exec(u"ALTER TABLE Residui ADD COLUMN Conto TEXT"_s);
    // NUOVO_CONTO is looked up among the descriptions of the chart: 'Crediti' is account 3-part
    // code 1.1.1.
    origine_->exec(u"UPDATE Residui SET IA_IMPORTO = Importo, NUOVO_CONTO = 'Crediti' WHERE IA_NUMERO = 5"_s);
    // No account has this description, so assessment 6 goes to the log and its 50.00 stays out of
    // the entry.
    origine_->exec(
        u"UPDATE Residui SET IA_IMPORTO = Importo, NUOVO_CONTO = 'Sconosciuto' WHERE IA_NUMERO = 6"_s);
    // The single record of 60.00 gives way to three that add up to the same amount. 'Fondo' has no
    // party flag, so their rows are posted with no party.
    origine_->exec(u"DELETE FROM Residui WHERE IA_NUMERO = 9"_s);
    for (const char* v : {"30.00", "20.00", "10.00"})
        origine_->exec(
            u"INSERT INTO Residui (IA_TIPO, IA_NUMERO, IA_ORGANO, IA_IMPORTO, NUOVO_CONTO, Conto) "
            u"VALUES ('I', 9, 'Ente X', ?, 'Fondo', '')"_s,
            {QString::fromLatin1(v)});
    // 'Debiti' is flagged 'F' and needs a party, but commitment 10 has none and 'Nessuno' matches
    // nobody, so its 40.00 is left out.
    origine_->exec(
        u"UPDATE Residui SET IA_IMPORTO = Importo, NUOVO_CONTO = 'Debiti', Conto = 'Nessuno' WHERE IA_NUMERO = 10"_s);

    UseScriptedPrompt prompt;
    prompt->answer(Answer::Yes);
    UsaControlloTransazioni controllo;
    const auto e = ResiduiKUVAS::ImportaSaldi(*origine_);
    ASSERT_TRUE(e.Fatto) << prompt->texts().join(u" | "_s).toStdString();
    // The log lists the active side before the passive one.
    EXPECT_EQ(e.Log,
              u"Conto non trovato - acc. 6 - Sconosciuto\r\n"
              u"Anagrafica non inserita - Impegno 10 - Nessuno - Ente X\r\n"_s);
    EXPECT_EQ(prompt->last(), u"Importazione terminata!"_s);
    QStringList righe;
    db::Query q = c().query(
        u"SELECT T.NumReg, T.Causale, T.Descrizione, T.DataReg, R.Riga, R.Mastro, R.Segno, R.Importo, "
        u"R.CliFor "
        u"FROM PrimaNotaTesta T JOIN PrimaNotaRighe R ON R.Anno = T.Anno AND R.NumReg = T.NumReg "
        u"WHERE T.Anno = 2025 ORDER BY T.NumReg, R.Riga"_s);
    // One text line per row: header data, a bar, then row number, account, side, amount and party.
    // A row with no party prints 0.
    while (q.next())
        righe << QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8 %9")
                     .arg(q.integer(0))
                     .arg(q.text(1), q.text(2), q.date(3).toString(Qt::ISODate))
                     .arg(q.integer(4))
                     .arg(q.integer(5))
                     .arg(q.text(6), q.amount(7).toString())
                     .arg(q.integer(8));
    // The entry numbers come from the result, so the test does not depend on which numbers the
    // body has free.
    const QString a = u"%1 BA Apertura saldi residui attivi 2025-01-01 | "_s.arg(e.NumAttivo);
    const QString p = u"%1 BA Apertura saldi residui passivi 2025-01-01 | "_s.arg(e.NumPassivo);
    // The counterpart row adds up only the rows kept: 100 on the active side, without the 50 of
    // assessment 6, and 30 + 20 + 10 = 60 on the passive side, without the 40 of commitment 10.
    // Each entry therefore balances despite the omissions.
    EXPECT_EQ(righe.join(u"\n"_s).toStdString(),
              QStringList({a + u"1 1 D 100 7"_s, a + u"2 31 A 100 0"_s, p + u"1 3 A 30 0"_s,
                           p + u"2 3 A 20 0"_s, p + u"3 3 A 10 0"_s, p + u"4 31 D 60 0"_s})
                  .join(u"\n"_s)
                  .toStdString());
    // A patrimonial opening does not take these entries for its own.
    EXPECT_EQ(
        n(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Causale = 'BA' AND Descrizione LIKE 'Apertura Stato%'"_s),
        0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResiduiKUVASTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
