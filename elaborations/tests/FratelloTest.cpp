// The parties of the sibling product's database taken over: natural persons told
// by their fiscal code, the sibling's code left in Travaso, existing parties
// found and left or updated, a second run that adds nothing, the category
// numbering, and runs that fail keeping nothing; the sibling's open rows
// computed as residues and posted with the accounts chosen, a second run
// finding them already there.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "elaborations/Fratello.h"
#include "elaborations/RiportoResidui.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fixture with two databases: the entity's own, of the kind under test, and the sibling's, a
// SQLite file in a temporary folder whatever the kind. Tests change the sibling's file through
// short-lived connections and check the outcome in the entity's database.
class Fratello : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // The kind is checked before EnteProva is built on it.
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // This party shares its VAT number with the sibling's party 9, so a run meets one party
        // that already exists.
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc, Piva) VALUES (1, 'Esistente', '99999999999')"_s);
        // The name must end in .mdb, in either case, to pass as a sibling path, even though the
        // content is SQLite.
        percorso_ = dir_.filePath(u"Dati.MDB"_s);
        auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso_, true));
        f->exec(
            u"CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, Loc TEXT, "
            u"Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, Piva TEXT, FlRA INTEGER, "
            u"DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita TEXT, Cognome TEXT, Nome TEXT, "
            u"SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag TEXT, Note TEXT, NumIscr TEXT)"_s);
        // Party 7 has a personal fiscal code and a 25-character telephone, party 8 a numeric
        // fiscal code, party 9 no fiscal code at all. They cover the natural person, the company
        // and the match by VAT number.
        const char* righe[][5] = {{"7", "Rossi Mario", "RSSMRA80A01H501U", "", "0612345678901234567890123"},
                                  {"8", "Alfa S.r.l.", "01234567890", "01234567890", ""},
                                  {"9", "D'Angelo", "", "99999999999", ""}};
        for (const auto& r : righe)
            f->exec(
                u"INSERT INTO CliFor (Cod, RagSoc, CodFisc, Piva, Tel, Pag, Note, NumIscr) "
                u"VALUES (?, ?, ?, ?, ?, 'RB', 'nota', '12')"_s,
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                 QString::fromUtf8(r[3]), QString::fromUtf8(r[4])});
    }
    // Members are destroyed in reverse order of declaration, so ente_ would otherwise go last,
    // after the prompt and the temporary folder. Resetting it here closes it while both still
    // exist. It is harmless when ente_ was not created.
    void TearDown() override { ente_.reset(); }
    db::Connection& c() { return ente_->c(); }

    // Queues one Yes for the run's question and starts it on the fixture's file. Options such as
    // Aggiorna, SoloCF or the hook must be set on the object beforehand.
    bool importa(AnagraficheFratello& a) {
        a.Percorso = percorso_;
        prompt_->answer(Answer::Yes);
        return a.ImportaAnagraficheZBK();
    }
    // "codice|ragsoc|travaso|fisica|telefono|categoria/progressivo"
    QStringList parti() {
        // Gives one text line per party, ordered by code, so a whole table can be compared at
        // once. Notes and registration number follow the fields named above. A party without
        // category shows as "/0".
        db::Query q = c().query(
            u"SELECT Codice, RagSoc, Travaso, FlPersonaFisica, Telefono, Categoria, Progressivo, Note, "
            u"NumIscrizione FROM CliFor ORDER BY Codice"_s);
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1|%2|%3|%4|%5|%6/%7|%8|%9")
                     .arg(q.integer(0))
                     .arg(q.text(1), q.text(2))
                     .arg(q.integer(3) != 0)
                     .arg(q.text(4), q.text(5))
                     .arg(q.integer(6))
                     .arg(q.text(7))
                     .arg(q.integer(8));
        return l;
    }

    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    QTemporaryDir dir_;
    QString percorso_;
};

// Runs four times on the same database: twice plain, then twice with updating and a category. The
// steps build on one another, so their order matters.
TEST_P(Fratello, PartiesAreCreatedOnceAndUpdatedOnlyWhenAsked) {
    UsaControlloTransazioni controllo;
    AnagraficheFratello a;
    ASSERT_TRUE(importa(a)) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->last(), u"Importazione anagrafiche terminata correttamente"_s);
    // The VAT number of the third finds party 1, left as it was.
    const QStringList dopo = {u"1|Esistente||0||/0||0"_s,
                              u"2|Rossi Mario|7|1|06123456789012345678|/0|RB nota|12"_s,
                              u"3|Alfa S.r.l.|8|0||/0|RB nota|12"_s};
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), dopo.join(u" ; "_s).toStdString());
    // The log has one line per party in the sibling's order, ended by CR LF.
    EXPECT_TRUE(a.Log.startsWith(u"Importazione in corso: Rossi Mario\r\n"_s));
    // A second run adds nothing.
    ASSERT_TRUE(importa(a));
    // Comparing the full lines, not just their count, also catches a second run that alters a
    // party it had created.
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), dopo.join(u" ; "_s).toStdString());

    // Updating, with a category: the party found by its VAT number takes the
    // sibling's values and code; a second run keeps the numbers given.
    AnagraficheFratello b;
    b.Aggiorna = true;
    b.Categoria = u"F"_s;
    ASSERT_TRUE(importa(b)) << prompt_->texts().join(u" | "_s).toStdString();
    // Numbers in the category follow the order in which the sibling's parties are read, 7, 8, 9,
    // not the local codes: party 1, matched with 9, therefore gets F/3. Its code stays 1 while
    // name and Travaso change.
    const QStringList aggiornate = {u"1|D'Angelo|9|0||F/3|RB nota|12"_s,
                                    u"2|Rossi Mario|7|1|06123456789012345678|F/1|RB nota|12"_s,
                                    u"3|Alfa S.r.l.|8|0||F/2|RB nota|12"_s};
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), aggiornate.join(u" ; "_s).toStdString());
    ASSERT_TRUE(importa(b));
    EXPECT_EQ(parti().join(u" ; "_s).toStdString(), aggiornate.join(u" ; "_s).toStdString());
}

TEST_P(Fratello, OnlyWithFiscalCodeLeavesTheOthersUnread) {
    AnagraficheFratello a;
    a.SoloCF = true;
    ASSERT_TRUE(importa(a));
    // The log is what proves the filter. The count of 3 alone would not, since party 9 matches
    // party 1 and adds no row in an unfiltered run either.
    EXPECT_FALSE(a.Log.contains(u"D'Angelo"_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 3);
}

TEST_P(Fratello, AFailedRunKeepsNoParty) {
    AnagraficheFratello a;
    // The hook throws at the second party, when the first has already been handled. The count
    // going back to 1 shows that the run is undone as a whole, and the false result that the
    // exception does not reach the caller.
    a.dopoAnagrafica = [](int n) {
        if (n == 2) throw std::runtime_error("interrotto");
    };
    EXPECT_FALSE(importa(a));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);

    // A sibling table without a column relied on.
    {
        // The inner block closes this connection before the import opens the same file.
        auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
        f->exec(u"ALTER TABLE CliFor DROP COLUMN PEC"_s);
    }
    AnagraficheFratello b;
    EXPECT_FALSE(importa(b));
    // The message names the missing column and the table, so the user can tell an unsuitable
    // database from other failures.
    EXPECT_EQ(prompt_->last(), u"Si è verificato un errore: Il campo PEC non esiste nella tabella CliFor"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);

    // A file named .mdb that is no database: told, nothing read.
    const QString falso = dir_.filePath(u"altro.mdb"_s);
    {
        // Leaving the block destroys the QFile, which flushes and closes it; the bytes are then on
        // disk when the import opens the path.
        QFile x(falso);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(QByteArray(4096, 'x'));
    }
    AnagraficheFratello d;
    // importa would overwrite Percorso with the good file, so path and answer are set by hand
    // here.
    d.Percorso = falso;
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(d.ImportaAnagraficheZBK());
    // Just the prefix is compared, because the rest of the text comes from the failed attempt to
    // open the file.
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);
}

TEST_P(Fratello, ThePathComesFromEitherProductsSettings) {
    // On Unix this sends the user settings to the temporary folder, so the test neither reads nor
    // changes the real ones. It must come before the first QSettings object, as existing ones are
    // not affected.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    EXPECT_TRUE(LeggiPercorsoZBK().isEmpty());
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // for the next read.
    QSettings(u"Brenvik"_s, u"Brenvik"_s).setValue(u"DbSection/DbPath"_s, u"/b/Dati.mdb"_s);
    EXPECT_EQ(LeggiPercorsoZBK(), u"/b/Dati.mdb"_s);
    // With both stores filled, this one wins over the one written before it.
    QSettings(u"Quadrel32"_s, u"Quadrel32"_s).setValue(u"DbSection/DbPath"_s, u"/q/Dati.MDB"_s);
    EXPECT_EQ(LeggiPercorsoZBK(), u"/q/Dati.MDB"_s);
    // Neither path exists on disk: the check looks at the name, ignoring case, and not at the
    // file.
    EXPECT_TRUE(PercorsoZBKValido(u"/q/Dati.MDB"_s));
    EXPECT_FALSE(PercorsoZBKValido(u"/q/Dati.db"_s));
}

// The sibling's open commitments and assessments: rows closed or fully ordered
// left out, the party found through the imported parties, several rows of one
// commitment under one residue, the separate residue numbering.
TEST_P(Fratello, OpenSiblingRowsBecomeResiduesOnce) {
    {
        auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso_));
        f->exec(
            u"CREATE TABLE ImpAcc (Tipo TEXT, NumReg INTEGER, NumRes INTEGER, DataReg TEXT, DataRes TEXT, "
            u"CliFor INTEGER, Descr1 TEXT)"_s);
        f->exec(
            u"CREATE TABLE ImpAccRighe (Tipo TEXT, NumReg INTEGER, Importo REAL, Chiuso INTEGER, "
            u"ImportoVar REAL, ImportoLiq REAL, ImportoOrd REAL)"_s);
        // Entry 3 is itself a residue, with number 55 and date 2023-05-05, and these must replace
        // its own number and date later on. Parties 0 and 99 have no imported counterpart, so both
        // must come out as 0.
        f->exec(
            u"INSERT INTO ImpAcc VALUES ('I', 1, NULL, '2024-02-01', NULL, 7, 'Lavori'), "
            u"('I', 2, NULL, '2024-02-02', NULL, 0, 'Senza parte'), "
            u"('I', 3, 55, '2024-02-03', '2023-05-05', 99, 'Parte non importata'), "
            u"('A', 4, NULL, '2024-03-01', NULL, 8, 'Entrata')"_s);
        // Seven rows, five of them open. Under I 1, the row of 40 is ordered in full and the row
        // of 10 is closed, so both drop out. The row of I 3 has a variation of 5, making it 15 + 5
        // = 20.
        f->exec(
            u"INSERT INTO ImpAccRighe VALUES ('I', 1, 100, 0, 0, 80, 30), ('I', 1, 20, 0, 0, 20, 0), "
            u"('I', 1, 40, 0, 0, 40, 40), ('I', 1, 10, 1, 0, 10, 0), ('I', 2, 30, 0, 0, 30, 0), "
            u"('I', 3, 15, 0, 5, 15, 0), ('A', 4, 70, 0, 0, 0, 20)"_s);
    }
    AnagraficheFratello a;
    // The parties must be imported first, because the residues find theirs through the sibling's
    // code left in Travaso.
    ASSERT_TRUE(importa(a));  // sibling 7 -> 2, 8 -> 3
    // One chapter for expenditure and one for revenue, the accounts given to the residues further
    // down.
    for (const char* t : {"U", "E"})
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
            u"VALUES (?, 1, 1, 1, 0, 'Capitolo')"_s,
            {QString::fromLatin1(t)});
    // These objects are global, so they are replaced by fresh ones to drop what an earlier test
    // may have set. FlNumRes then turns on the separate residue numbering, seen below as numbers
    // from 10000.
    Globale::Ente() = claEnte{};
    Globale::Ente().FlNumRes = true;
    Globale::Esercizio() = claEsercizio{};

    // Shared by both calculations, so that the second differs from the first just in what the
    // database holds by then.
    const auto calcola = [&](RiportoResidui& r) {
        r.Modo = 3;
        r.PercorsoZBK = percorso_;
        return r.CalcolaResidui();
    };
    RiportoResidui r;
    ASSERT_TRUE(calcola(r)) << prompt_->texts().join(u" | "_s).toStdString();
    QStringList righe;
    for (const RigaResiduo& x : r.Elenco.Righe)
        righe << QStringLiteral("%1%2 %3 %4 %5/%6/%7=%8")
                     .arg(x.TipoImpAcc)
                     .arg(x.NumReg)
                     .arg(x.DataReg.toString(Qt::ISODate))
                     .arg(x.CliFor)
                     .arg(x.ImpegnatoAccertato.toDouble())
                     .arg(x.LiquidatoRegistrato.toDouble())
                     .arg(x.PagatoRiscosso.toDouble())
                     .arg(x.DaPagareRiscuotere.toDouble());
    // The last figure is what remains to pay or collect: 80 - 30 = 50 for the first I1 row. For
    // the revenue row A4 the full 70 stands in the liquidated place although ImportoLiq is 0,
    // giving 70 - 20 = 50.
    EXPECT_EQ(righe.join(u" ; "_s).toStdString(),
              "A4 2024-03-01 3 70/70/20=50 ; I1 2024-02-01 2 100/80/30=50 ; I1 2024-02-01 2 20/20/0=20 ; "
              "I2 2024-02-02 0 30/30/0=30 ; I55 2023-05-05 0 20/15/0=15");
    // RP adds the expenditure remainders, 50 + 20 + 30 + 15 = 115; RA holds the single revenue
    // one.
    EXPECT_EQ(r.Elenco.RP, Amount::fromUnits(115));
    EXPECT_EQ(r.Elenco.RA, Amount::fromUnits(50));

    // A ticked row without its account: told, nothing asked or written.
    {
        UsaControlloTransazioni controllo;
        // No answer is queued, since the missing account must be noticed before any question is
        // put.
        EXPECT_FALSE(r.ImportaResiduiZBK());
        EXPECT_TRUE(prompt_->last().startsWith(u"Attenzione, occorre specificare il Piano dei Conti"_s));
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni"_s), 0);
    }
    // Commitments (I) take the expenditure chapter U and assessments (A) the revenue chapter E, as
    // created above.
    for (RigaResiduo& x : r.Elenco.Righe) x.Conto = {x.TipoImpAcc == u"I"_s ? u"U"_s : u"E"_s, 1, 1, 1, 0};
    // A run stopped after its first residue keeps nothing.
    r.dopoResiduo = [](int n) {
        if (n == 2) throw std::runtime_error("interrotto");
    };
    prompt_->answer(Answer::Yes);
    EXPECT_FALSE(r.ImportaResiduiZBK());
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Impegni"_s), 0);
    // Both tables are checked because one run writes commitments and assessments, and a failure
    // must leave neither behind.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti"_s), 0);
    // The same object is used again, so the hook has to be emptied or the next run would stop too.
    r.dopoResiduo = {};
    {
        UsaControlloTransazioni controllo;
        prompt_->answer(Answer::Yes);
        ASSERT_TRUE(r.ImportaResiduiZBK()) << prompt_->texts().join(u" | "_s).toStdString();
    }
    EXPECT_EQ(prompt_->last(), u"Importazione residui completata correttamente"_s);
    QStringList scritti;
    db::Query q = c().query(
        u"SELECT h.NumReg, h.NumRegRes, h.CliFor, r.Progressivo, r.Impegnato, r.Liquidato, r.LiquidatoPrec "
        u"FROM Impegni h JOIN ImpegniRighe r ON r.Anno = h.Anno AND r.NumReg = h.NumReg "
        u"WHERE h.Anno = 2025 AND h.FlResiduo <> 0 AND h.Stato = 'P' ORDER BY h.NumReg, r.Progressivo"_s);
    while (q.next())
        scritti << QStringLiteral("%1<%2 %3 #%4 %5/%6/%7")
                       .arg(q.integer(0))
                       .arg(q.integer(1))
                       .arg(q.integer(2))
                       .arg(q.integer(3))
                       .arg(q.amount(4).toDouble())
                       .arg(q.amount(5).toDouble())
                       .arg(q.amount(6).toDouble());
    // The remainder, not the original amount, is posted: I1 enters with 50, not 100, in all three
    // amounts. Both rows of I1 share number 10000, while Progressivo runs on from 1 to 4 across
    // the commitments. The last one points back to 55, the sibling's residue number, not to its
    // registration 3.
    EXPECT_EQ(
        scritti.join(u" ; "_s).toStdString(),
        "10000<1 2 #1 50/50/50 ; 10000<1 2 #2 20/20/20 ; 10001<2 0 #3 30/30/30 ; 10002<55 0 #4 15/15/15");
    // Assessments are numbered apart from commitments, so 10000 occurs here as well.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE NumReg = 10000 AND CliFor = 3"_s), 1);

    // Computed again: every row already there, unticked, out of the totals.
    RiportoResidui again;
    prompt_->answer(Answer::Yes).answer(Answer::Yes);  // residues already in the year: go on
    ASSERT_TRUE(calcola(again)) << prompt_->texts().join(u" | "_s).toStdString();
    // Rows already taken over stay in the list, flagged and unticked, so the user can still see
    // them.
    ASSERT_EQ(again.Elenco.Righe.size(), 5u);
    for (const RigaResiduo& x : again.Elenco.Righe) {
        EXPECT_TRUE(x.FlEsistente) << x.TipoImpAcc.toStdString() << x.NumReg;
        EXPECT_FALSE(x.FlImporta);
    }
    EXPECT_EQ(again.Elenco.RP, Amount());
    // Index 1 is the first I1 row, after A4. It carries the number its residue received in the run
    // above.
    EXPECT_EQ(again.Elenco.Righe[1].NumRegNew, 10000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fratello, SORVANE_BOTH_KINDS, KindName());

}  // namespace
