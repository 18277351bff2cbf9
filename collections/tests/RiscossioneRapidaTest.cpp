// The reading of mode 8: the open assessment rows of the year into TmpAccRisc,
// its filters (category bound as a value, registration dates), and the payer
// account of the entry that recorded an assessment.

#include "collections/RiscossioneRapida.h"
#include "collections/tests/RiscossioniProva.h"

using namespace Qt::StringLiterals;

namespace {

class RiscossioneRapida : public prova::RiscossioniProva {
  protected:
    // Turns each work row into one line, such as "1/3/1 100.00 libera T3": payer, assessment and
    // row number, then the open amount, the choice and the reference. The word "riscosso" appears
    // only when that column is not null, so the expected lines also prove that a fresh reading
    // leaves it null. The ORDER BY keeps the lines comparable.
    QStringList righe() {
        QStringList r;
        db::Query q = c().query(
            u"SELECT CliFor, NumReg, Progressivo, DaRiscuotere, FlContabilizza, Riscosso, Travaso "
            u"FROM TmpAccRisc ORDER BY NumReg, Progressivo"_s);
        while (q.next())
            r << QStringLiteral("%1/%2/%3 %4 %5%6 %7")
                     .arg(q.toInt(u"CliFor"_s))
                     .arg(q.toInt(u"NumReg"_s))
                     .arg(q.toInt(u"Progressivo"_s))
                     .arg(q.amount(u"DaRiscuotere"_s).toPlain())
                     .arg(q.flag(u"FlContabilizza"_s) ? u"scelta"_s : u"libera"_s)
                     .arg(q.isNull(u"Riscosso"_s) ? QString() : u" riscosso"_s)
                     .arg(q.text(u"Travaso"_s));
        return r;
    }
};

// Each pair is the registered amount and the collected one. Of the four assessments only number 3
// qualifies: 100 - 100 leaves nothing, number 2 has no payer, and 50 - 80 is negative, which is
// left out just like zero.
TEST_P(RiscossioneRapida, OnlyOpenRowsWithAPayerAreListed) {
    accertamento(1, 1, {{100, 100}});         // fully collected
    accertamento(2, QVariant(), {{100, 0}});  // no payer
    accertamento(3, 1, {{100, 0}});           // open 100.00
    accertamento(4, 2, {{50, 80}});           // more collected than registered
    EXPECT_EQ(Riscossioni::CalcolaRiscossioniAccertamenti(c(), 2024, {}), 1);
    EXPECT_EQ(righe(), QStringList{u"1/3/1 100.00 libera T3"_s});

    // Nothing open: the table is made again, empty.
    c().exec(u"UPDATE AccertamentiRighe SET Riscosso = Registrato"_s);
    // The update made every row fully collected, so the count is 0 and the line listed by the
    // first call must be gone too.
    EXPECT_EQ(Riscossioni::CalcolaRiscossioniAccertamenti(c(), 2024, {}), 0);
    EXPECT_TRUE(righe().isEmpty());
}

TEST_P(RiscossioneRapida, RowsOfOneAssessmentAndResiduesAreListedEach) {
    // Two rows of one assessment are not added up: 100 - 40 gives 60.00 for row 1 and 30 - 0 gives
    // 30.00 for row 2.
    accertamento(5, 1, {{100, 40}, {30, 0}});
    accertamento(6, 2, {{20, 0}}, QDate(2024, 1, 10), 17, true);
    EXPECT_EQ(Riscossioni::CalcolaRiscossioniAccertamenti(c(), 2024, {}), 3);
    EXPECT_EQ(righe(), (QStringList{u"1/5/1 60.00 libera T5"_s, u"1/5/2 30.00 libera T5"_s,
                                    u"2/6/1 20.00 libera T6"_s}));
    // The 17 passed for assessment 6 must reach the work table as its residue number, next to
    // NumReg and not in place of it.
    EXPECT_EQ(c().scalarInt(u"SELECT NumRegRes FROM TmpAccRisc WHERE NumReg = 6"_s), 17);
}

// Assessments 1, 2 and 4 belong to payer 1 and number 3 to payer 2, with dates on both sides of
// the end of February, so each filter leaves a different set.
TEST_P(RiscossioneRapida, CategoryAndDatesFilter) {
    accertamento(1, 1, {{10, 0}}, QDate(2024, 2, 1));
    accertamento(2, 1, {{10, 0}}, QDate(2024, 2, 29));
    accertamento(3, 2, {{10, 0}}, QDate(2024, 2, 15));
    accertamento(4, 1, {{10, 0}}, QDate(2024, 3, 1));
    // An empty category or date does not filter. Both date limits are inclusive: from 15 to 29
    // February keeps number 3, dated the 15th, and number 2, dated the 29th, but drops number 4 of
    // 1 March.
    const struct {
        Riscossioni::FiltriAccertamenti f;
        QList<int> attesi;
    } casi[] = {
        {{u"SOC"_s, {}, {}}, {1, 2, 4}},
        {{{}, QDate(2024, 2, 15), QDate(2024, 2, 29)}, {2, 3}},
        {{u"SOC"_s, QDate(2024, 2, 2), {}}, {2, 4}},
        // A category is a value, never part of the statement.
        {{u"SOC' OR '1'='1"_s, {}, {}}, {}},
    };
    for (const auto& k : casi) {
        // Every call makes TmpAccRisc again, so the cases can share one set of assessments without
        // rows piling up from one to the next.
        Riscossioni::CalcolaRiscossioniAccertamenti(c(), 2024, k.f);
        QList<int> trovati;
        db::Query q = c().query(u"SELECT NumReg FROM TmpAccRisc ORDER BY NumReg"_s);
        while (q.next()) trovati << q.toInt(u"NumReg"_s);
        EXPECT_EQ(trovati, k.attesi) << k.f.Categoria.toStdString();
    }
}

TEST_P(RiscossioneRapida, TheRecordingEntrysAccountIsFound) {
    accertamento(3, 1, {{100, 0}, {50, 0}});
    registrazione(20, 3, 2, 1, 2);  // row 2 recorded on 2.1.2
    // The key starts with no residue number, so the row number 2 decides which entry matches. The
    // checks below change one field at a time on this same key, and their order matters.
    Riscossioni::ChiaveAccertamento k{1, 2024, 3, std::nullopt, 2};
    const Riscossioni::Conto trovato = Riscossioni::ContoDellaRegistrazione(c(), k);
    EXPECT_EQ(std::tuple(trovato.Mastro, trovato.Conto, trovato.Partita), std::tuple(2, 1, 2));
    k.Progressivo = 1;  // the other row was not recorded by an entry
    EXPECT_FALSE(Riscossioni::ContoDellaRegistrazione(c(), k).valido());
    // A residue is found by its residue number, whatever its row.
    k.NumRegRes = 3;
    // Progressivo is still 1, which found nothing a moment ago; the residue number alone makes the
    // difference.
    EXPECT_TRUE(Riscossioni::ContoDellaRegistrazione(c(), k).valido());
    k.CliFor = 2;  // another payer's entry never counts
    EXPECT_FALSE(Riscossioni::ContoDellaRegistrazione(c(), k).valido());
}

TEST(RigaRiscossione, CheckAndSplitRefusals) {
    using namespace Riscossioni;
    const Amount cento = prova::eur(100);
    // A row that is not chosen passes even with no amount, account or payer: the checks apply to
    // chosen rows only.
    EXPECT_TRUE(ControllaRiga({false, {}, cento, 0, 0}).isEmpty());
    // Collecting exactly what is due is allowed; the next case, 120 against 100, is the one
    // refused.
    EXPECT_TRUE(ControllaRiga({true, cento, cento, 1, 1}).isEmpty());
    EXPECT_EQ(ControllaRiga({true, prova::eur(120), cento, 1, 1}), QStringList{ImportoSuperiore()});
    // The messages are gathered rather than stopping at the first, and they come in a fixed order:
    // amount, account, payer. A zero in either of the last two fields counts as missing.
    EXPECT_EQ(
        ControllaRiga({true, std::nullopt, cento, 0, 0}),
        (QStringList{u"Attenzione, l'importo riscosso non è valorizzato!"_s,
                     u"Attenzione, manca il conto anagrafico!"_s, u"Attenzione, manca l'anagrafica!"_s}));
    // Absent and zero both give Nulla, a result kept apart from Errato, which is for a part above
    // the amount: 101 of 100. The whole 100 is still Valido.
    EXPECT_EQ(ControllaDivisione(std::nullopt, cento), EsitoDivisione::Nulla);
    EXPECT_EQ(ControllaDivisione(Amount(), cento), EsitoDivisione::Nulla);
    EXPECT_EQ(ControllaDivisione(prova::eur(101), cento), EsitoDivisione::Errato);
    EXPECT_EQ(ControllaDivisione(cento, cento), EsitoDivisione::Valido);
}

// Runs each TEST_P of the fixture once per value of SORVANE_BOTH_KINDS. The RigaRiscossione test
// is a plain TEST on values in memory and runs once.
INSTANTIATE_TEST_SUITE_P(Kinds, RiscossioneRapida, SORVANE_BOTH_KINDS, KindName());

}  // namespace
