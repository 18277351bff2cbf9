// Picking commitments and assessments for order rows: the list the search
// window opens, the register refusal, and the rows of a multiple choice.

#include "body/claEnte.h"
#include "lookups/claRicerche.h"
#include "orders/tests/OrdiniPrimaNota.h"
#include "orders/widgets/SelezioneImpAcc.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

class SelezionaImpAcc : public prova::OrdiniPrimaNota {
  protected:
    // Commitment `num` with `righe` rows of 1000.00, each liquidated in full by entry 900 + num.
    void impegno(int num, int righe) {
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, FlChiuso) VALUES (2024, ?, ?, 0)"_s,
                 {num, QDate(2024, 3, 1)});
        testata(900 + num, QDate(2024, 3, 1));
        for (int r = 1; r <= righe; ++r) {
            c().exec(
                u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
                u"Voce, "
                u"Impegnato) VALUES (2024, ?, ?, 'U', 1, 2, 3, 0, ?)"_s,
                {num, num * 10 + r, v(euro(1000))});
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) "
                u"VALUES (2024, ?, ?, ?, 2024, ?, ?)"_s,
                {900 + num, r, v(euro(1000)), num, num * 10 + r});
        }
    }
    // A row of the search window's multiple choice in a list of liquidations.
    static void scelta(QVector<RigaSceltaRicerca>& sel, int impegno, int prog) {
        RigaSceltaRicerca s;
        s.Anno = 2024;
        s.Campi.NumReg = impegno;
        s.Campi.Progressivo = prog;
        s.Campi.AnnoPN = 2024;
        s.Campi.NumRegPN = 900 + impegno;
        sel.append(s);
    }
};

TEST_P(SelezionaImpAcc, AMultipleChoiceAddsWhatIsLeftOfEachLiquidationInItsOrder) {
    impegno(1, 1);
    impegno(2, 2);
    // 300.00 of the liquidation of row 11 are already ordered.
    ordine(u"Mandati"_s, 1, 1, euro(300));
    c().exec(
        u"UPDATE MandatiRighe SET AnnoI = 2024, Impegno = 1, ProgressivoI = 11, AnnoPN = 2024, NumRegPN = 901"_s);
    QVector<RigaSceltaRicerca> sel;
    scelta(sel, 2, 22);
    scelta(sel, 1, 11);
    scelta(sel, 2, 21);
    const std::vector<RigaSceltaImpAcc> righe = RigheSceltaImpAcc(u"Impegno"_s, true, sel);
    ASSERT_EQ(righe.size(), 3u);
    const std::pair<int, Amount> attese[] = {{22, euro(1000)}, {11, euro(700)}, {21, euro(1000)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(righe[i].ProgressivoI, attese[i].first);
        EXPECT_EQ(righe[i].Importo, attese[i].second) << i;
        EXPECT_EQ(righe[i].NumRegPN, 900 + righe[i].Impegno);
        EXPECT_EQ(righe[i].Accertamento, 0);
    }
}

TEST_P(SelezionaImpAcc, TheListFollowsTheKindTheRowChoiceAndTheKey) {
    struct Caso {
        QString tipo;
        bool competenza, f10;
        QString lista, stato, residuo;
        bool flCompetenza;
    } casi[] = {
        {u"Impegno"_s, true, true, u"ImpegniLQ"_s, u"X"_s, u"N"_s, true},
        {u"Impegno"_s, false, true, u"ImpegniPN"_s, u"X"_s, {}, false},
        {u"Impegno"_s, false, false, u"ImpegniLQ"_s, u"X"_s, u"S"_s, true},
        {u"Accertamento"_s, true, false, u"AccertamentiLQ"_s, {}, u"N"_s, true},
        {u"Accertamento"_s, false, true, u"AccertamentiPN"_s, {}, {}, false},
        {u"Accertamento"_s, false, false, u"AccertamentiLQ"_s, {}, u"S"_s, true},
    };
    for (const Caso& k : casi) {
        CampiRicerca f;
        f.Mastro = 9;  // cleared
        const QString lista =
            ImpostaRicercaImpAcc(f, {k.tipo, k.competenza, k.f10, u"12"_s, 10, QDate(2024, 3, 5)});
        EXPECT_EQ(lista, k.lista);
        EXPECT_EQ(f.StatoImpegno, k.stato) << lista.toStdString();
        EXPECT_EQ(f.FlagResiduo, k.residuo) << lista.toStdString();
        EXPECT_EQ(f.FlCompetenza, k.flCompetenza) << lista.toStdString();
        EXPECT_EQ(f.NumReg, 12);
        EXPECT_EQ(f.CliFor, 10);
        EXPECT_EQ(f.DataMax, u"05/03/2024"_s);
        EXPECT_TRUE(f.SelMulti);
        EXPECT_EQ(f.Mastro, 0);
    }
}

TEST_P(SelezionaImpAcc, ARegisterAssessmentIsRefusedWhileTheBodyUpdatesTheRegister) {
    EXPECT_FALSE(AccertamentoAlboRifiutato(u"Albo5"_s));
    Globale::Ente().FlAggAlbo = true;
    EXPECT_FALSE(AccertamentoAlboRifiutato({}));
    EXPECT_TRUE(AccertamentoAlboRifiutato(u"Albo5"_s));
    EXPECT_EQ((*prompt_).last(),
              u"Attenzione, in questa procedura non è possibile selezionare Accertamenti "
              u"collegati ad Albo!\r\nProcedere con la PrimaNota Rapida"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelezionaImpAcc, SORVANE_BOTH_KINDS, KindName());

}  // namespace
