// The update engines of both kinds on small definitions.

#include "common/testing/ScriptedPrompt.h"
#include "updater/tests/Supporto.h"

#include "common/db/TotaliCapitolo.h"
#include "common/run/Errors.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

using prova::DbProva;

// Definitions shared by most of the tests. The tables after "albo Aziende" belong to an entity
// database and the one after "albo Ditte" to the catalogue, so text appended to kBase must name
// its albo again. The cascade tests expect attr=4352 to give a relation that cascades on both
// update and delete.
const QString kBase = QStringLiteral(
    "albo Aziende\n"
    "table Ente\n"
    "  VersioneDB Long\n"
    "table PianoDeiContiEP\n"
    "  Mastro    Byte required\n"
    "  BilCod    Text(20)\n"
    "  BilCodBis Text(20)\n"
    "table Padre\n"
    "  Codice Text(10) required nozero\n"
    "  Nome   Text(50)\n"
    "index Padre PrimaryKey primary : Codice\n"
    "index Padre Nome : Nome\n"
    "table Figlio\n"
    "  Codice  Text(10) required nozero\n"
    "  Riga    Integer required\n"
    "  Importo Currency\n"
    "index Figlio PrimaryKey primary : Codice, Riga\n"
    "relation PadreFiglio Padre -> Figlio attr=4352 : Codice = Codice\n"
    "albo Ditte\n"
    "table Elenco\n"
    "  Codice Byte required\n"
    "index Elenco PrimaryKey primary : Codice\n");

// Gives kBase with another type for Padre.Nome: conNome("Long") turns the line into "  Nome
// Long". The search text must match the line of kBase down to its spaces; if it did not, nothing
// would be replaced and the definitions would come back unchanged.
QString conNome(const QString& tipo) {
    QString t = kBase;
    return t.replace(QStringLiteral("  Nome   Text(50)\n"), QStringLiteral("  Nome   ") + tipo + u'\n');
}

// Each TEST_P of this fixture runs once for each kind of database, on a new DbProva made in SetUp.
// Where the two kinds behave differently, the tests branch on file(). The scripted prompt stands
// in for the user for the whole test, and its last message can be read back.
class Aggiornamento : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        target_ = std::make_unique<DbProva>(GetParam());
    }
    // One run of the engine over the same target_. The definitions are built from text at each
    // call, so a test can run the update again with changed definitions on the database that the
    // earlier call left behind.
    prova::Esito esegui(const QString& definizioni, bool catalogo = false,
                        const QString& versione = QStringLiteral("1.0.0")) {
        auto d = prova::definizioni(definizioni);
        return prova::aggiorna(*target_, *d, catalogo, prova::versione(versione));
    }
    bool file() const { return GetParam() == DbKind::File; }
    UseScriptedPrompt prompt_;
    std::unique_ptr<DbProva> target_;
};

// The first run creates the schema, and the second must find nothing to do. Rows are put in
// between the two, so that a needless rebuild that lost them would show as well.
TEST_P(Aggiornamento, SecondRunChangesNoSchemaAndKeepsTheRows) {
    const auto primo = esegui(kBase);
    ASSERT_EQ(primo.risultato, 0) << primo.righe.join(u'\n').toStdString();
    EXPECT_TRUE(primo.righe.contains(QStringLiteral("Creo relazione PadreFiglio...fatto")));
    auto c = target_->connetti();
    c->exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, BilCod, BilCodBis) VALUES (1, 'A', 'B')"));
    c->exec(QStringLiteral("INSERT INTO Padre (Codice, Nome) VALUES ('A', 'uno')"));
    // Currency values are held as integers in ten-thousandths, so 12345 stands for 1.2345. Reading
    // back the same integer shows that the second run did not rescale it.
    c->exec(QStringLiteral("INSERT INTO Figlio (Codice, Riga, Importo) VALUES ('A', 1, 12345)"));
    // The server kind adds the row of Ente; the file kind writes only into a row already there.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), file() ? 0 : 1);
    // Gives the file kind a row to write the version into; without it the check on VersioneDB
    // below would find nothing. Both kinds then reach the second run with one row.
    if (file()) c->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (0)"));
    const QString prima = prova::elencoNormalizzato(*c);

    const auto secondo = esegui(kBase);
    ASSERT_EQ(secondo.risultato, 0);
    const QString nome = target_->nome();
    QStringList attese{QStringLiteral("Aggiornamento del database ") + nome + QStringLiteral(" in corso..."),
                       QStringLiteral("Aggiornata la versione del DB: 1.0.0")};
    if (!file())
        attese << QStringLiteral("Compattazione del database ") + nome + QStringLiteral(" in corso...fatto");
    attese << QStringLiteral("Aggiornamento del database ") + nome + QStringLiteral(" terminato!")
           << QString();
    // The whole log is compared, not single lines, so a table, index or relation touched without
    // need would fail here through its extra line. The compaction line belongs to the server kind
    // alone, and an empty line closes the run.
    EXPECT_EQ(secondo.righe, attese);
    EXPECT_EQ(prova::elencoNormalizzato(*c), prima);
    // Version 1.0.0 is stored as 1000000. In the same form 1.3.0 is 1030000 and 1.4.0 is 1040000,
    // the numbers used by the tests further down.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT VersioneDB FROM Ente")), 1000000);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Figlio")), 1);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT Importo FROM Figlio")), 12345);
}

// A yes/no or byte column that a file declares with the type name the program
// wrote earlier keeps its table: no rebuild only for the name of the type.
TEST(AggiornamentoFile, EarlierTypeNamesAreKept) {
    UseScriptedPrompt prompt;
    DbProva target(DbKind::File);
    {
        auto c = target.connetti();
        // Flag and Mese are declared SMALLINT, while the definitions below call them YesNo and
        // Byte. The row gives them values, so that their survival can be checked too.
        c->exec(
            QStringLiteral("CREATE TABLE Vecchia (Codice VARCHAR(10) NOT NULL, Flag SMALLINT NOT NULL "
                           "DEFAULT 0, Mese SMALLINT)"));
        c->exec(QStringLiteral("INSERT INTO Vecchia VALUES ('A', 1, 3)"));
    }
    // kBase ends in the catalogue's part, so "albo Aziende" has to be repeated: otherwise Vecchia
    // would be counted among the tables of the catalogue and this run, made with catalogo false,
    // would pass it by.
    auto d = prova::definizioni(
        kBase + QStringLiteral("albo Aziende\ntable Vecchia\n  Codice Text(10) required nozero\n"
                               "  Flag YesNo\n  Mese Byte\n  Nuovo YesNo\n"));
    const auto e = prova::aggiorna(target, *d, false, prova::versione(QStringLiteral("1.0.0")));
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    // "in modifica" is the wording logged when a field of an existing table is changed, so its
    // absence from the log shows that no column was converted. Nuovo is added in the same run,
    // which means the table was examined and not skipped.
    for (const QString& r : e.righe)
        EXPECT_FALSE(r.contains(QStringLiteral("in modifica"))) << r.toStdString();
    auto c = target.connetti();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT type FROM pragma_table_info('Vecchia') WHERE name = 'Flag'"))
                  .toString(),
              u"SMALLINT");
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT type FROM pragma_table_info('Vecchia') WHERE name = 'Nuovo'"))
                  .toString(),
              u"BOOLEAN");
    // 1 + 3 + 0 = 4: the old values are kept and the added yes/no column holds 0 in the existing
    // row. A NULL in any of the three would make the whole sum NULL.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT Flag + Mese + Nuovo FROM Vecchia")), 4);
}

TEST_P(Aggiornamento, NewerDatabaseIsRefusedUntouched) {
    ASSERT_EQ(esegui(kBase).risultato, 0);
    auto c = target_->connetti();
    // The first run leaves one row in the server kind and none in the file kind. Deleting before
    // inserting gives both a single row with the newer version.
    c->exec(QStringLiteral("DELETE FROM Ente"));
    c->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (1040000)"));
    const QString prima = prova::elencoNormalizzato(*c);
    // The patch is 1.3.20 and the database 1.4.0, so the run must stop at the version check. The
    // added table Nuova makes the comparison of the schemas mean something: a run that went past
    // the check would create it.
    const auto e = esegui(kBase + QStringLiteral("albo Aziende\ntable Nuova\n  A Long\n"), false,
                          QStringLiteral("1.3.20"));
    EXPECT_EQ(e.risultato, -1);
    EXPECT_EQ(prompt_->last(), QStringLiteral("Attenzione, il database ") + target_->nome() +
                                   QStringLiteral(" è aggiornato ad una versione più recente! (1.4.0)"));
    EXPECT_EQ(prova::elencoNormalizzato(*c), prima);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT VersioneDB FROM Ente")), 1040000);
}

TEST_P(Aggiornamento, TextSizeGrowsKeepingRowsIndexAndRelation) {
    ASSERT_EQ(esegui(kBase).risultato, 0);
    {
        // The connection is let go at the end of the block, before the next run changes the table
        // it has written to.
        auto c = target_->connetti();
        c->exec(QStringLiteral("INSERT INTO Padre (Codice, Nome) VALUES ('A', 'uno'), ('B', 'due')"));
        c->exec(QStringLiteral("INSERT INTO Figlio (Codice, Riga) VALUES ('A', 1)"));
    }
    const auto e = esegui(conNome(QStringLiteral("Text(100)")));
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    EXPECT_TRUE(e.righe.contains(QStringLiteral("Tabella Padre- campo Nome in modifica")));
    // The two kinds word this line differently: the server kind has a space before the hyphen.
    EXPECT_TRUE(e.righe.contains(file() ? QStringLiteral("Tabella Padre- campo Nome fatto.")
                                        : QStringLiteral("Tabella Padre - campo Nome fatto.")));
    auto c = target_->connetti();
    const QString schema = prova::elencoNormalizzato(*c);
    EXPECT_TRUE(schema.contains(QStringLiteral("C padre.nome character varying(100)")))
        << schema.toStdString();
    EXPECT_TRUE(schema.contains(QStringLiteral("I padre padre_nome unique=0 (nome)")))
        << schema.toStdString();
    EXPECT_TRUE(schema.contains(QStringLiteral("P padre (codice)")));
    EXPECT_TRUE(
        schema.contains(QStringLiteral("F figlio padrefiglio (codice) -> padre (codice) cascade/cascade")));
    // A changed column may mean a table made anew and filled by copying, so a value of the second
    // row is read back, not only the schema.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Nome FROM Padre WHERE Codice = 'B'")).toString(),
              QStringLiteral("due"));
    // The relation still holds: deleting the parent deletes its rows.
    c->exec(QStringLiteral("DELETE FROM Padre WHERE Codice = 'A'"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Figlio")), 0);
    // And a third run finds nothing to change.
    const auto terzo = esegui(conNome(QStringLiteral("Text(100)")));
    // No line may mention a field: the new size, once stored, must read back as equal to the
    // definition, or each later run would change the column again.
    EXPECT_FALSE(terzo.righe.join(u'\n').contains(QStringLiteral("campo")));
}

TEST_P(Aggiornamento, CascadeAttributesUpdateAndDeleteTheRows) {
    ASSERT_EQ(esegui(kBase).risultato, 0);
    auto c = target_->connetti();
    c->exec(QStringLiteral("INSERT INTO Padre (Codice) VALUES ('A')"));
    c->exec(QStringLiteral("INSERT INTO Figlio (Codice, Riga) VALUES ('A', 1), ('A', 2)"));
    // The only parent changes from A to B, and both child rows must follow. Without the cascade
    // the statement would be refused, since it would leave two rows pointing at a missing parent.
    c->exec(QStringLiteral("UPDATE Padre SET Codice = 'B'"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Figlio WHERE Codice = 'B'")), 2);
    // Z has no parent row, so the insert must fail. This shows that the relation is enforced by
    // the database and not merely listed in its schema.
    EXPECT_THROW(c->exec(QStringLiteral("INSERT INTO Figlio (Codice, Riga) VALUES ('Z', 1)")),
                 InfrastructureError);
    c->exec(QStringLiteral("DELETE FROM Padre"));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Figlio")), 0);
}

TEST_P(Aggiornamento, CatalogueReadsOnlyItsOwnRows) {
    // With catalogo true the run must take the rows of "albo Ditte" alone: from the same
    // definitions it makes Elenco and none of the entity tables.
    const auto e = esegui(kBase, true);
    ASSERT_EQ(e.risultato, 0);
    auto c = target_->connetti();
    QStringList tabelle;
    // Names are lowered before the comparison, so the expectation does not depend on how each kind
    // reports their case.
    for (const QString& t : c->tables()) tabelle << t.toLower();
    EXPECT_EQ(tabelle, QStringList{QStringLiteral("elenco")});
    // Ente, the table that holds the version, is not part of the catalogue, so no version line may
    // appear.
    EXPECT_FALSE(e.righe.join(u'\n').contains(QStringLiteral("Aggiornata la versione")));
}

TEST_P(Aggiornamento, UnusableDefinitionsLeaveTheDatabaseUntouched) {
    auto d = prova::definizioni(kBase);
    // The row goes straight into the table of the definitions and names the two tables of the
    // relation but gives no fields to join them by. Such a relation cannot be created.
    d->exec(
        QStringLiteral("INSERT INTO Relazioni (Albo, Relazione, \"Table\", ForeignTable) VALUES ('Aziende', "
                       "'Vuota', 'Padre', 'Figlio')"));
    const auto e = prova::aggiorna(*target_, *d, false);
    // The definitions are checked as a whole before the work begins: the result is 1001 and the
    // database has no tables at all, not even those whose definitions are good. Failures met
    // during the work give 1000 in the other tests.
    EXPECT_EQ(e.risultato, 1001);
    EXPECT_TRUE(e.righe.join(u'\n').contains(QStringLiteral("Relazioni Vuota")))
        << e.righe.join(u'\n').toStdString();
    EXPECT_TRUE(e.righe.contains(QStringLiteral("sul database ") + target_->nome()));
    EXPECT_TRUE(prompt_->last().startsWith(QStringLiteral("Errore: 1001\n")));
    auto c = target_->connetti();
    EXPECT_TRUE(c->tables().isEmpty());
}

TEST_P(Aggiornamento, MissingTableOfAnIndexStopsThatDatabase) {
    // The index refers to Assente, a table that no definition creates, so the fault comes to light
    // only while the indexes are being made. The error text must name the table, or the user could
    // not tell which definition is at fault.
    const auto e = esegui(kBase + QStringLiteral("albo Aziende\nindex Assente I : A\n"));
    EXPECT_EQ(e.risultato, 1000);
    EXPECT_TRUE(e.errore.contains(QStringLiteral("Assente"))) << e.errore.toStdString();
    auto c = target_->connetti();
    // No version written; on the server the new database's creation, stopped
    // half-way, is undone whole.
    if (file())
        EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 0);
    else
        EXPECT_TRUE(c->tables().isEmpty()) << c->tables().join(u' ').toStdString();
}

TEST_P(Aggiornamento, IndexOrderAndListedRemovalsAreApplied) {
    ASSERT_EQ(esegui(kBase).risultato, 0);
    auto c = target_->connetti();
    c->exec(QStringLiteral("INSERT INTO Padre (Codice, Nome) VALUES ('A', 'uno')"));
    QString def = kBase;
    // Only the direction of the index changes, not its name or its field, so an engine that
    // compared those two alone would miss the difference.
    def.replace(QStringLiteral("index Padre Nome : Nome\n"),
                QStringLiteral("index Padre Nome : Nome desc\n"));
    // The relation is not just left out of the definitions but listed for removal, which is what
    // makes a normal run drop it.
    def.replace(QStringLiteral("relation PadreFiglio Padre -> Figlio attr=4352 : Codice = Codice\n"),
                QStringLiteral("drop-relation PadreFiglio\n"));
    const auto e = esegui(def);
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    EXPECT_TRUE(e.righe.contains(QStringLiteral("Cancello relazione PadreFiglio...fatto")));
    // The file kind drops and remakes an index whose order differs; the server kind corrects it in place.
    EXPECT_EQ(e.righe.contains(QStringLiteral("Cancello indice Nome nella tabella Padre...fatto")), file());
    // The comparison with file() works both ways: the line must be there for the file kind and
    // must be absent for the server kind.
    EXPECT_TRUE(file() == e.righe.contains(QStringLiteral("Creo indice Nome nella tabella Padre...fatto")));
    const QString schema = prova::elencoNormalizzato(*c);
    EXPECT_TRUE(schema.contains(QStringLiteral("I padre padre_nome unique=0 (nome desc)")))
        << schema.toStdString();
    EXPECT_FALSE(schema.contains(QStringLiteral("padrefiglio")));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Padre")), 1);
    // Nothing left to do on the next run.
    const auto ancora = esegui(def);
    // The stored direction must read back as "desc"; if it did not, the index would be remade at
    // each run.
    EXPECT_FALSE(ancora.righe.join(u'\n').contains(QStringLiteral("indice")));
}

// The VAT period totals were keyed by register; the key becomes year, kind and
// period, and the register turns optional, keeping the rows.
TEST_P(Aggiornamento, VatTotalsKeyMovesFromRegisterToKind) {
    const QString ente = QStringLiteral(
        "albo Aziende\ntable Ente\n  VersioneDB Long\n"
        "table PianoDeiContiEP\n  Mastro Byte required\n  BilCod Text(20)\n  BilCodBis Text(20)\n");
    // The former shape of the table: the register is required and is part of the key, while the
    // kind is an optional text outside it.
    const QString prima = ente + QStringLiteral(
                                     "table TotaleIVA\n"
                                     "  Anno     Integer required\n"
                                     "  Periodo  Integer required\n"
                                     "  IvaReg   Byte    required\n"
                                     "  FlStampa YesNo\n"
                                     "  Tipo     Text(1)\n"
                                     "  CodSep   Byte\n"
                                     "index TotaleIVA PrimaryKey primary : Anno, Periodo, IvaReg\n");
    const auto p = esegui(prima);
    ASSERT_EQ(p.risultato, 0) << p.righe.join(u'\n').toStdString();
    auto c = target_->connetti();
    c->exec(QStringLiteral(
        "INSERT INTO TotaleIVA (Anno, Periodo, IvaReg, FlStampa, Tipo) VALUES (2024, 1, 1, 1, 'M')"));
    // The new shape is read from the schema folder of the source tree, so this test follows the
    // definition kept there and not a copy that could fall behind.
    QFile f(QStringLiteral(SORVANE_SOURCE_DIR "/schema/vat.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto e = esegui(ente + QString::fromUtf8(f.readAll()));
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    // The old row is looked up by the new key and must still have FlStampa at 1. Its kind M was
    // already filled in, so it can take its place in the key as it stands.
    EXPECT_EQ(c->scalarInt(QStringLiteral(
                  "SELECT FlStampa FROM TotaleIVA WHERE Anno = 2024 AND Tipo = 'M' AND Periodo = 1")),
              1);
    // A row without register; a second row of the same period is refused by the key.
    c->exec(QStringLiteral("INSERT INTO TotaleIVA (Anno, Periodo, Tipo, FlStampa) VALUES (2024, 2, 'M', 0)"));
    // Register 3 differs from the missing register of the row before, but year, kind and period
    // are the same. Under the former key the register would have told two such rows apart; now it
    // no longer counts.
    EXPECT_THROW(c->exec(QStringLiteral("INSERT INTO TotaleIVA (Anno, Periodo, IvaReg, Tipo, FlStampa) "
                                        "VALUES (2024, 2, 3, 'M', 0)")),
                 InfrastructureError);
    // The row carried over for period 1 and the one without a register for period 2; the refused
    // insert has left nothing.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TotaleIVA")), 2);
}

// A database of a former version, whose chapter totals a trigger kept and
// whose ordered total is missing: the update drops the trigger and rebuilds the
// totals from the rows once; a row written by hand afterwards moves nothing (the
// document engines keep the totals now).
TEST_P(Aggiornamento, FormerTotalsTriggersDroppedAndTheTotalsRebuilt) {
    QString definizioni = QStringLiteral(
        "albo Aziende\ntable Ente\n  VersioneDB Long\n"
        "table PianoDeiContiEP\n  Mastro Byte required\n  BilCod Text(20)\n  BilCodBis Text(20)\n");
    for (const char* nome : {"/schema/commitments.txt", "/schema/orders.txt"}) {
        QFile f(QStringLiteral(SORVANE_SOURCE_DIR) + QLatin1StringView(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        definizioni += QString::fromUtf8(f.readAll());
    }
    const auto p = esegui(definizioni);
    ASSERT_EQ(p.risultato, 0) << p.righe.join(u'\n').toStdString();
    auto c = target_->connetti();
    // The file kind writes the version only into a row already there, so one is added before the
    // run that counts.
    if (file()) c->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (0)"));
    // The former trigger on the order rows (its body does nothing here).
    if (file()) {
        c->exec(QStringLiteral(
            "CREATE TRIGGER TotaliOrdinatoMNuova AFTER INSERT ON MandatiRighe BEGIN SELECT 1; END"));
    } else {
        // The server kind needs a separate function for the trigger to call, while the file kind
        // holds the body in the trigger itself.
        c->exec(
            QStringLiteral("CREATE FUNCTION totaliordinatomnuova_f() RETURNS trigger LANGUAGE plpgsql AS "
                           "$f$ BEGIN RETURN NULL; END $f$"));
        c->exec(
            QStringLiteral("CREATE TRIGGER totaliordinatomnuova AFTER INSERT ON MandatiRighe FOR EACH ROW "
                           "EXECUTE FUNCTION totaliordinatomnuova_f()"));
    }
    // Counts the triggers present. On the server the internal ones are left out, because
    // PostgreSQL makes such triggers itself to enforce foreign keys, and they would be counted
    // along with the former one.
    const auto inneschi = [&] {
        return c->scalarInt(file()
                                ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")
                                : QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE NOT tgisinternal"));
    };
    // Exactly one: the trigger made just above. This also shows that the first run creates none of
    // its own, so a count of zero after the update can only come from the removal.
    ASSERT_EQ(inneschi(), 1);
    c->exec(QStringLiteral("INSERT INTO Impegni (Anno, NumReg, FlResiduo, FlChiuso) VALUES (2025, 1, 0, 0)"));
    // The order rows below refer to this commitment row by year, number and progressive, and it
    // carries the chapter their amounts are totalled under.
    c->exec(QStringLiteral(
        "INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        "Impegnato, FlChiuso) VALUES (2025, 1, 1, 'U', 1, 1, 1, 0, 1000000, 0)"));
    c->exec(QStringLiteral("INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, 1, ?)"),
            {QDate(2025, 2, 1)});
    const QString riga = QStringLiteral(
        "INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        "VALUES (2025, 1, 1, ?, 2025, 1, 1)");
    c->exec(riga, {300000});
    // COALESCE turns the sum over no rows into 0, so the query gives a number before the totals
    // exist as well.
    const QString ordinato =
        QStringLiteral("SELECT COALESCE(SUM(Importo), 0) FROM TotaliCapitolo WHERE Lato = 'O'");
    // The starting point of the test: the order row is there, but the trigger's body does nothing,
    // so its amount has not reached the totals.
    ASSERT_EQ(c->scalarInt(ordinato), 0);

    const auto e = esegui(definizioni);
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    EXPECT_EQ(inneschi(), 0);
    // The 300000 of the one order row is 30.00 in ten-thousandths. It reached the total through
    // the update, since nothing else wrote it.
    EXPECT_EQ(c->scalarInt(ordinato), 300000);
    EXPECT_EQ(TotaliCapitolo::Ricostruisci(*c), 0);
    // A second row of 200000 is added after the trigger has gone. The total must stay at 300000
    // and not become 500000, or something in the database would still be keeping it.
    c->exec(riga, {200000});
    EXPECT_EQ(c->scalarInt(ordinato), 300000);
}

// Every order whose stored total differs from its rows' gets it stored again,
// each named in the run's log; an order whose total agrees is not written.
TEST_P(Aggiornamento, StoredOrderTotalsThatDifferFromTheRowsAreCorrectedAndNamed) {
    QString definizioni;
    for (const char* nome : {"/schema/commitments.txt", "/schema/orders.txt", "/schema/journal.txt"}) {
        QFile f(QStringLiteral(SORVANE_SOURCE_DIR) + QLatin1StringView(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        definizioni += QString::fromUtf8(f.readAll());
    }
    definizioni = QStringLiteral(
                      "albo Aziende\ntable Ente\n  VersioneDB Long\n"
                      "table PianoDeiContiEP\n  Mastro Byte required\n  BilCod Text(20)\n  BilCodBis "
                      "Text(20)\n") +
                  definizioni;
    const auto p = esegui(definizioni);
    ASSERT_EQ(p.risultato, 0) << p.righe.join(u'\n').toStdString();
    auto c = target_->connetti();
    if (file()) c->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (0)"));
    // A collection order stored at 0 whose rows make 100.00 (a row on an
    // assessment and one with no reference), and a payment order whose stored
    // total already agrees with its rows.
    c->exec(QStringLiteral(
                "INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, Totale) VALUES (2025, 1, 7, ?, 0)"),
            {QDate(2025, 2, 1)});
    c->exec(
        QStringLiteral("INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, AnnoA, Accertamento, "
                       "ProgressivoA) VALUES (2025, 1, 7, 600000, 2025, 4, 1)"));
    c->exec(QStringLiteral(
        "INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo) VALUES (2025, 1, 7, 400000)"));
    c->exec(QStringLiteral(
                "INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Totale) VALUES (2025, 1, 3, ?, 500000)"),
            {QDate(2025, 2, 1)});
    c->exec(QStringLiteral(
        "INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        "VALUES (2025, 1, 3, 500000, 2025, 1, 1)"));

    const auto e = esegui(definizioni);
    ASSERT_EQ(e.risultato, 0) << e.righe.join(u'\n').toStdString();
    // 600000 + 400000 = 1000000, which is 100.00. The row without a reference to an assessment
    // counts like the other; leaving it out would give 60.00.
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT Totale FROM Reversali WHERE NumReg = 7")), 1000000);
    // The amount in words is written together with the total, so the two cannot disagree after a
    // correction.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT TotaleInLettere FROM Reversali WHERE NumReg = 7"))
                  .toString()
                  .toStdString(),
              "Cento/00");
    // The filtered lines are joined and compared as one text, so a second correction would make
    // the test fail. The payment order, whose 500000 agrees with its row, must therefore not be
    // named.
    EXPECT_EQ(e.righe.filter(QStringLiteral("Corretto il totale")).join(u'|').toStdString(),
              "Corretto il totale: Reversale n. 7 serie 1 anno 2025: totale corretto da 0,00 a 100,00");
    // The payment order is untouched: its words were never written.
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT TotaleInLettere FROM Mandati WHERE NumReg = 3")).isNull());
    // A second run finds nothing to correct.
    const auto ancora = esegui(definizioni);
    ASSERT_EQ(ancora.risultato, 0);
    EXPECT_TRUE(ancora.righe.filter(QStringLiteral("Corretto il totale")).isEmpty());
}

// Runs the tests of the fixture above for both kinds and names each run after its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, Aggiornamento, SORVANE_BOTH_KINDS, KindName());

// --- file kind only -------------------------------------------------------------

QString dump(db::Connection& c) {
    // A stricter picture than the normalised list: the SQL text of each object as stored, followed
    // by the rows of Padre, both in a fixed order. Automatic indexes have no SQL and a name may be
    // null, so COALESCE keeps both visible in the text.
    QStringList out;
    db::Query q =
        c.query(QStringLiteral("SELECT type, name, COALESCE(sql, '') FROM sqlite_master ORDER BY name"));
    while (q.next()) out << q.text(0) + u' ' + q.text(1) + u' ' + q.text(2);
    db::Query r =
        c.query(QStringLiteral("SELECT Codice, COALESCE(Nome, '<null>') FROM Padre ORDER BY Codice"));
    while (r.next()) out << r.text(0) + u'=' + r.text(1);
    return out.join(u'\n');
}

TEST(AggiornamentoFile, RebuildingAllRelationsMarksEachDroppedOneDone) {
    // Two relations on one table: each has its own line, and each line its own "fatto".
    UseScriptedPrompt prompt;
    DbProva t(DbKind::File);
    // PadreNipote and AltroNipote share Nipote as their child table, while PadreFiglio from kBase
    // is alone on Figlio. The test thus covers a table with one relation to drop and a table with
    // two.
    const QString due = kBase + QStringLiteral(
                                    "albo Aziende\ntable Nipote\n  Codice Text(10) required nozero\n"
                                    "  Altro Text(10)\n"
                                    "relation PadreNipote Padre -> Nipote : Codice = Codice\n"
                                    "relation AltroNipote Padre -> Nipote : Codice = Altro\n");
    auto d = prova::definizioni(due);
    ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
    OpzioniAggiornamento o = prova::versione(QStringLiteral("1.0.0"));
    // The definitions have not changed since the first run, so without this option there would be
    // nothing to drop. With it, all three relations are removed and made again.
    o.aggiornaTutteRelazioni = true;
    const auto e = prova::aggiorna(t, *d, false, o);
    ASSERT_EQ(e.risultato, 0) << e.errore.toStdString();
    for (const char* r : {"PadreFiglio", "PadreNipote", "AltroNipote"})
        EXPECT_TRUE(e.righe.contains(QStringLiteral("Cancello relazione %1...fatto").arg(QLatin1String(r))))
            << r << "\n"
            << e.righe.join(u'\n').toStdString();
}

TEST(AggiornamentoFile, FailedRebuildLeavesTheDatabaseAsItWas) {
    UseScriptedPrompt prompt;
    DbProva t(DbKind::File);
    auto d = prova::definizioni(kBase);
    ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
    auto c = t.connetti();
    // The first value converts to a number and the second does not, so the copy has already begun
    // when it fails.
    c->exec(QStringLiteral("INSERT INTO Padre (Codice, Nome) VALUES ('A', '12'), ('B', 'non un numero')"));
    const QString prima = dump(*c);
    // Text to Long: the copy of 'non un numero' is refused midway through the rebuild.
    auto d2 = prova::definizioni(conNome(QStringLiteral("Long")));
    const auto e = prova::aggiorna(t, *d2, false);
    EXPECT_EQ(e.risultato, 1000);
    EXPECT_TRUE(e.righe.contains(QStringLiteral("Tabella Padre- campo Nome in modifica")));
    // The message names the field, so the user can find the values that stand in the way of the
    // new type.
    EXPECT_TRUE(e.errore.contains(QStringLiteral("valori non convertibili nel campo Nome")))
        << e.errore.toStdString();
    // The rebuild must be undone as a whole: the SQL text is the same as before, no half-filled
    // table is left over, and both rows are still there, including the one that could have been
    // converted.
    EXPECT_EQ(dump(*c), prima);
}

TEST(AggiornamentoFile, KeyAddedToAFilledTableAndAllRelationsRebuilt) {
    UseScriptedPrompt prompt;
    DbProva t(DbKind::File);
    // Altra starts without a primary key, so it can be given two equal rows before the key is
    // asked for.
    const QString senzaChiave = kBase + QStringLiteral(
                                            "albo Aziende\ntable Altra\n  Codice Text(10) required nozero\n"
                                            "  Padre Text(10)\n"
                                            "relation PadreAltra Padre -> Altra : Codice = Padre\n");
    auto d = prova::definizioni(senzaChiave);
    ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
    auto c = t.connetti();
    c->exec(QStringLiteral("INSERT INTO Altra (Codice) VALUES ('X'), ('X')"));
    // A key the rows do not satisfy: refused, the table stays as it was.
    auto d2 = prova::definizioni(senzaChiave + QStringLiteral("index Altra PrimaryKey primary : Codice\n"));
    const auto rifiutata = prova::aggiorna(t, *d2, false);
    EXPECT_EQ(rifiutata.risultato, 1000);
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Altra")), 2);
    // The two rows are identical, so SQLite's rowid is the one thing that tells them apart.
    // Changing one to Y leaves X and Y, which satisfy the key.
    c->exec(QStringLiteral("UPDATE Altra SET Codice = 'Y' WHERE rowid = (SELECT MAX(rowid) FROM Altra)"));
    // The same definitions as the refused run, on the same database: with the rows corrected, the
    // update must now go through, so the refusal may leave nothing behind that blocks a later
    // attempt.
    const auto e = prova::aggiorna(t, *d2, false);
    ASSERT_EQ(e.risultato, 0) << e.errore.toStdString();
    EXPECT_TRUE(e.righe.contains(QStringLiteral("Creo indice PrimaryKey nella tabella Altra...fatto")));
    EXPECT_TRUE(prova::elencoNormalizzato(*c).contains(QStringLiteral("P altra (codice)")));
    EXPECT_EQ(c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Altra")), 2);
    // Rebuilding all relations: those the definitions no longer list are gone.
    OpzioniAggiornamento o = prova::versione(QStringLiteral("1.0.0"));
    o.aggiornaTutteRelazioni = true;
    const auto tutte = prova::aggiorna(t, *d, false, o);  // the first definitions: PadreAltra listed
    ASSERT_EQ(tutte.risultato, 0);
    // The relation has not changed and is still dropped and made again, which is what the option
    // asks for.
    EXPECT_TRUE(tutte.righe.contains(QStringLiteral("Cancello relazione PadreFiglio...fatto")));
    EXPECT_TRUE(tutte.righe.contains(QStringLiteral("Creo relazione PadreFiglio...fatto")));
    // Built from kBase, so PadreFiglio is cut out here and PadreAltra was never in it. Neither is
    // listed for removal: with the option on, being absent from the definitions is enough for a
    // relation to go.
    QString senzaRelazione = kBase;
    senzaRelazione.replace(
        QStringLiteral("relation PadreFiglio Padre -> Figlio attr=4352 : Codice = Codice\n"), QString());
    auto d3 = prova::definizioni(senzaRelazione);
    ASSERT_EQ(prova::aggiorna(t, *d3, false, o).risultato, 0);
    const QString schema = prova::elencoNormalizzato(*c);
    EXPECT_FALSE(schema.contains(QStringLiteral("padrefiglio")));
    EXPECT_FALSE(schema.contains(QStringLiteral("padrealtra")));
}

TEST(AggiornamentoFile, NewFieldFillsTheRowsWithItsDefault) {
    UseScriptedPrompt prompt;
    // The value expected in a row that existed before the field did. A default of 0 is written
    // into it; null in either case and no default at all leave it NULL; a quoted default is
    // written without its quotes.
    const struct {
        const char* opzione;
        QVariant atteso;
    } casi[] = {
        {"default=0", 0}, {"default=null", QVariant()},           {"default=NULL", QVariant()},
        {"", QVariant()}, {"default=\"S\"", QStringLiteral("S")},
    };
    for (const auto& caso : casi) {
        // A new database for each case, because they all add a field with the same name.
        DbProva t(DbKind::File);
        auto d = prova::definizioni(kBase);
        ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
        t.connetti()->exec(QStringLiteral("INSERT INTO Padre (Codice) VALUES ('A')"));
        // The quotation mark decides the type of the field: a text default needs Text(5), the
        // other cases use Long.
        const bool testo = QString::fromLatin1(caso.opzione).contains(u'"');
        // Naming Padre a second time adds Nuovo to the fields that kBase already gives it.
        auto d2 = prova::definizioni(kBase + QStringLiteral("albo Aziende\ntable Padre\n  Nuovo ") +
                                     (testo ? QStringLiteral("Text(5) ") : QStringLiteral("Long ")) +
                                     QString::fromLatin1(caso.opzione) + u'\n');
        const auto e = prova::aggiorna(t, *d2, false);
        ASSERT_EQ(e.risultato, 0) << caso.opzione;
        EXPECT_TRUE(e.righe.contains(QStringLiteral("Tabella Padre- campo Nuovo in creazione...fatto.")))
            << caso.opzione;
        const QVariant v = t.connetti()->scalar(QStringLiteral("SELECT Nuovo FROM Padre"));
        // Null is compared first and on its own, because a null QVariant turns into an empty
        // string and would pass for an empty text.
        EXPECT_EQ(v.isNull(), caso.atteso.isNull()) << caso.opzione;
        if (!caso.atteso.isNull()) {
            EXPECT_EQ(v.toString(), caso.atteso.toString()) << caso.opzione;
        }
    }
}

TEST(AggiornamentoFile, UpgradeTo13AsksQuestionAndPassword) {
    // The password expected below is in capitals and the first case types it in small letters, so
    // the comparison must ignore case. The others cover a wrong password, a password box that is
    // cancelled and a refusal at the question; all three give -1.
    const struct {
        Answer risposta;
        std::optional<QString> password;
        int risultato;
    } casi[] = {
        {Answer::Yes, QStringLiteral("segreta123"), 0},
        {Answer::Yes, QStringLiteral("altra"), -1},
        {Answer::Yes, std::nullopt, -1},
        {Answer::No, std::nullopt, -1},
    };
    for (const auto& caso : casi) {
        UseScriptedPrompt prompt;
        DbProva t(DbKind::File);
        auto d = prova::definizioni(kBase);
        ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
        // The file kind has made no row in Ente, so this is the only one. 1020005 belongs to
        // version 1.2, and going from there to 1.3.0 is the step that asks for confirmation.
        t.connetti()->exec(QStringLiteral("INSERT INTO Ente (VersioneDB) VALUES (1020005)"));
        prompt->answer(caso.risposta);
        // A password is prepared only after a Yes, since a No ends the update before the password
        // is asked for.
        if (caso.risposta == Answer::Yes) prompt->type(caso.password);
        OpzioniAggiornamento o = prova::versione(QStringLiteral("1.3.0"));
        o.passwordAggiornamento = QStringLiteral("SEGRETA123");
        EXPECT_EQ(prova::aggiorna(t, *d, false, o).risultato, caso.risultato);
        // The question must be the first thing shown, ahead of the password and of any message
        // about the outcome.
        EXPECT_EQ(prompt->shown().front().text,
                  QStringLiteral("Attenzione, confermi l'aggiornamento del database ") + t.nome() +
                      QStringLiteral(" dalla versione 1.1 o 1.2 alla versione 1.3?"));
        // A refused upgrade must leave the old number in place; otherwise the next run would take
        // the database for a 1.3 and ask nothing.
        EXPECT_EQ(t.connetti()->scalarInt(QStringLiteral("SELECT VersioneDB FROM Ente")),
                  caso.risultato == 0 ? 1030000 : 1020005);
    }
}

// --- server kind only -------------------------------------------------------------

TEST(AggiornamentoServer, KeyColumnThatDiffersIsReportedAndTheRunGoesOn) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    UseScriptedPrompt prompt;
    DbProva t(DbKind::Server);
    auto d = prova::definizioni(kBase);
    ASSERT_EQ(prova::aggiorna(t, *d, false).risultato, 0);
    QString def = kBase;
    // The search text includes the line "table Padre" so that the Codice of Figlio, also Text(10),
    // is left alone. The key column of the parent now asks for 12 characters where the database
    // has 10.
    def.replace(QStringLiteral("table Padre\n  Codice Text(10)"),
                QStringLiteral("table Padre\n  Codice Text(12)"));
    auto d2 = prova::definizioni(def);
    const auto e = prova::aggiorna(t, *d2, false);
    // The server kind does not change a column that belongs to a key or an index. It says so in
    // the log and goes on: the result stays 0 and the version is still written, so the log line is
    // the one sign of the difference.
    EXPECT_EQ(e.risultato, 0);
    EXPECT_TRUE(
        e.righe.contains(QStringLiteral("Tabella Padre - campo Codice non riuscita perchè il campo "
                                        "appartiene ad un indice o chiave primaria.")));
    EXPECT_TRUE(e.righe.contains(QStringLiteral("Aggiornata la versione del DB: 1.0.0")));
}

}  // namespace
