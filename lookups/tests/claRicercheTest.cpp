/*
 * Runs the lookup searches against a test body's database and checks both the rows they return and
 * what they leave in the caller's fields. A test fills a CampiRicerca, Apri turns it into a
 * statement, the statement is executed, and Risultato copies one row back into a CampiRicerca.
 * Apri receives the fields by reference and changes them, so several tests look at the same object
 * before and after the build. The user's answers are scripted, and have to be queued before the
 * call that asks the question. The member register tests add a second database, whose connection
 * is handed to Apri.
 */
#include "common/db/TestoRicerca.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "lookups/claRicerche.h"
#include "lookups/tests/RicercheProva.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The rows of a built statement, each by lower-case column name.
QVector<QVariantMap> righe(const IstruzioneRicerca& i) {
    QVector<QVariantMap> out;
    // An instruction whose select is empty may come through here too; the revenue-only test
    // expects no rows from it rather than an error.
    db::Query q = claRicerche::Esegui(i);
    while (q.next()) {
        QVariantMap r;
        // Folding the names makes the tests independent of the case in which a database reports
        // its columns. If two columns of a statement share a name, the later one replaces the
        // earlier in the map.
        for (int k = 0; k < q.columnCount(); ++k) r.insert(q.columnName(k).toLower(), q.value(k));
        out << r;
    }
    return out;
}

// Gives Risultato its access to the cells of one row. The row is captured by value, so the
// function stays usable after the vector it came from is gone. A column that is not in the row
// reads as an invalid QVariant, that is as empty or 0, and raises no error.
claRicerche::CellaRiga cella(const QVariantMap& r) {
    return [r](const QString& c) { return r.value(c.toLower()); };
}

// Keeps the order of the rows, so comparing the list also checks the statement's sorting unless
// the test sorts it first. A misspelt column name gives one empty string per row.
QStringList colonna(const QVector<QVariantMap>& rr, const QString& nome) {
    QStringList out;
    for (const auto& r : rr) out << r.value(nome.toLower()).toString();
    return out;
}

// Joins the three numeric parts of an economic account into one text, for example 5, 1 and 3 into
// "5.1.3", in the order the statement returned them.
QStringList codiciEP(const QVector<QVariantMap>& rr) {
    QStringList out;
    for (const auto& r : rr)
        out << u"%1.%2.%3"_s.arg(r.value(u"mastro"_s).toInt())
                   .arg(r.value(u"conto"_s).toInt())
                   .arg(r.value(u"partita"_s).toInt());
    return out;
}

// Gives a test a body of 2024 loaded with the lookup data, on the database kind of the parameter.
// GoogleTest builds a new fixture for each test, so ente_ and the scripted prompt are created anew
// each time.
class claRicercheKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        // The kind is checked before the body is created. Where SetUp stops here ente_ stays null,
        // which is why a derived SetUp has to test for a skip before it goes on.
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
        prova::caricaRicerche(ente_->c());
    }
    // Builds and runs in one step on the caller's own object, not on a copy, so that the filters
    // cleared by the build can be checked afterwards. The null connection is enough for the kinds
    // searched this way.
    QVector<QVariantMap> lista(TipoRicerca t, CampiRicerca& c) {
        return righe(claRicerche::Apri(t, c, nullptr));
    }
    std::unique_ptr<prova::EnteProva> ente_;
    UseScriptedPrompt prompt_;
};

TEST(claRicerche, KindsAreComparedExactly) {
    EXPECT_EQ(claRicerche::Tipo(u"ImpegniPN"_s), TipoRicerca::ImpegniPN);
    EXPECT_EQ(claRicerche::Tipo(u"AnagraficaCNO"_s), TipoRicerca::AnagraficaCNO);
    // A name that differs only in case gives an empty result, and so does "CdC", although there is
    // a kind TabCdC.
    EXPECT_FALSE(claRicerche::Tipo(u"impegnipn"_s));
    EXPECT_FALSE(claRicerche::Tipo(u"CdC"_s));
    EXPECT_EQ(claRicerche::Caption(TipoRicerca::ImpegniLQ), u"Ricerca Impegni Liquidati"_s);
}

TEST(claRicerche, FieldsByName) {
    CampiRicerca c;
    EXPECT_TRUE(c.imposta(u"Tipo"_s, u"E"_s));
    EXPECT_TRUE(c.imposta(u"Mastro"_s, 5));
    EXPECT_TRUE(c.imposta(u"Importo"_s, QVariant(Amount::fromUnits(3))));
    EXPECT_TRUE(c.imposta(u"AnnoComp"_s, 2023));
    // An unknown field name is reported by the return value and does not throw, so callers have to
    // look at it.
    EXPECT_FALSE(c.imposta(u"Inesistente"_s, 1));
    const QVariantMap v = c.valori();
    EXPECT_EQ(v.value(u"Tipo"_s).toString(), u"E"_s);
    EXPECT_EQ(v.value(u"Mastro"_s).toInt(), 5);
    EXPECT_EQ(v.value(u"Importo"_s).value<Amount>(), Amount::fromUnits(3));
    EXPECT_EQ(v.value(u"AnnoComp"_s).toInt(), 2023);
    // The year reads as null until it is set, which keeps "no year given" apart from a year of 0.
    EXPECT_TRUE(CampiRicerca().valori().value(u"AnnoComp"_s).isNull());
}

TEST_P(claRicercheKinds, CommitmentNumberFindsItsResidueAndIsCleared) {
    CampiRicerca c;
    c.NumReg = 15;
    const auto rr = lista(TipoRicerca::ImpegniPN, c);
    QStringList chiavi;
    for (const auto& r : rr)
        chiavi << r.value(u"numreg"_s).toString() + u'/' + r.value(u"progressivo"_s).toString();
    // The order of the rows is not under test here, so the keys are sorted as text before
    // comparing.
    chiavi.sort();
    // Commitment 15 has rows 1 and 2. The third key has another number, 30, because it is the
    // residue that came from commitment 15.
    EXPECT_EQ(chiavi, (QStringList{u"15/1"_s, u"15/2"_s, u"30/1"_s}));
    // The build consumes the number: running the same object again would search without it.
    EXPECT_EQ(c.NumReg, 0);
    // The row's amounts of kind PN: committed, and committed less liquidated.
    for (const auto& r : rr)
        if (r.value(u"numreg"_s).toInt() == 15 && r.value(u"progressivo"_s).toInt() == 1) {
            EXPECT_EQ(db::Query::amountFrom(r.value(u"importo"_s)), prova::euro(100));
            // The row is committed for 100 and liquidated for 100, so 100 - 100 leaves 0. It is
            // listed all the same.
            EXPECT_EQ(db::Query::amountFrom(r.value(u"residuo"_s)), prova::euro(0));
            EXPECT_EQ(r.value(u"despdcf"_s).toString(), u"U.1.1.1.1 - Personale"_s);
            EXPECT_EQ(r.value(u"ragsoc"_s).toString(), u"Rossi Srl"_s);
        }
}

TEST_P(claRicercheKinds, DateFiltersApplyOnlyToValidDates) {
    struct Caso {
        QString dataMax;
        int righe;
    };
    // A text with month 13 is no date, so the limit is dropped and the same 4 rows come back as
    // with an empty text. The two valid dates do limit the list, to 0 and 2 rows.
    for (const Caso& k :
         {Caso{u"31/13/2024"_s, 4}, Caso{u"01/02/2024"_s, 0}, Caso{u"02/03/2024"_s, 2}, Caso{{}, 4}}) {
        CampiRicerca c;
        c.DataMax = k.dataMax;
        EXPECT_EQ(lista(TipoRicerca::ImpegniPN, c).size(), k.righe) << k.dataMax.toStdString();
    }
}

TEST_P(claRicercheKinds, LiquidationTakesTheSmallerAmounts) {
    CampiRicerca c;
    c.NumReg = 15;
    const auto rr = lista(TipoRicerca::ImpegniLQ, c);
    // Has to be an ASSERT: the next line indexes the first row.
    ASSERT_EQ(rr.size(), 1);
    const QVariantMap& r = rr[0];
    // Liquidated 100 (ordered 20) by a link of 120 with 90 settled.
    EXPECT_EQ(db::Query::amountFrom(r.value(u"importo"_s)), prova::euro(100));
    // Two remainders compete: liquidated less ordered is 100 - 20 = 80, the link less its settled
    // part is 120 - 90 = 30. The smaller, 30, is the residue; in the same way the amount is the
    // smaller of 100 and 120.
    EXPECT_EQ(db::Query::amountFrom(r.value(u"residuo"_s)), prova::euro(30));

    // A fresh object, so that the values checked below can come only from Risultato and not from
    // the search fields.
    CampiRicerca scelta;
    int anno = 0;
    // The year of the row comes back through the optional last argument and not through the
    // fields; the other tests leave it out.
    claRicerche::Risultato(TipoRicerca::ImpegniLQ, cella(r), scelta, &anno);
    EXPECT_EQ(anno, 2024);
    EXPECT_EQ(scelta.NumReg, 15);
    EXPECT_EQ(scelta.NumRegPN, 3);
    EXPECT_EQ(scelta.RigaPN, 1);
    EXPECT_EQ(scelta.AnnoPN, 2024);
    EXPECT_EQ(scelta.CliFor, 7);
    EXPECT_EQ(scelta.TotDoc, prova::euro(120));
    EXPECT_EQ(scelta.Descrizione, u"Liquidazione fattura"_s);
    EXPECT_EQ(scelta.Importo, prova::euro(100));
    EXPECT_EQ(scelta.Residuo, prova::euro(30));
    EXPECT_EQ(scelta.OrdinatoVersato, prova::euro(20));

    // A fully ordered liquidation is left out unless closed rows are asked for.
    ente_->c().exec(u"UPDATE PrimaNotaFin SET ImportoSaldato = Importo"_s);
    // With the link settled for its whole 120 its remainder is 0, and the smaller of 80 and 0 is
    // 0, so the row counts as closed.
    CampiRicerca aperte;
    EXPECT_TRUE(lista(TipoRicerca::ImpegniLQ, aperte).isEmpty());
    CampiRicerca chiuse;
    chiuse.FlChiuso = true;
    EXPECT_EQ(lista(TipoRicerca::ImpegniLQ, chiuse).size(), 1);
}

TEST_P(claRicercheKinds, ChosenRowDescriptionJoinsTheHead) {
    CampiRicerca c;
    c.NumReg = 15;
    QStringList descrizioni;
    for (const auto& r : lista(TipoRicerca::ImpegniPN, c)) {
        CampiRicerca scelta;
        claRicerche::Risultato(TipoRicerca::ImpegniPN, cella(r), scelta);
        // The search for 15 also returns residue 30, whose description is not wanted here.
        if (scelta.NumReg == 15) descrizioni << scelta.Descrizione;
    }
    // In the other row the row's own text comes first and the head's second, with two spaces
    // between: "Cancelleria", then "Forniture".
    descrizioni.sort();
    // The row "Forniture" repeats its head's description and stands alone.
    EXPECT_EQ(descrizioni, (QStringList{u"Cancelleria  Forniture"_s, u"Forniture"_s}));
}

TEST_P(claRicercheKinds, ResidueLiquidationsFollowTheNumberOfOrigin) {
    db::Connection& c = ente_->c();
    // Commitment 12 of 2023, liquidated in 2023 for 40, became residue 31 of 2024.
    c.exec(u"INSERT INTO Impegni (Anno, NumReg, Descrizione) VALUES (2023, 12, 'Lavori')"_s);
    c.exec(
        u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, Descrizione) "
        u"VALUES (2024, 31, 12, 1, 'Lavori')"_s);
    // One text serves both rows. The parameters are year, number, date, liquidated and ordered;
    // the row number is fixed at 1 and the row is left open.
    const QString r =
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
        u"Voce, Descrizione, DataImp, Liquidato, Ordinato, FlChiuso) "
        u"VALUES (?, ?, 1, 'U', 1, 1, 1, 1, 'Lavori', ?, ?, ?, 0)"_s;
    c.exec(r, {2023, 12, QDate(2023, 5, 1), prova::euro(40), prova::euro(0)});
    c.exec(r, {2024, 31, QDate(2023, 5, 1), prova::euro(40), prova::euro(10)});
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) "
        u"VALUES (2023, 8, ?, 'Liquidazione 2023')"_s,
        {QDate(2023, 6, 1)});
    // The link names commitment 12 of 2023, not 31 of 2024. The residue can reach it only through
    // its NumRegRes, which holds 12.
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI, Importo) "
        u"VALUES (2023, 8, 1, 2023, 12, 1, ?)"_s,
        {prova::euro(40)});

    CampiRicerca k;
    k.FlagResiduo = u"S"_s;
    const auto rr = lista(TipoRicerca::ImpegniLQ, k);
    ASSERT_EQ(rr.size(), 1);
    // The row shows the residue's current number, 31, beside the 2023 entry 8 that liquidated it
    // under its old number.
    EXPECT_EQ(rr[0].value(u"numreg"_s).toInt(), 31);
    EXPECT_EQ(rr[0].value(u"numregpn"_s).toInt(), 8);
    EXPECT_EQ(db::Query::amountFrom(rr[0].value(u"importo"_s)), prova::euro(40));
    // The residue row has 40 liquidated and 10 ordered, leaving 30; the link of 40 has no settled
    // amount written, leaving 40. The smaller is 30.
    EXPECT_EQ(db::Query::amountFrom(rr[0].value(u"residuo"_s)), prova::euro(30));
    // With FlCompetenza the links of the residue rows themselves: there are none.
    CampiRicerca competenza;
    competenza.FlagResiduo = u"S"_s;
    competenza.FlCompetenza = true;
    EXPECT_TRUE(lista(TipoRicerca::ImpegniLQ, competenza).isEmpty());
}

TEST_P(claRicercheKinds, AssessmentRowsWithTheCallersCondition) {
    db::Connection& c = ente_->c();
    c.exec(u"INSERT INTO Accertamenti (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 5, 'Tributi', 7)"_s);
    c.exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"Descrizione, DataAcc, Accertato, Registrato, Riscosso, Travaso, FlChiuso) "
        u"VALUES (2024, 5, 1, 'E', 1, 1, 1, 1, 'Tributi', ?, ?, ?, ?, 'X1', 0)"_s,
        {QDate(2024, 2, 1), prova::euro(200), prova::euro(50), prova::euro(10)});
    struct Caso {
        int numero;
        int righe;
    };
    for (const Caso& k : {Caso{5, 1}, Caso{6, 0}}) {
        CampiRicerca f;
        // The caller's condition carries a placeholder, and its value travels separately in
        // SqlWhereAggValori. The two have to agree in number and order.
        f.SqlWhereAgg = u"Accertamenti.NumReg = ?"_s;
        f.SqlWhereAggValori = {k.numero};
        const auto rr = lista(TipoRicerca::AccertamentiMR, f);
        ASSERT_EQ(rr.size(), k.righe);
        if (rr.isEmpty()) continue;
        // Writes into the same object that held the filters, as a caller does who searches and
        // then takes the chosen row.
        claRicerche::Risultato(TipoRicerca::AccertamentiMR, cella(rr[0]), f);
        EXPECT_EQ(f.Importo, prova::euro(50));
        // The amounts come from what was registered, 50, and not from the 200 assessed: 50
        // registered less 10 collected leaves 40.
        EXPECT_EQ(f.Residuo, prova::euro(40));
        EXPECT_EQ(f.Travaso, u"X1"_s);
        EXPECT_EQ(f.Descrizione, u"Tributi"_s);
        EXPECT_EQ(f.PagatoRiscosso, prova::euro(10));
    }
    // The registrations of residues run on the same recipe (none here).
    CampiRicerca r;
    r.FlagResiduo = u"S"_s;
    EXPECT_TRUE(lista(TipoRicerca::AccertamentiLQ, r).isEmpty());
}

TEST_P(claRicercheKinds, RevenueOnlyUserSeesNoCommitmentsAndRevenueAccounts) {
    // The flag sits in the global run state and not among the search fields, so it must be set
    // before Apri builds the statement.
    Globale::Run().FlSoloEntrate = true;
    CampiRicerca c;
    c.NumReg = 15;
    const IstruzioneRicerca i = claRicerche::Apri(TipoRicerca::ImpegniPN, c, nullptr);
    EXPECT_TRUE(i.select.isEmpty());
    EXPECT_TRUE(righe(i).isEmpty());
    // The filter is cleared even though no statement was built, so the caller finds the same state
    // as after an ordinary search.
    EXPECT_EQ(c.NumReg, 0);
    CampiRicerca m;
    EXPECT_TRUE(lista(TipoRicerca::Mandati, m).isEmpty());
    CampiRicerca f;
    EXPECT_EQ(colonna(lista(TipoRicerca::PdcF, f), u"Tipo"_s), QStringList{u"E"_s});
    CampiRicerca ep;
    EXPECT_EQ(codiciEP(lista(TipoRicerca::PdcEP, ep)), QStringList{u"2.1.1"_s});
}

TEST_P(claRicercheKinds, FinancialChartFiltersAreClearedAfterTheBuild) {
    CampiRicerca c;
    c.Tipo = u"U"_s;
    c.Titolo = 1;
    EXPECT_EQ(colonna(lista(TipoRicerca::PdcF, c), u"Descrizione"_s), QStringList{u"Personale"_s});
    EXPECT_TRUE(c.Tipo.isEmpty());
    EXPECT_EQ(c.Titolo, 0);
    // Chapters when asked for; the account no longer valid never.
    CampiRicerca capitoli;
    capitoli.FlCapitolo = true;
    // The list is compared unsorted, so the order is part of the expectation: the revenue entry
    // first, then the expenditure ones.
    EXPECT_EQ(colonna(lista(TipoRicerca::PdcF, capitoli), u"Descrizione"_s),
              (QStringList{u"Tributi"_s, u"Personale"_s, u"Capitolo spese"_s}));
}

TEST_P(claRicercheKinds, EconomicChartSearchByCodeOrWords) {
    struct Caso {
        QString ricerca;
        QStringList codici;
        QString resta;  // Ricerca after the build
    };
    // A text that reads as a code, with dots or spaces, is turned into the three numbers and
    // Ricerca is emptied. Words are searched in the description and Ricerca keeps them. The
    // apostrophe in "dell'" must not end the SQL text, and "_" taken as a wildcard would match
    // every description that is not empty, whereas no row is expected.
    const QList<Caso> casi{
        {u"5.1.3"_s, {u"5.1.3"_s}, {}},
        {u"5 1 3"_s, {u"5.1.3"_s}, {}},
        {u"dell'"_s, {u"5.1.3"_s}, u"dell'"_s},
        {u"FONDO"_s, {u"5.1.3"_s}, u"FONDO"_s},
        {u"0%"_s, {u"5.1.4"_s}, u"0%"_s},  // the wildcard is a plain character
        {u"_"_s, {}, u"_"_s},
    };
    for (const Caso& k : casi) {
        CampiRicerca c;
        c.Ricerca = k.ricerca;
        EXPECT_EQ(codiciEP(lista(TipoRicerca::PdcEP, c)), k.codici) << k.ricerca.toStdString();
        EXPECT_EQ(c.Ricerca, k.resta);
    }
}

TEST_P(claRicercheKinds, SearchTextsFoldAccentedCapitalsAndBadTextsAreRefusedFirst) {
    // One description has a lower-case accented letter and the other a capital one, so folding is
    // tested in both directions. SQLite's built-in lower() changes ASCII letters only and would
    // miss both.
    ente_->c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlCassa) "
        u"VALUES (6, 1, 1, 'Città di Castello', 'P', '', 0), (6, 1, 2, 'PERÒ MAIUSCOLO', 'P', '', 0)"_s);
    for (const auto& [ricerca, codice] :
         {std::pair{u"CITTÀ"_s, u"6.1.1"_s}, std::pair{u"città di"_s, u"6.1.1"_s},
          std::pair{u"però"_s, u"6.1.2"_s}, std::pair{u"Però m"_s, u"6.1.2"_s}}) {
        CampiRicerca c;
        c.Ricerca = ricerca;
        EXPECT_EQ(codiciEP(lista(TipoRicerca::PdcEP, c)), QStringList{codice}) << ricerca.toStdString();
    }

    const int lunghezza = 255;  // PianoDeiContiEP.Descrizione
    struct Caso {
        TipoRicerca tipo;
        QString campo, testo, messaggio;
    };
    // A QString keeps its length past a null character, so the whole text, with the letter after
    // it, reaches the check.
    const QString nul = u"Citt"_s + QChar(0) + u"à"_s;
    const QString troppo(lunghezza + 1, u'a');
    // The limit is tested on both sides: 256 characters are refused, 255 are accepted and simply
    // match nothing. The Travaso case shows that the null character is also refused in another
    // field and another kind of search.
    const QList<Caso> casi{
        {TipoRicerca::PdcEP, u"Ricerca"_s, nul,
         u"Attenzione, il testo di ricerca contiene un carattere non ammesso!"_s},
        {TipoRicerca::PdcEP, u"Ricerca"_s, troppo,
         u"Attenzione, il testo di ricerca supera la lunghezza del campo Descrizione (255 caratteri)!"_s},
        {TipoRicerca::ImpegniPN, u"Travaso"_s, nul,
         u"Attenzione, il testo di ricerca contiene un carattere non ammesso!"_s},
        {TipoRicerca::PdcEP, u"Ricerca"_s, QString(lunghezza, u'a'), {}},
    };
    for (const Caso& k : casi) {
        // The size stands for the text in a failure report, since the texts hold a null character
        // or hundreds of letters.
        SCOPED_TRACE(k.testo.size());
        CampiRicerca c;
        // Setting the field succeeds even with a bad text; the refusal comes only when the search
        // is built and run.
        ASSERT_TRUE(c.imposta(k.campo, k.testo));
        try {
            const QVector<QVariantMap> rr = lista(k.tipo, c);
            // Reached only when nothing was thrown, so a case that expects a message fails here.
            // In the other direction, an accepted text that throws fails in the handler, where its
            // expected message is empty.
            EXPECT_TRUE(k.messaggio.isEmpty()) << "accepted";
            EXPECT_TRUE(rr.isEmpty());
        } catch (const db::TestoRifiutato& e) {
            EXPECT_EQ(e.message(), k.messaggio);
        }
    }
}

TEST_P(claRicercheKinds, EconomicChartExtraConditionThatExcludesAllIsDropped) {
    CampiRicerca c;
    c.Tipo = u"P"_s;
    c.Flag = u"C"_s;
    c.FlagCF = u"C"_s;
    c.Mastro = 9;
    c.SqlWhereAgg = u"Mastro = ?"_s;
    c.SqlWhereAggValori = {99};
    const IstruzioneRicerca i = claRicerche::Apri(TipoRicerca::PdcEP, c, nullptr);
    // All four accounts of the test data come back, so the other filters, Mastro 9 among them, no
    // longer restrict the list either.
    EXPECT_EQ(codiciEP(righe(i)), (QStringList{u"1.1.1"_s, u"2.1.1"_s, u"5.1.3"_s, u"5.1.4"_s}));
    EXPECT_TRUE(c.SqlWhereAgg.isEmpty());
    // With the condition gone there is nothing left for "Trova" to drop.
    EXPECT_FALSE(i.trova);
    EXPECT_TRUE(prompt_->texts().isEmpty());

    // A condition that keeps rows stays, and "Trova" may drop it.
    CampiRicerca k;
    k.SqlWhereAgg = u"Mastro = ?"_s;
    k.SqlWhereAggValori = {5};
    const IstruzioneRicerca j = claRicerche::Apri(TipoRicerca::PdcEP, k, nullptr);
    EXPECT_EQ(codiciEP(righe(j)), (QStringList{u"5.1.3"_s, u"5.1.4"_s}));
    EXPECT_TRUE(j.trova);
}

TEST_P(claRicercheKinds, EconomicChartClassFilters) {
    struct Caso {
        QString tipo, flag, flagCF;
        QStringList codici;
    };
    // The classes overlap: account 1.1.1 is found with Tipo C and also with P, and Flag A returns
    // all four accounts. An empty field does not filter, so each case shows the effect of a single
    // one.
    const QList<Caso> casi{
        {u"C"_s, {}, {}, {u"1.1.1"_s}},
        {u"P"_s, {}, {}, {u"1.1.1"_s, u"2.1.1"_s, u"5.1.3"_s}},
        {u"E"_s, {}, {}, {u"5.1.4"_s}},
        {{}, u"PC"_s, {}, {u"5.1.3"_s, u"5.1.4"_s}},
        {{}, u"A"_s, {}, {u"1.1.1"_s, u"2.1.1"_s, u"5.1.3"_s, u"5.1.4"_s}},
        {{}, {}, u"CF"_s, {u"2.1.1"_s}},
    };
    for (const Caso& k : casi) {
        CampiRicerca c;
        c.Tipo = k.tipo, c.Flag = k.flag, c.FlagCF = k.flagCF;
        EXPECT_EQ(codiciEP(lista(TipoRicerca::PdcEP, c)), k.codici)
            << (k.tipo + k.flag + k.flagCF).toStdString();
    }
}

TEST_P(claRicercheKinds, EconomicAccountGivesItsFinancialLink) {
    CampiRicerca c;
    c.Ricerca = u"1.1.1"_s;
    const auto rr = lista(TipoRicerca::PdcEP, c);
    ASSERT_EQ(rr.size(), 1);
    claRicerche::Risultato(TipoRicerca::PdcEP, cella(rr[0]), c);
    EXPECT_TRUE(c.FlCassa);
    EXPECT_EQ(c.Flag, u"A"_s);
    EXPECT_EQ(c.Tipo, u"U"_s);
    EXPECT_EQ(c.Voce, 1);
    // The object still carries the Flag and Tipo taken from the first account; a search by code
    // finds 5.1.3 all the same.
    c.Ricerca = u"5.1.3"_s;
    const auto senza = lista(TipoRicerca::PdcEP, c);
    ASSERT_EQ(senza.size(), 1);
    claRicerche::Risultato(TipoRicerca::PdcEP, cella(senza[0]), c);
    EXPECT_FALSE(c.FlCassa);
    // An account without a financial link overwrites the fields with empty and 0. Otherwise the U
    // and 1 of the previous account would remain and look like its link.
    EXPECT_TRUE(c.Tipo.isEmpty());
    EXPECT_EQ(c.Voce, 0);
}

TEST_P(claRicercheKinds, CostCentresByLevel) {
    struct Caso {
        QString tipo;
        QStringList descrizioni;
    };
    // Without a Tipo only the lowest level is listed; with "2" the second level is listed as well
    // as the third.
    for (const Caso& k : {Caso{{}, {u"Sportello"_s}}, Caso{u"2"_s, {u"Ufficio"_s, u"Sportello"_s}}}) {
        CampiRicerca c;
        c.Tipo = k.tipo;
        auto rr = lista(TipoRicerca::TabCdC, c);
        QStringList d = colonna(rr, u"Descrizione"_s);
        d.sort();
        QStringList attese = k.descrizioni;
        attese.sort();
        EXPECT_EQ(d, attese) << k.tipo.toStdString();
    }
    CampiRicerca c;
    const auto rr = lista(TipoRicerca::TabCdC, c);
    ASSERT_EQ(rr.size(), 1);
    EXPECT_EQ(rr[0].value(u"descrizione1"_s).toString(), u"Servizi"_s);
    EXPECT_EQ(rr[0].value(u"descrizione2"_s).toString(), u"Ufficio"_s);
    claRicerche::Risultato(TipoRicerca::TabCdC, cella(rr[0]), c);
    // A third-level row brings the codes of its whole path, 1, 2 and 3, just as the descriptions
    // above name its two parents.
    EXPECT_EQ((QList<int>{c.CodCdC1, c.CodCdC2, c.CodCdC3}), (QList<int>{1, 2, 3}));
}

TEST_P(claRicercheKinds, OrdersNotInATreasuryList) {
    CampiRicerca c;
    auto rr = lista(TipoRicerca::Mandati, c);
    ASSERT_EQ(rr.size(), 1);
    EXPECT_EQ(rr[0].value(u"despdcep"_s).toString(), u"1.1.1 - Cassa"_s);
    claRicerche::Risultato(TipoRicerca::Mandati, cella(rr[0]), c);
    EXPECT_EQ(c.NumReg, 1);
    EXPECT_EQ(c.Importo, prova::euro(80));
    EXPECT_EQ(c.DataReg, QDate(2024, 5, 1));
    CampiRicerca g;
    g.FlGiroConto = true;
    // The flag exchanges one set for the other: order 3 appears and order 1 does not.
    EXPECT_EQ(colonna(lista(TipoRicerca::Mandati, g), u"NumReg"_s), QStringList{u"3"_s});
    // The list-building variant ignores the giro-account flag.
    CampiRicerca d;
    EXPECT_EQ(lista(TipoRicerca::MandatiD, d).size(), 2);
}

TEST_P(claRicercheKinds, JournalEntriesNotFullyPaid) {
    CampiRicerca c;
    c.CliFor = 7;
    const auto rr = lista(TipoRicerca::PrimaNotaPagamento, c);
    ASSERT_EQ(rr.size(), 1);
    claRicerche::Risultato(TipoRicerca::PrimaNotaPagamento, cella(rr[0]), c);
    EXPECT_EQ(c.Segno, u"A"_s);
    EXPECT_EQ(c.Importo, prova::euro(120));
    // Amount and balance differ, 120 and 100, so a mix-up of the two columns would show.
    EXPECT_EQ(c.Saldo, prova::euro(100));
}

// Runs the parameterised tests of this fixture once per database kind. The derived fixture below
// is not covered by this line and has one of its own.
INSTANTIATE_TEST_SUITE_P(Kinds, claRicercheKinds, SORVANE_BOTH_KINDS, KindName());

// The member register is a database of its own, reached on the caller's connection.
class claRicercheAnagrafica : public claRicercheKinds {
  protected:
    void SetUp() override {
        claRicercheKinds::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be looked at here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        registro_ = std::make_unique<testing_db::ScratchDb>(DbKind::File);
        cnn_ = registro_->connect();
        cnn_->exec(
            u"CREATE TABLE Anagrafica (IdAnagrafica INTEGER, CodiceFiscale TEXT, CodOrdine TEXT, "
            u"Cognome TEXT, Nome TEXT, Denominazione TEXT, flEsterno INTEGER, flPraticante INTEGER)"_s);
    }
    // First name, order and empty denomination are the same for everyone, so members differ only
    // in the code, the surname and the two flags.
    void iscritto(int id, const QString& cf, const QString& cognome, int esterno = 0, int praticante = 0) {
        cnn_->exec(u"INSERT INTO Anagrafica VALUES (?, ?, 'MI', ?, 'Anna', '', ?, ?)"_s,
                   {id, cf, cognome, esterno, praticante});
    }
    // Declared before the connection: members are destroyed in reverse order, so the connection
    // closes before its database goes.
    std::unique_ptr<testing_db::ScratchDb> registro_;
    std::unique_ptr<db::Connection> cnn_;
};

TEST_P(claRicercheAnagrafica, UnknownFiscalCodeAsksForEveryMember) {
    iscritto(1, u"BNCNNA80A41F205X"_s, u"Bianchi"_s);
    iscritto(2, u"RSSNNA80A41F205X"_s, u"Rossi"_s);
    iscritto(3, u"VRDNNA80A41F205X"_s, u"Verdi"_s, 1);
    iscritto(4, u"NRENNA80A41F205X"_s, u"Neri"_s, 0, 1);

    CampiRicerca c;
    // A part of the code is enough to find the member.
    c.CodiceFiscale = u"RSS"_s;
    auto rr = righe(claRicerche::Apri(TipoRicerca::AnagraficaCNO, c, cnn_.get()));
    ASSERT_EQ(rr.size(), 1);
    claRicerche::Risultato(TipoRicerca::AnagraficaCNO, cella(rr[0]), c);
    EXPECT_EQ(c.ID, 2);
    EXPECT_EQ(c.Descrizione, u"Rossi Anna"_s);
    EXPECT_TRUE(prompt_->texts().isEmpty());

    prompt_->answer(Answer::Yes);
    CampiRicerca x;
    x.CodiceFiscale = u"XYZ"_s;
    rr = righe(claRicerche::Apri(TipoRicerca::AnagraficaCNO, x, cnn_.get()));
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{u"Nessuna anagrafica trovata per il Codice Fiscale XYZ. Vuoi vedere tutte le anagrafiche "
                    u"del CPO?"_s});
    // Answering yes lists the register without the external member and the trainee, the last two
    // inserted.
    EXPECT_EQ(colonna(rr, u"Cognome"_s), (QStringList{u"Bianchi"_s, u"Rossi"_s}));
    EXPECT_TRUE(x.CodiceFiscale.isEmpty());
}

TEST_P(claRicercheAnagrafica, EmptyRegisterAsksAgainUntilNo) {
    // Each yes repeats the search, which finds nothing again and asks again; two yes and one no
    // make three questions. Only the no ends the loop, with an empty result.
    prompt_->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::No);
    CampiRicerca c;
    EXPECT_TRUE(righe(claRicerche::Apri(TipoRicerca::AnagraficaCNO, c, cnn_.get())).isEmpty());
    EXPECT_EQ(prompt_->texts().size(), 3);
    EXPECT_EQ(prompt_->shown().back().icon, Icon::Warning);
}

// The register is created as a file database, so this fixture runs on that kind alone.
INSTANTIATE_TEST_SUITE_P(Kinds, claRicercheAnagrafica, ::testing::Values(DbKind::File), KindName());

}  // namespace
