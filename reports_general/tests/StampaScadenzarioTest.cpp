// The due-date register print: the job the options give (party, open items,
// due-date range, ordering, additional information, one card per page), its
// print on a small register, and the second print window that offers it.

#include "charts/tests/EnteProva.h"
#include "common/report/LavoroStampa.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "reports_general/StampaScadenzario.h"
#include "reports_general/frmStampeZ.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

using C = FiltroStampa::Confronto;

// Builds the due-date register from sets of options and checks the job's selection, order and
// section switches, the text of its prints, and the window that gathers those options. SetUp gives
// every test the same two parties, two registrations and three due items; opzioni() stands in for
// the window, and prepara() takes options through the builder and then PreparaLavoro to a finished
// report. The prints are compared with stored text files, so changing a fixture row also changes
// what those files must hold.
class StampaScadenzario : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // With no company connection SetUp stops here, before c() is used. Googletest then leaves
        // out the test body but still calls TearDown.
        if (!Globale::Run().cnAzienda) GTEST_SKIP() << "no server";
        db::Connection& c = ente_->c();
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Rossi Srl'), (2, 'Bianchi Spa')"_s);
        c.exec(u"INSERT INTO TabPag (Codice, Descrizione, FlAvvenuto) VALUES ('3060', '30-60 gg', 0)"_s);
        const struct {
            int numReg;
            const char16_t *data, *numDoc, *descrizione;
        } teste[] = {{1, u"2025-01-10", u"A/1", u"Fattura Rossi"},
                     {2, u"2025-02-01", u"7", u"Fattura Bianchi"}};
        for (const auto& t : teste)
            c.exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, Descrizione) VALUES (2025, ?, ?, ?, ?)"_s,
                {t.numReg, QDate::fromString(QString::fromUtf16(t.data), Qt::ISODate),
                 QString::fromUtf16(t.numDoc), QString::fromUtf16(t.descrizione)});
        // numReg ties each item to a heading inserted above. Party 1 has one closed and one open
        // item of 61 under the same item number, so only FlChiuso and the date tell them apart.
        // The 10 March row goes in before the 9 February one, so insertion order is not due-date
        // order.
        const struct {
            int numReg, cliFor, partita;
            QDate scadenza;
            const char* importo;
            const char16_t* segno;
            bool chiusa;
            const char16_t* codPag;
        } righe[] = {
            {1, 1, 2025, QDate(2025, 3, 10), "61", u"A", true, u"3060"},
            {1, 1, 2025, QDate(2025, 2, 9), "61", u"A", false, u"3060"},
            {2, 2, 7, QDate(2025, 3, 3), "50", u"D", false, u""},
        };
        for (const auto& r : righe)
            c.exec(
                u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, "
                u"FlChiuso, "
                u"CodChiuso, CodPag) VALUES (2025, ?, ?, ?, ?, ?, ?, ?, 0, ?)"_s,
                {r.numReg, r.cliFor, r.partita, r.scadenza,
                 QVariant(*Amount::parseC(QString::fromLatin1(r.importo))), QString::fromUtf16(r.segno),
                 r.chiusa, QString::fromUtf16(r.codPag)});
    }
    void TearDown() override { ente_.reset(); }

    // The keys are the names of the window's controls. A box or text left out of the maps has no
    // entry at all, which is how the tests express "not ticked" and "not filled in".
    static OpzioniStampa opzioni(std::map<QString, bool> spunte = {}, std::map<QString, QString> testi = {},
                                 int cliFor = 0) {
        OpzioniStampa o;
        o.Nome = 18;
        o.didascalia = u"Stampa Scadenzario"_s;
        o.Anno = 2025;
        o.spunte = std::move(spunte);
        o.testi = std::move(testi);
        // Party 0 means no party: the key is left out, not stored as 0.
        if (cliFor) o.scelte[u"ucoCliForSca"_s] = cliFor;
        return o;
    }
    // The print of a job, prepared and checked whole.
    std::unique_ptr<report::Report> prepara(const OpzioniStampa& o) {
        // The checks in here are EXPECT, since googletest's ASSERT macros cannot be used in a
        // function that returns a value. A failed preparation therefore comes back as a null
        // pointer, and callers must assert on the result before dereferencing it.
        EsitoCostruttore e = StampeGenerali::StampaScadenzario(o, ModoCostruttore::Anteprima);
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        EXPECT_TRUE(r) << motivo.toStdString();
        return r;
    }

    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(StampaScadenzario, TheOptionsMakeTheSelectionOrderAndSections) {
    struct Caso {
        const char* nome;
        OpzioniStampa o;
        QString selezione, codOrd, ordine;
        bool info, unaPerPagina;
    };
    // Each case gives the options, then the selection text, the CodOrd formula, the sort field,
    // and whether registrations and page breaks are wanted. In the second, party 1, the open-items
    // box and the two dates each add one clause, joined by AND in that order; both ends of the
    // range are included.
    const Caso casi[] = {
        {"no option: every item of every party", opzioni({{u"optDtaSca"_s, true}}), u""_s, u"'S'"_s,
         u"PrimaNotaScad.DataSca"_s, false, false},
        {"one party's open items in a range, by item, with the registrations, one card a page",
         opzioni({{u"optPartita"_s, true},
                  {u"chkParAperte"_s, true},
                  {u"chkInfoScadenzario"_s, true},
                  {u"chkUnaXPagina"_s, true}},
                 {{u"txtDataDal_2"_s, u"01/02/2025"_s}, {u"txtDataAl_2"_s, u"31/03/2025"_s}}, 1),
         u"{CliFor.Codice} = 1 AND {PrimaNotaScad.FlChiuso} = False AND {PrimaNotaScad.DataSca} >= "
         u"DateValue(\"01/02/2025\") AND {PrimaNotaScad.DataSca} <= DateValue(\"31/03/2025\")"_s,
         u"'P'"_s, u"PrimaNotaScad.Partita"_s, true, true},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        EsitoCostruttore e = StampeGenerali::StampaScadenzario(k.o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        const LavoroStampa& l = e.lavoro;
        EXPECT_EQ(l.layout, u"Scadenzario"_s);
        EXPECT_EQ(Stampe::SelezioneFiltri(l.layout, l.filtri), k.selezione);
        // The value is formula text, so the quotes are part of it: 'S' for due-date order, 'P' for
        // item order.
        EXPECT_EQ(l.formule.at(u"CodOrd"_s), k.codOrd);
        EXPECT_EQ(l.ordinamento, std::vector<QString>{k.ordine});
        // The map says "suppressed", the case says "shown", hence the negation. Looking up with
        // at() also requires the builder to write the key in both cases, since a missing key
        // throws.
        EXPECT_EQ(l.sezioniSoppresse.at(u"GH1c"_s), !k.info);
        EXPECT_EQ(l.sezioniSoppresse.at(u"Dc"_s), !k.info);
        EXPECT_EQ(l.nuovaPagina.at(u"GF1"_s), k.unaPerPagina);
    }
    // A date that is not one refuses the print, naming it.
    EXPECT_EQ(StampeGenerali::StampaScadenzario(opzioni({}, {{u"txtDataAl_2"_s, u"31/02/2025"_s}}),
                                                ModoCostruttore::Anteprima)
                  .tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(), u"La data \"al\" non è corretta: 31/02/2025"_s);
}

TEST_P(StampaScadenzario, ThePrintShowsEachPartysItems) {
    // Every item, by due date, with the registrations under them.
    auto r = prepara(opzioni({{u"optDtaSca"_s, true}, {u"chkInfoScadenzario"_s, true}}));
    ASSERT_TRUE(r);
    prova::ConfrontaStampaConAtteso(*r, u"reports_general/tests/attesi/Scadenzario.txt"_s);
    // One party's open items, by item number: the closed one is left out.
    auto aperte = prepara(opzioni({{u"optPartita"_s, true}, {u"chkParAperte"_s, true}}, {}, 1));
    ASSERT_TRUE(aperte);
    prova::ConfrontaStampaConAtteso(*aperte, u"reports_general/tests/attesi/ScadenzarioAperte.txt"_s);
    // An empty register says where due dates come from.
    ente_->c().exec(u"DELETE FROM PrimaNotaScad"_s);
    auto vuoto = prepara(opzioni({{u"optDtaSca"_s, true}}));
    ASSERT_TRUE(vuoto);
    prova::ConfrontaStampaConAtteso(*vuoto, u"reports_general/tests/attesi/ScadenzarioVuoto.txt"_s);
}

TEST_P(StampaScadenzario, TheSecondPrintWindowOffersTheRegister) {
    StampeGenerali::RegistraCostruttori();
    frmStampeZ f;
    f.setNome(18);
    EXPECT_EQ(f.windowTitle(), u"Stampa Scadenzario"_s);
    auto* schede = f.findChild<QTabWidget*>(u"tabStampa"_s);
    ASSERT_TRUE(schede);
    // Number 18 must both select page 3 and hide the others, which the loop below checks page by
    // page.
    EXPECT_EQ(schede->currentIndex(), 3);
    EXPECT_EQ(schede->tabText(3), u"Scadenzario"_s);
    for (int i = 0; i < schede->count(); ++i) EXPECT_EQ(schede->isTabVisible(i), i == 3);
    EXPECT_TRUE(f.findChild<QRadioButton*>(u"optDtaSca"_s)->isChecked());
    // The window is never shown, so isVisible() would be false for every child widget. isHidden()
    // tells whether the group itself was hidden, which is what the number decides.
    EXPECT_FALSE(f.findChild<QGroupBox*>(u"frmScadenzario"_s)->isHidden());
    EXPECT_FALSE(f.findChild<QGroupBox*>(u"frmDate_1"_s)->isHidden());
    EXPECT_FALSE(f.pulsante(u"Esporta"_s)->isVisible());
    // The box is ticked after setNome(), so Opzioni() has to read the controls when it is called.
    // optDtaSca was not touched and must arrive through its default.
    f.findChild<QCheckBox*>(u"chkParAperte"_s)->setChecked(true);
    const OpzioniStampa o = f.Opzioni();
    EXPECT_TRUE(o.spunta(u"chkParAperte"_s));
    EXPECT_TRUE(o.spunta(u"optDtaSca"_s));
    // An absent choice also converts to 0, so this holds whether the key is missing or stored as
    // 0.
    EXPECT_EQ(o.scelta(u"ucoCliForSca"_s).toInt(), 0);

    // Another report of the window is captioned by its number.
    frmStampeZ altra;
    altra.setNome(31);
    EXPECT_EQ(altra.windowTitle(), u"Stampa Inventario Beni Mobili"_s);
    // A number that is not the window's shows no page.
    frmStampeZ nessuna;
    nessuna.setNome(12);
    auto* s = nessuna.findChild<QTabWidget*>(u"tabStampa"_s);
    for (int i = 0; i < s->count(); ++i) EXPECT_FALSE(s->isTabVisible(i));
}

// The TEST_P bodies run only through this line, once for each database kind in the list, with
// KindName() supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Kinds, StampaScadenzario, SORVANE_BOTH_KINDS, KindName());

}  // namespace
