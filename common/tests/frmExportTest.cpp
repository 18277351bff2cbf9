// The export window over a grid's rows and over a query.

#include "common/excel/LettoreExcel.h"
#include "common/excel/frmExport.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace {

// Creates the one QApplication of the process on the first call and returns the same one
// afterwards. QApplication keeps references to argc and argv, which is why they are static and not
// local.
QApplication& applicazioneExport() {
    static int argc = 1;
    static char nome[] = "frmExportTest";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: at exit it would outlive the database layer's own statics.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Stands for a user who cancels every file dialog. Only saveFile counts its calls, as that is the
// dialog the export window is expected to open.
class Annulla : public FileChooser {
  public:
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
        ++chiesto;
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    int chiesto = 0;
};

}  // namespace

TEST(frmExport, FileEsistenteENoNonScriveNulla) {
    applicazioneExport();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("esistente.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    QStandardItemModel m(1, 1);
    m.setItem(0, 0, new QStandardItem(QStringLiteral("STUDIO ALFA")));
    m.setHorizontalHeaderLabels({QStringLiteral("Ragione sociale")});
    frmExport f;
    // The form holds a plain pointer to the model, so m is declared before f and outlives it.
    f.UltraGrid = &m;
    f.TipoExport = 1;
    f.txtPercorso->setText(file);
    UseScriptedPrompt prompt;
    // The answer is queued before Esporta runs, because the question is asked and answered inside
    // that call.
    prompt->answer(Answer::No);
    f.Esporta();
    EXPECT_EQ(prompt->texts(),
              QStringList{QStringLiteral("Il file ") + file + QStringLiteral(" sarà cancellato. Confermi?")});
    QFile letto(file);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    EXPECT_EQ(letto.readAll(), QByteArray("vecchio"));

    prompt->clear();
    prompt->answer(Answer::Yes);
    f.Esporta();
    EXPECT_EQ(prompt->last(), QStringLiteral("Esportazione terminata"));
    // The first read left the handle at the end of the old content, so the file is opened again to
    // read the replaced content from the start.
    letto.close();
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    // The header comes first, every cell is followed by a semicolon, the last one included, and
    // lines end in CR LF.
    EXPECT_EQ(letto.readAll(), QByteArray("Ragione sociale;\r\nSTUDIO ALFA;\r\n"));
}

TEST(frmExport, DialogoAnnullatoChiudeSenzaMessaggi) {
    applicazioneExport();
    QStandardItemModel m(1, 1);
    auto* scelta = new Annulla;
    // Ownership passes to the seam here. The raw pointer remains only for reading the counter and
    // must not be used after the seam is reset at the end.
    Seams::setFiles(std::unique_ptr<FileChooser>(scelta));
    UseScriptedPrompt prompt;
    frmExport f;
    f.UltraGrid = &m;
    f.show();
    // The dialog is asked for from the event loop after show(). The loop stops as soon as that
    // happens, and after five rounds at most, so a form that never asks fails the test and does
    // not hang it.
    for (int i = 0; i < 5 && scelta->chiesto == 0; ++i) QApplication::processEvents();
    EXPECT_EQ(scelta->chiesto, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompt->shown().empty());
    // Without this, later tests in the process would still get the chooser that cancels
    // everything.
    Seams::setFiles(nullptr);
}

TEST(frmExport, QueryInCartellaConImportiNumerici) {
    applicazioneExport();
    testing_db::ScratchDb db(DbKind::File);
    auto c = db.connect();
    c->exec(QStringLiteral("CREATE TABLE CliFor (Codice TEXT, Saldo INTEGER)"));
    // The column holds ten-thousandths as an integer: 123456 cents are bound as 12345600.
    c->exec(QStringLiteral("INSERT INTO CliFor VALUES ('00123', ?)"), {Amount::fromCents(123456)});
    Globale::Run().cnAzienda = std::move(c);
    QTemporaryDir dir;
    frmExport f;
    // The database sees a plain integer in Saldo, so the caller names the columns that are
    // amounts. Only then does 12345600 show as 1.234,56.
    ASSERT_TRUE(f.CaricaGriglia(QStringLiteral("SELECT Codice, Saldo FROM CliFor"),
                                {{QStringLiteral("Saldo"), TipoColonna::Importo}}));
    EXPECT_EQ(f.RecordCount, 1);
    EXPECT_EQ(f.UltraGrid->data(f.UltraGrid->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("1.234,56"));
    f.txtPercorso->setText(dir.filePath(QStringLiteral("clifor.xlsx")));
    UseScriptedPrompt prompt;
    f.Esporta();
    // The connection is released while the scratch database still exists.
    Globale::Run().cnAzienda.reset();
    EXPECT_EQ(prompt->last(), QStringLiteral("Esportazione terminata"));
    auto libro = LettoreExcel::Apri(dir.filePath(QStringLiteral("clifor.xlsx")));
    ASSERT_TRUE(libro);
    const FoglioExcel& foglio = libro->fogli()[0];
    // Row 0 holds the headers, so the data starts at row 1. The code must stay text to keep its
    // leading zeros, while the amount must be a real number cell and not the formatted text.
    EXPECT_EQ(foglio.cella(1, 0).testo, QStringLiteral("00123"));
    EXPECT_EQ(foglio.cella(1, 1).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(foglio.cella(1, 1).numero, 1234.56);
}
