// The services window of an in-house body: every service type offered after
// "B" and "X", and a service of an in-house type typed at the keyboard and
// saved with it; the same service without a type is refused. Both kinds.

#include "body/frmTabPrestazioni.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Grid.h"
#include "inhouse/tests/InternaProva.h"

#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class PrestazioniInterne : public InternaKinds {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        // A catalogue that grants every right.
        ASSERT_TRUE(dir_.isValid());
        const QString ditte = dir_.filePath(u"Ditte.db"_s);
        CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                                 u"Prova.2025!"_s);
        Globale::Run().cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
        Globale::Run().UtenteCorrente.FlAdmin = true;
        Globale::Run().UtenteCorrente.Nome = u"admin"_s;
        finestra_ = std::make_unique<frmTabPrestazioni>();
        finestra_->resize(1600, 600);
        finestra_->show();
        finestra_->activateWindow();
        utente::attendi();
    }
    void TearDown() override {
        finestra_.reset();
        Globale::Run().cnDitte.reset();
    }
    void pulsante(const QString& chiave) {
        for (QAction* a : finestra_->Toolbar->actions())
            if (a->objectName() == chiave || a->text().remove(u'&') == chiave) {
                utente::clicca(finestra_->Toolbar->widgetForAction(a));
                return;
            }
        ADD_FAILURE() << chiave.toStdString();
    }
    // A click on the cell of the active row, F2, the text typed, `giu` times the
    // down arrow (in a list: the items after the one the text chose) and Return.
    void cella(const QString& chiave, const QString& testo, int giu = 0) {
        Grid* g = finestra_->griglia;
        const QModelIndex i = g->activeRow().index(chiave);
        QTreeView* v = g->view();
        v->scrollTo(i);
        utente::attendi();
        utente::clicca(v->viewport(), v->visualRect(i).center());
        utente::premi(Qt::Key_F2);
        utente::digita(testo);
        for (int i = 0; i < giu; ++i) utente::premi(Qt::Key_Down);
        utente::premi(Qt::Key_Return);
    }
    // A new service typed at the keyboard; its accounts as their pickers set them.
    void nuovo(const QString& codice, const QString& tipo) {
        pulsante(u"Nuovo"_s);
        ASSERT_TRUE(finestra_->griglia->activeRow().isValid());
        cella(u"Codice"_s, codice);
        cella(u"Descrizione"_s, u"MANUTENZIONE PROTOCOLLO"_s);
        // "M" chooses "Manutenzione Software", the arrow the next type.
        if (!tipo.isEmpty()) cella(u"TipoPrestazione"_s, tipo, 1);
        GridRow r = finestra_->griglia->activeRow();
        r.setValue(u"Tipo"_s, u"E"_s);
        r.setValue(u"Titolo"_s, 1);
        r.setValue(u"Mastro"_s, 70);
        pulsante(u"Salva"_s);
    }
    QTemporaryDir dir_;
    std::unique_ptr<frmTabPrestazioni> finestra_;
};

TEST_P(PrestazioniInterne, EveryTypeIsOfferedAndAnInHouseServiceIsSavedWithItsType) {
    QStringList codici;
    for (const auto& v : finestra_->griglia->model().valueList(u"TipoPrestazione"_s).items())
        codici << v.value.toString();
    EXPECT_EQ(codici,
              (QStringList{u"B"_s, u"X"_s, u"P"_s, u"V"_s, u"H"_s, u"C"_s, u"L"_s, u"M"_s, u"R"_s, u"T"_s,
                           u"E"_s, u"F"_s, u"I"_s, u"D"_s, u"G"_s, u"Z"_s, u"S"_s, u"X"_s, u"1"_s, u"2"_s}));

    // No type: refused, nothing stored.
    nuovo(u"MANP"_s, {});
    EXPECT_TRUE(prompt_->last().contains(u"Manca il tipo della Prestazione"_s))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabPrestazioni WHERE Codice = 'MANP'"_s), 0);
    pulsante(u"Annulla"_s);

    // The type chosen in the cell's list: "Manutenzione Software Protocollo".
    nuovo(u"MANR"_s, u"M"_s);
    EXPECT_EQ(c().scalar(u"SELECT TipoPrestazione FROM TabPrestazioni WHERE Codice = 'MANR'"_s).toString(),
              u"R"_s)
        << prompt_->texts().join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrestazioniInterne, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
