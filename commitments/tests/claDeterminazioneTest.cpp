/*
 * Runs claDeterminazione against a database, once for each kind in SORVANE_BOTH_KINDS: numbering,
 * search by year and number, and the totals of the commitments and assessments attached to a
 * determination. The fixture inserts headers and rows, which are then linked through the AnnoD and
 * Determinazione columns; Elabora follows that link to sum them.
 */
#include "commitments/claDeterminazione.h"
#include "commitments/tests/ImpAccProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class claDeterminazioneDb : public prova::ImpAccProva {
  protected:
    void determinazione(int anno, int num) {
        c().exec(
            u"INSERT INTO Determinazioni (Anno, NumReg, DataReg, Descrizione, FlSblocca) VALUES (?, ?, ?, 'D', 0)"_s,
            {anno, num, QDate(anno, 3, 1)});
    }
};

TEST_P(claDeterminazioneDb, NumbersSearchAndTotals) {
    claDeterminazione d;
    EXPECT_EQ(d.MaxNumReg(), 0);
    for (int n : {1, 2, 7}) determinazione(2025, n);
    // Number 9 belongs to another year: a maximum taken over all years would give 9 instead of 7.
    determinazione(2024, 9);
    EXPECT_EQ(d.MaxNumReg(), 7);

    ASSERT_EQ(d.Cerca(2025, 2), claDeterminazione::EsitoCerca::Trovato);
    EXPECT_EQ((std::array{d.Anno, d.NumReg, d.CliFor}), (std::array{2025, 2, 0}));
    EXPECT_EQ(d.Descrizione, u"D"_s);
    EXPECT_EQ(d.Cerca(2025, 3), claDeterminazione::EsitoCerca::NonTrovato);
    // A failed search clears the number, so the 2 found just before does not linger.
    EXPECT_EQ(d.NumReg, 0);

    ASSERT_EQ(d.Elabora(2025, 2), claDeterminazione::EsitoElabora::Elaborato);
    EXPECT_EQ((std::array{d.TotI, d.TotA}), (std::array{Amount(), Amount()}));
    // Attached documents of any year, closed ones included, and a commitment without rows.
    testa(u"Impegni"_s, 2025, 1);
    testa(u"Impegni"_s, 2026, 1);
    testa(u"Impegni"_s, 2025, 2);
    testa(u"Accertamenti"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(20), QDate(2025, 1, 10), {}, {}, {}, true);
    riga(u"ImpegniRighe"_s, 2026, 1, 1, euro(5));
    riga(u"AccertamentiRighe"_s, 2025, 1, 1, euro(70));
    c().exec(u"UPDATE Impegni SET AnnoD = 2025, Determinazione = 2"_s);
    c().exec(u"UPDATE Accertamenti SET AnnoD = 2025, Determinazione = 2"_s);
    ASSERT_EQ(d.Elabora(2025, 2), claDeterminazione::EsitoElabora::Elaborato);
    // 100 + 20 + 5 = 125 for the commitments and 70 for the assessment.
    EXPECT_EQ((std::array{d.TotI, d.TotA}), (std::array{euro(125), euro(70)}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, claDeterminazioneDb, SORVANE_BOTH_KINDS, KindName());

}  // namespace
