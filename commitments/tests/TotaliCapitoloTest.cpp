// The totals of each account and date that the availability guard reads: after
// every kind of write of rows and heads (by hand, through the document engine,
// residue flag turned, head deleted or renumbered) they equal the rows' sums; a
// total gone wrong is found and mended by the rebuild; the guard answers from
// them as it did from the rows. Both kinds of database.

#include "budget/claGestFin.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/db/TotaliCapitolo.h"

#include <functional>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class TotaliCapitoloTest : public prova::ImpAccProva {
  protected:
    // The stored totals against the rows' sums: the count of keys that differ
    // (the rebuild compares, then puts the rows' sums in).
    int diversi() { return TotaliCapitolo::Ricostruisci(c()); }
    Amount totale(const QString& lato) {
        return c().scalarAmount(u"SELECT SUM(Importo) FROM TotaliCapitolo WHERE Lato = ?"_s, {lato});
    }
};

TEST_P(TotaliCapitoloTest, TotalsFollowEveryWriteOfRowsAndHeads) {
    struct Passo {
        const char* nome;
        std::function<void()> fai;
        qint64 impegnato;  // expected total of the commitments' side, in euro
    };
    const auto engine = [&](qint64 importo, bool residuo) {
        RichiestaDocumento r;
        r.Tipo = TipoDocumento::Impegno;
        r.DataReg = QDate(2025, 3, 1);
        r.Descrizione = u"Fornitura"_s;
        r.FlResiduo = residuo;
        RigaRichiesta l;
        l.Tipo = u"U"_s;
        l.Titolo = l.Categoria = l.Capitolo = l.Voce = 1;
        l.Data = r.DataReg;
        l.Importo = euro(importo);
        r.Righe << l << l;
        DocumentoImpAcc d(Lato::Impegni);
        QString msg;
        ASSERT_TRUE(d.Crea(r, msg)) << msg.toStdString();
    };
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2025, 'U', 1, 1, 1, 1, ?, 0)"_s,
        {QVariant::fromValue(euro(100000))});
    const Passo passi[] = {
        {"rows inserted by hand",
         [&] {
             testa(u"Impegni"_s, 2025, 1);
             riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(10));
             riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(20), QDate(2025, 2, 1));
         },
         30},
        {"rows of a residue head",
         [&] {
             testa(u"Impegni"_s, 2025, 2, true);
             riga(u"ImpegniRighe"_s, 2025, 2, 1, euro(500));
         },
         30},
        {"amount, date and account changed",
         [&] {
             c().exec(u"UPDATE ImpegniRighe SET Impegnato = ? WHERE NumReg = 1 AND Progressivo = 1"_s,
                      {QVariant::fromValue(euro(15))});
             c().exec(u"UPDATE ImpegniRighe SET DataImp = ? WHERE NumReg = 1 AND Progressivo = 2"_s,
                      {QDate(2025, 6, 30)});
             c().exec(
                 u"UPDATE ImpegniRighe SET Capitolo = 2, CodCdR = 3 WHERE NumReg = 1 AND Progressivo = 2"_s);
         },
         35},
        {"a figure the totals ignore changed",
         [&] {
             c().exec(u"UPDATE ImpegniRighe SET Liquidato = ?, Ordinato = ?"_s,
                      {QVariant::fromValue(euro(1)), QVariant::fromValue(euro(1))});
         },
         35},
        {"head turned into a residue",
         [&] { c().exec(u"UPDATE Impegni SET FlResiduo = 1 WHERE NumReg = 1"_s); }, 0},
        {"residue turned back",
         [&] { c().exec(u"UPDATE Impegni SET FlResiduo = 0 WHERE NumReg IN (1, 2)"_s); }, 535},
        {"head renumbered with its rows",
         [&] { c().exec(u"UPDATE Impegni SET NumReg = 9 WHERE NumReg = 2"_s); }, 535},
        {"row deleted", [&] { c().exec(u"DELETE FROM ImpegniRighe WHERE NumReg = 9"_s); }, 35},
        {"head deleted with its rows", [&] { c().exec(u"DELETE FROM Impegni WHERE NumReg IN (1, 9)"_s); }, 0},
        {"document created by the engine", [&] { engine(40, false); }, 80},
        {"residue document created by the engine", [&] { engine(7, true); }, 80},
        {"engine's document changed and deleted",
         [&] {
             DocumentoImpAcc d(Lato::Impegni);
             const int numero = int(c().scalarInt(u"SELECT MIN(NumReg) FROM Impegni WHERE FlResiduo = 0"_s));
             ASSERT_TRUE(d.Carica(2025, numero));
             GridRow r = d.Righe.topRow(0);
             (void)r.setValue(u"Impegnato"_s, QVariant::fromValue(euro(25)));
             ASSERT_TRUE(d.Righe.updateRow(r));
             QString msg;
             ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
             ASSERT_EQ(totale(u"I"_s), euro(65));
             ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
         },
         0},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        p.fai();
        EXPECT_EQ(totale(u"I"_s), euro(p.impegnato));
        EXPECT_EQ(diversi(), 0);
    }

    // The assessments' side keeps its own totals.
    testa(u"Accertamenti"_s, 2025, 1);
    riga(u"AccertamentiRighe"_s, 2025, 1, 1, euro(12));
    EXPECT_EQ(totale(u"A"_s), euro(12));
    EXPECT_EQ(diversi(), 0);
}

// A total gone wrong (a write that went round the triggers) is reported by the
// rebuild and mended; the guard then answers from the rows' sums again, up to a
// date and for the year, by item and by centre.
TEST_P(TotaliCapitoloTest, TheRebuildMendsATotalAndTheGuardReadsIt) {
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2025, 'U', 1, 1, 1, 1, ?, 0)"_s,
        {QVariant::fromValue(euro(100))});
    testa(u"Impegni"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(30), QDate(2025, 1, 10));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(50), QDate(2025, 5, 10));
    c().exec(u"UPDATE TotaliCapitolo SET Importo = 0"_s);
    c().exec(
        u"INSERT INTO TotaliCapitolo (Lato, Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, "
        u"Data, Importo) VALUES ('I', 2025, 'U', 1, 1, 1, 1, -1, -1, ?, ?)"_s,
        {QDate(2025, 9, 1), QVariant::fromValue(euro(99))});
    EXPECT_EQ(diversi(), 3);
    EXPECT_EQ(diversi(), 0);

    claGestFin g;
    EXPECT_TRUE(g.ControllaPrevImpAcc(euro(20), u"U"_s, 1, 1, 1, 1, {}, 0, 0, {}).isEmpty());
    EXPECT_EQ(g.Impegnato, euro(80));
    EXPECT_TRUE(g.ControllaPrevImpAcc(euro(21), u"U"_s, 1, 1, 1, 1, {}, 0, 0, {})
                    .startsWith(u"L'importo inserito è superiore al residuo disponibile sul Capitolo"_s));
    // The pass at a date holds the rows up to it only.
    EXPECT_TRUE(g.ControllaPrevImpAcc(euro(1), u"U"_s, 1, 1, 1, 1, u"31/03/2025"_s, 0, 0, {}).isEmpty());
    EXPECT_EQ(g.Impegnato, euro(30));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TotaliCapitoloTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
