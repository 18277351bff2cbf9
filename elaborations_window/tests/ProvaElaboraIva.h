#pragma once
// The elaboration window on an entity of either kind for the VAT modes (17, the
// yearly customer/supplier list, and 22, the suspended VAT): the rights of their
// items, their handlers, and short ways to press the window's buttons.

#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "vat/tests/ElencoProva.h"
#include "vat/tests/IvaProva.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <ostream>

// Lists of texts in failure messages as their texts.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace prova {

class ElaboraIva : public IvaProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        IvaProva::SetUp();
        if (IsSkipped()) return;
        enteValido();
        CatalogoConDiritti(dir_, {{"mnuElencoIvaCF", 1, 1}, {"mnuIvaSospesa", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = QStringLiteral("mario");
        RegistraModiIva();
    }
    static void mostra(::frmElabora& f, int modo) {
        f.setElaborazione(modo);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    static void clicca(QToolBar* t, const QString& chiave) {
        QAction* a = Globale::Pulsante(t, chiave);
        ASSERT_NE(a, nullptr) << chiave.toStdString();
        utente::clicca(t->widgetForAction(a));
    }
    static void clicca(::frmElabora& f, const QString& chiave) {
        clicca(f.findChild<QToolBar*>(QStringLiteral("Toolbar")), chiave);
    }
    QTemporaryDir dir_;
};

}  // namespace prova
