// The spontaneous-payment keys frame at the keyboard, offscreen: the stored keys
// shown, a key typed with its account searched by F9, the row checks, the excess
// key, "Conferma" writing the keys into the pending configuration; on either kind.
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/run/Ricerche.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/StampaValori.h"
#include "common/widgets/Grid.h"
#include "pagopa/claPagoPaCfg.h"
#include "pagopa_window/ucoChiaviSpontanee.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the spontaneous-payment keys frame against a prepared database of either kind. The text in
// cfg_ is read into grid rows by apri, changed by mouse and keyboard, and written back to cfg_
// when "Conferma" accepts it. A test therefore sets cfg_ first, calls apri, and compares the text
// at the end. Messages land in prompt_, where last() gives the newest one.
class ChiaviSpontaneeGriglia : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // Makes the CodUPB column visible, which the first test relies on.
        Globale::Esercizio().GestUPB = true;
        auto p = std::make_unique<Pickers>();
        p->add(Conti::Ricerche, [](const QVariantMap&) -> std::optional<QVariantMap> {
            return QVariantMap{{u"Tipo"_s, u"E"_s}, {u"Titolo"_s, 3}, {u"Categoria"_s, 1},
                               {u"Capitolo"_s, 2},  {u"Voce"_s, 0},   {u"Descrizione"_s, u"Diritti"_s}};
        });
        Seams::setPickers(std::move(p));
        // Each key stands in angle brackets, followed by its values, each closed by a bar. Abilita
        // is a switch and gives no grid row, so this text shows one row, TARI.
        cfg_.PagoPaPosizioniSpontanee = u"<Abilita>1<TARI>E 1.2.3.0||0,00|0||0|0||0,00||0,00|"_s;
        frame_ = std::make_unique<ucoChiaviSpontanee>();
        frame_->resize(1400, 500);
    }
    void TearDown() override {
        frame_.reset();
        Seams::setPickers(nullptr);
    }
    void apri(bool rettifica) {
        // A failed assertion here leaves apri but not the test that called it.
        ASSERT_TRUE(frame_->MostraConfigurazioneSpontanee(cfg_, rettifica));
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    Grid& g() { return *frame_->griglia(); }
    QPushButton* pulsante(const char* nome) {
        return frame_->findChild<QPushButton*>(QString::fromLatin1(nome));
    }
    void cella(const GridRow& r, const QString& colonna) {
        // The row must be scrolled into view first: visualRect gives viewport coordinates, and a
        // cell outside the viewport could not be hit by the click.
        g().view()->scrollTo(r.index(colonna));
        QTest::mouseClick(g().view()->viewport(), Qt::LeftButton, {},
                          g().view()->visualRect(r.index(colonna)).center());
        utente::attendi();
    }
    // A cell's text replaced at the keyboard.
    void scrivi(const GridRow& r, const QString& colonna, const QString& testo) {
        cella(r, colonna);
        // F2 opens the editor on the clicked cell; the old text is selected and deleted so that
        // the new one does not join it, and Return commits the edit.
        utente::premi(Qt::Key_F2);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
        utente::premi(Qt::Key_Return);
        utente::attendi();
    }

    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
    claPagoPaCfg cfg_;
    // Declared last, so it is destroyed before the configuration and the database it works on.
    std::unique_ptr<ucoChiaviSpontanee> frame_;
};

TEST_P(ChiaviSpontaneeGriglia, AKeyTypedCheckedAndConfirmed) {
    apri(false);
    EXPECT_FALSE(pulsante("cmdEccedenze")->isVisible());
    ASSERT_EQ(g().model().topRowCount(), 1);
    EXPECT_EQ(g().model().topRow(0).value(u"Conto1"_s).toString(), u"E 1.2.3.0"_s);
    EXPECT_FALSE(g().model().columnHidden(0, u"CodUPB"_s));

    GridRow nuova = g().addRow();
    scrivi(nuova, u"Chiave"_s, u"acq"_s);
    EXPECT_EQ(nuova.value(u"Chiave"_s).toString(), u"ACQ"_s);  // upper-cased as typed
    scrivi(nuova, u"Importo2"_s, u"5"_s);
    scrivi(nuova, u"CodUPB"_s, u"123456"_s);
    // Leaving the row: refused until its accounts are there.
    cella(g().model().topRow(0), u"Chiave"_s);
    // Chiave, Importo2 and CodUPB are filled, but the row cannot be left while Conto1 is empty.
    // Conto1 is reported before Conto2, which is empty too.
    EXPECT_EQ(prompt_->last(), u"Conto non valorizzato!"_s);
    cella(nuova, u"Conto1"_s);
    utente::premi(Qt::Key_F9);
    utente::attendi();
    EXPECT_EQ(nuova.value(u"Conto1"_s).toString(), u"E 3.1.2.0"_s);
    EXPECT_FALSE(pulsante("cmdConferma") == nullptr);
    utente::clicca(pulsante("cmdConferma"));
    // An amount needs its account: Importo2 is 5 while Conto2 is empty. TARI also lacks a Conto2,
    // but its amount is 0,00 and it raises no message.
    EXPECT_EQ(prompt_->last(), u"Conto2 non valorizzato!"_s);
    EXPECT_TRUE(frame_->isVisible());
    scrivi(nuova, u"Conto2"_s, u"E 9.9.9.0"_s);
    utente::clicca(pulsante("cmdConferma"));
    EXPECT_FALSE(frame_->isVisible());
    // ACQ is written before TARI although it was added after it. The typed 5 becomes "5,00" in
    // third place, after the two accounts, and the CodUPB is the seventh value.
    EXPECT_EQ(cfg_.PagoPaPosizioniSpontanee,
              u"<Abilita>1<ACQ>E 3.1.2.0|E 9.9.9.0|5,00|0||0|123456||0,00||0,00|"
              u"<TARI>E 1.2.3.0||0,00|0||0|0||0,00||0,00|"_s);
}

TEST_P(ChiaviSpontaneeGriglia, TheExcessKeyTakesOnlyItsMainAccount) {
    // With rettifica true the excess button is offered; the first test opens with false and finds
    // it hidden.
    apri(true);
    ASSERT_TRUE(pulsante("cmdEccedenze")->isVisible());
    utente::clicca(pulsante("cmdEccedenze"));
    // The button goes away once used, so it cannot add a second excess row.
    EXPECT_FALSE(pulsante("cmdEccedenze")->isVisible());
    GridRow eccedenze = g().activeRow();
    ASSERT_TRUE(eccedenze.isValid());
    EXPECT_EQ(eccedenze.value(u"Chiave"_s).toString(), u"####"_s);
    // Conto1 is left out of this list because it is the one account the excess key takes.
    for (const char* k : {"Conto2", "Importo2", "Conto3", "Importo3", "Conto4", "Importo4"})
        EXPECT_TRUE(eccedenze.isCellDisabled(QString::fromLatin1(k))) << k;
    utente::premi(Qt::Key_F9);  // on its main account
    utente::attendi();
    EXPECT_EQ(eccedenze.value(u"Conto1"_s).toString(), u"E 3.1.2.0"_s);
    utente::clicca(pulsante("cmdConferma"));
    // The disabled cells are still written, as empty accounts and 0,00 amounts, so both keys have
    // the same number of values.
    EXPECT_EQ(
        cfg_.PagoPaPosizioniSpontanee,
        u"<Abilita>1<####>E 3.1.2.0||0,00|0||0|0||0,00||0,00|<TARI>E 1.2.3.0||0,00|0||0|0||0,00||0,00|"_s);

    // Shown again, the stored excess key keeps the button hidden.
    apri(true);
    EXPECT_FALSE(pulsante("cmdEccedenze")->isVisible());
}

TEST_P(ChiaviSpontaneeGriglia, ARefusedSaveLeavesThePendingTextAsItWas) {
    apri(false);
    // A copy, because "Conferma" writes into cfg_ itself.
    const QString prima = cfg_.PagoPaPosizioniSpontanee;
    // A key that the grid did not check (written there by another hand).
    ente_->c().exec(u"INSERT INTO TmpSpontanee (Chiave, Conto1) VALUES (' ', 'E 2.0.0.0')"_s);
    // The row was inserted by SQL, past the grid's own checks, so this shows that "Conferma"
    // checks the table's rows again. A key of one blank counts as missing.
    utente::clicca(pulsante("cmdConferma"));
    EXPECT_EQ(prompt_->last(), u"Attenzione, chiave non valorizzata!"_s);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(cfg_.PagoPaPosizioniSpontanee, prima);

    // An unclosed tag keeps the frame closed.
    frame_ = std::make_unique<ucoChiaviSpontanee>();
    // The frame was made anew because the previous one is still visible after its refusal, which
    // would spoil the last check. Here "<IMU" has no closing bracket.
    cfg_.PagoPaPosizioniSpontanee = u"<Abilita>1<TARI>E.1<IMU"_s;
    // Called directly, since apri asserts that the text is accepted.
    EXPECT_FALSE(frame_->MostraConfigurazioneSpontanee(cfg_, false));
    EXPECT_FALSE(frame_->isVisible());
}

// The suffix of each test name is the printed DbKind, which must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Tipi, ChiaviSpontaneeGriglia, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
