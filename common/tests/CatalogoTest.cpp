// The column catalogue from the built-in definitions, the one type map of both
// kinds, the definitions text reader and the version split.

#include "common/db/Catalogo.h"
#include "common/db/SchemaTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Versione.h"

#include <gtest/gtest.h>

namespace {

// The first lookup is in lower case and still finds the column, so names match whatever their
// case. A lookup hands back a pointer, checked before its fields are read.
TEST(Catalogo, ColumnsOfEntityAndWorkTablesWithoutADatabase) {
    const Catalogo::Colonna* iban = Catalogo::column(QStringLiteral("ente"), QStringLiteral("iban"));
    ASSERT_NE(iban, nullptr);
    EXPECT_EQ(iban->type, FieldType::Text);
    EXPECT_GT(iban->size, 0);
    EXPECT_FALSE(iban->key);

    const Catalogo::Colonna* codice = Catalogo::column(QStringLiteral("TabPag"), QStringLiteral("Codice"));
    ASSERT_NE(codice, nullptr);
    EXPECT_EQ(codice->type, FieldType::Text);
    EXPECT_EQ(codice->size, 10);
    EXPECT_TRUE(codice->required);
    EXPECT_TRUE(codice->key);
    EXPECT_FALSE(codice->allowEmpty);

    const Catalogo::Colonna* flag = Catalogo::column(QStringLiteral("TabPag"), QStringLiteral("FlAvvenuto"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->type, FieldType::Boolean);
    EXPECT_TRUE(flag->required);
    EXPECT_EQ(flag->defaultValue, QVariant(0));
    EXPECT_EQ(Catalogo::column(QStringLiteral("Esercizi"), QStringLiteral("Stato"))->defaultValue,
              QVariant(QStringLiteral("S")));
    // The key's columns are compared as a list, so their order counts: Codice before Riga.
    EXPECT_EQ(Catalogo::table(QStringLiteral("TabPagSca"))->key,
              (QStringList{QStringLiteral("Codice"), QStringLiteral("Riga")}));

    const Catalogo::Tabella* lavoro = Catalogo::table(QStringLiteral("TmpBilFin"));
    ASSERT_NE(lavoro, nullptr);
    EXPECT_TRUE(lavoro->isWorkTable());
    EXPECT_TRUE(lavoro->column(QStringLiteral("Previsione"))->isAmount());
    EXPECT_EQ(lavoro->key.size(), 7);
    // The list holds pointers, so this asks for the very object that table() returned, not for an
    // equal copy.
    EXPECT_TRUE(Catalogo::workTables().contains(lavoro));
    EXPECT_FALSE(Catalogo::table(QStringLiteral("Ente"))->isWorkTable());

    // An unknown name gives a null pointer and no exception, so a caller has to check before using
    // the result.
    EXPECT_EQ(Catalogo::table(QStringLiteral("Inesistente")), nullptr);
    EXPECT_EQ(Catalogo::column(QStringLiteral("Ente"), QStringLiteral("Inesistente")), nullptr);
}

// One map from column types to each kind's SQL types: what DDL writes and what
// each kind's catalogue reports back.
TEST(MappaTipi, EachTypeOnBothKinds) {
    // Each row holds a type, its size, the SQL type for each kind and the name the server's
    // catalogue gives back. The file kind needs no such fourth name, because SQLite keeps a
    // declared type as it was written.
    struct Caso {
        FieldType tipo;
        int dimensione;
        const char* file;
        const char* server;
        const char* serverCatalogo;
    } casi[] = {
        {FieldType::Boolean, 0, "BOOLEAN", "SMALLINT", "smallint"},
        {FieldType::Byte, 0, "TINYINT", "SMALLINT", "smallint"},
        {FieldType::Long, 0, "INTEGER", "INTEGER", "integer"},
        {FieldType::Currency, 0, "BIGINT", "BIGINT", "bigint"},
        {FieldType::DateTime, 0, "DATETIME", "TIMESTAMP", "timestamp without time zone"},
        {FieldType::Text, 20, "VARCHAR(20)", "VARCHAR(20)", "character varying(20)"},
        {FieldType::Text, 0, "VARCHAR(255)", "VARCHAR(255)", "character varying(255)"},
        {FieldType::Memo, 0, "TEXT", "TEXT", "text"},
        {FieldType::Guid, 0, "GUID", "UUID", "uuid"},
    };
    const Dialect& f = Dialect::of(DbKind::File);
    const Dialect& s = Dialect::of(DbKind::Server);
    for (const Caso& c : casi) {
        // A Text of size 0 is written as VARCHAR(255). On the server Boolean and Byte are both
        // SMALLINT, so the stored type alone does not tell them apart there.
        EXPECT_EQ(f.columnType(c.tipo, c.dimensione), QLatin1String(c.file)) << c.file;
        EXPECT_EQ(f.storedType(c.tipo, c.dimensione), QLatin1String(c.file)) << c.file;
        EXPECT_EQ(s.columnType(c.tipo, c.dimensione), QLatin1String(c.server)) << c.server;
        EXPECT_EQ(s.storedType(c.tipo, c.dimensione), QLatin1String(c.serverCatalogo)) << c.server;
    }
    // A yes/no or byte column a file declared with the earlier name is not changed.
    EXPECT_TRUE(f.hasStoredType(QStringLiteral("smallint"), FieldType::Boolean));
    EXPECT_TRUE(f.hasStoredType(QStringLiteral("BOOLEAN"), FieldType::Boolean));
    EXPECT_TRUE(f.hasStoredType(QStringLiteral("SMALLINT"), FieldType::Byte));
    // The tolerance covers only the earlier name: INTEGER is still a different type for a yes/no
    // column.
    EXPECT_FALSE(f.hasStoredType(QStringLiteral("INTEGER"), FieldType::Boolean));
    // The size is part of the type, so a column of 10 does not pass for one of 20.
    EXPECT_FALSE(f.hasStoredType(QStringLiteral("VARCHAR(10)"), FieldType::Text, 20));
    EXPECT_FALSE(s.hasStoredType(QStringLiteral("integer"), FieldType::Boolean));
}

TEST(TestoDefinizioni, WorkTablesAndMistakesWithTheirLine) {
    // Lavoro and its TmpProva come twice, with Aziende in between. The parts are joined where they
    // first appeared: three headings give two schemas, and the one TmpProva has both Importo and
    // Data.
    const auto schemi = Definizioni::Analizza(QStringLiteral("albo Lavoro\n"
                                                             "table TmpProva\n"
                                                             "  Importo Currency\n"
                                                             "albo Aziende\n"
                                                             "table Tab\n"
                                                             "  A Long\n"
                                                             "albo Lavoro\n"
                                                             "table TmpProva\n"
                                                             "  Data DateTime\n"),
                                              QStringLiteral("schema/prova.txt"));
    // The sizes are asserted before the elements are indexed; a wrong count would otherwise read
    // past the end.
    ASSERT_EQ(schemi.size(), 2);
    EXPECT_EQ(schemi[0].Albo, Definizioni::kAlboLavoro);
    ASSERT_EQ(schemi[0].tabelle.size(), 1);
    EXPECT_EQ(schemi[0].tabelle[0].campi.size(), 2);

    struct Caso {
        const char* testo;
        const char* messaggio;
    } errori[] = {
        {"albo Altro\n", "schema/prova.txt:1: albo deve essere Ditte, Aziende o Lavoro"},
        {"albo Aziende\ntable T\n  A Long\n  a Text\n", "schema/prova.txt:4: campo ripetuto: a"},
        {"albo Aziende\ntable T\n  A Decimal\n", "schema/prova.txt:3: tipo di campo sconosciuto: Decimal"},
    };
    for (const Caso& c : errori) {
        try {
            Definizioni::Analizza(QString::fromLatin1(c.testo), QStringLiteral("schema/prova.txt"));
            // Reached only when the text was accepted, which is itself the failure.
            ADD_FAILURE() << c.testo;
        } catch (const Definizioni::ErroreDefinizioni& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.messaggio))) << e.text().toStdString();
        }
    }
}

// The program's, the database's and a patch's versions split one way, in the
// accounting program and in both updaters.
TEST(Versione, TextsAndStoredNumbersSplitTheSameWay) {
    // The number is major * 1000000 + minor * 10000 + build: 1.7.10 gives 1000000 + 70000 + 10 =
    // 1070010. Leading zeros and blanks around the parts change nothing, and a stored number is
    // split back by the same rule.
    struct Caso {
        QVariant versione;
        int numero, major, minor, build;
    } casi[] = {
        {QStringLiteral("1.7.10"), 1070010, 1, 7, 10},
        {QStringLiteral("1.06.40"), 1060040, 1, 6, 40},
        {QStringLiteral("1.06.0033"), 1060033, 1, 6, 33},
        {QStringLiteral("2.0.7b"), 2000007, 2, 0, 7},  // a patch letter after the build
        {QStringLiteral(" 1 . 2 . 3 "), 1020003, 1, 2, 3},
        {QVariant(1060033), 1060033, 1, 6, 33},
        {QVariant(qlonglong(1070010)), 1070010, 1, 7, 10},
    };
    UseScriptedPrompt p;
    for (const Caso& c : casi) {
        // No version has a part of -9, so an output left unset would show.
        int a = -9, b = -9, d = -9;
        EXPECT_EQ(Versione::ScomponiVersione(c.versione, a, b, d), c.numero)
            << c.versione.toString().toStdString();
        EXPECT_EQ(std::make_tuple(a, b, d), std::make_tuple(c.major, c.minor, c.build));
    }
    // None of the accepted versions may have raised a message.
    EXPECT_TRUE(p->last().isEmpty());

    int a = -9, b = -9, d = -9;
    // Two parts are not a version: the result is -1, and the user is told.
    EXPECT_EQ(Versione::ScomponiVersione(QStringLiteral("1.6"), a, b, d), -1);
    EXPECT_EQ(p->last(), u"Attenzione, versione dell'aggiornamento non trovata o non corretta!");
    // The build has four digits in the number. Let through, 99999 would carry into the minor:
    // 1020000 + 99999 is 1119999, which reads as 1.11.9999.
    EXPECT_EQ(Versione::ScomponiVersione(QStringLiteral("1.2.99999"), a, b, d), -1);
    // An empty value and a real number give 0, where a malformed text gives -1; callers can tell
    // the two apart.
    EXPECT_EQ(Versione::ScomponiVersione(QVariant(), a, b, d), 0);
    EXPECT_EQ(Versione::ScomponiVersione(QVariant(1.5), a, b, d), 0);
    // After the four refused calls the outputs still hold their starting values, so a caller must
    // look at the result before using them.
    EXPECT_EQ(std::make_tuple(a, b, d), std::make_tuple(-9, -9, -9));
}

}  // namespace
