// The totals of each account and date that the availability guard reads: after
// every kind of write of rows and heads (by hand, through the document engine,
// residue flag turned, head deleted or renumbered) they equal the rows' sums; a
// total gone wrong is found and mended by the rebuild; the guard answers from
// them as it did from the rows. Both kinds of database.

#include "budget/claGestFin.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/db/TotaliCapitolo.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"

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

// The ordered totals (order rows on commitment rows, by the order's year and
// date): after every write of order rows and heads, of commitment rows and
// heads, they equal the rows' sums, chapter by chapter and date by date.
TEST_P(TotaliCapitoloTest, OrderedTotalsFollowOrdersAndTheirCommitments) {
    // The ordered total of a chapter, for the year or up to a date.
    const auto ordinato = [&](int capitolo, const QDate& al = {}) {
        return c().scalarAmount(
            u"SELECT COALESCE(SUM(Importo), 0) FROM TotaliCapitolo WHERE Lato = 'O' AND Capitolo = ? AND Data <= ?"_s,
            {capitolo, al.isValid() ? al : QDate(9999, 12, 31)});
    };
    const auto reversale = [&](int num, const QDate& data, int numero, int prog, qint64 importo) {
        c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg) VALUES (2025, 2, ?, ?)"_s,
                 {num, data});
        c().exec(
            u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
            u"VALUES (2025, 2, ?, ?, 2025, ?, ?)"_s,
            {num, QVariant::fromValue(euro(importo)), numero, prog});
    };
    struct Passo {
        const char* nome;
        std::function<void()> fai;
        qint64 capitolo1, capitolo2, finoAMarzo;  // ordered on chapters 1 and 2, on 1 up to 31/03
    };
    const QDate marzo(2025, 3, 31);
    const Passo passi[] = {
        {"orders on the rows of a commitment",
         [&] {
             testa(u"Impegni"_s, 2025, 1);
             riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100));
             riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(100));
             mandato(1, QDate(2025, 2, 1), {{2025, 1, 1, euro(30)}, {2025, 1, 2, euro(20)}});
             mandato(2, QDate(2025, 5, 1), {{2025, 1, 1, euro(7)}});
             reversale(1, QDate(2025, 3, 1), 1, 2, 4);
         },
         61, 0, 54},
        {"an order row on no commitment row and one of no amount",
         [&] {
             mandato(3, QDate(2025, 2, 1), {{2025, 8, 1, euro(9)}, {2025, 1, 1, {}}});
         },
         61, 0, 54},
        {"an order row's amount changed and moved to the other row",
         [&] {
             c().exec(u"UPDATE MandatiRighe SET Importo = ? WHERE NumReg = 2"_s,
                      {QVariant::fromValue(euro(8))});
             c().exec(u"UPDATE ReversaliRighe SET ProgressivoI = 1"_s);
         },
         62, 0, 54},
        {"an order's date changed, another without a date",
         [&] {
             c().exec(u"UPDATE Mandati SET DataReg = ? WHERE NumReg = 2"_s, {QDate(2025, 3, 15)});
             c().exec(u"UPDATE Reversali SET DataReg = NULL"_s);
         },
         62, 0, 58},
        {"an order renumbered with its rows, and dated again in the same statement",
         [&] {
             c().exec(u"UPDATE Mandati SET NumReg = 20, DataReg = ? WHERE NumReg = 1"_s, {QDate(2025, 6, 1)});
         },
         62, 0, 8},
        {"a commitment row moved to another chapter",
         [&] { c().exec(u"UPDATE ImpegniRighe SET Capitolo = 2 WHERE Progressivo = 2"_s); }, 42, 20, 8},
        {"the commitment turned into a residue, and back",
         [&] {
             c().exec(u"UPDATE Impegni SET FlResiduo = 1 WHERE NumReg = 1"_s);
             ASSERT_EQ(ordinato(1), Amount());
             ASSERT_EQ(TotaliCapitolo::Ricostruisci(c()), 0);
             c().exec(u"UPDATE Impegni SET FlResiduo = 0 WHERE NumReg = 1"_s);
         },
         42, 20, 8},
        {"a commitment row deleted, then written again",
         [&] {
             c().exec(u"DELETE FROM ImpegniRighe WHERE Progressivo = 1"_s);
             ASSERT_EQ(ordinato(1), Amount());
             riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(100));
         },
         42, 20, 8},
        {"the commitment renumbered: its orders point at nothing",
         [&] { c().exec(u"UPDATE Impegni SET NumReg = 5 WHERE NumReg = 1"_s); }, 0, 0, 0},
        {"and back", [&] { c().exec(u"UPDATE Impegni SET NumReg = 1 WHERE NumReg = 5"_s); }, 42, 20, 8},
        {"an order row deleted", [&] { c().exec(u"DELETE FROM MandatiRighe WHERE NumReg = 2"_s); }, 34, 20,
         0},
        {"an order deleted with its rows", [&] { c().exec(u"DELETE FROM Mandati WHERE NumReg = 20"_s); }, 4,
         0, 0},
        {"the commitment deleted with its rows", [&] { c().exec(u"DELETE FROM Impegni"_s); }, 0, 0, 0},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        p.fai();
        EXPECT_EQ(ordinato(1), euro(p.capitolo1));
        EXPECT_EQ(ordinato(2), euro(p.capitolo2));
        EXPECT_EQ(ordinato(1, marzo), euro(p.finoAMarzo));
        EXPECT_EQ(diversi(), 0);
    }
}

// The cash check of an order answers from the ordered totals as it did from the
// budget engine's figures (cash forecast and variations, ordered on the
// chapter), for the year and up to a date, by centre and unit, on either side.
TEST_P(TotaliCapitoloTest, TheCashCheckAnswersAsTheBudgetEngine) {
    const auto previsione = [&](const QString& tipo, int capitolo, qint64 cassa) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, ?, 1, 1, ?, 0, 0, ?)"_s,
            {tipo, capitolo, QVariant::fromValue(euro(cassa))});
    };
    previsione(u"U"_s, 1, 100);
    previsione(u"E"_s, 1, 50);
    c().exec(
        u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, "
        u"ImpCassa) "
        u"VALUES (2025, ?, 'U', 1, 1, 1, 0, 0, ?)"_s,
        {QDate(2025, 6, 1), QVariant::fromValue(euro(40))});
    testa(u"Impegni"_s, 2025, 1);
    riga(u"ImpegniRighe"_s, 2025, 1, 1, euro(500));
    riga(u"ImpegniRighe"_s, 2025, 1, 2, euro(500));
    c().exec(u"UPDATE ImpegniRighe SET CodCdR = 3, CodUPB = 7 WHERE Progressivo = 2"_s);
    testa(u"Impegni"_s, 2025, 2, true);
    riga(u"ImpegniRighe"_s, 2025, 2, 1, euro(500));
    mandato(1, QDate(2025, 2, 1), {{2025, 1, 1, euro(30)}, {2025, 1, 2, euro(25)}, {2025, 2, 1, euro(99)}});
    mandato(2, QDate(2025, 7, 1), {{2025, 1, 1, euro(20)}});
    c().exec(u"INSERT INTO Reversali (Anno, Serie, NumReg, DataReg) VALUES (2025, 2, 1, ?)"_s,
             {QDate(2025, 3, 1)});
    c().exec(
        u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        u"VALUES (2025, 2, 1, ?, 2025, 1, 1)"_s,
        {QVariant::fromValue(euro(5))});

    // The answer the check gave from the budget engine's figures.
    claGestFin g;
    const auto primaRisposta = [&](const QString& tipo, int categoria, int capitolo, int cdr, int upb,
                                   const Amount& importo, const Amount& vecchio,
                                   const QString& al) -> QString {
        const std::optional<QDate> data = al.isEmpty() ? std::nullopt : Date::parse(al);
        for (int n = 0; n < (data ? 2 : 1); ++n) {
            EXPECT_EQ(g.ElaboraVoce(2025, tipo, 1, categoria, capitolo, 0, cdr, upb, QDate(),
                                    n == 0 ? QDate() : *data, false, false),
                      claGestFin::Esito::Elaborato);
            const Amount disponibile = g.PrevisioneCassa - g.Ordinato + vecchio;
            if (disponibile - importo < Amount())
                return u"L'importo preventivato sulla cassa"_s + (n == 0 ? QString() : u" al "_s + al) +
                       u" è inferiore al totale disponibile sul Capitolo ("_s +
                       Globale::TestoEuro(disponibile) + u")"_s + u"\r\n"_s;
        }
        return {};
    };
    struct Caso {
        const char* tipo;
        int categoria, capitolo, cdr, upb;
        qint64 importo, vecchio;
        const char* al;
    };
    const Caso casi[] = {
        {"U", 1, 1, 0, 0, 60, 0, ""},           {"U", 1, 1, 0, 0, 61, 0, ""},
        {"U", 1, 1, 0, 0, 61, 1, ""},           {"U", 1, 1, 0, 0, 40, 0, "31/03/2025"},
        {"U", 1, 1, 0, 0, 41, 0, "31/03/2025"}, {"U", 1, 1, 0, 0, 45, 0, "01/02/2025"},
        {"U", 1, 1, 0, 0, 46, 0, "01/02/2025"}, {"U", 1, 1, 3, 0, 115, 0, ""},
        {"U", 1, 1, 3, 0, 116, 0, ""},          {"U", 1, 1, 0, 7, 116, 0, "01/06/2025"},
        {"U", 0, 0, 0, 0, 61, 0, ""},           {"U", 1, 2, 0, 0, 1, 0, ""},
        {"E", 1, 1, 0, 0, 50, 0, "31/03/2025"}, {"E", 1, 1, 0, 0, 51, 0, ""},
        {"E", 1, 1, 0, 0, 51, 2, ""},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.tipo) + " cat " + std::to_string(k.categoria) + " cap " +
                     std::to_string(k.capitolo) + " cdr " + std::to_string(k.cdr) + " upb " +
                     std::to_string(k.upb) + " " + std::to_string(k.importo) + " " + k.al);
        const QString tipo = QString::fromLatin1(k.tipo);
        const QString al = QString::fromLatin1(k.al);
        const QString atteso =
            primaRisposta(tipo, k.categoria, k.capitolo, k.cdr, k.upb, euro(k.importo), euro(k.vecchio), al);
        EXPECT_EQ(g.ControllaPrevManRev(tipo, 1, k.categoria, k.capitolo, 1, k.cdr, k.upb, euro(k.importo),
                                        euro(k.vecchio), al),
                  atteso);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TotaliCapitoloTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
