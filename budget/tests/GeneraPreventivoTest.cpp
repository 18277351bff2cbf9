// The generation of the economic budget, on a 2025 entity of either kind: from
// the financial budget through the charts' links (a missing reclassification
// undoes the whole run, an item named by two accounts takes the first), from last
// year's budget, the questions that stop it, and lines reached twice in one run.

#include "budget/GeneraPreventivo.h"
#include "budget/tests/PrevECProva.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/run/FinestraTesto.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAvvisoCdC =
    u"Attenzione: la generazione automatica del Preventivo Economico non sarà in grado di determinare i "
    u"Centri di Costo!\r\n"_s;

class GeneraPreventivo : public prova::PrevECProva {
  protected:
    void SetUp() override {
        PrevECProva::SetUp();
        if (IsSkipped()) return;
        FinestraTesto::imposta([this](const QString& t, bool) { finestra += t; });
    }
    void TearDown() override {
        FinestraTesto::imposta({});
        PrevECProva::TearDown();
    }
    // The rows the window shows: every row of the year.
    QVector<qint64> mostrate() {
        QVector<qint64> r;
        for (auto q = c().query(u"SELECT Progressivo FROM PrevEC WHERE Anno = 2025"_s); q.next();)
            r << q.value(0).toLongLong();
        return r;
    }
    static QString descrizione(int capitolo) {
        claPdcF f;
        EXPECT_EQ(f.Cerca(u"U"_s, 1, 1, capitolo, 0), claPdcF::EsitoCerca::Trovato);
        return f.DescrizioneExt;
    }
    bool genera(std::initializer_list<Answer> risposte) {
        for (Answer a : risposte) prompt->answer(a);
        return PreventivoEconomico::GeneraPreventivo(mostrate());
    }

    QString finestra;
};

TEST_P(GeneraPreventivo, MissingReclassificationUndoesTheWholeRun) {
    conto(60, 1, 1, u"C"_s);
    voce(1, 60, 1, 1);
    voce(2);  // names no account, and no account names it
    previsioneFin(1, 100, 20);
    previsioneFin(2, 50);
    riga(2025, 60, 5);

    // Clear, confirm, previous amounts from the financial budget.
    EXPECT_FALSE(genera({Answer::Yes, Answer::Yes, Answer::Yes}));
    EXPECT_EQ(finestra, u"Riclassifica non trovata sul conto "_s + descrizione(2) +
                            u"\r\n\r\n... Generazione annullata!"_s);
    EXPECT_EQ(bilancio(), QStringList{u"60:5/0"_s});

    // Without that item the run goes through: the cleared row replaced.
    c().exec(u"DELETE FROM PrevFinGest WHERE Capitolo = 2"_s);
    EXPECT_TRUE(genera({Answer::Yes, Answer::Yes, Answer::Yes}));
    EXPECT_EQ(bilancio(), QStringList{u"60:100/20"_s});
    // An empty financial budget writes nothing and says so.
    c().exec(u"DELETE FROM PrevFinGest"_s);
    prompt->clear();
    EXPECT_FALSE(genera({Answer::Yes, Answer::Yes, Answer::Yes}));
    EXPECT_EQ(prompt->last(), u"Nessun movimento valido trovato nel Preventivo Finanziario!"_s);
    EXPECT_EQ(bilancio(), QStringList{u"60:100/20"_s});
}

TEST_P(GeneraPreventivo, ItemNamedByTwoAccountsGoesToTheFirst) {
    voce(1);
    conto(60, 1, 1, u"C"_s, false, u"U"_s, 1);
    conto(61, 1, 1, u"C"_s, false, u"U"_s, 1);
    voce(3);
    conto(30, 1, 1, u"P"_s, false, u"U"_s, 3);  // a patrimonial account: left out
    previsioneFin(1, 100);
    previsioneFin(3, 70);
    claPdcEP primo;
    ASSERT_EQ(primo.CercaPdcF(u"U"_s, 1, 1, 1, 0), claPdcEP::EsitoCercaPdcF::Diversi);

    EXPECT_TRUE(genera({Answer::Yes, Answer::Yes}));
    EXPECT_EQ(prompt->last(), u"Attenzione, riclassifica non univoca sul conto "_s + descrizione(1));
    EXPECT_EQ(prompt->shown().back().icon, Icon::Information);
    EXPECT_EQ(bilancio(), QStringList{QString::number(primo.Mastro) + u":100/0"_s});
}

TEST_P(GeneraPreventivo, RefusedConfirmationLeavesTheBudgetAndCostCentreWarningHeadsEachQuestion) {
    Globale::Esercizio().GestCdC = true;
    conto(60, 1, 1, u"C"_s);
    voce(1, 60, 1, 1);
    previsioneFin(1, 100);
    riga(2025, 60, 5);

    // Yes to clearing, then No: nothing cleared.
    EXPECT_FALSE(genera({Answer::Yes, Answer::No}));
    EXPECT_EQ(bilancio(), QStringList{u"60:5/0"_s});
    ASSERT_EQ(prompt->shown().size(), 2u);
    EXPECT_FALSE(prompt->shown()[0].text.startsWith(kAvvisoCdC));
    EXPECT_TRUE(prompt->shown()[1].text.startsWith(kAvvisoCdC + u"Confermi la generazione"_s));

    // Both questions of the full edition carry it.
    prompt->clear();
    EXPECT_TRUE(genera({Answer::Yes, Answer::Yes, Answer::Yes}));
    EXPECT_TRUE(prompt->shown()[1].text.startsWith(kAvvisoCdC));
    EXPECT_TRUE(prompt->shown()[2].text.startsWith(kAvvisoCdC + u"Vuoi considerare"_s));

    // And the one of the economic-only edition.
    Globale::Run().FlCoGe = true;
    prompt->clear();
    EXPECT_FALSE(genera({Answer::No, Answer::No}));
    EXPECT_EQ(prompt->last(),
              kAvvisoCdC + u"Confermi la generazione del Preventivo Economico dall'esercizio precedente?"_s);
}

TEST_P(GeneraPreventivo, GroupsReachingOneLineAddUpInKeepMode) {
    conto(60, 1, 1, u"C"_s);
    voce(1, 60, 1, 1);
    voce(2, 60, 1, 1);
    previsioneFin(1, 100, 0, 1);
    previsioneFin(2, 30, 0, 1);
    riga(2025, 60, 5, 1, 7);  // stored before the run: overwritten by the first group
    riga(2025, 60, 9, 2);     // another centre: not reached

    // No to clearing (keep mode), confirm, previous amounts from the financial budget.
    EXPECT_TRUE(genera({Answer::No, Answer::Yes, Answer::Yes}));
    EXPECT_EQ(bilancio(), (QStringList{u"60:130/0 cdr 1"_s, u"60:9/0 cdr 2"_s}));

    // Outside keep mode each group is a line of its own.
    EXPECT_TRUE(genera({Answer::Yes, Answer::Yes, Answer::Yes}));
    EXPECT_EQ(bilancio(), (QStringList{u"60:100/0 cdr 1"_s, u"60:30/0 cdr 1"_s}));
}

TEST_P(GeneraPreventivo, PreviousAmountsFromLastYearsBudget) {
    conto(60, 1, 1, u"C"_s);
    conto(61, 1, 1, u"C"_s);
    voce(1, 60, 1, 1);
    previsioneFin(1, 100, 40);
    riga(2024, 60, 80);
    riga(2024, 61, 15);  // not in the financial budget: its forecast stays unwritten

    // Confirm, then No: the previous amounts come from last year's budget.
    EXPECT_TRUE(genera({Answer::Yes, Answer::No}));
    EXPECT_EQ(bilancio(), (QStringList{u"60:100/80"_s, u"61:-/15"_s}));

    // With no budget last year the run warns after its outcome and goes on.
    c().exec(u"DELETE FROM PrevEC"_s);
    prompt->clear();
    EXPECT_TRUE(genera({Answer::Yes, Answer::No}));
    EXPECT_EQ(prompt->last(), u"Attenzione: non esistono previsioni economiche per l'anno 2024"_s);
    EXPECT_EQ(bilancio(), QStringList{u"60:100/-"_s});
}

TEST_P(GeneraPreventivo, EconomicOnlyEditionCarriesLastYear) {
    Globale::Run().FlCoGe = true;
    conto(60, 1, 1, u"C"_s);
    riga(2024, 60, 80, 1, 3);
    EXPECT_TRUE(genera({Answer::Yes}));
    EXPECT_EQ(bilancio(), QStringList{u"60:80/80 cdr 1"_s});

    // An empty last year: the cleared rows come back.
    c().exec(u"DELETE FROM PrevEC WHERE Anno = 2024"_s);
    prompt->clear();
    EXPECT_FALSE(genera({Answer::Yes, Answer::Yes}));
    EXPECT_EQ(prompt->last(), u"Nessun movimento valido trovato nel Preventivo precedente!"_s);
    EXPECT_EQ(bilancio(), QStringList{u"60:80/80 cdr 1"_s});
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneraPreventivo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
