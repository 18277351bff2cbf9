// The budget and final account prints on a small chart: report 4's work table
// (the adjusted budget at a date, the previous year's forecasts, the presumed
// amounts stored), its selection and formulas; reports 10 and 11 printed and
// read back against the engine's figures, their options and export mode; the
// final account's CSV file, its columns, subtotal formulas and groups.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/report/frmCRV.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/values/Cp1252.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/EsportaContoDelBilancio.h"
#include "reports_financial/StampeBilancio.h"
#include "reports_financial/frmStampeF.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"
#include "shell/claAbilitazioni.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A small chart (revenues, expenses with items, partite di giro on both sides)
// with its budget of 2025 and 2024 and variations of 2025.
class Bilancio : public ::testing::TestWithParam<DbKind> {
  protected:
    // Builds the same small entity for each database kind. The order matters: the report folder is
    // set on the global state after the entity exists, and the fiscal year is loaded last, once
    // its row is in Esercizi. A fatal assertion here stops the test body from running, while
    // TearDown still runs.
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // QTemporaryDir::path() has no trailing separator, so one is added to make the value a
        // folder prefix.
        Globale::Run().CartellaReport = dir_.path() + u'/';
        Globale::Ente().RagSoc = u"Ente di Prova"_s;
        const struct {
            Conto k;
            const char16_t* descrizione;
            const char16_t* natura;
        } conti[] = {
            {{u"E"_s, 1, 0, 0, 0}, u"Entrate correnti", u"A"},
            {{u"E"_s, 1, 1, 0, 0}, u"Tributi", u"A"},
            {{u"E"_s, 1, 1, 1, 0}, u"Imposta municipale", u"A"},
            {{u"E"_s, 1, 1, 2, 0}, u"Addizionale; \"comunale\"", u"A"},
            {{u"E"_s, 9, 0, 0, 0}, u"Partite di giro", u"D"},
            {{u"E"_s, 9, 1, 0, 0}, u"Ritenute", u"D"},
            {{u"E"_s, 9, 1, 1, 0}, u"Ritenute erariali", u"D"},
            {{u"U"_s, 1, 0, 0, 0}, u"Spese correnti", u"A"},
            {{u"U"_s, 1, 1, 0, 0}, u"Personale", u"A"},
            {{u"U"_s, 1, 1, 1, 0}, u"Stipendi", u"A"},
            {{u"U"_s, 1, 1, 1, 1}, u"Tempo pieno", u"A"},
            {{u"U"_s, 1, 1, 1, 2}, u"Tempo parziale", u"A"},
            {{u"U"_s, 1, 2, 0, 0}, u"Beni", u"A"},
            {{u"U"_s, 1, 2, 3, 0}, u"Cancelleria", u"A"},
            {{u"U"_s, 1, 2, 3, 4}, u"Carta", u"A"},
            {{u"U"_s, 1, 2, 3, 5}, u"Toner", u"A"},
            {{u"U"_s, 9, 0, 0, 0}, u"Partite di giro", u"D"},
            {{u"U"_s, 9, 1, 0, 0}, u"Ritenute", u"D"},
            {{u"U"_s, 9, 1, 1, 0}, u"Versamento ritenute", u"D"},
        };
        for (const auto& p : conti)
            c().exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {p.k.Tipo, p.k.Titolo, p.k.Categoria, p.k.Capitolo, p.k.Voce,
                 QString::fromUtf16(p.descrizione), QString::fromUtf16(p.natura)});
        previsione(2025, {u"E"_s, 1, 1, 1, 0}, E(100000), E(90000));
        previsione(2025, {u"E"_s, 1, 1, 2, 0}, E(50050));
        previsione(2025, {u"E"_s, 9, 1, 1, 0}, E(30000));
        previsione(2025, {u"U"_s, 1, 1, 1, 0}, E(80000));
        previsione(2025, {u"U"_s, 1, 1, 1, 1}, E(20025));
        previsione(2025, {u"U"_s, 1, 2, 3, 4}, E(15000));
        previsione(2025, {u"U"_s, 1, 2, 3, 5}, E(4975));
        previsione(2025, {u"U"_s, 9, 1, 1, 0}, E(30000));
        // The one row of the previous year. It must stay out of the 2025 figures and come back as
        // the previous amount when the definitive forecasts of 2024 are asked for.
        previsione(2024, {u"E"_s, 1, 1, 2, 0}, E(40000));
        // These two variations sit on either side of 30/06/2025, the date the tests print at: the
        // first must count on that very day, the second must not.
        variazione(QDate(2025, 6, 30), {u"E"_s, 1, 1, 1, 0}, {}, E(10000));
        variazione(QDate(2025, 7, 1), {u"E"_s, 1, 1, 2, 0}, {}, E(5000));
        // Registered on CdR 2 while the forecast of the same account has a null CdR, so the two
        // cannot fall on the same row when rows are told apart by CdR.
        variazione(QDate(2025, 3, 15), {u"U"_s, 1, 2, 3, 4}, 2, E(2000));
        // A commitment on an item and an assessment on a chapter, of the year.
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo) VALUES (2025, 1, ?)"_s, {false});
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato) VALUES (2025, 1, 1, 'U', 1, 2, 3, 4, ?, ?)"_s,
            {QDate(2025, 4, 10), E(12000)});
        c().exec(u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo) VALUES (2025, 1, ?)"_s, {false});
        c().exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, DataAcc, Accertato) VALUES (2025, 1, 1, 'E', 1, 1, 1, 0, ?, ?)"_s,
            {QDate(2025, 5, 5), E(95000)});
        c().exec(u"INSERT INTO Esercizi (Anno) VALUES (2025)"_s);
        // Must follow the insert above: the row has to exist for the load to answer Caricato.
        ASSERT_EQ(Globale::Esercizio().Load(2025), claEsercizio::EsitoLoad::Caricato);
    }
    // Runs even when SetUp stopped early; resetting a null pointer does nothing, so no check is
    // needed. The file seam is global and would otherwise carry a test's chosen file into the next
    // test.
    void TearDown() override {
        Seams::setFiles(nullptr);
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // With no CdR given, the default QVariant is invalid and binds NULL, which is a different
    // value from CdR 0.
    void previsione(int anno, const Conto& k, Amount importo, Amount cassa = {}, QVariant cdr = {}) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
            u"ImpCassa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, importo, cassa});
    }
    // The year is taken from the date, so a variation cannot end up in a fiscal year other than
    // that of its registration. The cash amount is fixed at zero.
    void variazione(const QDate& data, const Conto& k, QVariant cdr, Amount importo) {
        c().exec(
            u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, "
            u"Importo, ImpCassa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
            {data.year(), data, k.Tipo, k.Titolo, k.Categoria, k.Capitolo, k.Voce, cdr, importo});
    }

    // The options as the window leaves them for the report, before the test's changes.
    static OpzioniStampa opzioni(int nome) {
        // Part A is already ticked here. A test that wants another form must untick it first, or
        // two forms would be on together.
        OpzioniStampa o;
        o.Nome = nome;
        o.Anno = 2025;
        o.didascalia = u"Stampa di prova"_s;
        for (const char* s : {"chkEntrate", "chkUscite", "chkMov", "optParteA", "chkAvanzo"})
            o.spunte[QString::fromLatin1(s)] = true;
        return o;
    }
    // Fills both places where a picker's value is kept, the text and the choice, with the same
    // key. The key is the type letter followed by three digits per level: U001002003004 is account
    // U 1.2.3.4.
    static void conto(OpzioniStampa& o, const QString& picker, const QString& chiave) {
        o.testi[picker] = chiave;
        o.scelte[picker] = chiave;
    }

    // The job run to a PDF and read back (pages joined).
    QStringList pdf(LavoroStampa l) {
        // The file name is the same for each print of a test, so the old file is removed first: a
        // print that fails can then not be passed off with the text of the one before.
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        // The job is a copy, so the default title does not reach the caller's job.
        if (l.titolo.isEmpty()) l.titolo = u"Stampa di prova"_s;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file).eseguita);
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }
    // The expected file's name does not carry the database kind, so both kinds have to print the
    // same text.
    void golden(LavoroStampa l, const QString& nome) {
        prova::ConfrontaConAtteso(pdf(std::move(l)), u"reports_financial/tests/attesi/"_s + nome + u".txt"_s);
    }

    Amount somma(const QString& sql) { return c().scalarAmount(sql); }

    UseScriptedPrompt prompt;
    // Holds the PDF and CSV files of one test and is deleted with its content when the fixture is
    // destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<prova::EnteProva> ente_;
};

// True when a single line holds all the parts, in whatever order. Asking for them on the same line
// ties a figure to its account; looking for them in the whole text would accept an amount printed
// elsewhere. The match is by substring, so "50,00" is also found in "150,00".
bool haRiga(const QStringList& righe, const QStringList& parti) {
    for (const QString& r : righe) {
        bool tutte = true;
        for (const QString& p : parti) tutte = tutte && r.contains(p);
        if (tutte) return true;
    }
    return false;
}

// --- report 4 ---------------------------------------------------------------------

class StampaPrevFinGest : public Bilancio {
  protected:
    // The condition goes into the SQL as it is and has to single out the account: chapter 1 exists
    // under titles 1 and 9, so it needs the title too, while chapter 2 of the revenues is unique.
    Amount importo(const QString& colonna, const QString& dove) {
        return somma(u"SELECT SUM("_s + colonna + u") FROM TmpPrevFinGest WHERE "_s + dove);
    }
};

// Checks the range where it takes effect. The chart has no E 1.2 accounts, yet the work table
// still receives the whole chart: the range of accounts is applied by the report's selection and
// not while the table is filled.
TEST_P(StampaPrevFinGest, SelezioneFormuleEPrint) {
    OpzioniStampa o = opzioni(4);
    conto(o, u"ucoPdcFdal"_s, u"E001002000000"_s);
    conto(o, u"ucoPdcFAl"_s, u"E001002003004"_s);
    // The namespace is required: inside this test the bare name is the fixture class, not the
    // function that builds the job.
    EsitoCostruttore e = StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
    const LavoroStampa& l = e.lavoro;
    bool personalizzato = false;
    // The selection is worked out against the opened layout, so the report file is needed even
    // though nothing is printed in this part.
    auto r = report::Report::open(Globale::PercorsoReport(l.layout, personalizzato));
    const QString sel = Stampe::SelezioneFiltri(l.layout, l.filtri, r.get());
    EXPECT_TRUE(sel.startsWith(u"{TmpPrevFinGest.Anno} = 2025 AND "_s)) << sel.toStdString();
    EXPECT_TRUE(sel.contains(u"{@ChiaveConto} >= \"E001002000000\""_s)) << sel.toStdString();
    EXPECT_TRUE(sel.contains(u"{@ChiaveConto} <= \"E001002003004\""_s)) << sel.toStdString();
    // With chkMov ticked the flag is False; the second half of the test unticks it and expects
    // True.
    EXPECT_EQ(l.formule.at(u"FlTutti"_s), u"False"_s);
    EXPECT_EQ(l.formule.at(u"Intestazione"_s), u"\"PREVENTIVO FINANZIARIO GESTIONALE\""_s);
    EXPECT_EQ(l.formule.at(u"ChiaveCdR"_s), u"ToText({PianoDeiContiF.Zero}, 0)"_s);
    EXPECT_TRUE(l.sezioniSoppresse.at(u"GH2"_s));
    EXPECT_FALSE(l.sezioniSoppresse.at(u"GF5"_s));
    // Every account of the chart, its budget rows of 2025 and one empty row for
    // an account without any; the 2024 row of E 1.1.2 is not among them.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpPrevFinGest"_s), 19);
    // 19 accounts less the 8 with a 2025 forecast leave 11 empty rows, recognisable by their null
    // year.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpPrevFinGest WHERE Anno IS NULL"_s), 11);
    // The plain budget: 500,50 and not 550,50, so the variation of July is not added, and not
    // 900,50, so the amount of 2024 is not either.
    EXPECT_EQ(importo(u"Importo"_s, u"Tipo = 'E' AND Capitolo = 2"_s), E(50050));

    // Without the range and with all accounts: the print of the family.
    o = opzioni(4);
    // The options were rebuilt just above, which also drops the range of accounts set at the
    // start.
    o.spunte[u"chkMov"_s] = false;
    e = StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(e.lavoro.formule.at(u"FlTutti"_s), u"True"_s);
    golden(e.lavoro, u"PrevFinGest"_s);
}

// Goes through three runs on the same options: refused without a date, then with the date and the
// previous year declined, then with it accepted. Each run fills the work table again, so the
// queries always speak of the latest one.
TEST_P(StampaPrevFinGest, BilancioAssestatoAllaData) {
    OpzioniStampa o = opzioni(4);
    o.spunte[u"chkAssestato"_s] = true;
    // Ticking the adjusted budget makes the date mandatory: the builder refuses the job and leaves
    // the reason in the prompt.
    EXPECT_EQ(StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt->last(), u"Occorre inseire la data di elaborazione del preventivo assestato!"_s);

    o.testi[u"ucoDataPrevFinAl"_s] = u"30/06/2025"_s;
    prompt->answer(Answer::No);
    // Drops the message of the refused run, so that index 0 below is the first text of this one.
    prompt->clear();
    const EsitoCostruttore e = StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    EXPECT_EQ(prompt->texts().value(0), u"Vuoi elaborare le variazioni definitive per l'anno 2024?"_s);
    EXPECT_TRUE(prompt->last().startsWith(u"Attenzione: non esistono saldi dei residui iniziali"_s));
    // The variation of 30/06 counts, the one of 01/07 does not.
    EXPECT_EQ(importo(u"Importo"_s, u"Tipo = 'E' AND Titolo = 1 AND Capitolo = 1"_s), E(110000));
    // Still the initial 500,50: the 50,00 of 01/07 would have made it 550,50.
    EXPECT_EQ(importo(u"Importo"_s, u"Tipo = 'E' AND Capitolo = 2"_s), E(50050));
    // A variation on CdR 2 of an account with no such row: a row of its own.
    EXPECT_EQ(c().scalarInt(
                  u"SELECT COUNT(*) FROM TmpPrevFinGest WHERE Tipo = 'U' AND Capitolo = 3 AND Voce = 4"_s),
              2);
    EXPECT_EQ(
        importo(u"Importo"_s, u"Tipo = 'U' AND Capitolo = 3 AND Voce = 4 AND CodCdR = 2 AND Anno = 2025"_s),
        E(2000));
    // The previous year was declined, so the row born from the variation has a zero previous
    // amount.
    EXPECT_EQ(importo(u"ImportoPrec"_s, u"Tipo = 'U' AND Capitolo = 3 AND Voce = 4 AND CodCdR = 2"_s),
              Amount());
    EXPECT_EQ(e.lavoro.formule.at(u"Intestazione"_s),
              u"\"PREVENTIVO FINANZIARIO GESTIONALE ASSESTATO AL 30/06/2025\""_s);
    EXPECT_EQ(e.lavoro.formule.at(u"FlAssestato"_s), u"True"_s);

    // The previous year's definitive forecasts: accounts without a 2025 row go.
    // The residues are the initial balance, and with one there is no warning.
    c().exec(
        u"UPDATE PrevFinGest SET ImpResidui = 100, ImpResiduiIni = 700000 WHERE Anno = 2025 AND Tipo = 'U' "
        u"AND Titolo = 1 AND Capitolo = 1 AND Voce = 0"_s);
    prompt->answer(Answer::Yes);
    prompt->clear();
    const EsitoCostruttore p = StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(p.tipo, EsitoCostruttore::Tipo::Lavoro);
    // One text alone, the question about 2024: the warning of the run before is gone now that an
    // initial residue exists.
    EXPECT_EQ(prompt->texts().size(), 1);
    // Shows which column feeds the residues: ImpResidui was set to 100 and is not the one used.
    // The 700000 written straight into ImpResiduiIni reads back as 70,00, so a raw value in the
    // SQL counts ten-thousandths; amounts passed as parameters are already converted.
    EXPECT_EQ(importo(u"ImpResidui"_s, u"Tipo = 'U' AND Titolo = 1 AND Capitolo = 1 AND Voce = 0"_s),
              E(7000));
    // The 400,00 forecast for 2024, which was left out while the answer was No.
    EXPECT_EQ(importo(u"ImportoPrec"_s, u"Tipo = 'E' AND Capitolo = 2"_s), E(40000));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpPrevFinGest WHERE Anno IS NULL"_s), 0);
    EXPECT_EQ(p.lavoro.formule.at(u"HeadImportoPrec"_s), u"\"Previsioni definitive dell'anno 2024\""_s);
}

// The builder has a side effect the tests depend on: the presumed amounts among the options are
// written into the fiscal years, the plain ones into 2025 and those ending in Prec into 2024.
TEST_P(StampaPrevFinGest, GliImportiPresuntiRestanoNegliEsercizi) {
    OpzioniStampa o = opzioni(4);
    o.testi[u"txtAvanzo"_s] = u"1.234,56"_s;
    o.testi[u"txtFondoCassa"_s] = u"10,00"_s;
    o.testi[u"txtAvanzoPrec"_s] = u"5,00"_s;
    ASSERT_EQ(StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Lavoro);
    // A missing previous year is reported but does not stop the job, and the amounts of 2025 are
    // stored all the same.
    EXPECT_EQ(prompt->last(), u"Attenzione, esercizio2024 inesistente!"_s);
    claEsercizio es;
    ASSERT_EQ(es.Load(2025), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.AvanzoPresunto, E(123456));
    EXPECT_EQ(es.FondoCassaPresunto, E(1000));
    // The presumed deficit was left blank in the options and stays zero.
    EXPECT_EQ(es.DisavanzoPresunto, Amount());

    c().exec(u"INSERT INTO Esercizi (Anno) VALUES (2024)"_s);
    // The same run as before, now with 2024 in place: the surplus of 5,00 still in the options is
    // stored this time, together with this deficit of 7,50.
    o.testi[u"txtDisavanzoPrec"_s] = u"7,50"_s;
    const EsitoCostruttore e = StampeBilancio::StampaPrevFinGest(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(es.Load(2024), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.AvanzoPresunto, E(500));
    EXPECT_EQ(es.DisavanzoPresunto, E(750));
    // The amounts are typed the Italian way but go into a formula with a decimal point and no
    // thousands separator: "1.234,56" becomes 1234.56.
    EXPECT_EQ(e.lavoro.formule.at(u"AvanzoPresuntoPrec"_s), u"5.00"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"AvanzoPresunto"_s), u"1234.56"_s);
}

// From the window: the amounts typed in the frame are in the fiscal years once
// "Anteprima" has shown the budget.
TEST_P(StampaPrevFinGest, DallaFinestraGliImportiBattuti) {
    ::CostruttoriStampa::InUso uso(4, &StampeBilancio::StampaPrevFinGest);
    ::frmStampeF f;
    // The number must match the one the builder was registered under just above, as the window
    // finds its builder by it.
    f.setNome(4);
    f.show();
    auto* avanzo = f.findChild<QLineEdit*>(u"txtAvanzo"_s);
    ASSERT_NE(avanzo, nullptr);
    // Selects what the field already shows, so that the keys replace it instead of being added to
    // it.
    avanzo->selectAll();
    QTest::keyClicks(avanzo, u"250,75"_s);
    f.Toolbar_ButtonClick(u"Anteprima"_s);
    // The viewer is a top-level window that the test holds no pointer to, so it is looked for
    // among the application's widgets.
    QPointer<QWidget> visore;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<frmCRV*>(t)) visore = t;
    EXPECT_TRUE(visore) << prompt->last().toStdString();
    // Closes the viewer so that it does not stay among the top-level widgets for the next run. If
    // none was found the pointer is null and delete does nothing.
    delete visore.data();
    claEsercizio es;
    ASSERT_EQ(es.Load(2025), claEsercizio::EsitoLoad::Caricato);
    EXPECT_EQ(es.AvanzoPresunto, E(25075));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StampaPrevFinGest, SORVANE_BOTH_KINDS, KindName());

// --- reports 10 and 11 ---------------------------------------------------------------

class ContoDelBilancio : public Bilancio {};

// Runs the three forms of report 10 at the same date. Where the form shows the forecasts, the
// printed figures are compared with the work table and the work table with known totals, so an
// error in either the engine or the layout shows up; then the whole text is compared with the
// expected file.
TEST_P(ContoDelBilancio, LeTreFormeStampanoLeCifreDelMotore) {
    for (const char* parte : {"optParteA", "optParteB", "optParteAB"}) {
        SCOPED_TRACE(parte);
        OpzioniStampa o = opzioni(10);
        // The default options tick part A; it is cleared first and ticked again by the next line
        // when part A is the form under test.
        o.spunte[u"optParteA"_s] = false;
        o.spunte[QString::fromLatin1(parte)] = true;
        o.testi[u"txtDataAl_0"_s] = u"30/06/2025"_s;
        EsitoCostruttore e = StampeBilancio::StampaContoDelBilancio(o, ModoCostruttore::Anteprima);
        ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt->last().toStdString();
        EXPECT_EQ(e.lavoro.formule.at(u"Periodo"_s), u"\"Anno 2025 - Al 30/06/2025\""_s);
        // The expected text is named after the layout chosen by the builder, so the forms do not
        // need a table of file names here.
        const QString nome = e.lavoro.layout;
        const QStringList righe = pdf(e.lavoro);
        // Part B is left to the comparison with its expected text.
        if (QLatin1String(parte) != "optParteB") {
            // Each chapter's definitive forecast and the side totals, as TmpBilFin holds them.
            db::Query q =
                c().query(u"SELECT Tipo, Titolo, Categoria, Capitolo, PrevisioneTotale FROM TmpBilFin"_s);
            int capitoli = 0;
            while (q.next()) {
                ++capitoli;
                const QString codice = q.text(0) + u' ' + QString::number(q.integer(1)) + u'.' +
                                       QString::number(q.integer(2)) + u'.' + QString::number(q.integer(3));
                EXPECT_TRUE(haRiga(righe, {codice, q.amount(4).format(2, true), q.amount(5).format(2, true)}))
                    << codice.toStdString();
            }
            // Three revenue and three expense chapters: the items of U 1.1.1 and U 1.2.3 are
            // gathered in their chapter because chkVoci is off. The count also keeps the loop from
            // passing on an empty table.
            EXPECT_EQ(capitoli, 6);
            for (const auto& [tipo, testo] :
                 {std::pair{u"E"_s, u"TOTALE ENTRATE"_s}, {u"U"_s, u"TOTALE USCITE"_s}}) {
                const Amount t =
                    somma(u"SELECT SUM(PrevisioneTotale) FROM TmpBilFin WHERE Tipo = '"_s + tipo + u'\'');
                EXPECT_TRUE(haRiga(righe, {testo, t.format(2, true)})) << testo.toStdString();
            }
            // The variation of 01/07 is past the date.
            EXPECT_EQ(somma(u"SELECT SUM(PrevisioneTotale) FROM TmpBilFin WHERE Tipo = 'E'"_s), E(190050));
            // The assessment of 950,00 and the commitment of 120,00, both dated before 30/06.
            EXPECT_EQ(somma(u"SELECT SUM(AccertatoImpegnato) FROM TmpBilFin"_s), E(107000));
        }
        golden(e.lavoro, nome);
    }
}

// Three builds in a row: report 10 limited to a range of items, then report 11 without and with
// the initial surplus.
TEST_P(ContoDelBilancio, OpzioniDelGestionaleEDelDecisionale) {
    // "Al Conto" on an item: the next item of its chapter is computed, not printed.
    OpzioniStampa o = opzioni(10);
    // Prints down to the items; without it the table would stop at chapters and there would be no
    // item row to look for.
    o.spunte[u"chkVoci"_s] = true;
    conto(o, u"ucoPdcFdal"_s, u"U001001001000"_s);
    conto(o, u"ucoPdcFAl"_s, u"U001002003004"_s);
    EsitoCostruttore e = StampeBilancio::StampaContoDelBilancio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    // Item 5 lies past the end of the range, yet its row is in the table; that it is missing from
    // the print is checked below on its description, Toner.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpBilFin WHERE Capitolo = 3 AND Voce = 5"_s), 1);
    EXPECT_EQ(e.lavoro.formule.at(u"FlVoce"_s), u"True"_s);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"Da"_s));
    QStringList righe = pdf(e.lavoro);
    EXPECT_TRUE(haRiga(righe, {u"U 1.2.3.4"_s, u"Carta"_s, u"150,00"_s})) << righe.join(u'\n').toStdString();
    EXPECT_FALSE(haRiga(righe, {u"Toner"_s}));
    // The range begins at a U key, so no heading or total of the revenues may appear.
    EXPECT_FALSE(haRiga(righe, {u"ENTRATE"_s}));

    // Report 11, "Competenza" without the initial surplus: no surplus formula.
    o = opzioni(11);
    o.spunte[u"chkAvanzo"_s] = false;
    e = StampeBilancio::StampaContoDelBilancioDecisionale(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    // The formulas must be absent, which is not the same as being set to zero; with the surplus
    // ticked again they come back, as the last check shows.
    for (const char* f :
         {"AvanzoPresunto", "DisavanzoPresunto", "Avanzo", "Disavanzo", "FondoCassaPresunto", "FondoCassa"})
        EXPECT_EQ(e.lavoro.formule.count(QString::fromLatin1(f)), 0u) << f;
    EXPECT_TRUE(e.lavoro.formule.at(u"HeadTipo"_s).contains(u"DECISIONALE - USCITE"_s));
    EXPECT_FALSE(e.lavoro.sezioniSoppresse.at(u"GH5b"_s));
    righe = pdf(e.lavoro);
    EXPECT_TRUE(haRiga(righe, {u"CONTO DEL BILANCIO - RENDICONTO FINANZIARIO DECISIONALE - ENTRATE"_s}));
    // No date was typed, so the variations of the whole year count: 1.000,00 + 100,00 + 500,50 +
    // 50,00 = 1.650,50 for the category.
    EXPECT_TRUE(haRiga(righe, {u"E 1.1"_s, u"Tributi"_s, u"1.650,50"_s})) << righe.join(u'\n').toStdString();
    // The single print with the initial surplus: its own footers.
    o.spunte[u"optParteA"_s] = false;
    o.spunte[u"optParteAB"_s] = true;
    o.spunte[u"chkAvanzo"_s] = true;
    e = StampeBilancio::StampaContoDelBilancioDecisionale(o, ModoCostruttore::Anteprima);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF1c"_s));
    EXPECT_FALSE(e.lavoro.sezioniSoppresse.at(u"GF1h"_s));
    // The fiscal year was inserted with nothing but its number, so its cash fund is zero; the
    // formula is still written, with two decimals.
    EXPECT_EQ(e.lavoro.formule.at(u"FondoCassa"_s), u"0.00"_s);
}

// In export mode the builder writes the file itself and answers Fatto, so a caller must not expect
// a job to print.
TEST_P(ContoDelBilancio, LEsportazioneNonApreStampe) {
    OpzioniStampa o = opzioni(10);
    const QString file = dir_.filePath(u"conto.csv"_s);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(file));
    // Answers the question about the subtotals, which comes before the file is written.
    prompt->answer(Answer::No);
    const EsitoCostruttore e = StampeBilancio::StampaContoDelBilancio(o, ModoCostruttore::Esporta);
    EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Fatto);
    EXPECT_EQ(prompt->last(), u"Eportazione terminata correttamente"_s);
    EXPECT_TRUE(QFile::exists(file));
    // Cancelled: nothing written, still no print.
    QFile::remove(file);
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    // A null choice stands for a closed file dialog. What matters is that no job comes back; which
    // of the other outcomes it is stays open.
    EXPECT_NE(StampeBilancio::StampaContoDelBilancio(o, ModoCostruttore::Esporta).tipo,
              EsitoCostruttore::Tipo::Lavoro);
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContoDelBilancio, SORVANE_BOTH_KINDS, KindName());

// --- the CSV file --------------------------------------------------------------------

class EsportaContoDelBilancio : public Bilancio {
  protected:
    // One row of the work table as a test needs it: the account, its two grouping codes and the
    // forecast. The other amounts are the same for each row and are set on insertion.
    struct Riga {
        Conto k;
        int cdr = 0;
        qint64 upb = 0;
        Amount previsione;
    };
    // Writes the work table directly, without the engine, so that the figures in the file depend
    // on the export alone. The forecast goes into both the initial and the total column, which
    // makes the variations 0,00; the rest is fixed at 100,00 assessed, 25,00 collected, 10,00 of
    // residues with 3,00 collected, and 50,00 of cash.
    void tmpBilFin(const std::vector<Riga>& righe) {
        db::creaTabellaLavoro(c(), u"TmpBilFin"_s);
        for (const Riga& r : righe)
            c().exec(
                u"INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, "
                u"Previsione, "
                u"PrevisioneTotale, AccertatoImpegnato, VersatoPagato, ResiduiIniziale, "
                u"ResiduiVersatoPagato, "
                u"PrevisioneCassa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {r.cdr, r.upb, r.k.Tipo, r.k.Titolo, r.k.Categoria, r.k.Capitolo, r.k.Voce, r.previsione,
                 r.previsione, E(10000), E(2500), E(1000), E(300), E(5000)});
    }
    // The lines of the file as written (Windows-1252, CR LF).
    QStringList linee(const ContoDelBilancioCSV::Scelte& s) {
        // Goes through the real file rather than the object in memory, so the encoding and the
        // line ends are tested too.
        FileCSV csv;
        ContoDelBilancioCSV::Componi(c(), s, csv);
        const QString file = dir_.filePath(u"conto.csv"_s);
        EXPECT_TRUE(csv.SaveFile(file)) << csv.LastErrorText().toStdString();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList l = Cp1252::decode(f.readAll()).split(u"\r\n"_s);
        // The line end closing the file gives one empty piece after the split, and just that one
        // is dropped. Empty lines between groups are kept, because the row numbers in the formulas
        // count them.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // The cells of one line, as a spreadsheet splits them.
    static QStringList celle(const QString& linea) {
        // Reads the line with the program's own CSV reader: splitting on ";" would break quoted
        // formulas and descriptions that contain one.
        FileCSV p;
        EXPECT_TRUE(p.LoadBytes(Cp1252::encode(linea)));
        QStringList c;
        for (int k = 0; k < p.NumColumns(); ++k) c << p.GetCell(0, k);
        return c;
    }
    // A cell's value as the spreadsheet computes it: a number, or the sum of
    // the cells its "=SOMMA(...)" names.
    static Amount valore(const QStringList& linee, const QString& rif) {
        // A reference is one column letter and a row number counted from 1: C8 gives column 2 and
        // the list's index 7. Columns past Z are not handled; the file has 17, up to Q.
        const int colonna = rif.at(0).unicode() - u'A';
        const int linea = rif.mid(1).toInt();
        const QString t = celle(linee.value(linea - 1)).value(colonna);
        // A cell that is not a formula is read as an Italian amount. Text, or a reference outside
        // the file, counts as zero, so a wrong reference shows up as a wrong total.
        if (!t.startsWith(u"=SOMMA("_s)) return Amount::parseIt(t).value_or(Amount());
        Amount s;
        // Cuts the seven characters of "=SOMMA(" and the closing bracket, then follows each
        // reference. Subtotals may point to other subtotals, hence the recursion; it ends because
        // they point to cells other than themselves, down to the detail lines.
        for (const QString& r : t.mid(7).chopped(1).split(u';')) s = s + valore(linee, r);
        return s;
    }
    // Returns the row number as a spreadsheet counts it, ready to be joined to a column letter, or
    // 0 when no line starts that way. Callers must rule out 0 before building a reference.
    static int linea(const QStringList& linee, const QString& inizio) {
        for (int i = 0; i < linee.size(); ++i)
            if (linee[i].startsWith(inizio)) return i + 1;
        return 0;
    }
};

TEST_P(EsportaContoDelBilancio, ColonneSubtotaliERighe) {
    tmpBilFin({{{u"E"_s, 1, 1, 1, 0}, 0, 0, E(123450)},
               {{u"E"_s, 1, 1, 2, 0}, 0, 0, E(50050)},
               {{u"U"_s, 1, 1, 1, 0}, 0, 0, E(80000)}});
    ContoDelBilancioCSV::Scelte s;
    s.subtotali = true;
    const QStringList l = linee(s);
    // Enough lines for the fixed indexes used below. Line l[i] is row i + 1 of the spreadsheet,
    // which is why the details in l[1] and l[2] are C2 and C3 in the formulas.
    ASSERT_GE(l.size(), 16);
    EXPECT_TRUE(l[0].startsWith(
        u"Codice;Descrizione;Previsione Iniziali;Variazioni;Previzione Definitive;Accertato;Incassato;"_s));
    EXPECT_EQ(celle(l[0]).size(), 17);
    EXPECT_TRUE(l[0].endsWith(u"Previsione di Cassa;Totale Imcassato;Differenze rispetto alla previsione"_s));
    // The detail: amounts "1234,50", the description quoted by the CSV rule.
    EXPECT_EQ(
        l[1],
        u"E 1.1.1.0;Imposta municipale;1234,50;0,00;1234,50;100,00;25,00;75,00;-1134,50;10,00;0,00;3,00;"
        u"7,00;82,00;50,00;28,00;-22,00"_s);
    EXPECT_TRUE(l[2].startsWith(u"E 1.1.2.0;\"Addizionale; \"\"comunale\"\"\";500,50;"_s))
        << l[2].toStdString();
    // The category, then the title, then the side, each followed by an empty line.
    // A formula holds ";": its cell is quoted, so the columns stay in place.
    EXPECT_TRUE(l[3].startsWith(u"E 1.1.0.0;TRIBUTI;\"=SOMMA(C2;C3)\";\"=SOMMA(D2;D3)\";"_s))
        << l[3].toStdString();
    const QStringList categoria = celle(l[3]);
    ASSERT_EQ(categoria.size(), 17);
    EXPECT_EQ(categoria[2], u"=SOMMA(C2;C3)"_s);
    // Column Q is the seventeenth and last, so the formulas run to the end of the line.
    EXPECT_EQ(categoria[16], u"=SOMMA(Q2;Q3)"_s);
    EXPECT_EQ(l[4], QString());
    // A formula with a single reference holds no ";" and is written without quotes. The title adds
    // up its category subtotals, not the detail lines, so nothing is counted twice.
    EXPECT_TRUE(l[5].startsWith(u"E 1.0.0.0;ENTRATE CORRENTI;=SOMMA(C4);"_s)) << l[5].toStdString();
    EXPECT_TRUE(l[7].startsWith(u" ;TOTALE ENTRATE;=SOMMA(C6);"_s)) << l[7].toStdString();
    // The expenses start with headings of their own, as the names of the columns change with the
    // side.
    EXPECT_TRUE(
        l[9].startsWith(u"Codice;Descrizione;Previsione Iniziali;Variazioni;Previzione Definitive;Impegnato;"
                        u"Pagato;Da Pagare;"_s));
    EXPECT_TRUE(l[9].contains(u";Pagati;Da Pagare;Residui Finali;Previsione di Cassa;Totale Pagato;"_s));
    // Follows the chain C8, C6, C4, then C2 and C3: 1234,50 + 500,50 = 1735,00.
    EXPECT_EQ(valore(l, u"C8"_s), E(173500));
    // Two positions are accepted because an empty line may follow the last total.
    EXPECT_TRUE(l.last().startsWith(u" ;TOTALE USCITE;=SOMMA(C"_s) ||
                l[l.size() - 2].startsWith(u" ;TOTALE USCITE"_s));

    // Without subtotals: one line after the other.
    s.subtotali = false;
    const QStringList n = linee(s);
    // Two headings and three details, with no empty lines between the sides.
    ASSERT_EQ(n.size(), 5);
    EXPECT_TRUE(n[3].startsWith(u"Codice;"_s));
    EXPECT_TRUE(n[4].startsWith(u"U 1.1.1.0;Stipendi;800,00;"_s));
}

// Runs the same six rows through the four combinations of UPB and CdR subtotals. The levels asked
// for change the number of subtotal lines but must leave the side totals as they are.
TEST_P(EsportaContoDelBilancio, OgniGruppoSiChiudeUnaVolta) {
    c().exec(u"INSERT INTO TabUPB (Codice, Descrizione) VALUES (5, 'Servizi')"_s);
    c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Segreteria')"_s);
    // Codes 255 and 999999999 have no row in the two tables filled above, so their groups show a
    // name made of the label and the code. The first expense row has UPB 0, which sets it apart
    // from the group of UPB 5.
    tmpBilFin({{{u"E"_s, 1, 1, 1, 0}, 1, 5, E(100000)},
               {{u"E"_s, 1, 1, 2, 0}, 1, 5, E(50050)},
               {{u"E"_s, 9, 1, 1, 0}, 255, 999999999, E(30000)},
               {{u"U"_s, 1, 1, 1, 0}, 1, 0, E(80000)},
               {{u"U"_s, 1, 2, 3, 0}, 1, 5, E(15000)},
               {{u"U"_s, 9, 1, 1, 0}, 255, 999999999, E(30000)}});
    const struct { bool upb, cdr; } casi[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& k : casi) {
        SCOPED_TRACE(testing::Message() << "UPB " << k.upb << " CdR " << k.cdr);
        ContoDelBilancioCSV::Scelte s;
        s.subtotali = true;
        s.UPB = k.upb;
        s.CdR = k.cdr;
        const QStringList l = linee(s);
        // The group headings come first, CdR and then UPB, whichever subtotals are asked for; the
        // column headings follow them.
        EXPECT_TRUE(l[0].startsWith(u"1;Segreteria"_s)) << l[0].toStdString();
        EXPECT_EQ(l[1], u"5;Servizi"_s);
        // The side totals equal the sum of their items, in every column.
        const int te = linea(l, u" ;TOTALE ENTRATE;"_s), tu = linea(l, u" ;TOTALE USCITE;"_s);
        // With a row of 0 the reference would be "C0", which reads as zero and would hide the real
        // cause of the failure.
        ASSERT_GT(te, 0);
        ASSERT_GT(tu, 0);
        // 1000,00 + 500,50 + 300,00 for the revenues and 800,00 + 150,00 + 300,00 for the
        // expenses. A subtotal added together with its own details would raise these figures.
        EXPECT_EQ(valore(l, u"C"_s + QString::number(te)), E(180050));
        EXPECT_EQ(valore(l, u"C"_s + QString::number(tu)), E(125000));
        // Column F is the committed amount: three expense rows at 100,00 each.
        EXPECT_EQ(valore(l, u"F"_s + QString::number(tu)), E(30000));
        // The partite di giro group: its heading and, when its level is asked for, one subtotal.
        EXPECT_EQ(l.filter(u"999999999;UPB 999999999"_s).size(), k.upb ? 4 : 2);
        // Counts lines equal to the whole text, so the subtotals, which go on with their amounts
        // and write CDR in capitals, are not included.
        EXPECT_EQ(l.count(u"255;CdR 255"_s), 2);
        int subtotaliCdR = 0, subtotaliUPB = 0;
        for (const QString& r : l) {
            if (r.startsWith(u"255;CDR 255;"_s)) ++subtotaliCdR;
            if (r.startsWith(u"5;SERVIZI;"_s)) ++subtotaliUPB;
        }
        // One per side. A group closed twice would give more, one never closed would give fewer.
        EXPECT_EQ(subtotaliCdR, k.cdr ? 2 : 0);
        EXPECT_EQ(subtotaliUPB, k.upb ? 2 : 0);
    }
}

// Follows the user's path around the file: dialog cancelled, name without extension, folder that
// cannot be written to.
TEST_P(EsportaContoDelBilancio, IlFileScelto) {
    tmpBilFin({{{u"U"_s, 1, 1, 1, 0}, 0, 0, E(80000)}});
    OpzioniStampa o = opzioni(10);
    // Cancelled: nothing asked, nothing written.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    EXPECT_FALSE(ContoDelBilancioCSV::EsportaContoDelBilancio(o));
    // An empty prompt shows that the file is chosen before the question on the subtotals.
    EXPECT_TRUE(prompt->shown().empty());
    // A name without extension takes ".csv"; an all-expense table starts with its headings.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dir_.filePath(u"uscite"_s)));
    prompt->answer(Answer::No);
    EXPECT_TRUE(ContoDelBilancioCSV::EsportaContoDelBilancio(o));
    // The full list in order: the question, then the final message. The cancelled attempt added
    // nothing to it.
    EXPECT_EQ(prompt->texts(), QStringList({u"Vuoi esportare anche i subtotali?"_s,
                                            u"Eportazione terminata correttamente"_s}));
    QFile f(dir_.filePath(u"uscite.csv"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes, which also shows that nothing, such as a byte order mark, comes
    // before the first heading.
    EXPECT_TRUE(
        f.readAll().startsWith("Codice;Descrizione;Previsione Iniziali;Variazioni;Previzione Definitive;"
                               "Impegnato;"));
    // A folder that does not exist: the writer's error, no file.
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(dir_.filePath(u"manca/conto.csv"_s)));
    prompt->answer(Answer::Yes);
    // The missing folder is not created: the export answers false and the message carries the
    // error after a fixed beginning, the part checked here.
    EXPECT_FALSE(ContoDelBilancioCSV::EsportaContoDelBilancio(o));
    EXPECT_TRUE(prompt->last().startsWith(u"Errore durante l'esportazione: "_s))
        << prompt->last().toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"manca/conto.csv"_s)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EsportaContoDelBilancio, SORVANE_BOTH_KINDS, KindName());

}  // namespace
