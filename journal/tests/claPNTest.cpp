// The journal entry record: its collections' keys, the shared parts, and the
// load of a stored entry with its Null, edition and year rules.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/db/Catalogo.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "journal/MappePN.h"
#include "journal/claPN.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The key contract, the same for every collection of the entry.
template <class C>
class RigheChiavi : public ::testing::Test {};
using Collezioni =
    ::testing::Types<claPNRighe, claPNRigheRif, claPNRigheIVA, claPNRigheCdC, claPNRigheF, claPNRigheEC>;
TYPED_TEST_SUITE(RigheChiavi, Collezioni);

TYPED_TEST(RigheChiavi, ChiaviCheNonTornanoIndietro) {
    TypeParam c;
    EXPECT_EQ(c.AddNew(), u"R00001"_s);
    c.AddNew();
    c.AddNew();
    c.RemoveAll();
    EXPECT_EQ(c.AddNew(), u"R00004"_s);
    EXPECT_EQ(c.Count(), 1);
    // The number 1 is a position, the text "1" a key that no row has.
    EXPECT_EQ(c.Item(1).ID(), u"R00004"_s);
    EXPECT_THROW(c.Item(u"2"_s), std::out_of_range);
    EXPECT_THROW(c.Item(2), std::out_of_range);
    EXPECT_THROW(c.Delete(u"R00001"_s), std::out_of_range);
}

// The journal's mapping tables fit the catalogue and name every column of their
// tables, so a column added to a table without its member is found here.
TEST(MappePN, OgniTabellaDelGiornaleEMappataPerIntero) {
    EXPECT_EQ(Mappa::controlla(Mappa::tutte()), QStringList());
    for (const Mappa::Descrizione* d :
         {&MappePN::Testa.descrizione(), &MappePN::Righe.descrizione(), &MappePN::RigheRif.descrizione(),
          &MappePN::RigheIVA.descrizione(), &MappePN::RigheCdC.descrizione(), &MappePN::RigheEC.descrizione(),
          &MappePN::RigheF.descrizione()}) {
        SCOPED_TRACE(d->tabella.toStdString());
        EXPECT_TRUE(Mappa::tutte().contains(d));
        const Catalogo::Tabella* t = Catalogo::table(d->tabella);
        ASSERT_TRUE(t);
        QStringList mancanti;
        for (const Catalogo::Colonna& c : t->columns) {
            bool trovata = false;
            for (const auto& [colonna, genere] : d->colonne) trovata = trovata || colonna == c.name;
            if (!trovata) mancanti << c.name;
        }
        EXPECT_EQ(mancanti, QStringList());
        EXPECT_EQ(d->colonne.size(), t->columns.size());
    }
}

TEST(claPNRighe, PosizioniDopoUnaCancellazioneEIdFissato) {
    claPNRighe c;
    for (int i = 0; i < 3; ++i) c.AddNew();
    c.Delete(u"R00002"_s);
    EXPECT_EQ(c.Item(2).ID(), u"R00003"_s);
    QStringList ordine;
    for (const auto& r : c) ordine << r->ID();
    EXPECT_EQ(ordine, (QStringList{u"R00001"_s, u"R00003"_s}));
    c.Item(1).ID(u"X"_s);
    EXPECT_EQ(c.Item(1).ID(), u"R00001"_s);
}

TEST(claPNRighe, IlContatoreSiFermaA32767) {
    claPNRigheEC c;
    for (int i = 0; i < 32767; ++i) c.AddNew();
    EXPECT_EQ(c.Item(32767).ID(), u"R32767"_s);
    EXPECT_THROW(c.AddNew(), std::overflow_error);
    EXPECT_EQ(c.Count(), 32767);
    // Once the counter has run out, the first number no item holds is taken again.
    c.Delete(u"R00002"_s);
    EXPECT_EQ(c.AddNew(), u"R00002"_s);
    c.RemoveAll();
    EXPECT_EQ(c.AddNew(), u"R00001"_s);
    EXPECT_EQ(c.AddNew(), u"R00002"_s);
}

TEST(claPN, LePartiSonoCreateUnaVoltaECondivise) {
    claPN pn;
    claPNRigheF* f = &pn.RigheF();
    EXPECT_EQ(f->Count(), 0);
    EXPECT_EQ(&pn.RigheF(), f);
    // A collection built elsewhere becomes the entry's own, shared both ways.
    auto ec = std::make_shared<claPNRigheEC>();
    pn.RigheEC(ec);
    ec->AddNew();
    pn.RigheEC().AddNew();
    EXPECT_EQ(&pn.RigheEC(), ec.get());
    EXPECT_EQ(ec->Count(), 2);
}

TEST(claPNTesta, DataRifComeNumeroDiGiorno) {
    EXPECT_EQ(claPNTesta::Giorno(QDate(2024, 3, 12)), 45363);
    EXPECT_EQ(claPNTesta::DaGiorno(45363), QDate(2024, 3, 12));
    EXPECT_FALSE(claPNTesta::DaGiorno(0).isValid());
    EXPECT_EQ(claPNTesta::Giorno(QDate()), 0);
}

class CaricaPN : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
    }
    db::Connection& c() { return ente_->c(); }

    // Entry 2025/1: a VAT-less header with withholding amounts stored but off,
    // two account rows, a VAT row, a cost-centre share, a due date and a link
    // to a payment order only.
    void registrazione() {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlRitenuta, TotRA, TotAddCom, "
            u"CollProf, FlRegFat, NumRegFat, CIG, CliFor, DataPagRA) "
            u"VALUES (2025, 1, ?, 'Fattura', 0, 1000000, 20000, 7, 0, 12, '  Z123  ', 44, ?)"_s,
            {QDate(2025, 2, 3), QDate(2025, 3, 1)});
        for (int riga : {1, 2})
            c().exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Importo, Segno, "
                u"Note) VALUES (2025, 1, ?, 1, 2, 3, 1000000, ?, ' nota ')"_s,
                {riga, riga == 1 ? u"D"_s : u"A"_s});
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Aliquota, Imponibile, Imposta, Indetraibile) "
            u"VALUES (2025, 1, '22', 220000, 1000000, 220000, 0)"_s);
        c().exec(
            u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdR, CodUPB, CodFO, "
            u"CodCdC1, CodCdC2, CodCdC3, Importo, Segno) VALUES (2025, 1, 1, 1, 2, 3, 4, 5, 6, 1, 0, 0, "
            u"1000000, 'D')"_s);
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
            u"CodChiuso) VALUES (2025, 1, 44, 3, ?, 1000000, 'A', 0, 0)"_s,
            {QDate(2025, 3, 31)});
        c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, 9, ?)"_s,
                 {QDate(2025, 2, 3)});
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CodCdR, CodUPB, AnnoM, SerieM, Mandato) "
            u"VALUES (2025, 1, 1, 1000000, 4, 5, 2025, 1, 9)"_s);
        c().exec(
            u"INSERT INTO PrimaNotaRigheRif (Anno, NumReg, Riga, CliFor, Importo, AnnoPN, NumRegPN) "
            u"VALUES (2025, 1, 1, 44, 1000000, 2024, 8)"_s);
    }

    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(CaricaPN, UnaRegistrazioneConLeSueRegole) {
    registrazione();
    Globale::Esercizio().GestCdR = true;  // budget units and function-objectives not managed
    claPN pn;
    pn.RigheRif().AddNew();  // kept outside the economic-only edition
    ASSERT_EQ(pn.Carica(2025, 1), EsitoPN::Fatto);
    const claPNTesta& t = pn.Testa();
    EXPECT_FALSE(t.flNew);
    EXPECT_EQ(t.DataReg, QDate(2025, 2, 3));
    // Outside the VAT registers: "0" and no reference date.
    EXPECT_EQ(t.NumRif, u"0"_s);
    EXPECT_EQ(t.DataRif, 0);
    // Withholding off: amounts and dates as if not stored; the causal kept as held.
    EXPECT_TRUE(t.TotRA.isZero());
    EXPECT_TRUE(t.TotAddCom.isZero());
    EXPECT_FALSE(t.DataPagRA.isValid());
    EXPECT_EQ(t.CollProf, 0);
    // Not in the invoice register: no register number.
    EXPECT_EQ(t.NumRegFat, 0);
    EXPECT_EQ(t.CIG, u"Z123"_s);
    EXPECT_EQ(t.CliFor, 44);

    ASSERT_EQ(pn.righe().Count(), 2);
    EXPECT_EQ(pn.righe().Item(2).Segno, u"A"_s);
    EXPECT_EQ(pn.righe().Item(1).Note, u"nota"_s);
    EXPECT_EQ(pn.RigheIVA().Item(1).Aliquota, Amount::fromUnits(22));
    const claPNRigaCdC& cdc = pn.RigheCdC().Item(1);
    EXPECT_EQ(cdc.CodCdR, 4);
    EXPECT_EQ(cdc.CodUPB, 0);
    EXPECT_EQ(cdc.CodFO, 0);
    EXPECT_EQ(pn.RigheEC().Item(1).Partita, 3);
    EXPECT_GT(pn.RigheEC().Item(1).Riga, 0);
    // A link to an order alone carries no classification codes.
    const claPNRigaF& f = pn.RigheF().Item(1);
    EXPECT_EQ(f.Mandato.Numero, 9);
    EXPECT_EQ(f.Impegno.Numero, 0);
    EXPECT_EQ(f.CodCdR, 0);
    EXPECT_EQ(pn.RigheRif().Count(), 1);
    EXPECT_EQ(pn.RigheRif().Item(1).NumRegPN, 0);

    // Loaded again: one copy of each row under new keys; the references of
    // the economic-only edition come in.
    Globale::Run().FlCoGe = true;
    ASSERT_EQ(pn.Carica(2025, 1), EsitoPN::Fatto);
    EXPECT_EQ(pn.righe().Count(), 2);
    EXPECT_EQ(pn.righe().Item(1).ID(), u"R00003"_s);
    ASSERT_EQ(pn.RigheRif().Count(), 1);
    EXPECT_EQ(pn.RigheRif().Item(1).NumRegPN, 8);
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(CaricaPN, RegistroIvaERitenuta) {
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, TipProt, NumProt, DataProt, DataRif, "
        u"FlIvaSospesa, FlRitenuta, TotRA, CollProf, FlRegFat, NumRegFat) "
        u"VALUES (2025, 2, ?, 1, 'F', 17, ?, 45363, 0, 1, 1000000, 7, 1, 12)"_s,
        {QDate(2025, 2, 3), QDate(2025, 2, 4)});
    claPN pn;
    ASSERT_EQ(pn.Carica(2025, 2), EsitoPN::Fatto);
    const claPNTesta& t = pn.Testa();
    EXPECT_EQ(t.NumRif, u"0"_s);  // a Null reference number
    EXPECT_EQ(t.DataRif, 45363);
    EXPECT_EQ(t.NumProt, 17);
    EXPECT_EQ(t.DataProt, QDate(2025, 2, 4));
    EXPECT_EQ(t.TotRA, Amount::fromUnits(100));
    EXPECT_EQ(t.CollProf, 7);
    EXPECT_EQ(t.NumRegFat, 12);
}

TEST_P(CaricaPN, UnaRegistrazioneCheNonEsiste) {
    claPN pn;
    pn.Testa().Descrizione = u"tenuta"_s;
    pn.righe().AddNew();
    pn.RigheF().AddNew();
    ASSERT_EQ(pn.Carica(2025, 99), EsitoPN::Fatto);
    EXPECT_EQ(pn.Testa().Descrizione, u"tenuta"_s);
    EXPECT_EQ(pn.righe().Count(), 0);
    EXPECT_EQ(pn.RigheF().Count(), 0);
}

TEST_P(CaricaPN, UnNulloDoveNonAmmessoFermaIlCaricamento) {
    registrazione();
    c().exec(u"UPDATE PrimaNotaRighe SET Importo = NULL WHERE Riga = 2"_s);
    claPN pn;
    EXPECT_EQ(pn.Carica(2025, 1), EsitoPN::Fallito);
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_TRUE(prompt_->texts()[0].startsWith(u"Si è verificato un errore: "_s))
        << prompt_->texts()[0].toStdString();
    // What came before the error stays.
    EXPECT_EQ(pn.Testa().NumReg, 1);
    EXPECT_EQ(pn.RigheF().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaricaPN, SORVANE_BOTH_KINDS, KindName());

}  // namespace
