/*
 * Prepares what a test of a fee window needs on top of the fee entity: a catalogue database in a
 * temporary folder and an administrator as current user. Both are placed in the shared run state,
 * so SetUp must finish before a window is built and TearDown must undo them.
 */
#pragma once
// The fee windows' tests: the fee entity of either kind (fees/tests/QuoteProva.h),
// a catalogue of the administrator (every button shown), the application.

#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "fees/tests/QuoteProva.h"
#include "updater/CreazioneDatabase.h"

#include <QTemporaryDir>
#include <QToolBar>

namespace prova {

class FinestraQuoteProva : public QuoteProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        QuoteProva::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be tested again
        // here.
        if (IsSkipped()) return;
        const QString ditte = catalogo_.filePath(u"Ditte.db"_s);
        if (!QFile::exists(ditte))
            CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                     u"Prova.2025!"_s);
        RunState& r = Globale::Run();
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        r.UtenteCorrente.Nome = u"admin"_s;
        r.UtenteCorrente.FlAdmin = true;
    }
    void TearDown() override {
        // The run state outlives the test. The connection is dropped before the temporary folder
        // is deleted with the fixture.
        Globale::Run().cnDitte.reset();
        Globale::Run().UtenteCorrente.FlAdmin = false;
        Globale::Run().UtenteCorrente.FlAutorizza = false;
        QuoteProva::TearDown();
    }
    // A toolbar button of the window, clicked.
    static void pulsante(QWidget& f, const QString& chiave) {
        auto* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        for (QAction* a : barra->actions())
            if (a->objectName() == chiave) {
                utente::clicca(barra->widgetForAction(a));
                return;
            }
        ADD_FAILURE() << "no button " << chiave.toStdString();
    }
    QTemporaryDir catalogo_;
};

}  // namespace prova
