/*
 * Builds the window that a journal entry test drives and gives short ways to reach its controls.
 * SetUp prepares the database and the VAT registers; the test then calls finestra() itself, so it
 * can still change switches or rights before the window is built. The helpers w(), schede(),
 * pulsante() and scegliRegistro() go through f_, so they need finestra() first.
 */
#pragma once
// The journal entry window over an entity database of 2024, with two VAT
// registers (1 sales, 2 purchases), a scripted prompt and every right unless a
// test gives others.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/StampaValori.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/ucoData.h"
#include "journal_window/frmPN.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

namespace prova {

using namespace Qt::StringLiterals;

class FinestraPN : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        testing_app::assicuraApplicazione();
        ente_ = std::make_unique<EnteProva>(GetParam(), 2024);
        c().exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C'), "
            u"(2, 'Acquisti', 'F')"_s);
        Globale::Ente().GestIVA = u"M"_s;
    }
    // The window goes before the entity database it was opened on.
    void TearDown() override {
        f_.reset();
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // A second call replaces the window, and references kept from the first call then dangle.
    frmPN& finestra(std::optional<claAutorizzazione> diritti = claAutorizzazione()) {
        f_ = std::make_unique<frmPN>(nullptr, diritti);
        // f_ owns the window; with delete-on-close set, closing it would let Qt delete it and f_
        // would delete it again.
        f_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *f_;
    }
    template <class T = QWidget>
    T* w(const char* nome) {
        // The cast also gives null for a control of another class. EXPECT_NE does not stop the
        // test, so the caller still receives that null.
        T* t = qobject_cast<T*>(f_->controllo(QString::fromLatin1(nome)));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    QAction* pulsante(const char* k) {
        return Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), QString::fromLatin1(k));
    }
    QTabWidget* schede() { return w<QTabWidget>("tabPN"); }
    void scegliRegistro(int codice) {
        (void)Globale::SelezionaCombo(w<ComboColonne>("cmbIvaReg"), u"Codice"_s, codice);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<EnteProva> ente_;
    std::unique_ptr<frmPN> f_;
};

}  // namespace prova
