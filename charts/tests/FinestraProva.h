#pragma once
// Set-up of the table window tests: an entity of either kind, a catalogue that
// grants every right, a scripted prompt, scripted pickers and the services of the
// code tables (synchronisation scripted by the test).

#include "charts/tests/EnteProva.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Grid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace prova {

class FinestraProva : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "sorvane_tabelle";
        static char* argv[] = {nome, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<EnteProva>(GetParam(), 2025);
        const QString ditte = dir_.filePath(QStringLiteral("Ditte.db"));
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 QStringLiteral("Prova.2025!"));
        RunState& r = Globale::Run();
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        r.UtenteCorrente.Nome = QStringLiteral("admin");
        r.UtenteCorrente.FlAdmin = true;
        tabelle = std::make_shared<testing_servizi::Tabelle>();
        uso_ = std::make_unique<Servizi::InUso<ServiziTabelle>>(tabelle);
        Seams::setPickers(std::make_unique<Pickers>());
    }
    void TearDown() override {
        Seams::setPickers(nullptr);
        uso_.reset();
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // The top row whose column holds the value.
    static GridRow riga(Grid& g, const QString& colonna, const QVariant& valore) {
        for (int i = 0; i < g.model().topRowCount(); ++i) {
            GridRow r = g.model().topRow(i);
            if (r.value(colonna).toString() == valore.toString()) return r;
        }
        return {};
    }
    // Whether a cell of the row can be changed (column, lock, rights).
    static bool modificabile(Grid& g, const GridRow& r, const QString& colonna) {
        GridBuffer& b = g.model().buffer();
        return b.cellEditable(r.data(), b.colIndex(r.band(), colonna));
    }
    // Writes a cell as typed; the write must be taken.
    static void scrivi(GridRow& r, const QString& colonna, const QVariant& v) {
        ASSERT_EQ(r.write(colonna, v, GridWrite::WithEvents), GridWriteResult::Stored)
            << colonna.toStdString();
    }
    // Selects rows in the grid's view, the last one active.
    static void seleziona(Grid& g, const QVector<GridRow>& righe) {
        for (const GridRow& r : righe) {
            g.setActiveCell(r);
            g.view()->selectionModel()->select(r.index(),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    UseScriptedPrompt prompt;
    std::shared_ptr<testing_servizi::Tabelle> tabelle;

  private:
    QTemporaryDir dir_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<Servizi::InUso<ServiziTabelle>> uso_;
};

}  // namespace prova
