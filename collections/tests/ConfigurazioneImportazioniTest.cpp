// Mode 15 of the elaboration window: the account mappings of the register
// imports listed with their accounts, the picker of each kind, and the value
// written at once as it is chosen (only an account of the mapping's kind).

#include "collections/ConfigurazioneImportazioni.h"
#include "collections/tests/RiscossioniProva.h"
#include "collections/ucoConfigurazioneImportazioni.h"
#include "collections/widgets/RiscossioniRegistri.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/widgets/Grid.h"
#include "elaborations_window/frmElabora.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Opens the elaboration window in mode 15 over a small chart of accounts and drives its grid from
// the keyboard, with a fake picker in place of the account search. Mappings are written as
// parameters before the window is set to the mode, which then lists them. F9 on a value asks the
// picker, and the test compares the request, the stored parameter and the list after accepted and
// refused choices.
class ConfigurazioneImportazioni : public prova::RiscossioniProva {
  protected:
    // The application has to exist before any window is built. The skip check is needed because a
    // skip in the base set-up ends that function alone. Mastro 1 is flagged as cash here, which
    // later makes 1.1.1 acceptable for a cash mapping and 2.1.1 not.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        RiscossioniProva::SetUp();
        if (IsSkipped()) return;
        prova::CatalogoConDiritti(dir_, {{"mnuRiscossioni", 1, 1}});
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        RegistraRiscossioniRegistri();
        c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 3, 1, 1, 0, 'Quote', 'A'), ('U', 1, 1, 1, 0, 'Spese', 'A')"_s);
    }
    // Gives "parameter=value=description"; a mapping still at "-" has no description and reads
    // "PagamentoCON=-=".
    QStringList lista(::frmElabora& f) {
        QStringList out;
        GridBuffer& b = ucoConfigurazioneImportazioni::Di(f).Griglia().model().buffer();
        for (const GridRow& r : b.topRows())
            out << r.value(u"Parametro"_s).toString() + u'=' + r.value(u"Valore"_s).toString() + u'=' +
                       r.value(u"Descrizione"_s).toString();
        return out;
    }
    QTemporaryDir dir_;
};

TEST_P(ConfigurazioneImportazioni, TheListShowsEachMappingAndAChoiceIsWrittenAtOnce) {
    {
        ::frmElabora f;
        f.setElaborazione(15);
        EXPECT_TRUE(lista(f).isEmpty());  // a body without mappings
    }
    // PagamentoCON is written second but expected last below, so the list follows its own order
    // and not that of writing.
    for (const auto& [p, v] :
         {std::pair{u"ContropartitaQA"_s, u"E 3.1.1.0"_s}, std::pair{u"PagamentoCON"_s, u"-"_s},
          std::pair{u"ContoAnagraficoQA"_s, u"2.1.1"_s}})
        ASSERT_TRUE(claAbilitazioni().ScriviParametro(p, v));
    ::frmElabora f;
    f.setElaborazione(15);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.Pulsante(u"Salva"_s)->isVisible());
    EXPECT_FALSE(f.Pulsante(u"Calcola"_s)->isVisible());
    EXPECT_EQ(lista(f),
              (QStringList{u"ContropartitaQA=E 3.1.1.0=Quote"_s,
                           u"ContoAnagraficoQA=2.1.1=Crediti verso clienti"_s, u"PagamentoCON=-="_s}));

    // The picker of each kind, and what it gives: a customer account offered for
    // a cash mapping is refused, the cash account is written.
    QVariantMap chiesto;
    QVariantMap scelta{{u"Mastro"_s, 2}, {u"Conto"_s, 1}, {u"Partita"_s, 1}};
    // Both variables are captured by reference: assigning scelta later changes what the picker
    // returns without registering it again, and chiesto keeps the latest request.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        chiesto = a;
        return scelta;
    });
    Grid& g = ucoConfigurazioneImportazioni::Di(f).Griglia();
    GridRow cassa = g.model().buffer().topRow(2);
    g.setActiveCell(cassa, u"Valore"_s);
    QTest::keyClick(g.view(), Qt::Key_F9);
    EXPECT_EQ(chiesto, (QVariantMap{{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}}));
    // 2.1.1 was offered and refused, so the stored value is still "-".
    EXPECT_EQ(claAbilitazioni().LeggiParametro(u"PagamentoCON"_s), u"-"_s);
    scelta = {{u"Mastro"_s, 1}, {u"Conto"_s, 1}, {u"Partita"_s, 1}};
    QTest::keyClick(g.view(), Qt::Key_F9);
    EXPECT_EQ(claAbilitazioni().LeggiParametro(u"PagamentoCON"_s), u"1.1.1"_s);
    // The row in the buffer has to show the new value and its description too, since the test does
    // not load the list again.
    EXPECT_EQ(lista(f).last(), u"PagamentoCON=1.1.1=Cassa"_s);

    // A revenue mapping takes revenue chapters only.
    GridRow ricavo = g.model().buffer().topRow(0);
    g.setActiveCell(ricavo, u"Valore"_s);
    // F9 acts on the active cell, so a wrong row here would make the checks that follow test
    // another mapping.
    ASSERT_EQ(g.activeRow().value(u"Parametro"_s).toString(), u"ContropartitaQA"_s)
        << g.activeColumn().toStdString();
    scelta = {{u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 1}, {u"Voce"_s, 0}};
    QTest::keyClick(g.view(), Qt::Key_F9);
    EXPECT_EQ(chiesto, (QVariantMap{{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, u"E"_s}}));
    EXPECT_EQ(claAbilitazioni().LeggiParametro(u"ContropartitaQA"_s), u"E 3.1.1.0"_s);
    // The customer mapping's request is checked through the function itself, without opening the
    // picker.
    EXPECT_EQ(Riscossioni::RicercaConfigurazione(u"ContoAnagraficoQA"_s),
              (QVariantMap{{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"C"_s}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurazioneImportazioni, SORVANE_BOTH_KINDS, KindName());

}  // namespace
