// The export of the documents with withholding not yet paid on open
// commitments: the commitment of the year or the residue carried into it, the
// remarks on a different party or liquidated amount, a wholly ordered
// commitment and a document found on two residues left out, the categories,
// and the workbook read back.

#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/values/Amount.h"
#include "reports_general/EsportaImpegniRA.h"
#include "reports_general/tests/StampeGeneraliProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Fiscal year 2025. Parties 5 (category P, with IBAN) and 6 (no category).
//  2025/10 of 5, 1.000,00, on commitment 2025/1 of 5 liquidated 1.000,00
//  2024/20 of 6, 500,00, on 2024/7 carried into 2025 as 2025/3 of 5, liquidated 400,00
//  2025/11 of 5 on 2025/2, wholly ordered; 2025/12 of 5 with its withholding paid
//  2023/5 of 6 on 2023/9, carried twice (2025/4 and 2025/5)
class ImpegniRA : public ::testing::TestWithParam<DbKind> {
  protected:
    // The skip macros only return from SetUp: gtest then leaves out the test body but still calls
    // TearDown, which has to cope with a half-built fixture. The data is inserted after the server
    // check because it goes through the connection of `ente_`.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Categoria, IBAN) VALUES (5, 'Rossi Consulenze', 'P', "
            u"'IT60X0542811101000000123456'), (6, 'Bianchi Avvocato', NULL, NULL)"_s);
        // Amounts are in cents, so 100000 is 1.000,00. The third value, NumRegRes, is the number
        // the commitment had in its own year, 0 when it was born in 2025. The last two rows both
        // carry 9 with a 2023 date, which makes the link of document 2023/5 to 2023/9 ambiguous.
        for (const auto& [anno, numero, res, data, clifor, liquidato, ordinato] :
             {std::tuple{2025, 1, 0, QDate(2025, 1, 10), 5, 100000, 0},
              std::tuple{2025, 2, 0, QDate(2025, 1, 10), 5, 30000, 30000},
              std::tuple{2025, 3, 7, QDate(2024, 5, 1), 5, 40000, 10000},
              std::tuple{2025, 4, 9, QDate(2023, 3, 1), 6, 10000, 0},
              std::tuple{2025, 5, 9, QDate(2023, 4, 1), 6, 10000, 0}}) {
            // FlChiuso is false on every commitment, so 2025/2 can be left out only through its
            // amounts: 300,00 liquidated and 300,00 ordered leave nothing open, while 2025/3 still
            // has 400,00 - 100,00 = 300,00.
            c().exec(
                u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, DataReg, CliFor, FlChiuso) VALUES (?, ?, ?, "
                u"?, ?, ?)"_s,
                {anno, numero, res, data, clifor, false});
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Impegnato, Liquidato, Ordinato) "
                u"VALUES (?, ?, 1, ?, ?, ?)"_s,
                {anno, numero, E(liquidato), E(liquidato), E(ordinato)});
        }
        for (const auto& [anno, numero, clifor, totale, pagata, annoI, impegno] :
             {std::tuple{2025, 10, 5, 100000, false, 2025, 1}, std::tuple{2024, 20, 6, 50000, false, 2024, 7},
              std::tuple{2025, 11, 5, 30000, false, 2025, 2}, std::tuple{2025, 12, 5, 20000, true, 2025, 1},
              std::tuple{2023, 5, 6, 10000, false, 2023, 9}}) {
            // The withholding is a fifth of the total, 200,00 on 1.000,00. A null DataPagRA means
            // not yet paid; 2025/12 sits on the same open commitment as 2025/10, so its payment
            // date is what keeps it out.
            c().exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, TotDoc, TotRA, FlRitenuta, "
                u"DataPagRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {anno, numero, QDate(anno, 6, 1), clifor, E(totale), E(totale / 5), true,
                 pagata ? QVariant(QDate(2025, 7, 16)) : QVariant()});
            // AnnoI and Impegno hold the commitment's original year and number, not those of the
            // residue: document 2024/20 points to 2024/7 and has to be led to 2025/3.
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoI, Impegno) VALUES (?, ?, 1, ?, "
                u"?, ?)"_s,
                {anno, numero, clifor, annoI, impegno});
        }
    }
    // Removes the file chooser the workbook test installs, so that it does not stay in place for
    // the next test.
    void TearDown() override {
        Seams::setFiles(nullptr);
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }
    // Flattens the export's work table to one string per row, sorted by name so that Bianchi comes
    // before Rossi whatever the insertion order. The workbook test picks fields by position (2 the
    // commitment, 3 the document amount), so a column added in the middle would shift them.
    QStringList righe() {
        QStringList r;
        db::Query q = c().query(
            u"SELECT Denominazione, NumReg, Impegno, ImportoDocumento, Ritenuta, Nota FROM "
            u"TmpExportTESCA1 ORDER BY Denominazione, NumReg"_s);
        while (q.next())
            r << q.text(u"Denominazione"_s) + u'|' + q.text(u"NumReg"_s) + u'|' + q.text(u"Impegno"_s) +
                     u'|' + q.amount(u"ImportoDocumento"_s).format(2, false) + u'|' +
                     q.amount(u"Ritenuta"_s).format(2, false) + u'|' + q.text(u"Nota"_s);
        return r;
    }

    // Members are destroyed in reverse order: `ente_` stays last so that it goes before the prompt
    // and the run state.
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(ImpegniRA, TheOpenCommitmentsOfTheDocuments) {
    // An empty category list means no filter: parties with and without a category both come out.
    ASSERT_TRUE(StampeGenerali::PreparaImpegniRA(c(), 2025, {}));
    EXPECT_EQ(righe(),
              (QStringList{u"Bianchi Avvocato|20|3/2025|500,00|100,00|Anagrafica diversa sull'impegno "
                           u"3\nImporto documento non coerente sull'impegno 3\n"_s,
                           u"Rossi Consulenze|10|1/2025|1000,00|200,00|"_s}));
    // Document 2023/5 fits both 2025/4 and 2025/5: it is reported and left out, yet the
    // preparation still returns true.
    EXPECT_EQ(prompt_->last(), u"Errore nella ricerca dell'impegno!"_s);

    // By category: "P" alone, then only the parties without one.
    ASSERT_TRUE(StampeGenerali::PreparaImpegniRA(c(), 2025, {int(u'P')}));
    // One row, not three: each preparation replaces the rows of the one before. Categories are
    // passed as character codes, 0 standing for a null one, and the document's party decides:
    // 2024/20 belongs to party 6, so it is missing here although its commitment is of party 5,
    // category P.
    EXPECT_EQ(righe().size(), 1);
    EXPECT_TRUE(righe()[0].startsWith(u"Rossi"_s));
    ASSERT_TRUE(StampeGenerali::PreparaImpegniRA(c(), 2025, {0}));
    EXPECT_EQ(righe().size(), 1);
    EXPECT_TRUE(righe()[0].startsWith(u"Bianchi"_s));
}

TEST_P(ImpegniRA, TheWorkbookHoldsTheTable) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"impegni.xlsx"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    OpzioniStampa o;
    o.Nome = StampeGenerali::kEsportaImpegniRA;
    o.Anno = 2025;
    EXPECT_EQ(StampeGenerali::EsportaImpegniRA(o, ModoCostruttore::Esporta).tipo,
              EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(prompt_->last(), u"Esportazione terminata correttamente (2 righe inserite)"_s);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel* f = libro->foglio(u"ImpegniRA"_s);
    ASSERT_TRUE(f);
    // The header plus the two exported rows.
    ASSERT_EQ(f->righe, 3);
    EXPECT_EQ(f->cella(0, 0).testo.toLower(), u"denominazione"_s);
    // The export fills the table itself and leaves it there, so the sheet can be compared with it
    // row by row; sheet row r is entry r - 1 because row 0 is the header.
    const QStringList attese = righe();
    for (int r = 1; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(f->cella(r, 0).testo, attese[r - 1].section(u'|', 0, 0));
        EXPECT_EQ(f->cella(r, 3).testo, attese[r - 1].section(u'|', 2, 2));
        EXPECT_DOUBLE_EQ(f->cella(r, 4).numero,
                         attese[r - 1].section(u'|', 3, 3).replace(u',', u'.').toDouble());
    }
    EXPECT_EQ(f->cella(2, 6).testo, u"IT60X0542811101000000123456"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImpegniRA, SORVANE_BOTH_KINDS, KindName());

}  // namespace
