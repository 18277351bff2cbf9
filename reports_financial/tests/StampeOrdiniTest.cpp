// The prints of the payment and collection orders on a small entity: the
// selection of reports 22 and 23 (series, dates, numbers, each optional) and
// the order list printed, the chronological list of both kinds across series
// with its work table, its dates and its refusal, and the renumbering of one
// series through the orders engine.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "journal/ServiziGiornale.h"
#include "reports_financial/StampeOrdini.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Checks the prints of payment orders (Mandati) and collection orders (Reversali), and their
// renumbering, on a fixed set of orders that SetUp inserts anew for each test. The tests fill the
// options, call a builder and then look at the selection text, the printed lines, the work table
// TmpManRev or the order tables themselves. stampa() turns a job into PDF lines, while numeri()
// reads back the numbering after a change. The expected counts and numbers all derive from the
// orders in SetUp, so a change there affects most tests.
class StampeOrdini : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        ente0_ = Globale::Ente();
        Globale::Ente().RagSoc = u"Ente di Prova"_s;
        Globale::Run().CartellaReport = cartella_.path() + u'/';
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl'), (8, 'Bianchi Spa')"_s);
        // Series 1: 1 of 10/03, 2 of 05/03, 3 of 20/03 a transfer; series 2: 1 of 07/03.
        ordine(u"Mandati"_s, 1, 1, QDate(2025, 3, 10), E(120050), 7, u"Fornitura carta"_s);
        ordine(u"Mandati"_s, 1, 2, QDate(2025, 3, 5), E(9999), 8, u"Manutenzione"_s);
        // The only transfer among the orders: the chronological list leaves it out unless
        // chkGiroConto is set.
        ordine(u"Mandati"_s, 1, 3, QDate(2025, 3, 20), E(50000), 7, u"Giroconto cassa"_s, true);
        ordine(u"Mandati"_s, 2, 1, QDate(2025, 3, 7), E(3001), 8, u"Spese economali"_s);
        ordine(u"Reversali"_s, 1, 1, QDate(2025, 3, 6), E(200000), 7, u"Rimborso"_s);
        ordine(u"Reversali"_s, 2, 1, QDate(2025, 3, 12), E(1234), 8, u"Diritti"_s);
        // Another year's order is never printed.
        ordine(u"Mandati"_s, 1, 1, QDate(2024, 3, 1), E(100), 7, u"Anno precedente"_s, false, 2024);
    }
    void TearDown() override {
        Globale::Ente() = ente0_;
        // The renumbering test sets this global state to make the engine refuse; left as it is, it
        // would carry over into the tests that follow.
        Globale::Esercizio().Stato.clear();
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // Inserts an order that is still open. Both order tables have the columns used here, so the
    // table name is joined into the statement, while the values are bound.
    void ordine(const QString& tabella, int serie, int numero, const QDate& data, Amount totale, int clifor,
                const QString& descrizione, bool giroconto = false, int anno = 2025) {
        c().exec(u"INSERT INTO "_s + tabella +
                     u" (Anno, Serie, NumReg, DataReg, Totale, CliFor, Descrizione, FlGiroConto, FlChiuso) "
                     u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {anno, serie, numero, data, totale, clifor, descrizione, giroconto, false});
    }

    static OpzioniStampa opzioni(int nome) {
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa di prova"_s;
        return o;
    }

    QStringList stampa(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt_->texts().join(u" | "_s).toStdString();
        const QString file = cartella_.filePath(u"stampa.pdf"_s);
        // Removes the PDF of an earlier call, so that a failed print cannot be taken for a new
        // one.
        QFile::remove(file);
        EXPECT_TRUE(Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt_->texts().join(u" | "_s).toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }

    // Series, number and day of the year's orders of a table, by series and number.
    QStringList numeri(const QString& tabella) {
        QStringList r;
        db::Query q = c().query(u"SELECT Serie, NumReg, DataReg FROM "_s + tabella +
                                u" WHERE Anno = 2025 ORDER BY Serie, NumReg"_s);
        while (q.next())
            r << u"%1/%2 %3"_s.arg(q.toInt(u"Serie"_s))
                     .arg(q.toInt(u"NumReg"_s))
                     .arg(q.date(u"DataReg"_s).toString(u"dd/MM"_s));
        return r;
    }

    std::unique_ptr<prova::EnteProva> ente_;
    claEnte ente0_;
    QTemporaryDir cartella_;
    UseScriptedPrompt prompt_;
    // The renumbering moves the journal's links to the orders through its service.
    Servizi::InUso<ServiziPrimaNota> giornale_{std::make_shared<ServiziGiornale>()};
};

// Compares the selection text without printing, so the numbers 5 to 9 need not exist among the
// orders. Both builders read the same controls, and their filters differ only in the table name.
TEST_P(StampeOrdini, OrderPrintsSelectSeriesDatesAndNumbers) {
    for (const bool mandati : {true, false}) {
        SCOPED_TRACE(mandati ? "Mandati" : "Reversali");
        const QString t = mandati ? u"Mandati"_s : u"Reversali"_s;
        // The leading :: reaches the namespace of the builders; inside this file's unnamed
        // namespace, the plain name is the fixture.
        const auto costruttore = mandati ? &::StampeOrdini::StampaMandati : &::StampeOrdini::StampaReversali;
        OpzioniStampa o = opzioni(mandati ? 22 : 23);
        o.scelte[u"cmbSerie"_s] = 2;
        o.scelte[u"cmbSelezioniDal"_s] = 5;
        o.scelte[u"cmbSelezioniAl"_s] = 9;
        o.testi[u"txtDataDal_0"_s] = u"01/03/2025"_s;
        o.testi[u"txtDataAl_0"_s] = u"31/03/2025"_s;
        EsitoCostruttore e = costruttore(o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
        EXPECT_EQ(e.lavoro.layout, t);
        const QString f = u"{"_s + t;
        EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri),
                  f + u".Anno} = 2025 AND "_s + f + u".Serie} = 2 AND "_s + f +
                      u".DataReg} >= DateValue(\"01/03/2025\") AND "_s + f +
                      u".DataReg} <= DateValue(\"31/03/2025\") AND "_s + f + u".NumReg} >= 5 AND "_s + f +
                      u".NumReg} <= 9"_s);
        // Nothing chosen: the year's orders of every series.
        e = costruttore(opzioni(22), ModoCostruttore::Anteprima);
        // Report 22 is passed to both builders, so in the second round this also shows that the
        // table follows the builder called and not the report number.
        EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri), f + u".Anno} = 2025"_s);
    }
}

// The selection takes series 1 from number 2, so orders 2 and 3 qualify and order 1 does not.
// Order 3 is a transfer, which this list does not filter out.
TEST_P(StampeOrdini, OrderListOfASeriesFromAnOrder) {
    OpzioniStampa o = opzioni(22);
    o.scelte[u"cmbSerie"_s] = 1;
    o.scelte[u"cmbSelezioniDal"_s] = 2;
    const QStringList righe = stampa(::StampeOrdini::StampaMandati(o, ModoCostruttore::Anteprima));
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/MandatiElenco.txt"_s);
}

TEST_P(StampeOrdini, ChronologyOfBothKindsAcrossSeries) {
    OpzioniStampa o = opzioni(39);
    o.spunte[u"chkMandati"_s] = true;
    o.spunte[u"chkReversali"_s] = true;
    o.spunte[u"chkPagina"_s] = true;
    const QStringList righe = stampa(::StampeOrdini::StampaCronologiaManRev(o, ModoCostruttore::Anteprima));
    prova::ConfrontaConAtteso(righe, u"reports_financial/tests/attesi/CronologiaManRev.txt"_s);
    // One row per order of the year, transfers left out, the two kinds apart.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpManRev"_s), 5);
    // A row fills NumRegM for a payment order or NumRegR for a collection order, and the other
    // column stays null.
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM TmpManRev WHERE NumRegM IS NOT NULL AND NumRegR IS NULL"_s), 3);
    EXPECT_EQ(
        c().scalarInt(u"SELECT COUNT(*) FROM TmpManRev WHERE NumRegR IS NOT NULL AND NumRegM IS NULL"_s), 2);
    // Transfers asked for, payment orders alone.
    o.spunte[u"chkGiroConto"_s] = true;
    o.spunte[u"chkReversali"_s] = false;
    (void)::StampeOrdini::StampaCronologiaManRev(o, ModoCostruttore::Anteprima);
    // The four payment orders of 2025, with the transfer. The count also proves that the table is
    // emptied before each build: otherwise the 5 earlier rows would make it 9.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpManRev"_s), 4);
}

TEST_P(StampeOrdini, ChronologyDatesSeriesAndPageNumber) {
    OpzioniStampa o = opzioni(39);
    o.spunte[u"chkMandati"_s] = true;
    o.spunte[u"chkReversali"_s] = true;
    // Only "Alla data": the orders registered on or before it.
    o.testi[u"txtDataAl_8"_s] = u"07/03/2025"_s;
    EsitoCostruttore e = ::StampeOrdini::StampaCronologiaManRev(o, ModoCostruttore::Anteprima);
    // No bound on the year appears because the work table already holds only the orders of the
    // year.
    EXPECT_EQ(Stampe::SelezioneFiltri(e.lavoro.layout, e.lavoro.filtri),
              u"{TmpManRev.DataReg} <= DateValue(\"07/03/2025\")"_s);
    // Without "Stampa il numero di pagina" neither the page nor the date is printed.
    EXPECT_EQ(e.lavoro.formule.at(u"PaginaDiPagine"_s), u"\"\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"DataDiStampa"_s), u"\"\""_s);
    QStringList righe = stampa(e);
    EXPECT_FALSE(righe.join(u'\n').contains(u"Pagina"_s));
    EXPECT_TRUE(righe.join(u'\n').contains(u"Manutenzione"_s));
    // This order is of 10/03, three days after the bound, while "Manutenzione" of 05/03 is before
    // it.
    EXPECT_FALSE(righe.join(u'\n').contains(u"Fornitura carta"_s));
    // A series and both dates.
    o.scelte[u"cmbSerie"_s] = 2;
    o.testi[u"txtDataDal_7"_s] = u"01/03/2025"_s;
    // Replaces the bound of 07/03, which would have dropped "Diritti" of 12/03.
    o.testi[u"txtDataAl_8"_s] = u"31/03/2025"_s;
    righe = stampa(::StampeOrdini::StampaCronologiaManRev(o, ModoCostruttore::Anteprima));
    const QString testo = righe.join(u'\n');
    EXPECT_TRUE(testo.contains(u"Spese economali"_s));
    EXPECT_TRUE(testo.contains(u"Diritti"_s));
    // "Rimborso" is of 06/03 and so within the dates; only its series 1 keeps it out.
    EXPECT_FALSE(testo.contains(u"Rimborso"_s));
}

// Fresh options have neither kind ticked, and the builder must refuse with a message instead of
// returning an empty list.
TEST_P(StampeOrdini, ChronologyWithNeitherKindIsRefused) {
    const EsitoCostruttore e =
        ::StampeOrdini::StampaCronologiaManRev(opzioni(39), ModoCostruttore::Anteprima);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: occorre selezionare almeno uno tra Stampa Mandati e Stampa Reversali"_s);
}

// Renumbering gives the numbers of a series in date order. In series 1 the order of 05/03 goes
// from 2 to 1, that of 10/03 from 1 to 2, and that of 20/03 stays 3; series 2 is not touched.
TEST_P(StampeOrdini, RenumberingOneSeriesOrTheSeriesOfNone) {
    OpzioniStampa o = opzioni(24);
    o.scelte[u"cmbSerie"_s] = 1;
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(::StampeOrdini::RinumeraMandati(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(numeri(u"Mandati"_s),
              (QStringList{u"1/1 05/03"_s, u"1/2 10/03"_s, u"1/3 20/03"_s, u"2/1 07/03"_s}));
    // The message counts all the orders of the series, including number 3, which keeps its number.
    EXPECT_EQ(prompt_->last(), u"Aggiornati nr. 3 mandati"_s);
    // No series row: the series 0 of a body that keeps none.
    ordine(u"Reversali"_s, 0, 1, QDate(2025, 4, 2), E(100), 7, u"Senza serie"_s);
    // Number 2 has the earlier date, so the two orders must swap numbers.
    ordine(u"Reversali"_s, 0, 2, QDate(2025, 4, 1), E(200), 7, u"Senza serie"_s);
    prompt_->answer(Answer::Yes);
    (void)::StampeOrdini::RinumeraReversali(opzioni(25), ModoCostruttore::Anteprima);
    EXPECT_EQ(numeri(u"Reversali"_s),
              (QStringList{u"0/1 01/04"_s, u"0/2 02/04"_s, u"1/1 06/03"_s, u"2/1 12/03"_s}));
    // Refused by the engine: its own message, nothing renumbered.
    Globale::Esercizio().Stato = u"H"_s;
    // Dated before order 2/1 of 07/03, so a renumbering would make it 2/1. Finding it still last
    // as 2/2 proves that nothing was changed.
    ordine(u"Mandati"_s, 2, 2, QDate(2025, 3, 1), E(100), 7, u"Prima"_s);
    (void)::StampeOrdini::RinumeraMandati(
        [&] {
            OpzioniStampa s = opzioni(24);
            s.scelte[u"cmbSerie"_s] = 2;
            return s;
        }(),
        ModoCostruttore::Anteprima);
    EXPECT_EQ(numeri(u"Mandati"_s).last(), u"2/2 01/03"_s);
}

// Runs every test above once per database kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, StampeOrdini, SORVANE_BOTH_KINDS, KindName());

}  // namespace
