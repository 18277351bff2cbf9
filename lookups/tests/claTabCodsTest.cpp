/*
 * Loads and searches the code tables on real test databases, with the fixture-based cases run once
 * per database kind. The fixture opens a database for the year 2024 and fills TabCdR with four
 * rows of different validity years; a test adds its own rows, calls Load or Cerca and compares
 * what comes back. A scripted prompt collects the messages, so a test can check the data and the
 * text shown to the user together. The last case reaches the same tables through the registered
 * services and a grid.
 */
#include "charts/tests/EnteProva.h"
#include "common/db/MappaRecord.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "lookups/ServiziTabelleCodici.h"
#include "lookups/claTabCod.h"
#include "lookups/claTabCods.h"
#include "lookups/widgets/RegistraTabelle.h"

#include <gtest/gtest.h>
#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

class QtTabelle : public ::testing::Environment {
  public:
    // QApplication keeps references to argc and argv for its whole life, hence the statics. Qt
    // allows one application object per process, so an existing one is reused.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sorvane_lookups_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtTabelle);

const QString kInesistente = u"Attenzione: la tabella specificata non esiste!"_s;

// Joins key and description in iteration order, so one comparison covers content, order and key
// format: code 1 "Sempre" becomes "R00001=Sempre".
QStringList chiavi(claTabCods& l) {
    QStringList k;
    for (const auto& v : l) k << v->ID() + u'=' + v->Descrizione;
    return k;
}

TEST(claTabCod, MappingTablesFitTheCatalogue) {
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
}

class Tabelle : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // A missing server skips the case locally but fails it under CI, where a skip could go
        // unnoticed. Both macros return from SetUp, so ente_ stays null.
        if (GetParam() == DbKind::Server && !testing_db::pgServer()) {
            if (testing_db::underCi()) FAIL() << "PostgreSQL test server not configured under CI";
            GTEST_SKIP() << "no PostgreSQL test server";
        }
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        const QString cdr =
            u"INSERT INTO TabCdR (Codice, Descrizione, AnnoIni, AnnoFin) VALUES (?, ?, ?, ?)"_s;
        const QVariant nulla;
        // For 2024 rows 1 and 4 are valid: a null bound is open and the final year is included.
        // Row 2 ended in 2023 and row 3 starts in 2025.
        c().exec(cdr, {1, u"Sempre"_s, nulla, nulla});
        c().exec(cdr, {2, u"Scaduto"_s, nulla, 2023});
        c().exec(cdr, {3, u"Futuro"_s, 2025, nulla});
        c().exec(cdr, {4, u"Fino a oggi"_s, 2020, 2024});
    }
    db::Connection& c() { return ente_->c(); }
    std::unique_ptr<prova::EnteProva> ente_;
};

// Empty subclasses give each subject its own suite name over the same fixture.
class claTabCodsLoad : public Tabelle {};
class claTabCodCerca : public Tabelle {};
class RegistraContiTabelleKinds : public Tabelle {};

TEST_P(claTabCodsLoad, ValidRowsOfTheYearOrAll) {
    UseScriptedPrompt prompt;
    claTabCods l;
    l.Load(u"TabCdR"_s, false);
    EXPECT_EQ(chiavi(l), (QStringList{u"R00001=Sempre"_s, u"R00004=Fino a oggi"_s}));
    // True lifts the year filter. The count of 4, not 2 + 4, shows that a reload replaces the
    // earlier items.
    l.Load(u"TabCdR"_s, true);
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Item(u"R00002"_s).Descrizione, u"Scaduto"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(claTabCodsLoad, DefaultActivityIsTheLastFlaggedRow) {
    UseScriptedPrompt prompt;
    const QString sep = u"INSERT INTO TabSep (Codice, Descrizione, flDefault) VALUES (?, ?, ?)"_s;
    c().exec(sep, {5, u"Prima"_s, true});
    c().exec(sep, {2, u"Seconda"_s, false});
    c().exec(sep, {7, u"Terza"_s, true});
    claTabCods l;
    l.Load(u"TabSep"_s);
    EXPECT_EQ(l.Count(), 3);
    // Codes 5 and 7 are both flagged; the later one wins.
    EXPECT_EQ(l.CodiceDefault, 7);

    // An unknown name: the message, the items kept, no default.
    for (const QString& nome : {u"TabInesistente"_s, u"TabCdR; DELETE FROM TabCdR"_s}) {
        prompt->clear();
        l.Load(nome);
        EXPECT_EQ(prompt->texts(), QStringList{kInesistente});
        EXPECT_EQ(l.Count(), 3);
        // The 7 left by the previous load must not survive a failed one, although the items do.
        EXPECT_EQ(l.CodiceDefault, 0);
    }
    // The second name contains a DELETE; the four fixture rows show it was not run as SQL.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCdR"_s), 4);
}

TEST_P(claTabCodsLoad, ElectronicFlowPaymentMethodsByOrderKind) {
    UseScriptedPrompt prompt;
    const QString tp =
        u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR, AnnoFin) VALUES (?, ?, ?, ?, ?)"_s;
    const QVariant nulla;
    // CodMR T enters both lists, M the OIM list and R the OIR list. "Manuale" has T but a null
    // FlagOI, so it stays out of both. Code 9 is inserted first yet listed last: the order is by
    // code.
    c().exec(tp, {9, u"Bonifico"_s, u"BON"_s, u"T"_s, 2000});  // the flow lists ignore the years
    c().exec(tp, {3, u"Contanti"_s, u"CON"_s, u"M"_s, nulla});
    c().exec(tp, {4, u"Incasso"_s, u"INC"_s, u"R"_s, nulla});
    c().exec(tp, {1, u"Manuale"_s, nulla, u"T"_s, nulla});
    claTabCods l;
    l.Load(u"TabTipPagOIM"_s);
    EXPECT_EQ(chiavi(l), (QStringList{u"R00003=Contanti"_s, u"R00009=Bonifico"_s}));
    l.Load(u"TabTipPagOIR"_s, true);
    EXPECT_EQ(chiavi(l), (QStringList{u"R00004=Incasso"_s, u"R00009=Bonifico"_s}));
    EXPECT_TRUE(prompt->texts().isEmpty());
}

TEST_P(claTabCodsLoad, RowWithoutDescriptionStopsTheLoad) {
    UseScriptedPrompt prompt;
    // Row 2 ends the load: row 1 is already in the list and stays, row 3 is not reached.
    c().exec(u"INSERT INTO TabNote (Codice, Descrizione) VALUES (1, 'Prima'), (2, NULL), (3, 'Terza')"_s);
    claTabCods l;
    l.Load(u"TabNote"_s);
    ASSERT_EQ(prompt->texts().size(), 1);
    EXPECT_TRUE(prompt->texts()[0].startsWith(u"Errore: "_s)) << prompt->texts()[0].toStdString();
    EXPECT_EQ(chiavi(l), QStringList{u"R00001=Prima"_s});
}

TEST_P(claTabCodCerca, FindsRowsWhateverTheirYears) {
    UseScriptedPrompt prompt;
    claTabCod t;
    ASSERT_EQ(t.Cerca(u"TabCdR"_s, 2), claTabCod::EsitoCerca::Trovato);
    EXPECT_EQ(t.Codice, 2);
    EXPECT_EQ(t.Descrizione, u"Scaduto"_s);
    // A known table without the code clears the fields, so the values of row 2 do not linger.
    EXPECT_EQ(t.Cerca(u"TabCdR"_s, 8), claTabCod::EsitoCerca::NonTrovato);
    EXPECT_EQ(t.Codice, 0);
    EXPECT_TRUE(t.Descrizione.isEmpty());
    EXPECT_TRUE(prompt->texts().isEmpty());

    c().exec(u"INSERT INTO TabFO (Descrizione) VALUES (NULL)"_s);
    // The insert gives no code, so the one assigned by the database is read back.
    const int fo = int(c().scalarInt(u"SELECT MAX(Codice) FROM TabFO"_s));
    ASSERT_EQ(t.Cerca(u"TabFO"_s, fo), claTabCod::EsitoCerca::Trovato);  // a Null description reads as ""
    EXPECT_EQ(t.Codice, fo);
    EXPECT_TRUE(t.Descrizione.isEmpty());

    t.Descrizione = u"resta"_s;
    // Load accepts TabSep but Cerca does not know it. Unlike NonTrovato, this outcome leaves the
    // fields as they were.
    EXPECT_EQ(t.Cerca(u"TabSep"_s, 1), claTabCod::EsitoCerca::TabellaSconosciuta);
    EXPECT_EQ(prompt->texts(), QStringList{kInesistente});
    EXPECT_EQ(t.Descrizione, u"resta"_s);
}

TEST_P(RegistraContiTabelleKinds, GridRowsAndValueListsReadTheTables) {
    UseScriptedPrompt prompt;
    RegistraContiTabelle();
    Servizi::InUso<ServiziTabelle> tabelle(std::make_shared<ServiziTabelleCodici>());
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, Descrizione) VALUES (12, 3, 7, 'A', 'Banca')"_s);
    c().exec(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita) VALUES (1, 'Serie', 12, 3, 7)"_s);
    GridBand b;
    b.key = u"TabSerie"_s;
    b.select = u"SELECT Codice, Mastro, Conto, Partita FROM TabSerie"_s;
    // The select does not return DesPdcEP: the column starts without data and is filled by
    // ImpostaDescrizioneConto from Mastro, Conto and Partita, here 12, 3, 7 and "Banca".
    b.columns = {GridColumn(u"DesPdcEP"_s)};
    Grid griglia;
    griglia.setBands({b});
    griglia.load(c());
    GridRow r = griglia.model().topRow(0);
    Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, r);
    EXPECT_EQ(r.value(u"DesPdcEP"_s).toString(), u"12.3.7 - Banca"_s);

    // False applies the year filter as in Load, leaving codes 1 and 4, so index 1 is "Fino a
    // oggi".
    const QVector<VoceCodice> voci = Servizi::di<ServiziTabelle>()->TabelleCodici(u"TabCdR"_s, false);
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[1].Descrizione, u"Fino a oggi"_s);
    // The pickers are process-wide; clearing them keeps them out of later tests.
    Seams::setPickers(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claTabCodsLoad, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, claTabCodCerca, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, RegistraContiTabelleKinds, SORVANE_BOTH_KINDS, KindName());

}  // namespace
