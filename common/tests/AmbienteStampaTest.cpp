// The data a print reads: the entity's yearly tables narrowed for the print,
// seen by the print alone.

#include "common/report/AmbienteStampa.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

// A small entity database around the year 2024, installed as the run's own connection so that the
// print functions find it. The rows are chosen so that each narrowing has something to leave out.
class AmbienteStampa : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // The macro returns from the function it stands in, so it has to be used here directly and
        // not in a helper.
        SORVANE_REQUIRE_KIND(GetParam());
        scratch = std::make_unique<testing_db::ScratchDb>(GetParam());
        ASSERT_TRUE(scratch->available());
        auto c = scratch->connect();
        const QString i = c->dialect().columnType(FieldType::Long);
        const QString t = c->dialect().columnType(FieldType::Text, 20);
        // Makes a table from column names separated by blanks: every column is a Long but
        // CodCliente, a text of 20. "Anno NumReg" becomes "Anno INTEGER, NumReg INTEGER".
        auto tabella = [&](const char* nome, const char* colonne) {
            QString def;
            for (const QString& col : QString::fromLatin1(colonne).split(u' ')) {
                def += (def.isEmpty() ? QString() : QStringLiteral(", ")) + col + u' ' +
                       (col == QStringLiteral("CodCliente") ? t : i);
            }
            c->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromLatin1(nome), def));
        };
        tabella("Ente", "FlGestFendri CodCliente");
        tabella("Impegni", "Anno NumReg");
        tabella("ImpegniRighe", "Anno NumReg");
        tabella("Accertamenti", "Anno NumReg");
        tabella("AccertamentiRighe", "Anno NumReg");
        tabella("Mandati", "Anno NumReg Reversale");
        tabella("MandatiRighe", "Anno NumReg Impegno Accertamento NumRegPN");
        tabella("Reversali", "Anno NumReg");
        tabella("ReversaliRighe", "Anno NumReg Accertamento");
        tabella("PrimaNotaTesta", "Anno NumReg");
        tabella("PrimaNotaRighe", "Anno NumReg Mastro CliFor");
        tabella("PrimaNotaFin", "Anno NumReg Mandato Reversale Impegno Accertamento");
        tabella("Ricevute", "Anno NumReg");
        tabella("RicevuteRighe", "Anno NumReg");
        tabella("CliFor", "Codice");
        // Binds one placeholder per value, so {2024, 14, 0} gives "VALUES (?, ?, ?)". No columns
        // are named: the values must follow the order given to `tabella`.
        auto righe = [&](const char* nome, std::initializer_list<QVariantList> valori) {
            for (const QVariantList& v : valori) {
                QString segnaposto;
                for (int k = 0; k < v.size(); ++k)
                    segnaposto += k ? QStringLiteral(", ?") : QStringLiteral("?");
                c->exec(
                    QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QString::fromLatin1(nome), segnaposto),
                    v);
            }
        };
        righe("Ente", {{0, QStringLiteral("HOSEP")}});
        righe("Impegni", {{2023, 1}, {2024, 1}, {2024, 2}, {2024, 3}});
        // Order 15 of 2024 is the one the tests follow: it names Reversale 7, and its row below
        // names Impegno 2 and entry 40. Order 15 of 2023 has the same number, to show whether the
        // year counts too.
        righe("Mandati", {{2024, 14, 0}, {2024, 15, 7}, {2023, 15, 0}});
        righe("MandatiRighe", {{2024, 15, 2, 0, 40}, {2024, 14, 1, 0, 0}});
        righe("Reversali", {{2024, 7}, {2024, 8}});
        righe("ReversaliRighe", {{2024, 7, 5}});
        righe("Accertamenti", {{2024, 5}, {2024, 6}});
        // Read with the Mastro of the rows below (5, 3, 1, 4, 2), each entry tests one limit:
        // 2021/1 can fall only by its year, 2022/2 and 2024/41 only by their Mastro.
        righe("PrimaNotaTesta", {{2021, 1}, {2022, 1}, {2022, 2}, {2024, 40}, {2024, 41}});
        righe("PrimaNotaRighe",
              {{2021, 1, 5, 0}, {2022, 1, 3, 0}, {2022, 2, 1, 0}, {2024, 40, 4, 0}, {2024, 41, 2, 0}});
        righe("PrimaNotaFin", {{2024, 40, 15, 0, 0, 0}, {2024, 41, 14, 0, 0, 0}});
        righe("Ricevute", {{2023, 1}, {2023, 2}, {2024, 1}});
        righe("CliFor", {{1}, {2}});
        Globale::Run().cnAzienda = std::move(c);
        Globale::Run().AnnoCorrente = 2024;
    }
    // GoogleTest calls this after a skipped or failed SetUp as well, so each step must do with
    // nothing having been set. The report and the prepared environment go before the connection,
    // because their temporary views live on it. What is reset here is global and would otherwise
    // reach the next test.
    void TearDown() override {
        Globale::ChiudiReportCorrente();
        (void)Globale::PrendiAmbienteStampa();
        Globale::Run().cnAzienda.reset();
        Globale::Run().AnnoCorrente = 0;
        Globale::FiltroSchede().Clear();
    }
    db::Connection& c() { return *Globale::Run().cnAzienda; }
    // The key values a print reads from a table (through the view of the
    // environment just made, when the table is narrowed).
    QStringList letti(const char* tabella) {
        QString nome = QString::fromLatin1(tabella);
        // An empty redirect means that this print does not narrow the table, which is then read
        // under its own name.
        if (auto a = Globale::AmbienteStampaPreparato(); a && !a->redirect(nome).isEmpty())
            nome = a->redirect(nome);
        return chiavi(nome);
    }
    // Gives each row as "2024/7", in order of year and number so that whole lists can be compared.
    // The table or view must have both columns, which Ente and CliFor lack.
    QStringList chiavi(const QString& tabella) {
        QStringList out;
        db::Query q =
            c().query(QStringLiteral("SELECT Anno, NumReg FROM %1 ORDER BY Anno, NumReg").arg(tabella));
        while (q.next()) out << QString::number(q.integer(0)) + u'/' + QString::number(q.integer(1));
        return out;
    }
    // Temporary objects of the connection named like a table of the entity.
    QStringList ombre() {
        QStringList out;
        QStringList tabelle = c().tables();  // the file kind lists its temporary objects too
        // Without this the print's own temporary objects, listed by the file kind among its
        // tables, would match themselves below and be taken for shadows.
        tabelle.removeIf(
            [](const QString& t) { return t.startsWith(QStringLiteral("TmpStampa"), Qt::CaseInsensitive); });
        // Both queries look only at this connection's temporary objects; another session's are in
        // another schema on the server and in another temporary database in SQLite.
        db::Query q = c().query(c().kind() == DbKind::File
                                    ? QStringLiteral("SELECT name FROM sqlite_temp_master")
                                    : QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = "
                                                     "pg_my_temp_schema()"));
        while (q.next()) {
            for (const QString& t : tabelle) {
                // PostgreSQL folds unquoted names to lower case, so "impegni" has to match
                // "Impegni".
                if (t.compare(q.text(0), Qt::CaseInsensitive) == 0) out << t;
            }
        }
        return out;
    }
    // Counts the temporary objects of all prints still alive on the connection. SQLite keeps a
    // name's case as written, hence lower(); on the server an unquoted name is in lower case
    // already.
    int oggettiDiStampa() {
        return static_cast<int>(c().scalarInt(
            c().kind() == DbKind::File
                ? QStringLiteral(
                      "SELECT COUNT(*) FROM sqlite_temp_master WHERE lower(name) LIKE 'tmpstampa%'")
                : QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema() AND "
                                 "relname LIKE 'tmpstampa%'")));
    }
    // As a member it is destroyed after TearDown, so the database goes only once the run has let
    // go of its connection.
    std::unique_ptr<testing_db::ScratchDb> scratch;
};

// Whole lists are compared, so the order counts too. PianoDeiContiF and TabRegioni are expected
// although SetUp creates neither.
TEST_P(AmbienteStampa, TabelleDelReport) {
    EXPECT_EQ(Globale::TabelleReport(0, c()),
              (QStringList{QStringLiteral("Ente"), QStringLiteral("PianoDeiContiF"),
                           QStringLiteral("PianoDeiContiEP")}));
    EXPECT_EQ(Globale::TabelleReport(29, c()), QStringList{QStringLiteral("Ente")});
    EXPECT_EQ(Globale::TabelleReport(93, c()), QStringList{QStringLiteral("Ente")});
    EXPECT_EQ(Globale::TabelleReport(82, c()), QStringList{QStringLiteral("Ente")});
    EXPECT_EQ(Globale::TabelleReport(83, c()),
              (QStringList{QStringLiteral("Ente"), QStringLiteral("CliFor"), QStringLiteral("TabRegioni"),
                           QStringLiteral("TabProvince")}));
    EXPECT_FALSE(Globale::TabelleReport(63, c()).contains(QStringLiteral("Contratti")));
}

TEST_P(AmbienteStampa, AnnoCorrenteCondizioneEStampeDiTuttiGliAnni) {
    // With no condition given the current year applies: 2023/1 is left out.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(2));
    EXPECT_EQ(letti("Impegni"), (QStringList{"2024/1", "2024/2", "2024/3"}));

    // The condition takes the place of the current year, still 2024 here: 2024/1 is left out and
    // the two rows of 2023 stay.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(61, 0, QStringLiteral(" WHERE Anno = ?"), {2023}));
    EXPECT_EQ(letti("Ricevute"), (QStringList{"2023/1", "2023/2"}));
    // This print does not narrow Impegni.
    EXPECT_EQ(letti("Impegni").size(), 4);

    // This print covers all years, and preparing it also ends the narrowing of Ricevute made just
    // before.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(22));
    EXPECT_EQ(letti("Impegni").size(), 4);
    EXPECT_EQ(letti("Ricevute").size(), 3);
}

TEST_P(AmbienteStampa, UnSoloMandato) {
    // One number narrows six tables by following the links: order 15 leads to Reversale 7, whose
    // row leads to Accertamento 5, while the order's own row leads to Impegno 2 and entry 40.
    // 2023/15 stays out, so the current year is part of the match.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(59, 15));
    EXPECT_EQ(letti("Mandati"), QStringList{"2024/15"});
    EXPECT_EQ(letti("Reversali"), QStringList{"2024/7"});
    EXPECT_EQ(letti("Impegni"), QStringList{"2024/2"});
    EXPECT_EQ(letti("Accertamenti"), QStringList{"2024/5"});
    EXPECT_EQ(letti("PrimaNotaTesta"), QStringList{"2024/40"});
    EXPECT_EQ(letti("PrimaNotaFin"), QStringList{"2024/40"});
    // Number 0: the tables whole.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(59, 0));
    EXPECT_EQ(letti("Mandati").size(), 3);
}

TEST_P(AmbienteStampa, SchedeContabili) {
    // From 2022 and from Mastro 3: 2021/1 falls by year, 2022/2 (Mastro 1) and 2024/41 (Mastro 2)
    // by account. The orders are expected empty, not whole, as long as their details are not asked
    // for.
    Globale::FiltroSchede().AnnoDa = 2022;
    Globale::FiltroSchede().MastroDa = 3;
    ASSERT_TRUE(Globale::CreaAmbienteStampa(19, 0, {}, {}, true));
    EXPECT_EQ(letti("PrimaNotaTesta"), (QStringList{"2022/1", "2024/40"}));
    EXPECT_TRUE(letti("Mandati").isEmpty());
    EXPECT_TRUE(letti("Reversali").isEmpty());
    // With the order details: the orders named by the entries' financial rows,
    // matched by number in the years of the period.
    Globale::FiltroSchede().DettagliManRev = true;
    ASSERT_TRUE(Globale::CreaAmbienteStampa(19, 0, {}, {}, true));
    // Entry 40 names order 15, found in both 2023 and 2024. Order 14 is named only by entry 41,
    // which the Mastro limit has already removed.
    EXPECT_EQ(letti("Mandati"), (QStringList{"2023/15", "2024/15"}));
}

TEST_P(AmbienteStampa, PreparazioneFallitaNonLasciaAvanzi) {
    // A first print that succeeds, so that the failing one has an environment to leave behind.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(2));
    ASSERT_EQ(letti("Impegni").size(), 3);
    UseScriptedPrompt prompt;
    EXPECT_FALSE(Globale::CreaAmbienteStampa(2, 0, QStringLiteral(" WHERE ColonnaInesistente = ?"), {1}));
    // Stops the test here if a message is lacking, since the lines below index both.
    ASSERT_EQ(prompt->shown().size(), 2u);
    EXPECT_TRUE(prompt->texts()[0].startsWith(QStringLiteral("Si è verificato un errore: ")));
    EXPECT_EQ(prompt->texts()[1],
              QStringLiteral("Attenzione, errore durante la creazione dell'ambiente di stampa!"));
    // Nothing of the earlier print is left to be read as if it were this one's.
    EXPECT_EQ(letti("Impegni").size(), 4);
    EXPECT_EQ(letti("Mandati").size(), 3);
}

TEST_P(AmbienteStampa, ValoriLegatiNonIncollati) {
    // A text value is kept as a value: quotes in it change nothing of the statement.
    c().exec(QStringLiteral("INSERT INTO Ricevute VALUES (2025, 9)"));
    // Pasted between quotes, the second value would read 'x' = '' OR 1=1 and let all four rows
    // through. Bound, it is a text that differs from 'x', and only the year decides.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(61, 0, QStringLiteral(" WHERE Anno = ? OR 'x' = ?"),
                                            {2025, QStringLiteral("' OR 1=1 --")}));
    EXPECT_EQ(letti("Ricevute"), QStringList{"2025/9"});
}

TEST_P(AmbienteStampa, SoloLaStampaVedeLeRigheRistrette) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("StampaImpegni.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The query names Impegni twice, once in a subquery. Were only the inner one redirected,
    // 2023/1 would still be printed, because number 1 exists in 2024 too.
    f.write(
        R"json({"source": {"sql": "SELECT i.Anno, i.NumReg FROM Impegni i WHERE i.NumReg IN (SELECT NumReg FROM Impegni) ORDER BY i.Anno, i.NumReg"},
        "sections": [{"name": "D", "kind": "detail", "height": 5, "items": [
          {"value": "ToText({Impegni.Anno}, 0) & '/' & ToText({Impegni.NumReg}, 0)", "x": 0}]}]})json");
    f.close();

    // The print sequence: open the layout, prepare the environment, point the report.
    Globale::ApriReportCorrente(file);
    ASSERT_TRUE(Globale::CreaAmbienteStampa(2));
    // Must follow CreaAmbienteStampa, which prepares the views the report is pointed to.
    Globale::ImpostaTabelleReport();
    // Collects the text of each printed item; the layout has one item per detail, so the list has
    // one entry per row.
    class Righe : public report::PageSink {
      public:
        void page(const report::PageContent& c) override {
            for (const auto& it : c.items) texts << it.text;
        }
        QStringList texts;
    };
    // A new sink for each run, so the texts of two runs never add up.
    auto stampati = [](report::Report& r) {
        Righe sink;
        r.run(sink);
        return sink.texts;
    };
    const QStringList narrowed{"2024/1", "2024/2", "2024/3"};
    EXPECT_EQ(stampati(*Globale::ReportCorrente()), narrowed);
    // A preview keeps its copy open; the current report goes with the next print.
    std::unique_ptr<report::Report> anteprima = Globale::ReportCorrente()->clone();
    Globale::ChiudiReportCorrente();
    // Every other reader of the connection sees the whole table, and nothing
    // named like an entity table is on the connection.
    EXPECT_EQ(chiavi(QStringLiteral("Impegni")).size(), 4);
    EXPECT_EQ(c().scalarInt(QStringLiteral("SELECT COUNT(*) FROM Impegni WHERE Anno = 2023")), 1);
    // A temporary object called Impegni would hide the real table from every reader of this
    // connection.
    EXPECT_TRUE(ombre().isEmpty()) << ombre().join(u',').toStdString();
    // Another print narrows its own tables; the open preview still reads its rows.
    ASSERT_TRUE(Globale::CreaAmbienteStampa(61, 0, QStringLiteral(" WHERE Anno = ?"), {2023}));
    // The preview runs again after its original was closed and another environment was made, so it
    // must hold its own views.
    EXPECT_EQ(stampati(*anteprima), narrowed);
    EXPECT_EQ(chiavi(QStringLiteral("Impegni")).size(), 4);
    // Closing the preview takes its views away.
    (void)Globale::PrendiAmbienteStampa();
    // The environment for Ricevute has just been let go, so what is counted is the preview's. Were
    // it zero already, the zero after the reset would prove nothing.
    EXPECT_GT(oggettiDiStampa(), 0);
    anteprima.reset();
    EXPECT_EQ(oggettiDiStampa(), 0);
}

// Each test runs once per kind, with names such as Kinds/AmbienteStampa.UnSoloMandato/SQLite.
INSTANTIATE_TEST_SUITE_P(Kinds, AmbienteStampa, SORVANE_BOTH_KINDS, KindName());
