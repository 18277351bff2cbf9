// The CIG check of a journal save: committed and liquidated amounts against the
// registered contract, several contracts, an unregistered CIG; the count of a
// CIG's contracts; and the warning of a real journal save shown after its commit.

#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "journal/claPN.h"
#include "registers/ServiziContrattiRegistrati.h"
#include "registers/claCIG.h"
#include "registers/tests/ContrattiProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// The fixture adds nothing to ContrattiProva, but it hides the production class of the same name,
// so the tests reach that one as ::claCIG. A test stores contracts, commitments or journal
// entries, calls the check and compares the returned text, where an empty string means no warning.
// The last test goes the long way round, through the save of a journal entry and the prompt.
class claCIG : public prova::ContrattiProva {};

TEST_P(claCIG, CommittedAgainstTheContractAmount) {
    contratto(u"A000000001"_s, 10, euro("10000"));
    // The warning starts at 90% of the contract, limit included: on 10,000.00 an amount of
    // 9,000.00 warns and 8,999.99 does not. Above the full amount the wording changes. Keep the
    // 10000.01 case last, because the checks after the loop count on its commitment.
    const struct {
        const char* impegnato;
        QString atteso;  // a part of the text, or "" for no warning
    } casi[] = {
        {"9500", u" è in esaurimento rispetto al contratto (€ 10.000,00)"_s},
        {"9000", u" è in esaurimento rispetto al contratto (€ 10.000,00)"_s},
        {"8999.99", QString()},
        {"10000.01", u" è superiore all'importo ("_s},
    };
    int n = 0;
    for (const auto& k : casi) {
        // Commitments on one CIG are added up, so the previous case must go first: 9,500 and 9,000
        // together would read as 18,500.
        c().exec(u"DELETE FROM ImpegniRighe"_s);
        c().exec(u"DELETE FROM Impegni"_s);
        impegno(++n, u"A000000001"_s, euro(k.impegnato));
        // Party 0 names no party, which is enough while the CIG has a single contract.
        const QString r = ::claCIG().ControllaCIG(u"A000000001"_s, 0);
        if (k.atteso.isEmpty())
            EXPECT_EQ(r, QString()) << k.impegnato;
        else
            EXPECT_TRUE(r.contains(k.atteso)) << k.impegnato << " " << r.toStdString();
    }
    EXPECT_EQ(::claCIG().ControllaCIG(u"A000000001"_s, 0),
              u"L'importo impegnato (€ 10.000,01) sul CIG A000000001 è superiore all'importo (€ 10.000,00) "
              u"sul contratto!\r\n"_s);
    // A residue counts only for its rows dated after their own year.
    impegno(50, u"A000000001"_s, euro("5000"), true, QDate(2024, 1, 10));
    EXPECT_TRUE(::claCIG().ControllaCIG(u"A000000001"_s, 0).contains(u"(€ 10.000,01)"_s));
    // The row's year 2023 comes before its date in 2024, so this residue counts: 10,000.01 + 100 =
    // 10,100.01. The 5,000 residue above left the total as it was.
    impegno(51, u"A000000001"_s, euro("100"), true, QDate(2024, 1, 10), 2023);
    EXPECT_TRUE(::claCIG().ControllaCIG(u"A000000001"_s, 0).contains(u"(€ 10.100,01)"_s));
    EXPECT_EQ(::claCIG().ControllaCIG(u"  "_s, 0), QString());
}

TEST_P(claCIG, LiquidatedOnlyWithoutCommitmentsAndTheSetting) {
    contratto(u"B000000001"_s, 10, euro("1000"));
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, CIG, TotDoc, FlStampa, FlProvvis) "
        u"VALUES (2024, 1, 'B000000001', ?, 0, 0)"_s,
        {QVariant::fromValue(euro("950"))});
    // 950 is 95% of the contract, yet without the setting the liquidated amount raises no warning.
    EXPECT_EQ(::claCIG().ControllaCIG(u"B000000001"_s, 10), QString());
    parametro(u"CigSuLiquidazione"_s, u"1"_s);
    EXPECT_EQ(::claCIG().ControllaCIG(u"B000000001"_s, 10),
              u"L'importo liquidato (€ 950,00) sul CIG B000000001 è in esaurimento rispetto al contratto "
              u"(€ 1.000,00)\r\n"_s);
    // The two amounts are not added either: 10 + 950 would be 96% of the contract and would warn.
    impegno(1, u"B000000001"_s, euro("10"));  // committed: the journal is not read
    EXPECT_EQ(::claCIG().ControllaCIG(u"B000000001"_s, 10), QString());
}

TEST_P(claCIG, SeveralContractsAndUnregisteredCIG) {
    contratto(u"C000000001"_s, 10, euro("1000"));
    contratto(u"C000000001"_s, 11, euro("100"));
    impegno(1, u"C000000001"_s, euro("500"));
    // Without a party the check cannot choose between the two contracts. This text ends without
    // the line break that the amount warnings carry.
    EXPECT_EQ(::claCIG().ControllaCIG(u"C000000001"_s, 0),
              u"Troppi contratti trovati per il CIG C000000001"_s);
    // The same 500 is measured against the contract of the party passed: half of 1,000 for party
    // 10, five times the 100 of party 11.
    EXPECT_EQ(::claCIG().ControllaCIG(u"C000000001"_s, 10), QString());
    EXPECT_TRUE(
        ::claCIG().ControllaCIG(u"C000000001"_s, 11).contains(u" è superiore all'importo (€ 100,00)"_s));

    // A pasted value with quotes is a value like any other.
    EXPECT_EQ(::claCIG().ControllaCIG(u"X'' OR 1=1"_s, 0), QString());
    // Set only now, so the unknown CIG above stays silent and the next one is reported.
    parametro(u"DL190_Appalti"_s, u"1"_s);
    EXPECT_EQ(::claCIG().ControllaCIG(u"Z999999999"_s, 0),
              u"Attenzione: CIG Z999999999 non trovato fra i contratti registrati!"_s);
}

TEST_P(claCIG, AnErrorEndsTheTextWithItsLine) {
    contratto(u"D000000001"_s, 10, euro("1000"));
    impegno(1, u"D000000001"_s, euro("950"));
    c().exec(u"DROP TABLE ContrattiCigCliFor"_s);  // unrelated: the check still runs
    EXPECT_FALSE(::claCIG().ControllaCIG(u"D000000001"_s, 0).isEmpty());
    c().exec(u"DROP TABLE ContrattiCIG"_s);
    // A failed query does not leave ControllaCIG as an exception: the caller gets the error as
    // text, in the place of a warning.
    const QString r = ::claCIG().ControllaCIG(u"D000000001"_s, 0);
    EXPECT_TRUE(r.startsWith(u"Errore: "_s)) << r.toStdString();
    EXPECT_TRUE(r.endsWith(u"\r\n"_s));
}

TEST_P(claCIG, ContaContrattiCIG) {
    contratto(u"E000000001"_s, 10, euro("1"));
    contratto(u"E000000001"_s, 11, euro("1"));
    contratto(u"E000000001"_s, 12, euro("1"));
    contratto(u"E000000002"_s, 10, euro("1"));
    contratto(u"E000000002"_s, 10, euro("1"));
    // Contracts of three different parties give their number. Two contracts of the same party give
    // -1 instead of 2, and an unknown or blank CIG gives 0.
    EXPECT_EQ(::claCIG().ContaContrattiCIG(u"E000000001"_s, 10), 3);
    EXPECT_EQ(::claCIG().ContaContrattiCIG(u"E000000002"_s, 10), -1);
    EXPECT_EQ(::claCIG().ContaContrattiCIG(u"E000000003"_s, 10), 0);
    EXPECT_EQ(::claCIG().ContaContrattiCIG(u" "_s, 10), 0);
}

// The real save of an entry over its contract: the warning comes once, after the
// commit (the transaction guard fails any message shown inside it), and the entry
// is stored.
TEST_P(claCIG, JournalSaveWarnsAfterItsCommit) {
    Servizi::InUso<ServiziContratti> servizi(std::make_shared<ServiziContrattiRegistrati>());
    contratto(u"F000000001"_s, 10, euro("1000"));
    impegno(1, u"F000000001"_s, euro("1200"));
    // The two accounts that the entry's rows below refer to: 2/1/1 for the supplier and 5/1/2 for
    // the cost.
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
        u"FlCassa, FlIva, FlMovCdC) VALUES (2, 1, 1, 'Fornitori', 'P', 'F', 0, 0, 0, 0), "
        u"(5, 1, 2, 'Costo', 'C', NULL, 0, 0, 0, 0)"_s);
    UseScriptedPrompt prompt;
    claPN pn;
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 3, 5);
    pn.Testa().Descrizione = u"Fornitura"_s;
    pn.Testa().CIG = u"F000000001"_s;
    pn.Testa().CliFor = 10;
    // The entry balances, 100 on side D against 100 on side A, and the supplier row carries the
    // same party 10 as the contract.
    for (auto [m, p, s, f] : {std::tuple{5, 2, u"D"_s, 0}, std::tuple{2, 1, u"A"_s, 10}}) {
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        // Count is read after AddNew, so the rows are numbered 1 and 2.
        r.Riga = pn.righe().Count();
        r.Mastro = m;
        r.Conto = 1;
        r.Partita = p;
        r.Segno = s;
        r.Importo = euro("100");
        r.CliFor = f;
    }
    QString msg;
    // The warning does not stop the save: the result is Fatto although 1,200 is committed on a
    // contract of 1,000.
    ASSERT_EQ(pn.Salva(msg), EsitoPN::Fatto) << msg.toStdString();
    ASSERT_EQ(prompt->shown().size(), 1u) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(prompt->last(),
              u"L'importo impegnato (€ 1.200,00) sul CIG F000000001 è superiore all'importo (€ 1.000,00) sul "
              u"contratto!\r\n"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE CIG = 'F000000001'"_s), 1);
}

// The TEST_P bodies above run once for each value given here; without an instantiation they would
// not run at all.
INSTANTIATE_TEST_SUITE_P(Kinds, claCIG, SORVANE_BOTH_KINDS, KindName());

}  // namespace
