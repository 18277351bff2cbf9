// The customer statistics workbook: the list of the registry window (a grid over
// rows in memory, with a hidden and a moved column) written into the shipped
// templates and read back.

#include "common/excel/LettoreExcel.h"
#include "common/excel/ModelloExcel.h"
#include "common/grid/GridSource.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/GridModel.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/StatisticaClienti.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class StatisticaClienti : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        RunState& run = Globale::Run();
        anno_ = run.AnnoCorrente;
        cartella_ = run.CartellaReport;
        run.AnnoCorrente = 2025;
        // No template of the installation: the shipped ones are found.
        run.CartellaReport = vuota_.path() + u"/Reports/"_s;
        Seams::setDesktop(std::make_unique<testing_file::FileAperti>(&aperti_));

        GridBand b;
        b.key = u"CliFor"_s;
        b.source = std::make_shared<MemoryGridSource>(
            QStringList{u"RagSoc_"_s, u"Localita_"_s, u"Note_"_s, u"FatTotAA"_s, u"Prodotto33"_s},
            GridSource::Rows{{u"Rossi"_s, u"Roma"_s, u"x"_s, Amount::fromRaw(12'345'000), 1},
                             {u"Bianchi"_s, QVariant(), u"y"_s, QVariant(), 0}});
        GridColumn prodotto(u"Prodotto33"_s, u"Firma=1"_s);
        prodotto.format = GridFormat::Flag;
        GridColumn totale(u"FatTotAA"_s, u"Tot2025=1.234,50"_s);
        totale.importo().euro = true;
        GridColumn note(u"Note_"_s, u"Note"_s);
        note.hidden = true;
        b.columns = {GridColumn(u"RagSoc_"_s, u" Ragione Sociale "_s),
                     GridColumn(u"Localita_"_s, u"Localita"_s), note, totale, prodotto};
        elenco_.setBands({b});
        elenco_.load();
        // The user put the place after the flag.
        elenco_.moveColumn(0, u"Localita_"_s, 4);
    }
    void TearDown() override {
        Seams::setDesktop(nullptr);
        Globale::Run().AnnoCorrente = anno_;
        Globale::Run().CartellaReport = cartella_;
    }

    QTemporaryDir vuota_;
    QStringList aperti_;
    GridModel elenco_;
    int anno_ = 0;
    QString cartella_;
};

// The analytic view: headings of this and last year, the captions above the
// visible columns in their order, the rows from row 5 with the amount as a
// number and the ticked flag as 1; the workbook is handed to the desktop.
TEST_F(StatisticaClienti, AnalyticViewWritesHeadingsAndRowsInVisibleOrder) {
    ASSERT_EQ(elenco_.visibleColumns(0),
              (QStringList{u"RagSoc_"_s, u"FatTotAA"_s, u"Prodotto33"_s, u"Localita_"_s}));
    UseScriptedPrompt prompt;
    ServiziInternaRegistrati().EsportaStatisticaExcel(elenco_, 1);
    EXPECT_TRUE(prompt->shown().empty());
    ASSERT_EQ(aperti_.size(), 1);
    EXPECT_EQ(QFileInfo(aperti_[0]).fileName(), u"StatisticaAnalitica.xlsx"_s);
    QString errore;
    auto libro = LettoreExcel::Apri(aperti_[0], &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    EXPECT_EQ(libro->valoreNome(u"HeadChiamateAA"_s).testo, u"CHIAMATE \n2025"_s);
    EXPECT_EQ(libro->valoreNome(u"HeadChiamateAP"_s).testo, u"CHIAMATE \n2024"_s);
    EXPECT_EQ(libro->valoreNome(u"HeadFatturatoAA"_s).testo, u"FATTURATO \n2025"_s);
    EXPECT_EQ(libro->valoreNome(u"HeadFatturatoAP"_s).testo, u"FATTURATO \n2024"_s);

    const FoglioExcel* f = libro->foglio(u"Foglio1"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->righe, 6);
    EXPECT_TRUE(f->cella(4, 4).vuota());
    const QStringList didascalie{u"Ragione Sociale"_s, u"Tot2025=1.234,50"_s, u"Firma=1"_s, u"Localita"_s};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(f->cella(3, c).testo, didascalie[c]) << c;
    EXPECT_EQ(f->cella(4, 0).testo, u"Rossi"_s);
    EXPECT_EQ(f->cella(4, 1).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f->cella(4, 1).numero, 1234.5);
    EXPECT_EQ(f->cella(4, 2).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f->cella(4, 2).numero, 1);
    EXPECT_EQ(f->cella(4, 3).testo, u"Roma"_s);
    // No amount, no flag, no place: empty cells.
    EXPECT_EQ(f->cella(5, 0).testo, u"Bianchi"_s);
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(f->cella(5, c).vuota()) << c;
}

// The statistics view takes the plain template and leaves its headings empty;
// the list view writes them into it.
TEST_F(StatisticaClienti, HeadingsOnlyInTheListAndAnalyticViews) {
    for (const auto& [vista, intestato] : {std::pair{2, false}, std::pair{0, true}}) {
        aperti_.clear();
        ServiziInternaRegistrati().EsportaStatisticaExcel(elenco_, vista);
        ASSERT_EQ(aperti_.size(), 1) << vista;
        EXPECT_EQ(QFileInfo(aperti_[0]).fileName(), u"Statistica.xlsx"_s);
        auto libro = LettoreExcel::Apri(aperti_[0]);
        ASSERT_TRUE(libro);
        EXPECT_EQ(libro->valoreNome(u"HeadChiamateAA"_s).vuota(), !intestato) << vista;
        EXPECT_EQ(libro->foglio(u"Foglio1"_s)->cella(4, 0).testo, u"Rossi"_s);
    }
}

// A template that cannot be read stops the export with the standard error
// naming the file, and nothing is opened.
TEST_F(StatisticaClienti, UnreadableTemplateIsNamed) {
    const QString cartella = vuota_.path() + u"/Reports/"_s;
    ASSERT_TRUE(QDir().mkpath(cartella));
    QFile f(cartella + u"StatisticaAnalitica.xlt"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un archivio");
    f.close();
    UseScriptedPrompt prompt;
    ServiziInternaRegistrati().EsportaStatisticaExcel(elenco_, 1);
    EXPECT_TRUE(aperti_.isEmpty());
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_TRUE(prompt->shown()[0].text.startsWith(u"Si è verificato un errore: Il modello "_s + cartella +
                                                   u"StatisticaAnalitica.xlt"_s))
        << prompt->shown()[0].text.toStdString();
}

// Both templates ship with the program, with the sheet and the four names.
TEST(StatisticaClientiModelli, BothTemplatesShipWithTheirNames) {
    for (const QString& nome : {u"Statistica"_s, u"StatisticaAnalitica"_s}) {
        const QString percorso = QString::fromLatin1(Globale::kCartellaFileProgramma) + nome + u".xlt"_s;
        ModelloExcel m;
        QString errore;
        ASSERT_TRUE(m.Apri(percorso, &errore)) << errore.toStdString();
        for (const char* n : {"HeadChiamateAA", "HeadChiamateAP", "HeadFatturatoAA", "HeadFatturatoAP"})
            EXPECT_TRUE(m.EsisteNome(QString::fromLatin1(n))) << nome.toStdString() << " " << n;
        EXPECT_TRUE(m.ImpostaCella(u"Foglio1"_s, 4, 0, 1));
    }
}

}  // namespace
