// A received invoice laid out in the work tables over an entity database of
// either kind: supplier match and default account, accented names kept, due
// date rule, the totals checks, the credit note's choices, and the user's
// choices written back into the transmission.

#include "charts/tests/EnteProva.h"
#include "common/run/DescrizioneConto.h"
#include "common/run/Seams.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/DescrizioniConti.h"
#include "einvoice/tests/FatturaDiProva.h"
#include "einvoice_window/TabelleFattura.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using prova_fpa::imp;

// Loads a small electronic invoice into the work tables and checks what comes back in the grid
// rows, the result record and the invoice object itself. SetUp prepares the entity database with
// one matching supplier and the chart look-ups; fattura() fills the transmission, and carica()
// loads it into the shared griglia with settings that raise no warning. Tests that need other
// settings call the loader directly with a grid of their own. The last test goes the opposite way:
// it links the grid to the transmission, edits rows and expects the edits in the invoice object.
class TabelleFattura : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        // The charts as their look-ups give them: one supplier account, one
        // expenditure chapter.
        auto p = std::make_unique<Pickers>();
        // Answers for account 20.1.1 alone, the Mastro, Conto and Partita of the supplier inserted
        // below; other accounts get no description.
        p->add(Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (a.value(u"Mastro"_s).toInt() == 20 && a.value(u"Conto"_s).toInt() == 1 &&
                a.value(u"Partita"_s).toInt() == 1)
                return QVariantMap{{u"DescrizioneExt"_s, u"20.1.1 Fornitori"_s}};
            return std::nullopt;
        });
        // Compares just the type and the chapter: title, category and item may change without this
        // look-up failing.
        p->add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (a.value(u"Tipo"_s) == u"U"_s && a.value(u"Capitolo"_s).toInt() == 3)
                return QVariantMap{{u"DescrizioneExt"_s, u"U 1.2.3 Utenze"_s}};
            return std::nullopt;
        });
        Seams::setPickers(std::move(p));
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Mastro, Conto, Partita, PdcFTipo, "
            u"PdcFTitolo, "
            u"PdcFCategoria, PdcFCapitolo, PdcFVoce) VALUES (7, 'Forlì Srl', '01234567890', '01234567890', "
            u"20, 1, "
            u"1, 'U', 1, 2, 3, 0)"_s);
    }
    // The look-ups are set through a static call and would outlive the fixture, so they are
    // removed after each test.
    void TearDown() override { Seams::setPickers(nullptr); }
    db::Connection& c() { return ente_->c(); }

    // One document of one line at 22 %: 100.00 + 22.00, dated 1 March 2024.
    static void fattura(claFPA& f, const char* imposta = "22.00") {
        f.Invio = u"00042"_s;
        f.Mittente_CodiceFiscale = u"01234567890"_s;
        f.Mittente_PartitaIVA = u"01234567890"_s;
        f.Mittente_Denominazione = u"Forlì Srl"_s;
        // The trailing tab is deliberate: it is the control character the first test expects to be
        // dropped.
        f.Mittente_Comune = u"Forlì\t"_s;
        // Same code as Ente_CodiceFiscale in carica(), so the entity check adds no message there.
        f.Destinatario_CodiceFiscale = u"01234567897"_s;
        claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
        d.TipoDocumento = u"TD01"_s;
        d.NumeroDocumento = u"F7"_s;
        d.DataDocumento = QDate(2024, 3, 1);
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        l.NumeroLinea = 1;
        l.Descrizione = u"Fornitura"_s;
        l.PrezzoTotale = imp("100");
        l.AliquotaIVA = imp("22");
        l.TotaleCalcolato = imp("122");
        claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
        v.AliquotaIVA = imp("22");
        v.ImponibileImporto = imp("100");
        // Only the VAT summary takes the parameter; the line stays at 100 + 22 = 122. Passing
        // "22.01" therefore gives a summary total of 122.01, one cent away from the line.
        v.Imposta = imp(imposta);
    }
    EsitoTabelleFattura carica(claFPA& f) {
        ImpostazioniTabelleFattura i;
        i.Anno = 2024;
        i.Ente_CodiceFiscale = u"01234567897"_s;
        // The leading :: is required: inside the fixture the plain name means the fixture class,
        // not the loader under test.
        return ::TabelleFattura::CaricaTabelleFattura(c(), f, griglia, i);
    }

    testing_run::RunDiProva run{QDateTime(QDate(2024, 3, 20), QTime(9, 0))};
    UseScriptedPrompt prompt;
    std::unique_ptr<prova::EnteProva> ente_;
    GridBuffer griglia;
};

TEST_P(TabelleFattura, SupplierMatchDefaultsAndCaption) {
    claFPA f;
    fattura(f);
    const EsitoTabelleFattura e = carica(f);
    ASSERT_TRUE(e.caricata) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(e.Controlli, QString());
    EXPECT_FALSE(e.flContabilizzaTotale);
    // The caption adds up the document's 100.00 and 22.00.
    EXPECT_EQ(e.Didascalia, u"Totale Imponibile: € 100,00 - Totale Documento: € 122,00"_s);
    EXPECT_EQ(e.Descrizione, u"Fornitura"_s);  // no causal, one line
    EXPECT_EQ(e.DataRegistrazione, QString());

    ASSERT_EQ(griglia.topRowCount(), 1);
    GridRow doc = griglia.topRow(0);
    EXPECT_EQ(doc.value(u"NumeroDocumento"_s).toString(), u"F7"_s);
    // No due date in the file: 30 days after the document.
    EXPECT_EQ(f.Documenti.Item(1).IN_DataSca, QDate(2024, 3, 31));
    const QVector<GridRow> mitt = doc.children(::TabelleFattura::kMittente);
    ASSERT_EQ(mitt.size(), 1);
    EXPECT_EQ(mitt[0].value(u"IN_CliFor"_s).toInt(), 7);
    EXPECT_EQ(mitt[0].value(u"ContoCF"_s).toString(), u"20.1.1"_s);
    EXPECT_EQ(mitt[0].value(u"DesContoCF"_s).toString(), u"20.1.1 Fornitori"_s);
    // Accented letters stay; control characters go.
    EXPECT_EQ(mitt[0].value(u"Denominazione"_s).toString(), u"Forlì Srl"_s);
    EXPECT_EQ(mitt[0].value(u"Comune"_s).toString(), u"Forlì"_s);
    // The match must reach the transmission as well as the grid row.
    EXPECT_EQ(f.Mittente_IN_CliFor, 7);

    const QVector<GridRow> righe = doc.children(::TabelleFattura::kDettaglio);
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].value(u"IN_Conto"_s).toString(), u"U 1.2.3.0"_s);
    EXPECT_EQ(righe[0].value(u"IN_DesConto"_s).toString(), u"U 1.2.3 Utenze"_s);
    EXPECT_EQ(righe[0].value(u"IN_TipoImpAcc"_s).toString(), u"I"_s);
    EXPECT_EQ(f.Documenti.Item(1).Dettagli.Item(1).IN_Conto, u"U 1.2.3.0"_s);
    EXPECT_EQ(doc.children(::TabelleFattura::kDettaglioIVA).size(), 1);
    EXPECT_EQ(doc.children(::TabelleFattura::kEsiti).size(), 0);
    // An invoice, not a credit note: commitments only.
    EXPECT_EQ(griglia.valueList(u"TipoImpAcc"_s).count(), 1);
}

TEST_P(TabelleFattura, TotalsChecksDueDatesAndCreditNote) {
    const QString unCent =
        u"Attenzione: per questo documento è necessaria la contabilizzazione del riepilogo IVA"_s;
    const QString diverso =
        u"Attenzione: il totale documento calcolato dal dettaglio non corrisponde al totale documento "
        u"calcolato "
        u"del riepilogo IVA"_s;
    // Line VAT is 22.00 in both cases. At 22.01 the one-cent gap gives a single message; at 22.50
    // the gap of 0.50 gives two, document total first and VAT total second, each ended by a CR LF.
    const struct {
        const char* imposta;
        QString atteso;
    } casi[] = {
        {"22.01", unCent + u"\r\n"_s},
        {"22.50", diverso + u"\r\n"_s +
                      u"Attenzione: il totale IVA calcolata dal dettaglio non corrisponde al totale IVA del "
                      u"riepilogo\r\n"_s}};
    // The invoice is new at each turn but the grid and database are the same, so the second case
    // also shows that a reload puts the new document in row 0.
    for (const auto& k : casi) {
        claFPA f;
        fattura(f, k.imposta);
        const EsitoTabelleFattura e = carica(f);
        EXPECT_TRUE(e.flContabilizzaTotale) << k.imposta;
        EXPECT_EQ(e.Controlli, k.atteso) << k.imposta;
        // The checks are kept on the document row.
        EXPECT_EQ(griglia.topRow(0).value(u"Annotazioni"_s).toString(), k.atteso);
    }

    // A due date 10 days after the document is moved and reported, one 60 days
    // after is kept; a credit note offers assessments too; two registry matches
    // leave the supplier unknown.
    c().exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA) VALUES (8, 'Doppio', '01234567890', '01234567890')"_s);
    // The limit is 30 days, 31 March: 10 days gives 11 March, which is moved there, while 60 days
    // gives 30 April, which stays.
    for (int giorni : {10, 60}) {
        claFPA f;
        fattura(f);
        f.Documenti.Item(1).TipoDocumento = u"TD04"_s;
        f.Documenti.Item(1).DataPrimaScadenza = QDate(2024, 3, 1).addDays(giorni);
        GridBuffer g;
        ImpostazioniTabelleFattura i;
        i.Anno = 2024;
        // Differs from the recipient's code in fattura(), so the entity message is expected in
        // both turns, after the due date message when there is one.
        i.Ente_CodiceFiscale = u"99999999999"_s;
        const EsitoTabelleFattura e = ::TabelleFattura::CaricaTabelleFattura(c(), f, g, i);
        const QString ente =
            u"Il codice fiscale dell'Ente non corriponde a quello dichiarato sulla fattura PA\r\n"_s;
        if (giorni == 10) {
            EXPECT_EQ(e.Controlli,
                      u"La data scadenza sul documento (11/03/2024) è stata aggiornata al "
                      u"31/03/2024\r\n"_s +
                          ente);
            EXPECT_EQ(f.Documenti.Item(1).IN_DataSca, QDate(2024, 3, 31));
        } else {
            EXPECT_EQ(e.Controlli, ente);
            EXPECT_EQ(f.Documenti.Item(1).IN_DataSca, QDate(2024, 4, 30));
        }
        EXPECT_EQ(g.valueList(u"TipoImpAcc"_s).count(), 2);
        EXPECT_EQ(g.valueList(u"TipoImpAcc"_s).textOf(u"A"_s), u"Accertamento"_s);
        const GridRow m = g.topRow(0).children(::TabelleFattura::kMittente).at(0);
        // An unknown supplier is null in the grid row but 0 in the transmission.
        EXPECT_TRUE(m.value(u"IN_CliFor"_s).isNull());
        EXPECT_EQ(m.value(u"ContoCF"_s).toString(), QString());
        EXPECT_EQ(f.Mittente_IN_CliFor, 0);
    }
}

TEST_P(TabelleFattura, ChoicesGoBackIntoTheTransmission) {
    claFPA f;
    fattura(f);
    ASSERT_TRUE(carica(f).caricata);
    ::TabelleFattura::CollegaRitorno(griglia, f);
    GridRow doc = griglia.topRow(0);
    doc.setValue(u"IN_NumProt"_s, u"P-12"_s);
    doc.setValue(u"DataReg"_s, QDate(2024, 3, 15));
    ASSERT_TRUE(griglia.updateRow(doc));
    GridRow riga = doc.children(::TabelleFattura::kDettaglio).at(0);
    // The outer spaces test the two destinations: the transmission gets the trimmed account, while
    // TmpDettaglio keeps the text as typed.
    riga.setValue(u"IN_Conto"_s, u" U 1.2.3.4 "_s);
    riga.setValue(u"IN_flNuovo"_s, 0);
    riga.setValue(u"IN_ImpAcc"_s, u"DL15"_s);
    // Given as text and expected back as the number 2, just as the 0 above comes back as false.
    riga.setValue(u"IN_Separata"_s, u"2"_s);
    riga.setValue(u"IN_CdC"_s, u"1.2.3"_s);
    ASSERT_TRUE(griglia.updateRow(riga));
    GridRow mitt = doc.children(::TabelleFattura::kMittente).at(0);
    // Clearing the supplier must turn the 7 set by the load into 0.
    mitt.setValue(u"IN_CliFor"_s, QVariant());
    mitt.setValue(u"Denominazione"_s, u"Forlì Servizi Srl"_s);
    ASSERT_TRUE(griglia.updateRow(mitt));

    const claFPADocumento& d = f.Documenti.Item(1);
    EXPECT_EQ(d.IN_NumProt, u"P-12"_s);
    EXPECT_EQ(d.DataReg, QDate(2024, 3, 15));
    const claFPADettaglio& l = f.Documenti.Item(1).Dettagli.Item(1);
    EXPECT_EQ(l.IN_Conto, u"U 1.2.3.4"_s);
    EXPECT_FALSE(l.IN_flNuovo);
    EXPECT_EQ(l.IN_ImpAcc, u"DL15"_s);
    EXPECT_EQ(l.IN_Separata, 2);
    EXPECT_EQ(l.IN_CdC, u"1.2.3"_s);
    EXPECT_EQ(f.Mittente_IN_CliFor, 0);
    EXPECT_EQ(f.Mittente_Denominazione, u"Forlì Servizi Srl"_s);
    // What was written is in the tables.
    EXPECT_EQ(c().scalar(u"SELECT IN_Conto FROM TmpDettaglio"_s).toString(), u" U 1.2.3.4 "_s);
}

// Runs each test above once per database kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, TabelleFattura, SORVANE_BOTH_KINDS, KindName());

}  // namespace
