// The totals of each account and date that the availability guard reads: after
// every kind of write through the document engines (created, changed,
// renumbered, residue flag turned, rows and documents deleted, orders on the
// commitment rows) they equal the rows' sums; a total gone wrong is found and
// mended by the rebuild; the guard answers from them as it did from the rows.
// Both kinds of database.

#include "budget/claGestFin.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/db/TotaliCapitolo.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "orders/DocumentoOrdine.h"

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

// Every write of the document engines keeps the totals in its own transaction:
// commitments and assessments created (residue ones left out), changed in
// amount, date and account, renumbered, turned into a residue, rows and
// documents deleted by the engines' routines; orders created on commitment
// rows, dated again, renumbered, a row and the order deleted, and the
// commitment row under them moved to another chapter. After each write the
// totals are the rows' sums (the rebuild finds nothing to mend).
TEST_P(TotaliCapitoloTest, EveryEngineWriteKeepsTheTotals) {
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2025, 'U', 1, 1, 1, 1, ?, ?)"_s,
        {QVariant::fromValue(euro(100000)), QVariant::fromValue(euro(100000))});
    const auto documento = [&](Lato lato, qint64 importo, bool residuo, int righe = 2) {
        RichiestaDocumento r;
        r.Tipo = lato == Lato::Impegni ? TipoDocumento::Impegno : TipoDocumento::Accertamento;
        r.DataReg = QDate(2025, 3, 1);
        r.Descrizione = u"Fornitura"_s;
        r.FlResiduo = residuo;
        RigaRichiesta l;
        l.Tipo = lato == Lato::Impegni ? u"U"_s : u"E"_s;
        l.Titolo = l.Categoria = l.Capitolo = l.Voce = 1;
        l.Data = r.DataReg;
        l.Importo = euro(importo);
        for (int i = 0; i < righe; ++i) r.Righe << l;
        DocumentoImpAcc d(lato);
        QString msg;
        const auto fatto = d.Crea(r, msg);
        EXPECT_TRUE(fatto) << msg.toStdString();
        return fatto ? fatto->documento.Numero : 0;
    };
    // Commitment numbers and rows the steps refer to.
    int primo = 0, residuo = 0;
    const auto rigaDi = [&](int numero, int n) {
        return int(c().scalarInt(
            u"SELECT Progressivo FROM ImpegniRighe WHERE Anno = 2025 AND NumReg = ? ORDER BY Progressivo"_s
            u" LIMIT 1 OFFSET "_s +
                QString::number(n),
            {numero}));
    };
    const auto salvaRiga = [&](int numero, const QString& colonna, const QVariant& valore) {
        DocumentoImpAcc d(Lato::Impegni);
        ASSERT_TRUE(d.Carica(2025, numero));
        GridRow r = d.Righe.topRow(0);
        (void)r.setValue(colonna, valore);
        ASSERT_TRUE(d.Righe.updateRow(r));
        QString msg;
        ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
    };
    int ordine = 0, reversale = 0;
    const auto ordinato = [&](int capitolo) {
        return c().scalarAmount(
            u"SELECT COALESCE(SUM(Importo), 0) FROM TotaliCapitolo WHERE Lato = 'O' AND Capitolo = ?"_s,
            {capitolo});
    };
    struct Passo {
        const char* nome;
        std::function<void()> fai;
        qint64 impegnato, accertato, ordinato1, ordinato2;  // in euro
    };
    const Passo passi[] = {
        {"a commitment and an assessment created, a residue commitment left out",
         [&] {
             primo = documento(Lato::Impegni, 40, false);
             residuo = documento(Lato::Impegni, 7, true, 1);
             documento(Lato::Accertamenti, 12, false, 1);
         },
         80, 12, 0, 0},
        {"a row's amount changed", [&] { salvaRiga(primo, u"Impegnato"_s, QVariant::fromValue(euro(25))); },
         65, 12, 0, 0},
        {"a row's date changed", [&] { salvaRiga(primo, u"DataImp"_s, QDate(2025, 6, 30)); }, 65, 12, 0, 0},
        {"a row's amount changed through the editor's grid",
         [&] {
             DocumentoImpAcc d(Lato::Impegni);
             ASSERT_TRUE(d.Carica(2025, primo));
             d.ScrittoreEditore()->update(
                 c(), u"ImpegniRighe"_s,
                 {{u"Anno"_s, 2025}, {u"NumReg"_s, primo}, {u"Progressivo"_s, rigaDi(primo, 1)}},
                 {{u"Impegnato"_s, QVariant::fromValue(euro(30))}});
         },
         55, 12, 0, 0},
        {"the commitment renumbered",
         [&] {
             DocumentoImpAcc d(Lato::Impegni);
             ASSERT_TRUE(d.Carica(2025, primo));
             d.Testa.NumReg = primo + 100;
             QString msg;
             ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
             primo += 100;
         },
         55, 12, 0, 0},
        {"orders on its rows",
         [&] {
             for (const TipoOrdine t : {TipoOrdine::Mandato, TipoOrdine::Reversale}) {
                 RichiestaDocumento r;
                 r.Tipo = t == TipoOrdine::Mandato ? TipoDocumento::Mandato : TipoDocumento::Reversale;
                 r.Serie = 1;
                 r.DataReg = QDate(2025, 4, 1);
                 r.Descrizione = u"Pagamento"_s;
                 r.Mastro = r.Conto = r.Partita = 1;
                 r.CliFor = 10;
                 r.ControllaResiduo = false;
                 RigaRichiesta l;
                 l.Impegno = {2025, 0, primo, rigaDi(primo, 0)};
                 l.Importo = euro(t == TipoOrdine::Mandato ? 10 : 1);
                 r.Righe << l;
                 l.Impegno.Progressivo = rigaDi(primo, 1);
                 l.Importo = euro(5);
                 r.Righe << l;
                 DocumentoOrdine d(t);
                 QString msg;
                 const auto fatto = d.Crea(r, msg);
                 ASSERT_TRUE(fatto) << msg.toStdString();
                 (t == TipoOrdine::Mandato ? ordine : reversale) = fatto->documento.Numero;
             }
         },
         55, 12, 21, 0},
        {"the order dated again, renumbered, dated again through the grid",
         [&] {
             DocumentoOrdine d(TipoOrdine::Mandato);
             ASSERT_TRUE(d.Carica(2025, 1, ordine));
             d.Testa.DataReg = QDate(2025, 5, 1);
             QString msg;
             ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
             DocumentoOrdine::CambiaNumero(c(), TipoOrdine::Mandato, 2025, 1, ordine, 1, ordine + 50);
             ordine += 50;
             // And through the window's grid.
             ASSERT_TRUE(d.Carica(2025, 1, ordine));
             d.ScrittoreEditore()->update(c(), u"Mandati"_s,
                                          {{u"Anno"_s, 2025}, {u"Serie"_s, 1}, {u"NumReg"_s, ordine}},
                                          {{u"DataReg"_s, QDate(2025, 7, 1)}});
         },
         55, 12, 21, 0},
        {"a commitment row moved to another chapter",
         [&] {
             DocumentoImpAcc::ImpostaContoRiga(c(), Lato::Impegni, 2025, primo, rigaDi(primo, 1),
                                               {u"U"_s, 1, 1, 2, 1, 3, std::nullopt});
         },
         55, 12, 11, 10},
        {"an order row deleted",
         [&] {
             DocumentoOrdine d(TipoOrdine::Mandato);
             ASSERT_TRUE(d.Carica(2025, 1, ordine));
             const int p = int(c().scalarInt(
                 u"SELECT MAX(Progressivo) FROM MandatiRighe WHERE Anno = 2025 AND NumReg = ?"_s, {ordine}));
             QString msg;
             ASSERT_TRUE(d.EliminaRiga(p, msg)) << msg.toStdString();
         },
         55, 12, 11, 5},
        {"the commitment turned into a residue, and back",
         [&] {
             for (const bool r : {true, false}) {
                 DocumentoImpAcc d(Lato::Impegni);
                 ASSERT_TRUE(d.Carica(2025, primo));
                 d.Testa.FlResiduo = r;
                 QString msg;
                 ASSERT_TRUE(d.Salva(msg)) << msg.toStdString();
                 ASSERT_EQ(totale(u"I"_s), euro(r ? 0 : 55));
                 ASSERT_EQ(ordinato(1) + ordinato(2), euro(r ? 0 : 16));
                 ASSERT_EQ(diversi(), 0);
             }
         },
         55, 12, 11, 5},
        {"the order deleted",
         [&] {
             DocumentoOrdine d(TipoOrdine::Mandato);
             ASSERT_TRUE(d.Carica(2025, 1, ordine));
             QString msg;
             ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
         },
         55, 12, 1, 5},
        {"a commitment row deleted, then the residue document by the engine's routines",
         [&] {
             DocumentoImpAcc::EliminaRiga(c(), Lato::Impegni, 2025, primo, rigaDi(primo, 0));
             ASSERT_TRUE(DocumentoImpAcc::EliminaRigaODocumento(c(), Lato::Impegni, 2025, residuo,
                                                                rigaDi(residuo, 0)));
         },
         30, 12, 0, 5},
        {"the assessment, the collection order and the commitment deleted",
         [&] {
             DocumentoImpAcc::EliminaDocumento(
                 c(), Lato::Accertamenti, 2025,
                 int(c().scalarInt(u"SELECT MIN(NumReg) FROM Accertamenti WHERE Anno = 2025"_s)));
             QString msg;
             DocumentoOrdine o(TipoOrdine::Reversale);
             ASSERT_TRUE(o.Carica(2025, 1, reversale));
             ASSERT_TRUE(o.Elimina(msg)) << msg.toStdString();
             DocumentoImpAcc d(Lato::Impegni);
             ASSERT_TRUE(d.Carica(2025, primo));
             ASSERT_TRUE(d.Elimina(msg)) << msg.toStdString();
         },
         0, 0, 0, 0},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        p.fai();
        EXPECT_EQ(totale(u"I"_s), euro(p.impegnato));
        EXPECT_EQ(totale(u"A"_s), euro(p.accertato));
        EXPECT_EQ(ordinato(1), euro(p.ordinato1));
        EXPECT_EQ(ordinato(2), euro(p.ordinato2));
        EXPECT_EQ(diversi(), 0);
    }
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
    // Rows written by hand, as a bulk write: their totals rebuilt once.
    TotaliCapitolo::Ricostruisci(c());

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

// A run that defers the totals: its writes leave them as they were until its
// end, which rebuilds the years of its documents, the later year of the orders
// on a commitment among them; a run rolled back without its end leaves them
// right; a deferral opened inside another leaves the rebuild to the outer one.
TEST_P(TotaliCapitoloTest, ADeferredRunRebuildsItsYearsOnceAtItsEnd) {
    testa(u"Impegni"_s, 2024, 1, false, QDate(2024, 1, 10));
    riga(u"ImpegniRighe"_s, 2024, 1, 1, euro(30), QDate(2024, 1, 10));
    riga(u"ImpegniRighe"_s, 2024, 1, 2, euro(50), QDate(2024, 1, 10));
    // A payment order of 2025 on the first row.
    mandato(1, QDate(2025, 2, 1), {{2024, 1, 1, euro(7)}});
    const auto sulCapitolo2 = [&](const QString& lato) {
        return c().scalarAmount(
            u"SELECT COALESCE(SUM(Importo), 0) FROM TotaliCapitolo WHERE Lato = ? AND Capitolo = 2"_s,
            {lato});
    };
    const auto sposta = [&](int prog, int capitolo) {
        DocumentoImpAcc::ImpostaContoRiga(c(), Lato::Impegni, 2024, 1, prog,
                                          {u"U"_s, 1, 1, capitolo, 1, std::nullopt, std::nullopt});
    };
    {
        db::Transaction t(c());
        TotaliCapitolo::Rinvio rinvio(c());
        sposta(1, 2);
        // Nothing counted yet.
        EXPECT_EQ(sulCapitolo2(u"I"_s), Amount());
        EXPECT_EQ(sulCapitolo2(u"O"_s), Amount());
        {
            TotaliCapitolo::Rinvio interno(c());
            sposta(2, 2);
            interno.Chiudi();
            EXPECT_EQ(sulCapitolo2(u"I"_s), Amount());
        }
        rinvio.Chiudi();
        EXPECT_EQ(sulCapitolo2(u"I"_s), euro(80));
        EXPECT_EQ(sulCapitolo2(u"O"_s), euro(7));
        t.commit();
    }
    EXPECT_EQ(diversi(), 0);
    // Written after the end: counted again document by document.
    sposta(2, 1);
    EXPECT_EQ(sulCapitolo2(u"I"_s), euro(30));
    {
        db::Transaction t(c());
        TotaliCapitolo::Rinvio rinvio(c());
        sposta(1, 1);
        t.rollback();
    }
    EXPECT_EQ(sulCapitolo2(u"I"_s), euro(30));
    EXPECT_EQ(sulCapitolo2(u"O"_s), euro(7));
    EXPECT_EQ(diversi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TotaliCapitoloTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
