// The movable-asset prints: the window previews the inventory and the
// categories table, and the jobs select by year, category, location pattern,
// free loan and discharge, with their headings.

#include "charts/tests/EnteProva.h"
#include "common/report/LavoroStampa.h"
#include "common/report/frmCRV.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaBeniMobili.h"
#include "reports_general/StampaScadenzario.h"
#include "reports_general/frmStampeZ.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

using C = FiltroStampa::Confronto;

// Checks the movable-asset prints at two levels: through the window, from the "Anteprima" button
// to the text of the report in the viewer, and directly on the jobs, whose filters, heading and
// suppressed sections are compared for several sets of options. The window test inserts assets
// with dates on both sides of the print year 2025 and compares the result with stored text files.
// The job test needs no rows: filtri() flattens a job's filters into one line of text, so their
// order counts as well as their content. SetUp only opens the test company; each test inserts what
// it prints.
class StampeBeniMobili : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
    }
    void TearDown() override { ente_.reset(); }

    // An empty category leaves cmbBeniMobili out of the choices. Nome stays unset, because these
    // options go straight to the job builder and no window number is involved.
    static OpzioniStampa opzioni(std::map<QString, bool> spunte, std::map<QString, QString> testi = {},
                                 QString categoria = {}) {
        OpzioniStampa o;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        if (!categoria.isEmpty()) o.scelte[u"cmbBeniMobili"_s] = categoria;
        return o;
    }
    // The filters as "field op value | group".
    static QString filtri(const LavoroStampa& l) {
        QStringList t;
        // Indexed by the integer value of the comparison, so this list must keep the order of the
        // Confronto enumeration and grow with it.
        static const char* op[] = {"=", ">=", "<=", "<>", "Like", "empty", "not empty"};
        // Dates are written as dd/MM/yyyy and amounts as their raw number; other values use their
        // own text. A group number of 0 means no group and adds nothing. An emptiness test has no
        // value to write, so in group 1 it reads "BeniMobili.DataSca empty  |1", with two spaces.
        for (const FiltroStampa& f : l.filtri)
            t << f.campo + u' ' + QString::fromLatin1(op[int(f.confronto)]) + u' ' +
                     (f.valore.typeId() == QMetaType::QDate ? f.valore.toDate().toString(u"dd/MM/yyyy"_s)
                      : f.valore.metaType() == QMetaType::fromType<Amount>()
                          ? QString::number(f.valore.value<Amount>().raw())
                          : f.valore.toString()) +
                     (f.gruppoO ? u" |"_s + QString::number(f.gruppoO) : QString());
        return t.join(u"; "_s);
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

// "Anteprima" of the window opens the viewer on each report; the inventory
// values the assets with the loads and discharges of the year and before,
// groups them by category and totals them; an asset bought later is not there.
TEST_P(StampeBeniMobili, TheWindowPrintsTheInventoryAndTheCategoriesTable) {
    StampeGenerali::RegistraCostruttori();
    db::Connection& c = ente_->c();
    c.exec(
        u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi'), ('INF', "
        u"'Attrezzature informatiche')"_s);
    // Year 2020, the location and FlComodato = 0 are fixed for every asset, so none is left out as
    // a free loan. The load and discharge dates are variants so that a null can be bound for an
    // asset without them.
    const auto bene = [&](const char* codice, const char* categoria, const char* nome, int quantita, int euro,
                          QDate acq, QVariant dataCar, int carico, QVariant dataSca, int scarico) {
        c.exec(
            u"INSERT INTO BeniMobili (Anno, Codice, Categoria, Denominazione, Ubicazione, Quantita, DataAcq, "
            u"ImportoAcq, DataCar, Carico, DataSca, Scarico, FlComodato) VALUES (2020, ?, ?, ?, 'Sede', ?, "
            u"?, ?, "
            u"?, ?, ?, ?, 0)"_s,
            {QString::fromLatin1(codice), QString::fromLatin1(categoria), QString::fromLatin1(nome), quantita,
             acq.startOfDay(), QVariant::fromValue(Amount::fromUnits(euro)), dataCar, carico, dataSca,
             scarico});
    };
    // A null that still carries the date-time type, bound where an asset has no load or no
    // discharge.
    const QVariant nessuna(QMetaType::fromType<QDateTime>());
    // 4 desks, 2 more in 2024, 1 discharged in 2026: 6 counted in 2025.
    bene("A001", "ARR", "Scrivania", 4, 100, QDate(2020, 3, 1), QDate(2024, 5, 1).startOfDay(), 2,
         QDate(2026, 1, 10).startOfDay(), 1);
    // The discharge of 3 chairs falls inside the print year, unlike that of the desk, which comes
    // a year later.
    bene("A002", "ARR", "Sedia", 10, 20, QDate(2021, 3, 1), nessuna, 0, QDate(2025, 2, 1).startOfDay(), 3);
    bene("I001", "INF", "Computer", 2, 800, QDate(2025, 1, 15), nessuna, 0, nessuna, 0);
    // Bought after 31/12/2025, so the purchase-date bound keeps it out of the inventory.
    bene("I002", "INF", "Stampante", 1, 300, QDate(2026, 1, 15), nessuna, 0, nessuna, 0);
    for (const auto& [nome, atteso] : {std::pair{31, u"reports_general/tests/attesi/InvBeniMobili.txt"_s},
                                       std::pair{48, u"reports_general/tests/attesi/BeniMobili.txt"_s}}) {
        SCOPED_TRACE(nome);
        frmStampeZ f;
        f.setNome(nome);
        f.Toolbar_ButtonClick(u"Anteprima"_s);
        // The click does not hand back the viewer, so it is looked up among the application's
        // top-level windows; the last visible one found is taken.
        frmCRV* visore = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<frmCRV*>(w); v && v->isVisible()) visore = v;
        // When no viewer opened, the messages the window gave instead are printed as the likely
        // reason. The assertion also guards the dereferences below.
        ASSERT_NE(visore, nullptr) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(visore->windowTitle(), f.windowTitle());
        prova::ConfrontaStampaConAtteso(visore->report(), atteso);
        // The viewer must be gone before the next report, or the search above could find this one
        // again.
        visore->close();
        delete visore;
    }
}

TEST_P(StampeBeniMobili, TheJobsSelectAndHeadByTheOptions) {
    struct Caso {
        const char* nome;
        OpzioniStampa o;
        bool ammortamenti;
        const char *layout, *filtri, *intestazione;
        bool senzaTotale;
    };
    // A ticked chkComodato removes the FlComodato filter, and a category suppresses the
    // inventory's grand total but not that of the depreciation list. In the last case the three
    // filters marked |1 are alternatives: an asset of value 0 discharged in 2024 meets none of
    // them and drops out, while one discharged in March 2025 meets the third and stays.
    const Caso casi[] = {
        {"no option: bought up to the year, free loans out", opzioni({}), false, "InvBeniMobili",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.FlComodato = false",
         "\"INVENTARIO BENI MOBILI ANNO 2025\"", false},
        {"a location with a quote, kept as typed, and a category: no grand total",
         opzioni({{u"chkComodato"_s, true}}, {{u"txtUbicazione"_s, u"L'Aquila"_s}}, u"ARR"_s), false,
         "InvBeniMobili",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.Categoria = ARR; BeniMobili.Ubicazione Like L'Aquila",
         "\"INVENTARIO BENI MOBILI ANNO 2025 - Ubicazione: L'Aquila\"", true},
        {"the depreciation list: a pattern, the discharged at zero of earlier years out, its total kept",
         opzioni({{u"chkNoBeniScaricati"_s, true}}, {{u"txtUbicazione"_s, u"Sala*"_s}}, u"ARR"_s), true,
         "Ammortamenti",
         "BeniMobili.DataAcq <= 31/12/2025; BeniMobili.Categoria = ARR; BeniMobili.Ubicazione Like Sala*; "
         "BeniMobili.FlComodato = false; TmpAmmortamenti.Valore <> 0 |1; BeniMobili.DataSca empty  |1; "
         "BeniMobili.DataSca >= 01/01/2025 |1",
         "\"ELENCO AMMORTAMENTI ANNO 2025 - Ubicazione: Sala*\"", false},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        const LavoroStampa l = StampeGenerali::LavoroBeniMobili(k.o, k.ammortamenti);
        EXPECT_EQ(l.layout.toStdString(), k.layout);
        EXPECT_EQ(filtri(l).toStdString(), k.filtri);
        EXPECT_EQ(l.formule.at(u"Intestazione"_s).toStdString(), k.intestazione);
        // Here the mere presence of the RF key stands for a missing grand total, so a job that
        // keeps its total must not write the key at all.
        EXPECT_EQ(l.sezioniSoppresse.contains(u"RF"_s), k.senzaTotale);
    }
}

TEST_P(StampeBeniMobili, TheCategoriesTablePrints) {
    ente_->c().exec(
        u"INSERT INTO TabCategorie (Codice, Descrizione) VALUES ('ARR', 'Arredi'), ('INF', "
        u"'Attrezzature informatiche')"_s);
    QString motivo;
    // The job is prepared without the window, yet compared with the same stored text as report 48
    // above, so both routes must print alike.
    auto r = Stampe::PreparaLavoro(StampeGenerali::LavoroCategorieBeniMobili(), motivo);
    ASSERT_TRUE(r) << motivo.toStdString();
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/BeniMobili.txt"_s);
}

// Runs every test of the fixture once for each database kind.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeBeniMobili, SORVANE_BOTH_KINDS, KindName());

}  // namespace
