// Tables copied from another entity: the keyed copy and its errors, and the
// import of the charts, of the parties with their tables and of the movable
// assets with the years they need, all or nothing.

#include "body/claEnte.h"
#include "charts/tests/EnteProva.h"
#include "common/db/CopiaTabella.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "elaborations/ImportaTabelle.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs each test on two databases of the same schema: o() is the entity the tables come from, c()
// the one that receives them. A test seeds rows on both sides, queues the answers in the order the
// questions will come, runs CopiaTabella or ImportaTabelleEnte, and reads the result back through
// c(). The import opens a second connection to the source through ApriOrigine, while o() stays
// open for seeding. Refused, interrupted and killed runs are judged by comparing text snapshots of
// whole tables taken before and after.
class DueEnti : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The entity data is global to the process, and RefusalsWriteNothing sets a client code in
        // it that turns the chart import off. Without this reset that code would reach the tests
        // that run after it.
        Globale::Ente() = claEnte{};
        if (GetParam() == DbKind::File) {
            opzioni_ = db::ConnectionOptions::sqlite(dir_.filePath(u"Origine.db"_s), true);
        } else {
            opzioni_ = *testing_db::pgServer();
            // The process id keeps test processes running side by side on one server from sharing
            // a source database. Ids come round again, so a database of the same name may remain
            // from a run that never reached TearDown; it is dropped before the new one is created.
            opzioni_.database = QStringLiteral("SorvaneTabelle%1").arg(QCoreApplication::applicationPid());
            testing_db::dropServerDatabase(opzioni_.database);
            // Recorded before the database is created, so that TearDown drops it even when
            // creation or opening throws. It stays empty for the file kind, where the temporary
            // folder takes the source away.
            nomeOrigine_ = opzioni_.database;
        }
        prova::CreaEnte(opzioni_);
        o_ = db::Connection::open(opzioni_);
    }
    void TearDown() override {
        // The source connection is closed before the database is dropped, because PostgreSQL by
        // default refuses to drop one that still has sessions.
        o_.reset();
        ente_.reset();
        if (!nomeOrigine_.isEmpty()) testing_db::dropServerDatabase(nomeOrigine_);
    }
    db::Connection& c() { return ente_->c(); }
    db::Connection& o() { return *o_; }

    // Every row of a table as text, in key order.
    QStringList tabella(const QString& t, const QString& ordine) {
        // Table and order are joined into the SQL as they stand, so they must be literals of the
        // tests. The order has to cover the whole key: rows that tie could come back in a
        // different sequence, and two snapshots of the same content would then differ.
        db::Query q = c().query(u"SELECT * FROM "_s + t + u" ORDER BY "_s + ordine);
        QStringList l;
        while (q.next()) {
            QStringList r;
            // A NULL becomes empty text here, so a snapshot cannot tell it from an empty string.
            for (int i = 0; i < q.columnCount(); ++i) r << q.value(i).toString();
            l << r.join(u'|');
        }
        return l;
    }
    QStringList tutte() {
        // The two charts are in the snapshot although the party tests import no chart, so a party
        // run that wrote into them would break the comparison too.
        return tabella(u"CliFor"_s, u"Codice"_s) + tabella(u"TabCategorieCF"_s, u"Codice"_s) +
               tabella(u"TabPag"_s, u"Codice"_s) + tabella(u"TabPagSca"_s, u"Codice, Riga"_s) +
               tabella(u"PianoDeiContiEP"_s, u"Mastro, Conto, Partita"_s) +
               tabella(u"PianoDeiContiF"_s, u"Tipo, Titolo, Categoria, Capitolo, Voce"_s);
    }
    void prepara(ImportaTabelleEnte& i) {
        // The opener below ignores this code and opens the fixture's source whatever it is. It
        // must still be set, because a run without it is refused before anything is opened, as
        // RefusalsWriteNothing shows.
        i.EnteOrigine = 4;
        // The import receives a connection of its own and owns it. Rows seeded through o() must
        // therefore be committed before the run, and the import object must not outlive the
        // fixture whose options the lambda reads.
        i.ApriOrigine = [this](int, std::unique_ptr<db::Connection>& cn) {
            cn = db::Connection::open(opzioni_);
            return true;
        };
    }

    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    // Removed with its content when the fixture is destroyed. o_ is declared after it and TearDown
    // closes o_ earlier still, so the source file is no longer open at that point.
    QTemporaryDir dir_;
    QString nomeOrigine_;
    db::ConnectionOptions opzioni_;
    std::unique_ptr<db::Connection> o_;
};

using CopiaTabellaTest = DueEnti;
using ImportaTabelle = DueEnti;

TEST_P(CopiaTabellaTest, KeyedCopyOverwritesAndAddsByTheBoundKey) {
    // The doubled quote is SQL escaping: the stored code is D'A. A copy that pasted key values
    // into its SQL text would break on it, while a bound key finds the row.
    o().exec(
        u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('D''A', 'Nuova'), ('B', 'Bi'), "
        u"('Z', 'Zeta')"_s);
    c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('D''A', 'Vecchia'), ('C', 'Ci')"_s);
    for (int giro = 0; giro < 2; ++giro) {
        // The source holds three rows and the filter leaves out Z, so two are copied. The first
        // round overwrites D'A and adds B; the second finds both and overwrites them, with the
        // same count and no duplicate.
        EXPECT_EQ(CopiaTabella(o(), c(), u"TabCategorieCF"_s, {u"Codice <> ?"_s, {u"Z"_s}}, {u"Codice"_s}),
                  2);
        // C exists only in the destination and survives, because a keyed copy deletes nothing. The
        // two trailing bars are the columns that no insert fills.
        EXPECT_EQ(tabella(u"TabCategorieCF"_s, u"Codice"_s),
                  (QStringList{u"B|Bi||"_s, u"C|Ci||"_s, u"D'A|Nuova||"_s}));
    }
    // Without a key every row is added: the primary key refuses the repeat.
    EXPECT_THROW(CopiaTabella(o(), c(), u"TabCategorieCF"_s), InfrastructureError);
}

TEST_P(CopiaTabellaTest, AColumnMissingInTheSourceIsNamedAndNothingIsWritten) {
    o().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('B', 'Bi')"_s);
    o().exec(u"ALTER TABLE TabCategorieCF DROP COLUMN DescrizioneBreve"_s);
    try {
        CopiaTabella(o(), c(), u"TabCategorieCF"_s, {}, {u"Codice"_s});
        // Reached only if the copy does not throw; without it a silent success would skip the
        // checks in the handler.
        FAIL() << "copied";
    } catch (const InfrastructureError& e) {
        // PostgreSQL folds unquoted names to lower case, so the column may be reported in another
        // case than the one written here. The table name is expected exactly as it was passed in.
        EXPECT_TRUE(e.text().contains(u"DescrizioneBreve"_s, Qt::CaseInsensitive)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(u"TabCategorieCF"_s));
    }
    EXPECT_TRUE(tabella(u"TabCategorieCF"_s, u"Codice"_s).isEmpty());
}

TEST_P(ImportaTabelle, RefusalsWriteNothing) {
    ImportaTabelleEnte i;
    // Nothing is ticked on a new object, and that is checked before the source: the first refusal
    // concerns the selection, and only with a box ticked does the missing entity come up. No
    // answer is queued, since neither refusal gets as far as a question.
    EXPECT_FALSE(i.ImportaTabelle());
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare almeno un archivio da importare!"_s);
    i.Anagrafiche = true;
    EXPECT_FALSE(i.ImportaTabelle());
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare l'Ente o l'Azienda da cui importare i dati!"_s);
    // The chart cannot be taken over by this body.
    Globale::Ente().CodCliente = u"VADRE"_s;
    EXPECT_FALSE(ImportaTabelleEnte::PianoAbilitato());
    ImportaTabelleEnte p;
    prepara(p);
    p.PianoDeiConti = true;
    // With this client code a ticked chart counts as not selected. The source is set this time,
    // yet the message is the one for an empty selection.
    EXPECT_FALSE(p.ImportaTabelle());
    EXPECT_EQ(prompt_->last(), u"Occorre selezionare almeno un archivio da importare!"_s);
}

TEST_P(ImportaTabelle, PartiesWithTheirTablesAllOrNothing) {
    o().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('R3', 'Tre rate')"_s);
    o().exec(
        u"INSERT INTO TabPagSca (Codice, Riga, Giorni) VALUES ('R3', 1, 30), ('R3', 2, 60), ('R3', 3, 90)"_s);
    o().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('F', 'Fornitori')"_s);
    o().exec(u"INSERT INTO CliFor (Codice, RagSoc, Categoria) VALUES (1, 'Rossi', 'F'), (2, 'Verdi', 'F')"_s);
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Bianchi'), (5, 'Neri')"_s);

    // A failure on the last table leaves every table as it was.
    const QStringList prima = tutte();
    {
        ImportaTabelleEnte i;
        prepara(i);
        i.Anagrafiche = true;
        // The hook receives the name of a table once it has been handled. Throwing at CliFor means
        // that the earlier tables have already been written inside the open transaction, so the
        // snapshot proves a real rollback and not merely an early exit.
        i.dopoTabella = [](const QString& t) {
            if (t == u"CliFor"_s) throw std::runtime_error("interrotto");
        };
        // The first answer lets the import start, the second agrees to delete what is already
        // here. The runs below differ only in that second answer.
        prompt_->answer(Answer::Yes).answer(Answer::Yes);
        EXPECT_FALSE(i.ImportaTabelle());
        // The exception does not leave ImportaTabelle: it becomes a message ending in its text,
        // and the call returns false.
        EXPECT_EQ(prompt_->last(), u"Errore : 0 interrotto"_s);
        EXPECT_EQ(tutte(), prima);
    }
    // No to the deletion: payment terms kept, parties of the same code overwritten.
    UsaControlloTransazioni controllo;
    ImportaTabelleEnte i;
    prepara(i);
    i.Anagrafiche = true;
    prompt_->answer(Answer::Yes).answer(Answer::No);
    ASSERT_TRUE(i.ImportaTabelle()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(prompt_->last(), u"Importazione completata"_s);
    // Keeping the payment terms means that R3 does not come in either: the one row is still RD.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabPag"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT RagSoc FROM CliFor WHERE Codice = 1"_s).toString(), u"Rossi"_s);
    // Party 1 is overwritten, 2 is added and 5 is kept, hence three. After the run that deletes
    // first, 5 is gone and two remain.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 3);
    // Yes: replaced, the three instalments arrive.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(i.ImportaTabelle());
    EXPECT_EQ(tabella(u"TabPag"_s, u"Codice"_s).size(), 1);
    EXPECT_TRUE(tabella(u"TabPag"_s, u"Codice"_s).front().startsWith(u"R3|"_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabPagSca WHERE Codice = 'R3'"_s), 3);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 2);
}

TEST_P(ImportaTabelle, ChartsAreReplacedWithTheirLinks) {
    o().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, Tipo, Titolo, Categoria, "
        u"Capitolo, Voce) VALUES (1, 1, 1, 'Cassa', 'A', 'E', 1, 1, 1, 0)"_s);
    o().exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, Conto, "
        u"Partita) VALUES ('E', 1, 1, 1, 0, 'Entrate', 1, 1, 1)"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
        u"VALUES (9, 9, 9, 'Vecchio', 'P')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (5, 'Neri')"_s);
    ImportaTabelleEnte i;
    prepara(i);
    i.PianoDeiConti = true;
    // One answer is queued here, against two for the parties: the charts are replaced without the
    // choice of keeping the old rows.
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(i.ImportaTabelle()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP"_s), 1);
    EXPECT_EQ(c().scalar(u"SELECT Tipo FROM PianoDeiContiEP WHERE Mastro = 1"_s).toString(), u"E"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Partita FROM PianoDeiContiF WHERE Tipo = 'E'"_s), 1);
    // The parties stay when only the charts are taken.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM CliFor"_s), 1);
}

// The process killed half-way through the copy, its transaction open: nothing
// of the run stays; run again, the tables are those of one clean run.
TEST_P(ImportaTabelle, AKilledCopyLeavesNothingAndRunsAgainAsOne) {
    o().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('R3', 'Tre rate')"_s);
    o().exec(
        u"INSERT INTO TabPagSca (Codice, Riga, Giorni) VALUES ('R3', 1, 30), ('R3', 2, 60), ('R3', 3, 90)"_s);
    o().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Rossi'), (2, 'Verdi')"_s);
    c().exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('RD', 'Rimessa')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Bianchi'), (5, 'Neri')"_s);
    const QStringList prima = tutte();
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    // The statement runs in a forked child, so nothing it does to objects in memory reaches the
    // parent. The inherited connection is released and not closed, since closing it in the child
    // would disturb the session the parent still uses. Should the signal never come, the child
    // exits with 0 and the expectation fails.
    EXPECT_EXIT(
        {
            const db::ConnectionOptions co = c().options();
            (void)Globale::Run().cnAzienda.release();
            Globale::Run().cnAzienda = db::Connection::open(co);
            ImportaTabelleEnte i;
            prepara(i);
            i.Anagrafiche = true;
            i.dopoTabella = [](const QString& t) {
                // SIGKILL cannot be caught, so no destructor runs and no rollback is sent:
                // whatever is undone is undone by the database itself.
                if (t == u"TabPagSca"_s) std::raise(SIGKILL);
            };
            (void)i.ImportaTabelle();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(tutte(), prima);
    // The answers queued before the fork were used up only in the child's copy and still wait
    // here. Left in place, they would be taken by the next run.
    prompt_->clear();
    ImportaTabelleEnte i;
    prepara(i);
    i.Anagrafiche = true;
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(i.ImportaTabelle()) << prompt_->texts().join(u" | "_s).toStdString();
    const QStringList dopo = tutte();
    EXPECT_EQ(tabella(u"CliFor"_s, u"Codice"_s).size(), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabPagSca WHERE Codice = 'R3'"_s), 3);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabPag WHERE Codice = 'RD'"_s), 0);
    // A second clean run replaces the tables with the same rows.
    prompt_->answer(Answer::Yes).answer(Answer::Yes);
    ASSERT_TRUE(i.ImportaTabelle());
    EXPECT_EQ(tutte(), dopo);
}

// Only the assets: their years missing here are created invisible, the charts
// stay; a failure on the last table keeps every table and year as it was.
TEST_P(ImportaTabelle, MovableAssetsBringTheirYears) {
    o().exec(u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi')"_s);
    // B1 belongs to 2019, a year the destination does not have, and B2 to 2025, which is inserted
    // there below. One asset therefore needs its year created and the other must find its own
    // unchanged.
    o().exec(
        u"INSERT INTO BeniMobili (Categoria, Anno, Codice, Denominazione, ImportoAcq) VALUES "
        u"('ARR', 2019, 'B1', 'Scrivania', 300), ('ARR', 2025, 'B2', 'Sedia', 80)"_s);
    o().exec(
        u"INSERT INTO BeniMobiliAmmortamenti (Anno, Codice, AmmAnno, AmmQuota) VALUES "
        u"(2019, 'B1', 2019, 30), (2019, 'B1', 2020, 30)"_s);
    c().exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2025, 'A')"_s);
    c().exec(u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('OLD', 'Vecchia')"_s);
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (9, 9, 9, 'Qui', 'P')"_s);
    // The years are part of the snapshot because the import writes them as well: a rollback that
    // left 2019 behind would show up here.
    const auto stato = [&] {
        return tabella(u"TabCategorie"_s, u"Codice"_s) + tabella(u"BeniMobili"_s, u"Anno, Codice"_s) +
               tabella(u"BeniMobiliAmmortamenti"_s, u"Anno, Codice, AmmAnno"_s) +
               tabella(u"Esercizi"_s, u"Anno"_s) + tabella(u"PianoDeiContiEP"_s, u"Mastro"_s);
    };
    const QStringList prima = stato();
    {
        ImportaTabelleEnte i;
        prepara(i);
        i.BeniMobili = true;
        i.dopoTabella = [](const QString& t) {
            if (t == u"BeniMobiliAmmortamenti"_s) throw std::runtime_error("interrotto");
        };
        prompt_->answer(Answer::Yes);
        EXPECT_FALSE(i.ImportaTabelle());
        EXPECT_EQ(stato(), prima);
    }
    UsaControlloTransazioni controllo;
    ImportaTabelleEnte i;
    prepara(i);
    i.BeniMobili = true;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(i.ImportaTabelle()) << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(tabella(u"TabCategorie"_s, u"Codice"_s).size(), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobili"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM BeniMobiliAmmortamenti WHERE Codice = 'B1'"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Esercizi WHERE Anno = 2019 AND FlInvisibile <> 0"_s), 1);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Esercizi WHERE Anno = 2025 AND FlInvisibile <> 0"_s), 0);
    // The depreciation rows also name 2020, but as the year of a quota and not of an asset. Two
    // years in total, 2019 and 2025, show that no year is created for it.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Esercizi"_s), 2);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PianoDeiContiEP WHERE Mastro = 9"_s), 1);
}

// A TEST_P suite runs only for the values given to it here, so each of the two aliases of the
// fixture needs its own line.
INSTANTIATE_TEST_SUITE_P(Kinds, CopiaTabellaTest, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ImportaTabelle, SORVANE_BOTH_KINDS, KindName());

}  // namespace
