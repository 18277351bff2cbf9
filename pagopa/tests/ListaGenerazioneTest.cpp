// The generation list: the row check and its marks, the totals and the
// exclusion of rows; the list from the assessments with its filters and the
// country rule; on either kind.
#include "common/testing/StampaValori.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "pagopa/tests/ListaGenerazioneProva.h"

namespace {

using PagoPA::EsitoRiga;
using PagoPA::RigaPD;

class ListaGenerazione : public prova::ListaGenerazioneProva {};

TEST_P(ListaGenerazione, RowCheckMessagesAppearancesAndMarks) {
    // Each case alters one valid row and states the whole outcome. In aspetti "Annulla" goes with
    // an error and "Attenzione" with a warning; avviso and dataMancante are read from the list's
    // flags, not from the returned result. A due date in the past raises the missing-date flag as
    // well as the error.
    struct Caso {
        const char* nome;
        bool postale, soloPagoPA;
        std::function<void(RigaPD&)> cambia;
        QString messaggi;  // joined by "|"
        QHash<QString, QString> aspetti;
        bool errore, avviso, dataMancante;
    };
    // The two lengths sit on either side of the postal limit: 49 characters pass, 50 give a
    // warning. Cases capture these strings by reference, so they must outlive the table.
    const QString nome49(49, u'N'), nome50(50, u'N');
    const QVector<Caso> casi = {
        {"valid", false, false, [](RigaPD&) {}, {}, {}, false, false, false},
        {"no due date", false, false, [](RigaPD& r) { r.DataScadenza = {}; }, {}, {}, false, false, true},
        {"due yesterday",
         false,
         false,
         [](RigaPD& r) { r.DataScadenza = QDate(2025, 6, 1); },
         u"Data scadenza nel passato!"_s,
         {{u"DataScadenza"_s, u"Annulla"_s}},
         true,
         false,
         true},
        {"due today",
         false,
         false,
         [](RigaPD& r) { r.DataScadenza = QDate(2025, 6, 2); },
         {},
         {},
         false,
         false,
         false},
        {"no fiscal code",
         false,
         false,
         [](RigaPD& r) { r.CodiceFiscale.clear(); },
         u"Codice fiscale assente o errato!"_s,
         {{u"CodiceFiscale"_s, u"Annulla"_s}},
         true,
         false,
         false},
        {"bad fiscal code",
         false,
         false,
         [](RigaPD& r) { r.CodiceFiscale = u"12345678901"_s; },
         u"Codice fiscale assente o errato!"_s,
         {{u"CodiceFiscale"_s, u"Annulla"_s}},
         true,
         false,
         false},
        {"bad mails",
         false,
         false,
         [](RigaPD& r) {
             // Two faults in one row show that the check goes on after the first error and reports
             // both, in field order.
             r.Email = u"nessuna"_s;
             r.PEC = u"a@"_s;
         },
         u"Email errata!|PEC errata!"_s,
         {{u"Email"_s, u"Annulla"_s}, {u"PEC"_s, u"Annulla"_s}},
         true,
         false,
         false},
        {"postal 49", true, false, [&](RigaPD& r) { r.Denominazione = nome49; }, {}, {}, false, false, false},
        {"postal 50",
         true,
         false,
         [&](RigaPD& r) { r.Denominazione = nome50; },
         u"Denominazione eccede 49 caratteri!"_s,
         {{u"Denominazione"_s, u"Attenzione"_s}},
         false,
         true,
         false},
        {"not postal 50",
         false,
         false,
         [&](RigaPD& r) { r.Denominazione = nome50; },
         {},
         {},
         false,
         false,
         false},
        {"postal street and number",
         true,
         false,
         [](RigaPD& r) {
             // One character over each limit: 49 against 48 for the street, 5 against 4 for the
             // number.
             r.Indirizzo = QString(49, u'V');
             r.NumeroCivico = u"12345"_s;
         },
         u"Indirizzo eccede 48 caratteri!|N. civico eccede 4 caratteri!"_s,
         {{u"Indirizzo"_s, u"Attenzione"_s}, {u"NumeroCivico"_s, u"Attenzione"_s}},
         false,
         true,
         false},
        {"abroad known",
         false,
         false,
         [](RigaPD& r) {
             // Province EE is what brings in the country check; the base row, in RM, has no
             // country code and passes. FR is known because the fixture's SetUp inserts it.
             r.Provincia = u"EE"_s;
             r.NazioneISO = u"FR"_s;
         },
         {},
         {},
         false,
         false,
         false},
        {"abroad unknown code",
         false,
         false,
         [](RigaPD& r) {
             r.Provincia = u"EE"_s;
             r.NazioneISO = u"ZZ"_s;
         },
         u"IdPaese (codice ISO) anagrafico non corretto!"_s,
         {{u"Nazione"_s, u"Annulla"_s}},
         true,
         false,
         false},
        {"abroad unknown code, PagoPA only",
         false,
         true,
         [](RigaPD& r) {
             // Same row as the case before: SoloPagoPA changes the message, while the error and
             // the marked field stay the same.
             r.Provincia = u"EE"_s;
             r.NazioneISO = u"ZZ"_s;
         },
         u"Nazione non presente nell'elenco ISO 3166!"_s,
         {{u"Nazione"_s, u"Annulla"_s}},
         true,
         false,
         false},
        {"abroad without code",
         false,
         false,
         [](RigaPD& r) { r.Provincia = u"EE"_s; },
         u"IdPaese (codice ISO) anagrafico non indicato!"_s,
         {{u"Nazione"_s, u"Attenzione"_s}},
         false,
         true,
         false},
        {"abroad without code, postal",
         true,
         false,
         [](RigaPD& r) { r.Provincia = u"EE"_s; },
         u"IdPaese (codice ISO) anagrafico non indicato!"_s,
         {{u"Nazione"_s, u"Annulla"_s}},
         true,
         false,
         false},
    };
    // All cases share one list, so its modes are set and its flags lowered each time; otherwise a
    // flag raised by one case could still be up in the next.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        lista().DaPostalizzare = caso.postale;
        lista().SoloPagoPA = caso.soloPagoPA;
        lista().flAnomalie = lista().flDataScaMancante = false;
        RigaPD r;
        r.DataScadenza = QDate(2025, 12, 31);
        r.CodiceFiscale = u"12345678903"_s;
        r.Denominazione = u"Rossi Srl"_s;
        r.Provincia = u"RM"_s;
        r.Email = u"info@rossi.it"_s;
        caso.cambia(r);
        const EsitoRiga e = lista().ControllaRiga(r);
        // Splitting an empty text gives a list with one empty item, which would make the expected
        // text a lone line break; hence the separate branch for no messages.
        QStringList attesi = caso.messaggi.isEmpty() ? QStringList() : caso.messaggi.split(u'|');
        QString testo;
        for (const QString& m : attesi) testo += m + u"\r\n"_s;
        EXPECT_EQ(e.segnalazioni, testo);
        EXPECT_EQ(e.aspetti, caso.aspetti);
        EXPECT_EQ(e.errore, caso.errore);
        EXPECT_EQ(lista().flAnomalie, caso.avviso);
        EXPECT_EQ(lista().flDataScaMancante, caso.dataMancante);
    }
}

TEST_P(ListaGenerazione, AnErrorMarksTheRowAndTheMarkStays) {
    ASSERT_TRUE(lista().CreaTmpPD());
    // The row goes straight into tmpPD with flErr at 0 and an empty fiscal code, so the mark read
    // later can come only from ControllaRiga.
    c().exec(
        u"INSERT INTO tmpPD (ID, Anno, Importo, CodiceFiscale, DataScadenza, flErr) "
        u"VALUES (1, 2025, 10000, '', ?, 0)"_s,
        {QDate(2025, 12, 31)});
    RigaPD r = lista().LeggiRiga(1);
    EXPECT_TRUE(lista().ControllaRiga(r).errore);
    EXPECT_TRUE(lista().LeggiRiga(1).flErr);
    EXPECT_FALSE(lista().Generabile());
    // Corrected in the row, the mark stays until the list is loaded again.
    c().exec(u"UPDATE tmpPD SET CodiceFiscale = '12345678903' WHERE ID = 1"_s);
    // The fresh check finds no error, yet it does not lower flErr in the table. Generabile()
    // therefore turns true here through Escludi, which takes the marked row away.
    EXPECT_FALSE(lista().ControllaRiga(lista().LeggiRiga(1)).errore);
    EXPECT_TRUE(lista().LeggiRiga(1).flErr);
    lista().Escludi({1});
    EXPECT_TRUE(lista().Generabile());
}

TEST_P(ListaGenerazione, ExcludingRowsTakesThemOffTheTotal) {
    ASSERT_TRUE(lista().CreaTmpPD());
    const QList<int> importi = {100, 50, 400, 450};
    // Rows get IDs 1 to 4 and add up to 1000. Excluding IDs 1 and 2 removes 100 + 50, leaving 850
    // and two rows.
    for (int i = 0; i < importi.size(); ++i)
        c().exec(u"INSERT INTO tmpPD (ID, Anno, Importo, flErr) VALUES (?, 2025, ?, 0)"_s,
                 {i + 1, qint64(Amount::fromUnits(importi[i]).raw())});
    lista().RicalcolaTotale();
    lista().RicalcolaTotale();  // a refresh never counts a row twice
    EXPECT_EQ(lista().DidascaliaTotale(), u"Totale: "_s + Globale::TestoEuro(Amount::fromUnits(1000)));
    lista().Escludi({1, 2});
    EXPECT_EQ(lista().DidascaliaTotale(), u"Totale: € 850,00"_s);
    // Excluded amounts are not left pending: once Escludi returns, the total already lacks them
    // and this counter is back at zero.
    EXPECT_TRUE(lista().TotaleEsclusi.isZero());
    EXPECT_EQ(lista().DidascaliaAccertamenti(), u"Elenco Accertamenti trovati (2)"_s);
}

// Ten assessments, of which an unfiltered load keeps four: 1, 7, 8 and 9. The others each have one
// reason to stay out, so a change in the selection shows up as a particular number appearing or
// vanishing.
class CaricaAccertamenti : public prova::ListaGenerazioneProva {
  protected:
    void SetUp() override {
        ListaGenerazioneProva::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this test the writers
        // below would use a connection that was never created.
        if (IsSkipped()) return;
        parte(1, u"Bianchi"_s, u"12345678903"_s);
        parte(2, u"D'Amico"_s, u"D'A"_s);
        parte(3, u"Dupont"_s, u"01234567897"_s, u"EE"_s, u"FR"_s);
        parte(4, u"Nowhere"_s, u"98765432103"_s, u"EE"_s, u"ZZ"_s);
        // This party has a country name but no code, the reverse of party 3; both must end up with
        // the pair Francia and FR.
        parte(5, u"Martin"_s, u"11111111115"_s, u"EE"_s, {}, u"Francia"_s, u"SOCI"_s);
        const Amount cento = Amount::fromUnits(100);
        // Partly collected: 100 - 30 leaves 70, the amount expected in the list and matched by the
        // amount filter.
        accertamento({.numReg = 1, .cliFor = 1, .registrato = cento, .riscosso = Amount::fromUnits(30)});
        accertamento({.numReg = 2, .cliFor = 1, .registrato = cento, .riscosso = cento});  // collected
        accertamento({.numReg = 3, .cliFor = 1, .iuv = u"RF001"_s});                       // linked
        accertamento({.numReg = 4, .cliFor = 1, .iuv = u"RATEIZZATO"_s});
        accertamento({.numReg = 5, .cliFor = 1, .idPagoPaRiga = 7});
        // A residue, listed just when the filter asks for residues.
        accertamento({.numReg = 6, .cliFor = 2, .registrato = Amount::fromUnits(40), .residuo = true});
        accertamento({.numReg = 7, .cliFor = 3, .dataReg = QDate(2025, 1, 10), .travaso = u"Albo 2025"_s});
        accertamento({.numReg = 8, .cliFor = 4, .dataReg = QDate(2025, 5, 10), .titolo = 3});
        accertamento({.numReg = 9, .cliFor = 5, .registrato = Amount::fromUnits(70), .travaso = u"Vendm1"_s});
        accertamento({.numReg = 10, .cliFor = 99});  // no registered party
    }
    // Reads the table rather than the returned count. Every load replaces the previous rows, so
    // one list can serve many filters in turn.
    QStringList carica(const PagoPA::FiltriAccertamenti& f) {
        lista().CalcolaPosizioni(f);
        return righe();
    }
    UseScriptedPrompt prompt_;
};

TEST_P(CaricaAccertamenti, WhatIsStillToCollectAndItsFilters) {
    using F = PagoPA::FiltriAccertamenti;
    struct Caso {
        const char* nome;
        F filtri;
        QStringList attese;
    };
    F residui;
    residui.residui = true;
    F importo;
    // Compared with what is left to collect, not with the registered amount: assessment 1 matches
    // as 100 - 30 and assessment 9 as a full 70.
    importo.importo = u"70,00"_s;
    F albo;
    albo.quoteAlbo = true;
    F capitolo;
    capitolo.capitoli = true;
    // Scelte are alternatives: title 3 finds assessment 8, while no line has title 0, so the
    // second entry adds nothing.
    capitolo.capitoliScelti = {{u"Cap. 3.2.3"_s, u"E 3.2.3.0"_s}, {u"vuoto"_s, u"E 0.2.3.0"_s}};
    // The two filters narrow each other. Assessment 1 is also on chapter 1.2.3 but is no fee, so
    // just 7 and 9 remain.
    F albaECapitolo = albo;
    albaECapitolo.capitoli = true;
    albaECapitolo.capitoliScelti = {{u"Cap. 1.2.3"_s, u"E 1.2.3.0"_s}};
    F dalAl;
    // The start drops assessment 7, of 10 January. The end is inclusive: assessment 8 was
    // registered on 10 May itself and stays.
    dalAl.dataDal = u"01/02/2025"_s;
    dalAl.dataAl = u"10/05/2025"_s;
    F cf;
    // The blanks must be trimmed and the apostrophe must not break the query. Residues are
    // switched on because this party's one assessment is a residue.
    cf.codiceFiscale = u" D'A "_s;
    cf.residui = true;
    F categorie;
    categorie.categorie = {u"SOCI"_s};
    F senzaCategoria;
    // "0" stands for parties with no category, so Martin, in SOCI, is the one left out.
    senzaCategoria.categorie = {u"0"_s};
    // The expected order agrees with the party names, not the numbers: Bianchi, D'Amico, Dupont,
    // Martin, Nowhere. That is why assessment 9 comes before 8.
    const QVector<Caso> casi = {
        {"all", F(), {u"2025A1 70,00"_s, u"2025A7 100,00"_s, u"2025A9 70,00"_s, u"2025A8 100,00"_s}},
        {"with residues",
         residui,
         {u"2025A1 70,00"_s, u"2025A6 40,00"_s, u"2025A7 100,00"_s, u"2025A9 70,00"_s, u"2025A8 100,00"_s}},
        {"amount 70.00", importo, {u"2025A1 70,00"_s, u"2025A9 70,00"_s}},
        {"member fees", albo, {u"2025A7 100,00"_s, u"2025A9 70,00"_s}},
        {"chapter", capitolo, {u"2025A8 100,00"_s}},
        {"fees on a chapter", albaECapitolo, {u"2025A7 100,00"_s, u"2025A9 70,00"_s}},
        {"dates", dalAl, {u"2025A1 70,00"_s, u"2025A9 70,00"_s, u"2025A8 100,00"_s}},
        {"fiscal code with an apostrophe", cf, {u"2025A6 40,00"_s}},
        {"category", categorie, {u"2025A9 70,00"_s}},
        {"without category", senzaCategoria, {u"2025A1 70,00"_s, u"2025A7 100,00"_s, u"2025A8 100,00"_s}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(carica(caso.filtri), caso.attese);
        EXPECT_EQ(lista().flRateizza, !caso.filtri.codiceFiscale.trimmed().isEmpty());
        EXPECT_FALSE(lista().flRiferimentiEsterni);
        Amount totale;
        // Takes the text after the first space, so "2025A1 70,00" gives 70,00. The unfiltered case
        // adds up to 70 + 100 + 70 + 100 = 340, and TotaleGenera must start afresh at each load to
        // match.
        for (const QString& r : caso.attese) totale += *Amount::parseIt(r.section(u' ', 1));
        EXPECT_EQ(lista().TotaleGenera, totale);
    }
}

TEST_P(CaricaAccertamenti, TheCountryRuleAndTheRowsData) {
    ASSERT_EQ(lista().CalcolaPosizioni({}), 4);
    auto q = c().query(
        u"SELECT Accertamento, Nazione, NazioneISO, flErr, Causale, Denominazione, Anno, "
        u"DataScadenza, Indirizzo, NumeroCivico, CliFor FROM tmpPD ORDER BY ID"_s);
    QStringList righe;
    while (q.next())
        righe << QStringList{q.text(0), q.text(1), q.text(2), q.flag(u"flErr"_s) ? u"E"_s : u"-"_s,
                             q.text(4), q.text(5), q.text(6), Date::format(q.date(7)),
                             q.text(8), q.text(9), q.text(10)}
                     .join(u"|"_s);
    // Party 1, in RM, gets no country. From FR the name is filled in, and from Francia the code.
    // ZZ finds no name, so the row stays in the list but is marked as an error.
    EXPECT_EQ(righe, (QStringList{u"1|||-|Quota 1|Bianchi|2025|31/12/2025|Via Roma 1||1"_s,
                                  u"7|Francia|FR|-|Quota 7|Dupont|2025|31/12/2025|Via Roma 1||3"_s,
                                  u"9|Francia|FR|-|Quota 9|Martin|2025|31/12/2025|Via Roma 1||5"_s,
                                  u"8||ZZ|E|Quota 8|Nowhere|2025|31/12/2025|Via Roma 1||4"_s}));
    PagoPA::FiltriAccertamenti separa;
    // By default "Via Roma 1" stays whole and the number is empty; with this option the 1 moves to
    // NumeroCivico. Bianchi is again at ID 1, as IDs restart with each load.
    separa.separaCivico = true;
    lista().CalcolaPosizioni(separa);
    EXPECT_EQ(c().scalar(u"SELECT NumeroCivico FROM tmpPD WHERE ID = 1"_s).toString(), u"1"_s);
}

TEST_P(CaricaAccertamenti, DatesAreCheckedAndAnEmptyListSaysSo) {
    PagoPA::FiltriAccertamenti f;
    // A date that does not exist is refused with -1, which callers can tell from 0, a load that
    // ran and found nothing.
    f.dataDal = u"31/02/2025"_s;
    EXPECT_EQ(lista().CalcolaPosizioni(f), -1);
    EXPECT_EQ(prompt_->last(), u"Attenzione, la data iniziale non è corretta!"_s);
    // Cleared so that the end date is the one wrong value left.
    f.dataDal.clear();
    f.dataAl = u"domani"_s;
    EXPECT_EQ(lista().CalcolaPosizioni(f), -1);
    EXPECT_EQ(prompt_->last(), u"Attenzione, la data finale non è corretta!"_s);
    // A valid date, but earlier than every assessment of the fixture, so the list is empty and the
    // user is told.
    f.dataAl = u"01/01/2024"_s;
    EXPECT_EQ(lista().CalcolaPosizioni(f), 0);
    EXPECT_EQ(prompt_->last(), u"Nessun accertamento trovato!"_s);
    // The empty filter would otherwise find four rows; with this flag the load returns 0 and gives
    // the "not available" message instead.
    lista().ProdottoGemello = true;
    EXPECT_EQ(lista().CalcolaPosizioni({}), 0);
    EXPECT_TRUE(prompt_->last().endsWith(u": funzione non disponibile in questa versione."_s));
}

// Each suite needs its own instantiation, or its tests would not run on any kind. Both go over
// File and Server, with the kind in the test name.
INSTANTIATE_TEST_SUITE_P(Tipi, ListaGenerazione, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Tipi, CaricaAccertamenti, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
