// The yearly VAT summary: volume of business, definitive pro-rata, the year's
// period sums and the totals by party kind.

#include "vat/LiquidazioneIva.h"
#include "vat/tests/IvaProva.h"

namespace {

using namespace prova;

// Starts from a year ready to be summed up: every period final, with 100.00 of purchases VAT each,
// so 1,200.00 over twelve months. The tests then add sales or break one condition at a time.
class RiepilogoAnnuale : public IvaProva {
  protected:
    void SetUp() override {
        IvaProva::SetUp();
        // A skip in the base SetUp leaves only that function. Without this check the statements
        // below would use an entity that was never created.
        if (IsSkipped()) return;
        // E1 counts as an exempt sale through its type E; NP carries the flag that keeps its sales
        // out of the volume of business.
        codice(u"E1"_s, u"Esente"_s, 0, u"E"_s);
        codice(u"NP"_s, u"Fuori pro-rata"_s, 0, QString(), true);
        // The two accounts differ by flag: sales on ledger 1 are ordinary ones, those on ledger 2
        // are treated as sales of fixed assets, and that account's balance-sheet code is required.
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, BilCodBis) VALUES (1, 1, 1, 'E', '')"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, BilCodBis) VALUES (2, 1, 1, 'A', 'AB12')"_s);
        periodi();
        c().exec(u"UPDATE TotaleIVA SET FlStampa = 1, Acquisti = ?"_s, {v(Amount::fromUnits(100))});
    }
    // A journal row of a sales head on an asset account of ledger 1 (ledger 2 for fixed assets).
    void vendita(const Amount& importo, const QString& cod = u"22"_s, bool beneStrumentale = false) {
        // Each sale gets a head of its own, and the number keeps growing even after svuota(). The
        // head is written without a side, which has to come from register 1.
        ++num_;
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataProt, RegIVA, FlStampa, FlProvvis, FlIvaSospesa) "
            u"VALUES (2020, ?, '2020-04-01', 1, 0, 0, 0)"_s,
            {num_});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CodIVA, Segno, "
            u"Importo) "
            u"VALUES (2020, ?, 1, ?, 1, 1, ?, 'A', ?)"_s,
            {num_, beneStrumentale ? 2 : 1, cod, v(importo)});
    }
    void svuota() {
        c().exec(u"DELETE FROM PrimaNotaRighe"_s);
        c().exec(u"DELETE FROM PrimaNotaTesta"_s);
    }
    int num_ = 0;
};

// Sales total 100,000.00. Fixed assets (10,000.00) and the NP code (5,000.00) leave the volume,
// which makes 85,000.00. The exempt 20,000.00 are 23.53 % of it, rounded to 24, and 24 % of the
// year's 1,200.00 purchases VAT is 288.00.
TEST_P(RiepilogoAnnuale, VolumeOfBusinessAndDefinitiveProRata) {
    vendita(Amount::fromUnits(65000));
    vendita(Amount::fromUnits(20000), u"E1"_s);
    vendita(Amount::fromUnits(10000), u"22"_s, true);
    vendita(Amount::fromUnits(5000), u"NP"_s);
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaRiepilogoAnnuale(0, true));
    const RiepilogoIva& y = l.riepilogo;
    EXPECT_EQ(y.ImpVendite, Amount::fromUnits(100000));
    EXPECT_EQ(y.ImpVenEsenti, Amount::fromUnits(20000));
    EXPECT_EQ(y.ImpVenBeniStrumentali, Amount::fromUnits(10000));
    EXPECT_EQ(y.ImpVolumeAffari, Amount::fromUnits(85000));
    EXPECT_EQ(y.ProRataDef, 24);
    EXPECT_EQ(y.Acquisti, Amount::fromUnits(1200));
    EXPECT_EQ(y.IndProRataDef, Amount::fromUnits(288));
    // Without the option no pro-rata is computed.
    ASSERT_TRUE(l.CalcolaRiepilogoAnnuale(0, false));
    // The same object is used again, so this also shows that the 24 of the first run does not
    // linger.
    EXPECT_EQ(l.riepilogo.ProRataDef, 0);
}

// 125 exempt out of 1,000 is 12.5 % and gives 12, while 135 out of 1,000 is 13.5 % and gives 14: a
// half goes to the even number. In the negative case sales are -450 and, less the 100 of fixed
// assets, the volume is -550, reported as 1.
TEST_P(RiepilogoAnnuale, ShareRoundsHalvesToEvenAndNeedsAPositiveVolume) {
    struct Caso {
        const char* nome;
        qint64 normali, esenti, beniStrumentali;
        int proRata;
        qint64 volume;
    } casi[] = {
        {"12,5", 875, 125, 0, 12, 1000},
        {"13,5", 865, 135, 0, 14, 1000},
        {"nessuna vendita", 0, 0, 0, 0, 0},
        // A negative volume is shown as 1 but gives no pro-rata.
        {"volume negativo", -600, 50, 100, 0, 1},
    };
    LiquidazioneIva l;
    for (const Caso& k : casi) {
        svuota();
        // A zero in the table means no journal row at all, so the case without sales runs on an
        // empty journal.
        if (k.normali) vendita(Amount::fromUnits(k.normali));
        if (k.esenti) vendita(Amount::fromUnits(k.esenti), u"E1"_s);
        if (k.beniStrumentali) vendita(Amount::fromUnits(k.beniStrumentali), u"22"_s, true);
        ASSERT_TRUE(l.CalcolaRiepilogoAnnuale(0, true)) << k.nome;
        EXPECT_EQ(l.riepilogo.ProRataDef, k.proRata) << k.nome;
        EXPECT_EQ(l.riepilogo.ImpVolumeAffari, Amount::fromUnits(k.volume)) << k.nome;
    }
    // Neither an empty year nor a negative volume is a reason to prompt the user.
    EXPECT_TRUE(prompt_->shown().empty());
}

// The refusals are provoked from the last check back to the first, and earlier obstacles stay in
// place. This fixes their order: missing side, then missing account code, then the period rows.
TEST_P(RiepilogoAnnuale, RefusedUntilEveryPeriodIsFinalAndEveryAccountHasItsCode) {
    vendita(Amount::fromUnits(100));
    c().exec(u"UPDATE TotaleIVA SET FlStampa = 0 WHERE Periodo = 7"_s);
    LiquidazioneIva l;
    EXPECT_FALSE(l.CalcolaRiepilogoAnnuale(0, true));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione: le liquidazioni dell'anno non sono state stampate in definitivo, impossibile continuare!"_s);
    // Having no period rows is a different refusal from having one still open, with a message that
    // says where they are created.
    c().exec(u"DELETE FROM TotaleIVA"_s);
    EXPECT_FALSE(l.CalcolaRiepilogoAnnuale(0, true));
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, totali del periodo non inizializzati!\r\n(i progressivi IVA dell'anno si creano in "
        u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\")"_s);

    // An asset account without its balance-sheet code: the list, nothing computed.
    c().exec(u"UPDATE PianoDeiContiEP SET BilCodBis = NULL WHERE Mastro = 2"_s);
    vendita(Amount::fromUnits(100), u"22"_s, true);
    c().exec(u"UPDATE PrimaNotaTesta SET Descrizione = 'Cessione' WHERE NumReg = ?"_s, {num_});
    // The period rows are still missing here, yet the list of accounts appears, so the accounts
    // are checked before the periods.
    EXPECT_FALSE(l.CalcolaRiepilogoAnnuale(0, true));
    ASSERT_EQ(testi_.size(), 1);
    // The line gives ledger, account and item joined by dots, then the description of the journal
    // head.
    EXPECT_EQ(testi_.front(), u"Codice bilancio non specificato per la Partita 2.1.1 - Cessione\r\n"_s);

    // A head without side stops first, naming its number.
    c().exec(u"UPDATE TabIvaReg SET FlagCF = NULL WHERE Codice = 1"_s);
    EXPECT_FALSE(l.CalcolaRiepilogoAnnuale(0, true));
    // Account 2.1.1 still has no code and two heads have no side: the side wins, and the prompt
    // names the first head.
    EXPECT_EQ(prompt_->last(), u"Tipo vendite/acquisto non definito sulla registrazione n. 1"_s);
}

// Customers and suppliers are split by whether the party has a VAT number, while the year's sales
// and interest come from the period rows and not from the journal.
TEST_P(RiepilogoAnnuale, TotalsByPartyKindAndYearlyInterest) {
    Globale::Ente().GestIVA = u"T"_s;
    Globale::Ente().IntIVA = Amount::fromUnits(1);
    // SetUp wrote twelve monthly rows; they make way for four quarterly ones, final and with
    // 250.00 of sales VAT each, so 1,000.00 for the year.
    c().exec(u"DELETE FROM TotaleIVA"_s);
    periodi(u"T"_s);
    c().exec(u"UPDATE TotaleIVA SET FlStampa = 1, Vendite = ?"_s, {v(Amount::fromUnits(250))});
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, PIVA) VALUES (1, 'Con partita', '01234567890')"_s);
    // A VAT number made only of spaces counts as none, so this party's sale goes to the totals of
    // those without.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc, PIVA) VALUES (2, 'Senza', '   ')"_s);
    // Each row also carries 1.00 of non-deductible VAT, which the totals by party add to the tax:
    // 22 + 1 = 23, 11 + 1 = 12, 2 + 1 = 3.
    const auto riga = [&](int num, int reg, int cliFor, qint64 imponibile, qint64 imposta) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataProt, RegIVA, CliFor, FlStampa, FlProvvis, "
            u"FlIvaSospesa) VALUES (2020, ?, '2020-02-01', ?, ?, 0, 0, 0)"_s,
            {num, reg, cliFor});
        c().exec(
            u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile) "
            u"VALUES (2020, ?, '22', ?, ?, ?)"_s,
            {num, v(Amount::fromUnits(imponibile)), v(Amount::fromUnits(imposta)), v(Amount::fromUnits(1))});
    };
    riga(1, 1, 1, 100, 22);
    riga(2, 1, 2, 50, 11);
    riga(3, 2, 1, 10, 2);
    LiquidazioneIva l;
    ASSERT_TRUE(l.CalcolaRiepilogoAnnuale(0, false));
    const RiepilogoIva& y = l.riepilogo;
    EXPECT_EQ(y.ImponibileIvaSI_C, Amount::fromUnits(100));
    EXPECT_EQ(y.ImportoIvaSI_C, Amount::fromUnits(23));
    EXPECT_EQ(y.ImponibileIvaSP_C, Amount::fromUnits(50));
    EXPECT_EQ(y.ImportoIvaSP_C, Amount::fromUnits(12));
    EXPECT_EQ(y.ImponibileIvaSI_F, Amount::fromUnits(10));
    EXPECT_EQ(y.ImportoIvaSI_F, Amount::fromUnits(3));
    EXPECT_EQ(y.Vendite, Amount::fromUnits(1000));
    EXPECT_EQ(y.SaldoAnnuale, Amount::fromUnits(1000));
    // 1 % of the yearly balance of 1,000.00.
    EXPECT_EQ(y.InteressiRicalcolo, Amount::fromUnits(10));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RiepilogoAnnuale, SORVANE_BOTH_KINDS, KindName());

}  // namespace
