// The text form of the definitions, the definitions database and the small
// helpers both engines share.

#include "common/testing/ScriptedPrompt.h"
#include "updater/AggiornamentoSql.h"
#include "updater/Definizioni.h"
#include "updater/SchemaModello.h"
#include "updater/tests/Supporto.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using namespace Definizioni;

// One text exercises the whole grammar. B stands before A and Id on purpose of the check: the rows
// must follow the text, not the alphabet.
TEST(Definizioni, TextBecomesRowsInOrder) {
    auto d =
        prova::definizioni(QStringLiteral("albo Aziende\n"
                                          "table T   # comment\n"
                                          "  B   Text(40)\n"
                                          "  A   YesNo\n"
                                          "  Id  Long auto\n"
                                          "  S   Text default=\"S\"\n"
                                          "index T PrimaryKey primary : Id\n"
                                          "index T Doppio unique ignorenulls : B desc, A\n"
                                          "relation TU U -> T attr=4352 : Codice = B\n"
                                          "drop-relation Vecchia\n"
                                          "drop-index T Vecchio\n"
                                          "albo Ditte\n"
                                          "table D\n"
                                          "  X Byte nonull\n"));
    // The definitions database holds both kinds together, and the second argument picks the rows
    // to read.
    const Schema s = Leggi(*d, kAlboAziende);
    ASSERT_EQ(s.tabelle.size(), 1);
    const Tabella& t = s.tabelle[0];
    ASSERT_EQ(t.campi.size(), 4);
    EXPECT_EQ(t.campi[0].Campo, QStringLiteral("B"));
    EXPECT_EQ(t.campi[0].Dimensione, 40);
    EXPECT_TRUE(t.campi[0].AllowZeroLength);
    // The text says just "A YesNo". Required and the default 0 come from the type, so a yes/no
    // field is never left without a value.
    EXPECT_EQ(t.campi[1].Tipo, TipoSiNo);
    EXPECT_TRUE(t.campi[1].Required);
    EXPECT_EQ(t.campi[1].DefaultValue.toString(), QStringLiteral("0"));
    EXPECT_EQ(t.campi[2].Attributi, kAttributoContatore);
    // Text without a length gets 255, while B above keeps its explicit 40.
    EXPECT_EQ(t.campi[3].Dimensione, 255);
    // The quotes around "S" in the text are not part of the value.
    EXPECT_EQ(ValorePredefinito(t.campi[3]).toString(), QStringLiteral("S"));
    ASSERT_EQ(s.indici.size(), 2);
    EXPECT_TRUE(s.indici[0].Primary);
    EXPECT_TRUE(s.indici[1].Unique && s.indici[1].IgnoreNulls && !s.indici[1].Primary);
    ASSERT_EQ(s.indici[1].campi.size(), 2);
    // desc belongs to the single field: it is written after B and leaves A in the same index
    // alone.
    EXPECT_TRUE(s.indici[1].campi[0].discendente());
    EXPECT_EQ(s.indici[1].campi[1].Campo, QStringLiteral("A"));
    ASSERT_EQ(s.relazioni.size(), 1);
    // In "U -> T : Codice = B" the left table becomes Table and the right one ForeignTable. The
    // field pair follows the same sides, so Codice is a field of U and B one of T.
    EXPECT_EQ(s.relazioni[0].Table, QStringLiteral("U"));
    EXPECT_EQ(s.relazioni[0].ForeignTable, QStringLiteral("T"));
    EXPECT_EQ(s.relazioni[0].Attributi, 4352);
    EXPECT_EQ(s.relazioni[0].campi[0].Campo, QStringLiteral("Codice"));
    EXPECT_EQ(s.relazioni[0].campi[0].ForeignName, QStringLiteral("B"));
    // A relation is dropped by its name alone, whereas drop-index also names the table.
    EXPECT_EQ(s.cancellaRelazioni, QStringList{QStringLiteral("Vecchia")});
    ASSERT_EQ(s.cancellaIndici.size(), 1);
    // Each kind reads its own rows only.
    const Schema ditte = Leggi(*d, kAlboDitte);
    ASSERT_EQ(ditte.tabelle.size(), 1);
    EXPECT_EQ(ditte.tabelle[0].Nome, QStringLiteral("D"));
    EXPECT_TRUE(ditte.tabelle[0].campi[0].NoNullSqlServer);
    EXPECT_TRUE(ditte.indici.isEmpty());
}

TEST(Definizioni, MistakesInTheTextNameFileAndLine) {
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"albo Aziende\ntable T\n  A Numero\n", "prova.txt:3: tipo di campo sconosciuto: Numero"},
        {"albo Aziende\ntable T\n  A 9\n", "prova.txt:3: tipo di campo sconosciuto: 9"},
        {"albo Aziende\ntable T\n  A Long grande\n", "prova.txt:3: opzione sconosciuta: grande"},
        {"albo Aziende\nindex T I primary :\n", "prova.txt:2: indice senza campi"},
        {"albo Aziende\nrelation R T -> U :\n", "prova.txt:2: relazione senza campi"},
        {"table T\n  A Long\n", "prova.txt:1: manca la riga albo"},
        {"albo Aziende\ntable T;DROP\n", "prova.txt:2: nome non valido"},
        {"albo Enti\n", "prova.txt:1: albo deve essere Ditte, Aziende o Lavoro"},
        {"albo Aziende\ntable T\n  D DateTime default=oggi\n", "prova.txt:3: valore predefinito non gestito"},
    };
    for (const auto& c : casi) {
        try {
            // The text is parsed when the database is filled, so the error comes from this call,
            // before any Leggi. A text that is accepted is recorded as a failure and the loop goes
            // on to the next case.
            prova::definizioni(QString::fromUtf8(c.testo));
            ADD_FAILURE() << "accepted: " << c.testo;
        } catch (const ErroreDefinizioni& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.atteso))) << e.text().toStdString();
        }
    }
}

TEST(Definizioni, BuiltInTextsMakeBothKinds) {
    auto d = ApriIncorporate();
    const Schema ditte = Leggi(*d, kAlboDitte);
    const Schema aziende = Leggi(*d, kAlboAziende);
    for (const char* t : {"Aziende", "Utenti", "Gruppi", "Config", "Procedure", "ProcedureGruppi",
                          "ProcedureUtenti", "TabelleSincro", "Numeratori"})
        EXPECT_NE(ditte.tabella(QString::fromLatin1(t)), nullptr) << t;
    for (const char* t :
         {"Ente",           "Esercizi",        "Abilitazioni", "Log",          "LogModifiche",
          "TabPag",         "TabPagSca",       "TabIvaCod",    "TabIvaReg",    "TabPrestazioni",
          "TabCollProf",    "Numeratori",      "Mandati",      "MandatiRighe", "Reversali",
          "ReversaliRighe", "PianoDeiContiEP", "CliFor",       "ContrattiCIG", "TabNazioni"})
        EXPECT_NE(aziende.tabella(QString::fromLatin1(t)), nullptr) << t;
    // An unknown name gives a null pointer, which is also what the loops above rely on to detect a
    // missing table.
    EXPECT_EQ(ditte.tabella(QStringLiteral("Ente")), nullptr);
    // The order of the fields is the order of the text.
    const Tabella* ente = aziende.tabella(QStringLiteral("Ente"));
    // Pins both ends of the Ente field list. Adding a field before RagSoc or after FpaWsPwdS in
    // the built-in text means changing these expectations.
    EXPECT_EQ(ente->campi.first().Campo, QStringLiteral("RagSoc"));
    EXPECT_EQ(ente->campi.last().Campo, QStringLiteral("FpaWsPwdS"));
}

TEST(Definizioni, FileIsWrittenAndAMissingOneIsNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AggZRV.db"));
    try {
        // Opening must fail on a missing file rather than leave an empty database in its place.
        // The path travels in detail(), apart from the message.
        Apri(path);
        ADD_FAILURE() << "opened a missing file";
    } catch (const InfrastructureError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database mancante"));
        EXPECT_EQ(e.detail(), path);
    }
    ScriviFile(path);
    auto d = Apri(path);
    // The written file is compared with the built-in definitions by number of entity tables, not
    // by content.
    EXPECT_EQ(Leggi(*d, kAlboAziende).tabelle.size(), Leggi(*ApriIncorporate(), kAlboAziende).tabelle.size());
}

TEST(Definizioni, RowsTheEnginesCannotUseAreRefusedByName) {
    auto d = prova::definizioni(QStringLiteral("albo Aziende\ntable T\n  A Long\n"));
    // The row is inserted by SQL because the text parser already refuses 9 as a type. Leggi
    // therefore has to check the rows itself, and its message gives table, field and type.
    d->exec(QStringLiteral(
        "INSERT INTO CampiTabella (Albo, Tabella, Campo, Tipo) VALUES ('Aziende', 'T', 'B', 9)"));
    try {
        Leggi(*d, kAlboAziende);
        ADD_FAILURE();
    } catch (const ErroreDefinizioni& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("CampiTabella T.B: tipo 9"))) << e.text().toStdString();
    }
    // A second database is needed, since the bad field row in the first would stop Leggi before it
    // could report the index.
    auto d2 = prova::definizioni(QStringLiteral("albo Aziende\ntable T\n  A Long\n"));
    // An index row with no field rows to go with it.
    d2->exec(QStringLiteral("INSERT INTO Indici (Albo, Tabella, Indice) VALUES ('Aziende', 'T', 'Vuoto')"));
    try {
        Leggi(*d2, kAlboAziende);
        ADD_FAILURE();
    } catch (const ErroreDefinizioni& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Indici T.Vuoto"))) << e.text().toStdString();
    }
    // The kind that has no such row is not affected.
    EXPECT_NO_THROW(Leggi(*d2, kAlboDitte));
}

TEST(SchemaModello, CollectionsKeepOrderAndRefuseARepeatedKey) {
    Modello::Indici indici;
    // The first argument becomes the item's Key and the optional second one is the key for lookup.
    // Two items may share the Key "I", but a lookup key may be used once.
    auto a = indici.Add(QStringLiteral("I"));
    indici.Add(QStringLiteral("I"));  // unkeyed: a second item
    auto b = indici.Add(QStringLiteral("J"), QStringLiteral("k"));
    EXPECT_EQ(indici.Count(), 3);
    // Positions count from 1, so Item(1) is the first item added.
    EXPECT_EQ(indici.Item(1), a);
    EXPECT_EQ(indici.Item(QStringLiteral("k")), b);
    EXPECT_THROW(indici.Add(QStringLiteral("X"), QStringLiteral("k")), InfrastructureError);
    a->Campi->Add(QStringLiteral("001"))->Name = QStringLiteral("Codice");
    EXPECT_EQ(a->Campi->Item(1)->Name, QStringLiteral("Codice"));
    indici.Remove(1);
    QStringList chiavi;
    for (auto i : indici) chiavi << i->Key;
    EXPECT_EQ(chiavi, (QStringList{QStringLiteral("I"), QStringLiteral("J")}));
    EXPECT_THROW(indici.Item(3), InfrastructureError);
}

TEST(Versione, SplitOfTextAndNumber) {
    UseScriptedPrompt prompt;
    // Starting at 9, a value none of the expected parts has, shows that the call really wrote all
    // three.
    int a = 9, b = 9, c = 9;
    // 1 * 1000000 + 3 * 10000 + 25 = 1030025.
    EXPECT_EQ(Versione::ScomponiVersione(QStringLiteral("1.3.25"), a, b, c), 1030025);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(1, 3, 25));
    // The same packing read backwards: 1040000 holds 1 million, then 4 times 10000, and nothing is
    // left for the third part.
    EXPECT_EQ(Versione::ScomponiVersione(1040000, a, b, c), 1040000);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(1, 4, 0));
    // A null version counts as 0 and is no mistake, so no message is shown. The prompt is checked
    // before the next call, which does show one.
    EXPECT_EQ(Versione::ScomponiVersione(QVariant(), a, b, c), 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
    // Two parts instead of three give -1 and a warning. The parts still hold 1, 4, 0 from the
    // numeric call, so neither this call nor the null one touched them.
    EXPECT_EQ(Versione::ScomponiVersione(QStringLiteral("1.3"), a, b, c), -1);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(1, 4, 0));  // left unchanged
    EXPECT_EQ(prompt->last(),
              QStringLiteral("Attenzione, versione dell'aggiornamento non trovata o non corretta!"));
}

TEST(AggiornamentoSqlTipi, ColumnTypesAndCascades) {
    EXPECT_EQ(AggiornamentoSql::ColType(TipoValuta), QStringLiteral("BIGINT"));
    EXPECT_EQ(AggiornamentoSql::ColType(TipoSiNo), QStringLiteral("SMALLINT"));
    // An unknown type gives an empty string and does not throw, so the caller has to check for it.
    EXPECT_EQ(AggiornamentoSql::ColType(99), QString());
    // 4352 is 4096 + 256, and neither number cascades alone. Adding 1, 16777216 or 33554432 + 1
    // keeps the cascade, while adding 2 (4354) turns it off.
    const struct {
        int attributi;
        bool cascata;
    } casi[] = {{4352, true}, {4353, true},  {16781568, true}, {33558785, true},
                {256, false}, {4096, false}, {0, false},       {4354, false}};
    for (const auto& c : casi) {
        // Update and delete are checked against the same flag: an attribute value cascades for
        // both or for neither.
        EXPECT_EQ(AggiornamentoSql::UpdateCascade(c.attributi),
                  c.cascata ? QStringLiteral("ON UPDATE CASCADE") : QStringLiteral("ON UPDATE NO ACTION"))
            << c.attributi;
        EXPECT_EQ(AggiornamentoSql::DeleteCascade(c.attributi),
                  c.cascata ? QStringLiteral("ON DELETE CASCADE") : QStringLiteral("ON DELETE NO ACTION"))
            << c.attributi;
    }
}

}  // namespace
