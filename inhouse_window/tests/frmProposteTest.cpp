// The proposals frame of the contracts tab at the mouse and keyboard: the kinds
// and their default texts, the grid loaded from the tagged text with its
// caption, a text without its order tag, and a rewritten query that tries to
// change data. Both kinds.

#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "inhouse/tests/InternaProva.h"
#include "inhouse_window/frmProposte.h"
#include "inhouse_window/widgets/GrigliaContratti.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class Proposte : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        prestazione(u"MAN"_s, u"M"_s);
        cliente(1);
        cliente(2);
        const QDate inizio(2025, 1, 1), fine(2025, 9, 30);
        primo_ = contratto(2, 1, u"MAN"_s, euro("200"), inizio, fine);
        secondo_ = contratto(1, 1, u"MAN"_s, euro("100"), inizio, fine);
        annuale_ = contratto(1, 2, u"MAN"_s, euro("50"), inizio, fine);
        c().exec(u"UPDATE Contratti SET Note = '<NoPropostaAnno>2025</NoPropostaAnno>' WHERE Id = ?"_s,
                 {annuale_});
        griglia_ = std::make_unique<GrigliaContratti>();
        griglia_->resize(1300, 800);
        griglia_->show();
        utente::attendi();
    }
    void TearDown() override { griglia_.reset(); }
    template <class W>
    W* figlio(const QString& nome) {
        W* w = griglia_->findChild<W*>(nome);
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    void pulsante(const QString& chiave) {
        auto* tb = figlio<ucoToolbar>(u"ucoTbFendriContratti"_s);
        QWidget* b = tb->barra()->widgetForAction(tb->pulsante(chiave));
        ASSERT_TRUE(b);
        utente::clicca(b);
        utente::attendi();
    }
    QVector<qint64> righe() {
        Grid* g = griglia_->griglia();
        QVector<qint64> v;
        for (int i = 0; i < g->model().rowCount(); ++i)
            v << g->model().rowAt(g->model().index(i, 0)).value(u"Progressivo"_s).toLongLong();
        return v;
    }
    // A click on the option's mark.
    void scegli(const QString& nome) {
        auto* o = figlio<QRadioButton>(nome);
        utente::clicca(o, QPoint(6, o->height() / 2));
    }
    QPlainTextEdit* testo() { return figlio<QPlainTextEdit>(u"txtParamTag"_s); }
    // The text box's content replaced at the keyboard.
    void riscrivi(const QString& t) {
        utente::clicca(testo());
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::premi(Qt::Key_Delete);
        testo()->insertPlainText(t);  // a paste of the edited text
        utente::attendi();
    }
    std::unique_ptr<GrigliaContratti> griglia_;
    qint64 primo_ = 0, secondo_ = 0, annuale_ = 0;
};

TEST_P(Proposte, KindsTextsAndTheGridOfTheQuery) {
    // "Proposta": the default text, then "Trova" loads its rows in its order.
    scegli(u"optTipo_0"_s);
    EXPECT_TRUE(testo()->toPlainText().startsWith(u"<QuerySelect>\nSELECT CliFor.RagSoc"_s));
    EXPECT_TRUE(testo()->toPlainText().contains(u"<Punto1>"_s));
    pulsante(u"Trova"_s);
    EXPECT_EQ(righe(), (QVector<qint64>{secondo_, primo_}));  // by name; the yearly marker left out
    EXPECT_TRUE(
        griglia_->griglia()->caption().startsWith(u"NroClienti:  2 - NroContratti: 2 - TotalePrezzo: € "
                                                  "300,00  -  [Man= € 300,00 - N° 2]"_s))
        << griglia_->griglia()->caption().toStdString();
    EXPECT_TRUE(figlio<ucoToolbar>(u"ucoTbFendriContratti"_s)->pulsante(u"Posta"_s)->isEnabled());

    // "Scheda CIG" ticks "ExcPrezzo=0", which stays when going back; its rows
    // keep the yearly marker's contract.
    auto* prezzo = figlio<QCheckBox>(u"chkExcPrezzoNullo"_s);
    EXPECT_FALSE(prezzo->isChecked());
    scegli(u"optTipo_1"_s);
    EXPECT_TRUE(prezzo->isChecked());
    pulsante(u"Trova"_s);
    QVector<qint64> cig = righe();
    std::sort(cig.begin(), cig.end());
    EXPECT_EQ(cig, (QVector<qint64>{primo_, secondo_, annuale_}));
    scegli(u"optTipo_0"_s);
    EXPECT_TRUE(prezzo->isChecked());
}

TEST_P(Proposte, AMissingOrderTagIsToldOnceAndTheRowsStillLoad) {
    scegli(u"optTipo_0"_s);
    QString t = testo()->toPlainText();
    const qsizetype da = t.indexOf(u"<QueryOrder>"_s);
    const qsizetype a = t.indexOf(u"</QueryOrder>"_s) + 13;
    riscrivi(t.remove(da, a - da));
    prompt_->clear();
    pulsante(u"Trova"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, manca <QueryOrder>"_s});
    QVector<qint64> v = righe();
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (QVector<qint64>{primo_, secondo_}));
}

TEST_P(Proposte, AQueryThatWouldChangeDataIsRefused) {
    scegli(u"optTipo_0"_s);
    QString t = testo()->toPlainText();
    t.replace(u"</QueryOrder>"_s, u"; DELETE FROM Contratti\r\n</QueryOrder>"_s);
    riscrivi(t);
    prompt_->clear();
    pulsante(u"Trova"_s);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Query non consentita: è ammessa una sola SELECT."_s});
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM Contratti"_s), 3);
    EXPECT_EQ(griglia_->griglia()->model().rowCount(), 0);
    EXPECT_FALSE(figlio<ucoToolbar>(u"ucoTbFendriContratti"_s)->pulsante(u"Posta"_s)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Proposte, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
