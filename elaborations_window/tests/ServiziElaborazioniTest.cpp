// The elaboration services as the program registers them: the body settings
// window asking for the split-payment accounts gets frmElaboraBis in mode 0 and
// the chapter it created.

#include "body/frmEnte.h"
#include "body/widgets/CampoConto.h"
#include "charts/ucoPdcF.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "reports_general/frmElaboraBis.h"
#include "updater/CreazioneDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ServiziElaborazioni : public prova::BilancioProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        run_ = std::make_unique<testing_run::RunDiProva>();
        prova::BilancioProva::SetUp();
        if (IsSkipped()) return;
        RunState& r = Globale::Run();
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(r.DbPath, true),
                                 u"Prova.2025!"_s);
        r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(r.DbPath));
        r.UtenteCorrente.Nome = u"ROSSI"_s;
    }
    void TearDown() override {
        prova::BilancioProva::TearDown();
        run_.reset();
    }
    std::unique_ptr<testing_run::RunDiProva> run_;
};

// The body settings window asks the elaborations for the split-payment
// accounts: the window comes up modal in mode 0, creates them, closes, and the
// body window's split-payment picker shows the new chapter.
TEST_P(ServiziElaborazioni, FromTheBodyWindowItsPickerShowsTheNewChapter) {
    for (const char* tipo : {"E", "U"}) {
        db::RecordWriter w(c(), u"PianoDeiContiF"_s);
        w.set(u"Tipo"_s, QString::fromLatin1(tipo))
            .set(u"Titolo"_s, 6)
            .set(u"Categoria"_s, 1)
            .set(u"Capitolo"_s, 3);
        w.set(u"Voce"_s, 0).set(u"Descrizione"_s, u"Ritenute erariali"_s).set(u"Natura"_s, u"D"_s);
        w.set(u"Mastro"_s, tipo[0] == 'E' ? 20 : 10).set(u"Conto"_s, 1).set(u"Partita"_s, 3);
        w.insert();
        db::RecordWriter ep(c(), u"PianoDeiContiEP"_s);
        ep.set(u"Mastro"_s, tipo[0] == 'E' ? 20 : 10).set(u"Conto"_s, 1).set(u"Partita"_s, 3);
        ep.set(u"Descrizione"_s, u"Erario"_s).insert();
    }
    RegistraElaborazioni();
    frmEnte e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QCheckBox* sp = e.caselle.value(u"chkSplitPayment"_s);
    ASSERT_NE(sp, nullptr);
    // The page of the split-payment settings, its tab clicked.
    for (QWidget* w = e.cmdPdcIvaSP; w && w != &e; w = w->parentWidget())
        if (auto* schede =
                qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            const int i = schede->indexOf(w);
            if (i >= 0) utente::clicca(schede->tabBar(), schede->tabBar()->tabRect(i).center());
        }
    if (!sp->isChecked()) sp->click();
    ASSERT_FALSE(e.cmdPdcIvaSP->isHidden());
    ASSERT_TRUE(e.cmdPdcIvaSP->isVisible());
    bool vista = false;
    utente::quandoModale([&](QWidget* m) {
        auto* f = qobject_cast<::frmElaboraBis*>(m);
        if (!f) {
            ADD_FAILURE() << "not the elaborations window: " << m->objectName().toStdString();
            m->close();
            return;
        }
        vista = f->windowTitle() == u"Creazione conti per IVA Split Payment";
        auto* p = f->findChild<ucoPdcF*>(u"ucoPdcF_SP"_s);
        p->Titolo = 6, p->Categoria = 1, p->Capitolo = 3, p->Voce = 0;
        p->Text(u"E 6.1.3 - Ritenute erariali"_s);
        utente::clicca(f->findChild<QLineEdit*>(u"txtPdcF_SP_Capitolo"_s));
        utente::digita(u"9"_s);
        prompt_->answer(Answer::Yes);
        utente::clicca(f->findChild<QPushButton*>(u"cmdCreaPdc"_s));
        if (f->isVisible()) {
            ADD_FAILURE() << "still open: " << prompt_->texts().join(u" | "_s).toStdString();
            f->close();
        }
    });
    utente::clicca(e.cmdPdcIvaSP);
    EXPECT_TRUE(vista);
    EXPECT_EQ(prompt_->last(), u"Conti creati correttamente"_s);
    EXPECT_TRUE(e.ucoPdcFIvaSP->Text().contains(u"IVA Split Payment"_s))
        << e.ucoPdcFIvaSP->Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServiziElaborazioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
