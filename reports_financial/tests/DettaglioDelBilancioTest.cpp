// The financial ledger cards (report 21) on a small entity: the refusal with no
// side, the movements of centre 0 under every centre of their account, the
// start date that changes only the shown period, the party and its category
// over the movements and their orders, and the revenue-only user.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/RunState.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/values/Amount.h"
#include "common/widgets/EseguiStampa.h"
#include "reports_financial/DettaglioDelBilancio.h"
#include "reports_financial/tests/StampeFinanziarieProva.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The expense chapter 1.1.1 with items 1 and 2 and the revenue chapter 1.1.1
// with item 1; two centres; commitment 1 on item 1 of centre 1 (paid by order
// 5), commitment 2 on item 1 of centre 0, commitment 3 on item 2 of centre 2;
// assessment 1 on the revenue item (collected by order 8). Rossi is of category
// "F", Bianchi of "C".
class DettaglioDelBilancio : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // GestCdR is global, so its value is saved before it is forced on, and TearDown puts it
        // back.
        gestCdR_ = Globale::Esercizio().GestCdR;
        Globale::Esercizio().GestCdR = true;
        Globale::Run().CartellaReport = dir_.path() + u'/';
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 0, 0, 0, 'Spese correnti', 'A'), ('U', 1, 1, 0, 0, 'Beni', 'A'), "
            u"('U', 1, 1, 1, 0, 'Cancelleria', 'A'), ('U', 1, 1, 1, 1, 'Carta', 'A'), "
            u"('U', 1, 1, 1, 2, 'Toner', 'A'), ('E', 1, 0, 0, 0, 'Entrate correnti', 'A'), "
            u"('E', 1, 1, 0, 0, 'Contributi', 'A'), ('E', 1, 1, 1, 0, 'Quote', 'A'), "
            u"('E', 1, 1, 1, 1, 'Quote iscritti', 'A')"_s);
        c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (1, 'Direzione'), (2, 'Segreteria')"_s);
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Categoria) VALUES (7, 'Rossi Srl', 'F'), "
            u"(8, 'Bianchi Spa', 'C')"_s);
        // Budget rows exist for item 1 at centres 1 and 2, for item 2 at centre 2 and for the
        // revenue item at centre 1, but none for centre 0. The test by centre counts on that.
        for (const auto& [tipo, voce, cdr, importo] :
             {std::tuple{"U", 1, 1, 100000}, std::tuple{"U", 1, 2, 50000}, std::tuple{"U", 2, 2, 30000},
              std::tuple{"E", 1, 1, 200000}})
            c().exec(
                u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
                u"Importo, ImpCassa) VALUES (2025, ?, 1, 1, 1, ?, ?, 0, ?, ?)"_s,
                {QString::fromLatin1(tipo), voce, cdr, E(importo), E(importo)});
        // Commitment 1 falls before 1 March and commitments 2 and 3 after it, which the start date
        // test depends on. Party 7 has commitment 1 and party 8 the other movements, which the
        // party and category test depends on.
        movimento(u"Impegni"_s, 1, QDate(2025, 2, 10), u"Carta per uffici"_s, 7, 1, 1, E(12050));
        movimento(u"Impegni"_s, 2, QDate(2025, 3, 15), u"Carta comune"_s, 8, 1, 0, E(2000));
        movimento(u"Impegni"_s, 3, QDate(2025, 4, 20), u"Toner stampanti"_s, 8, 2, 2, E(7000));
        movimento(u"Accertamenti"_s, 1, QDate(2025, 1, 20), u"Quote annuali"_s, 8, 1, 1, E(150000));
        c().exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor, Descrizione) VALUES (2025, 1, 5, ?, "
            u"7, "
            u"'Pagamento carta')"_s,
            {QDate(2025, 5, 2)});
        // AnnoI, Impegno and ProgressivoI tie order 5 to row 1 of commitment 1, for its full
        // amount. Without this line nothing would link the order to the commitment's card.
        c().exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) VALUES "
            u"(2025, 1, 5, 2025, 1, 1, ?)"_s,
            {E(12050)});
        c().exec(
            u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg, CliFor, Descrizione) VALUES (2025, 1, 8, "
            u"?, "
            u"8, 'Incasso quote')"_s,
            {QDate(2025, 2, 1)});
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, AnnoA, Accertamento, ProgressivoA, Importo) "
            u"VALUES (2025, 1, 8, 2025, 1, 1, ?)"_s,
            {E(100000)});
    }
    // FlSoloEntrate is cleared here and not in the test that sets it, because a failed ASSERT
    // would leave that test before its own cleanup. ente_ goes last, as it holds the connection
    // c() returns.
    void TearDown() override {
        Globale::Esercizio().GestCdR = gestCdR_;
        Globale::Run().FlSoloEntrate = false;
        ente_.reset();
    }
    db::Connection& c() { return ente_->c(); }

    // Writes a movement as a head and a single line with Progressivo 1, which is why the prints
    // show commitment 2 as Imp. 2/1. The account is fixed at 1.1.1, so callers choose just the
    // item and the centre.
    void movimento(const QString& testa, int numero, const QDate& data, const QString& descrizione,
                   int clifor, int voce, int cdr, Amount importo) {
        // Whatever is not Impegni is written as an assessment, so testa has to be Impegni or
        // Accertamenti. The choice sets the date and amount columns and the type, U or E.
        const bool impegni = testa == u"Impegni";
        c().exec(u"INSERT INTO "_s + testa +
                     u" (Anno, NumReg, DataReg, Descrizione, CliFor, FlResiduo, FlChiuso, Stato) VALUES "
                     u"(2025, ?, ?, "
                     u"?, ?, ?, ?, 'P')"_s,
                 {numero, data, descrizione, clifor, false, false});
        c().exec(u"INSERT INTO "_s + testa +
                     u"Righe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "_s +
                     u"Voce, CodCdR, CodUPB, Descrizione, "_s +
                     (impegni ? u"DataImp, Impegnato"_s : u"DataAcc, Accertato"_s) +
                     u") VALUES (2025, ?, 1, ?, 1, 1, 1, ?, ?, 0, ?, ?, ?)"_s,
                 {numero, impegni ? u"U"_s : u"E"_s, voce, cdr, u"Riga di "_s + descrizione, data, importo});
    }

    // The base that the tests copy and then alter: cards by item, both sides, movement detail on,
    // and no split by centre, since chkCdR is absent.
    static OpzioniStampa opzioni() {
        OpzioniStampa o;
        o.Nome = 21;
        o.Anno = 2025;
        o.didascalia = u"Stampa Schede Contabili Finanziarie"_s;
        o.spunte = {{u"chkVoci"_s, true},
                    {u"chkEntrate"_s, true},
                    {u"chkUscite"_s, true},
                    {u"chkDettagliMov"_s, true},
                    {u"chkOmetti"_s, true}};
        return o;
    }

    // EXPECT is used because gtest's ASSERT needs a function returning void. The prompt's texts
    // are added to a failure so that a refusal shows its reason.
    QStringList stampa(const EsitoCostruttore& e) {
        EXPECT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro) << prompt_->texts().join(u" | "_s).toStdString();
        const QString file = dir_.filePath(u"stampa.pdf"_s);
        QFile::remove(file);
        EXPECT_TRUE(Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, file).eseguita)
            << prompt_->texts().join(u" | "_s).toStdString();
        return prova::RighePdf(file, prova::SostituzioniDelGiorno());
    }

    std::unique_ptr<prova::EnteProva> ente_;
    bool gestCdR_ = false;
    QTemporaryDir dir_;
    UseScriptedPrompt prompt_;
};

// A refusal gives a result of type Rifiuto and exactly one message, with no job to print.
TEST_P(DettaglioDelBilancio, NeitherSideIsRefused) {
    OpzioniStampa o = opzioni();
    o.spunte[u"chkEntrate"_s] = o.spunte[u"chkUscite"_s] = false;
    EXPECT_EQ(::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima).tipo,
              EsitoCostruttore::Tipo::Rifiuto);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Selezionare Entrate/Uscite"_s});
}

TEST_P(DettaglioDelBilancio, TheCardsByItemWithTheirMovementsAndOrders) {
    // The print comes before the next build, because the builder fills the shared table TmpBilFin
    // and a later call would change the rows this job reads.
    const QStringList righe =
        stampa(::DettaglioDelBilancio::StampaDettaglioDelBilancio(opzioni(), ModoCostruttore::Anteprima));
    prova::ConfrontaConAtteso(righe,
                              u"reports_financial/tests/attesi/DettaglioDelBilancioCapitoloVoce.txt"_s);
    const QString testo = righe.join(u'\n');
    EXPECT_TRUE(testo.contains(u"Mandato n. 5 del 02/05/2025"_s));
    EXPECT_TRUE(testo.contains(u"Reversale n. 8 del 01/02/2025"_s));
    // By chapter: the chapter's movements together.
    OpzioniStampa o = opzioni();
    // Without chkVoci the builder picks another layout and heading. The heading is compared with
    // its quotes because a formula holds a literal, not plain text.
    o.spunte[u"chkVoci"_s] = false;
    const EsitoCostruttore e =
        ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(e.lavoro.layout, u"DettaglioDelBilancioCapitoloVoceCapitolo"_s);
    EXPECT_EQ(e.lavoro.formule.at(u"Intestazione"_s), u"\"DETTAGLIO CONTO DEL BILANCIO PER CAPITOLO\""_s);
    prova::ConfrontaConAtteso(
        stampa(e), u"reports_financial/tests/attesi/DettaglioDelBilancioCapitoloVoceCapitolo.txt"_s);
}

TEST_P(DettaglioDelBilancio, CentreZeroMovementsPrintUnderEveryCentre) {
    OpzioniStampa o = opzioni();
    o.spunte[u"chkCdR"_s] = true;
    const EsitoCostruttore e =
        ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    // The condition is written once per side: a line joins a card when the two centres are equal
    // or when the line's own centre is 0.
    EXPECT_TRUE(
        e.lavoro.formule.at(u"Selezione"_s)
            .contains(u" AND ({TmpBilFin.CodCdR} = {AccertamentiRighe.CodCdR} OR "
                      u"{AccertamentiRighe.CodCdR} = 0) AND ({TmpBilFin.CodCdR} = {ImpegniRighe.CodCdR} "
                      u"OR {ImpegniRighe.CodCdR} = 0)"_s));
    const QString testo = stampa(e).join(u'\n');
    // Commitment 2 (centre 0) under the item's rows of centres 0, 1 and 2;
    // commitment 1 under centre 1 only.
    EXPECT_TRUE(testo.contains(u"CdR 2 - Carta"_s));
    // Item 1 has cards for centres 1 and 2 from the budget and one for centre 0 from the
    // commitment itself, hence three copies. Item 2 gets none, as its account differs.
    EXPECT_EQ(testo.count(u"Imp. 2/1"_s), 3) << testo.toStdString();
    EXPECT_EQ(testo.count(u"Imp. 1/1"_s), 1) << testo.toStdString();
}

TEST_P(DettaglioDelBilancio, TheStartDateChangesOnlyThePeriodShown) {
    OpzioniStampa o = opzioni();
    o.testi[u"txtDataAl_7"_s] = u"31/12/2025"_s;
    const EsitoCostruttore senza =
        ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    // The sum has to be read between the two builds, since the second rebuilds the table. Equal
    // sums show that the start date does not filter the figures and that rows of the first build
    // are not left to be added again.
    const Amount impegnato = c().scalarAmount(u"SELECT SUM(AccertatoImpegnato) FROM TmpBilFin"_s);
    o.testi[u"txtDataDal_6"_s] = u"01/03/2025"_s;
    const EsitoCostruttore con =
        ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(AccertatoImpegnato) FROM TmpBilFin"_s), impegnato);
    auto a = senza.lavoro.formule, b = con.lavoro.formule;
    EXPECT_EQ(b.at(u"DataDal"_s), u"DateValue(\"01/03/2025\")"_s);
    EXPECT_EQ(b.at(u"Periodo"_s), u"\"Anno 2025 - Dal 01/03/2025 - Al 31/12/2025\""_s);
    // DataDal is erased from b alone, so equality also requires that a has no such formula: a
    // build without a start date must not set it.
    a.erase(u"Periodo"_s), b.erase(u"Periodo"_s), b.erase(u"DataDal"_s);
    EXPECT_EQ(a, b);
    // The movements before the start are not shown; the budget figures are.
    const QString testo = stampa(con).join(u'\n');
    // Commitment 1 is dated 10 February, before the start of 1 March; commitment 2 is dated 15
    // March and stays.
    EXPECT_FALSE(testo.contains(u"Imp. 1/1"_s));
    EXPECT_TRUE(testo.contains(u"Imp. 2/1"_s));
    EXPECT_TRUE(testo.contains(u"Carta"_s));
}

TEST_P(DettaglioDelBilancio, APartyOrACategoryOverTheMovementsAndTheirOrders) {
    OpzioniStampa o = opzioni();
    // One control gives two values under the same name: scelte holds the code used in the
    // selection, testi the text shown in the heading.
    o.scelte[u"ucoCliForFIni"_s] = 7;
    o.testi[u"ucoCliForFIni"_s] = u"7 - Rossi Srl"_s;
    EsitoCostruttore e = ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    // The condition is an Or over the parties of movements and orders, so a movement also shows
    // when just its order belongs to the party. The text is compared exactly, uneven spaces
    // included.
    EXPECT_TRUE(
        e.lavoro.formule.at(u"Selezione"_s)
            .contains(u" AND ({Accertamenti.CliFor}= 7 OR {Impegni.CliFor}=7 OR {Mandati.CliFor}=7 OR "
                      u"{Mandati_A.CliFor}=7 OR {Reversali.CliFor}=7 OR {Reversali_A.CliFor}=7)"_s));
    EXPECT_EQ(e.lavoro.formule.at(u"Categoria"_s), u"\"Anagrafica: 7 - Rossi Srl\""_s);
    EXPECT_TRUE(e.lavoro.sezioniSoppresse.at(u"GF1d"_s));
    QString testo = stampa(e).join(u'\n');
    // Commitment 1 and order 5 both belong to party 7, while commitment 2, assessment 1 and order
    // 8 belong to party 8.
    EXPECT_TRUE(testo.contains(u"Imp. 1/1"_s));
    EXPECT_FALSE(testo.contains(u"Imp. 2/1"_s));
    EXPECT_FALSE(testo.contains(u"Acc. 1/1"_s));

    // The options start again from the base: party 7, left in place, would be combined with
    // category C, which is not its own.
    o = opzioni();
    o.scelte[u"ucoCatCFVoci"_s] = u"C"_s;
    o.testi[u"ucoCatCFVoci"_s] = u"Clienti"_s;
    e = ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    EXPECT_TRUE(e.lavoro.formule.at(u"Selezione"_s)
                    .contains(u" AND ({Clifor_A.Categoria}= \"C\" OR {Clifor_I.Categoria}= \"C\" OR "
                              u"{Clifor_AM.Categoria}= \"C\" OR {Clifor_AR.Categoria}= \"C\" OR "
                              u"{Clifor_IM.Categoria}= \"C\" OR {Clifor_IR.Categoria}= \"C\")"_s));
    EXPECT_EQ(e.lavoro.formule.at(u"Categoria"_s), u"\"Categoria: Clienti\""_s);
    testo = stampa(e).join(u'\n');
    EXPECT_TRUE(testo.contains(u"Imp. 2/1"_s));
    EXPECT_TRUE(testo.contains(u"Acc. 1/1"_s));
    EXPECT_FALSE(testo.contains(u"Imp. 1/1"_s));
}

// The remaining side is expenses, which this user is not shown. Unlike the case with no side
// ticked, the builder still returns a job and it prints, but with neither the expense nor the
// revenue item on it.
TEST_P(DettaglioDelBilancio, ARevenueOnlyUserTickingOnlyExpensesGetsNoRows) {
    Globale::Run().FlSoloEntrate = true;
    OpzioniStampa o = opzioni();
    o.spunte[u"chkEntrate"_s] = false;
    const EsitoCostruttore e =
        ::DettaglioDelBilancio::StampaDettaglioDelBilancio(o, ModoCostruttore::Anteprima);
    ASSERT_EQ(e.tipo, EsitoCostruttore::Tipo::Lavoro);
    const QString testo = stampa(e).join(u'\n');
    EXPECT_FALSE(testo.contains(u"Carta"_s));
    EXPECT_FALSE(testo.contains(u"Quote"_s));
}

// Runs the tests above once per database kind, with a new entity for each run.
INSTANTIATE_TEST_SUITE_P(Kinds, DettaglioDelBilancio, SORVANE_BOTH_KINDS, KindName());

}  // namespace
