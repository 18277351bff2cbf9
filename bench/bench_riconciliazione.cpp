// The yearly work tables of the second print window, set-based, on both kinds:
// the reconciliation (TmpRiconciliazione) over 100,000 and 1,000,000 journal
// rows with 10,000 and 100,000 commitment rows, and the paid commitments
// (TmpImpegniPagati) over 20,000 and 200,000 financial journal rows; then the
// cost-centre ledgers (report 38) over 50,000 and 500,000 centre rows to PDF.
// Targets: linear in the rows (the larger run within 12 times the smaller) and
// within 3 times the same grouped selects written by hand.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "reports_general/StampaIncassiPagamenti.h"
#include "reports_general/StampaPartitariCdC.h"
#include "reports_general/StampaRiconciliazione.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighePerRegistrazione = 10;

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N journal rows of 2025 in entries of 10 on two accounts (a cost with chapter
// U 1.1.(i % 50) and a revenue with chapter E 1.1.(i % 50), half of them
// financial movements), N / 10 commitment rows of 2025 (one in ten a residue),
// N / 5 financial journal rows on them with a payment order row each, and
// N / 2 cost-centre rows.
template <int N>
Anno* anno(DbKind kind) {
    return bench::entePerTipo<
        Anno>(kind, u"SorvaneBenchRiconciliazione%1"_s.arg(N), [kind](db::Connection& c) {
        db::Transaction t(c);
        // The server's triggers that keep the order and chapter totals would
        // make the fixture, not the runs, slow: off while it is filled.
        if (kind == DbKind::Server) c.exec(u"SET LOCAL session_replication_role = replica"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCodBis, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (5, 1, 1, 'Costi', 'C', '', 1, 0, 0, 1), (4, 1, 1, "
            u"'Proventi', "
            u"'R', '', 1, 0, 0, 1)"_s);
        const QString data = c.dialect().dateLiteral(QDate(2025, 3, 1));
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, FlStampa, FlProvvis) SELECT 2025, "
            u"i + "
            u"1, "_s +
            data + u", CASE WHEN i % 20 = 0 THEN 'RT' ELSE '' END, 0, 0 FROM Numeri WHERE i < "_s +
            QString::number(N / kRighePerRegistrazione));
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"FlMovFin, "
            u"Tipo, Titolo, Categoria, Capitolo, Voce) SELECT 2025, i / 10 + 1, i % 10 + 1, CASE WHEN i % 2 "
            u"= 0 "
            u"THEN 5 ELSE 4 END, 1, 1, CASE WHEN i % 3 = 0 THEN 'A' ELSE 'D' END, 10000 + i, CASE WHEN i % 4 "
            u"< 2 "
            u"THEN 1 ELSE 0 END, CASE WHEN i % 2 = 0 THEN 'U' ELSE 'E' END, 1, 1, i % 50, 0 FROM Numeri"_s);
        const QString impegni = QString::number(N / 10);
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Stato, FlChiuso) SELECT "
            u"2025, "
            u"i + 1, CASE WHEN i % 10 = 0 THEN i + 1 ELSE 0 END, CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, "_s +
            data + u", 'P', 0 FROM Numeri WHERE i < "_s + impegni);
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"Impegnato, Liquidato, FlChiuso, FlVincolato, FlStornato) SELECT 2025, i + 1, 1, 'U', 1, 1, i % "
            u"50, "
            u"0, 1000000, 10000 * (i % 100), 0, 0, 0 FROM Numeri WHERE i < "_s +
            impegni);
        c.exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, FlChiuso, FlGiroConto) SELECT 2025, 1, i + 1, "_s +
            data + u", 0, 0 FROM Numeri WHERE i < "_s + QString::number(N / 5));
        c.exec(
            u"INSERT INTO MandatiRighe (Progressivo, Anno, Serie, NumReg, Importo, Impegno, AnnoI, "
            u"ProgressivoI) "
            u"SELECT i + 1, 2025, 1, i + 1, 10000, i % "_s +
            impegni + u" + 1, 2025, 1 FROM Numeri WHERE i < "_s + QString::number(N / 5));
        c.exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Impegno, AnnoI, ProgressivoI, CliFor, Importo, "
            u"FlRegFat) SELECT 2025, i / 10 + 1, i % 10 + 1, i % "_s +
            impegni + u" + 1, 2025, 1, i % 997, 10000, 0 FROM Numeri WHERE i < "_s + QString::number(N / 5));
        c.exec(
            u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, CodCdC1, CodCdC2, "
            u"CodCdC3, CodCdR, Importo) SELECT 2025, i / 10 + 1, i % 10 + 1, 5, 1, 1, 'D', 1 + i % 5, 1 + i "
            u"% 7, "
            u"i % 3, 1, 10000 + i FROM Numeri WHERE i < "_s +
            QString::number(N / 2));
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        if (kind == DbKind::Server)
            for (const char* tabella : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaFin", "PrimaNotaCdC",
                                        "Impegni", "ImpegniRighe", "Mandati", "MandatiRighe"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tabella));
        else
            c.exec(u"ANALYZE"_s);
    });
}

// Arguments: kind, journal rows.
bool apri(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Anno* a = state.range(1) == 100'000 ? anno<100'000>(kind) : anno<1'000'000>(kind);
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    static const Anno* aperto = nullptr;
    RunState& r = Globale::Run();
    if (aperto != a || !r.cnAzienda) {
        r.cnAzienda = db::Connection::open(a->opzioni);
        aperto = a;
    }
    r.AnnoCorrente = 2025;
    return true;
}

// Reads every row of a select.
qint64 leggi(db::Connection& c, const QString& sql, const QVariantList& valori = {}) {
    qint64 n = 0;
    db::Query q = c.query(sql, valori);
    while (q.next()) ++n;
    return n;
}

void BM_Riconciliazione(benchmark::State& state) {
    if (!apri(state)) return;
    for (auto _ : state)
        if (!StampeGenerali::ElaboraRiconciliazione(2025)) return state.SkipWithError("failed");
}

// The same grouped selects, by hand: the journal by account and chapter, the
// open commitments and the residue movements by chapter.
void BM_RiconciliazioneAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = Globale::ConnessioneEnte();
    for (auto _ : state) {
        qint64 n = leggi(
            c,
            u"SELECT P.Flag, R.Mastro, R.Conto, R.Partita, R.Tipo, R.Titolo, R.Categoria, R.Capitolo, "
            u"R.Segno, R.FlMovFin, T.Causale, SUM(R.Importo) FROM PrimaNotaRighe R INNER JOIN "
            u"PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg = R.NumReg INNER JOIN PianoDeiContiEP P "
            u"ON P.Mastro = R.Mastro AND P.Conto = R.Conto AND P.Partita = R.Partita WHERE R.Anno = ? "
            u"GROUP BY P.Flag, R.Mastro, R.Conto, R.Partita, R.Tipo, R.Titolo, R.Categoria, R.Capitolo, "
            u"R.Segno, R.FlMovFin, T.Causale"_s,
            {2025});
        n += leggi(
            c,
            u"SELECT RI.Tipo, RI.Titolo, RI.Categoria, RI.Capitolo, SUM(RI.Impegnato - RI.Liquidato) FROM "
            u"ImpegniRighe RI INNER JOIN Impegni D ON D.Anno = RI.Anno AND D.NumReg = RI.NumReg WHERE "
            u"D.Anno = ? AND D.Stato = 'P' AND D.FlResiduo = 0 GROUP BY RI.Tipo, RI.Titolo, RI.Categoria, "
            u"RI.Capitolo"_s,
            {2025});
        n += leggi(
            c,
            u"SELECT RI.Tipo, RI.Titolo, RI.Categoria, RI.Capitolo, SUM(F.Importo) FROM PrimaNotaFin F INNER "
            u"JOIN ImpegniRighe RI ON RI.Anno = F.AnnoI AND RI.NumReg = F.Impegno AND RI.Progressivo = "
            u"F.ProgressivoI INNER JOIN Impegni D ON D.Anno = RI.Anno AND D.NumReg = RI.NumReg WHERE F.Anno "
            u"= ? AND D.FlResiduo <> 0 GROUP BY RI.Tipo, RI.Titolo, RI.Categoria, RI.Capitolo"_s,
            {2025});
        benchmark::DoNotOptimize(n);
    }
}

void BM_ImpegniPagati(benchmark::State& state) {
    if (!apri(state)) return;
    for (auto _ : state)
        if (!StampeGenerali::ElaboraImpegniPagati()) return state.SkipWithError("failed");
}

// The same join of the financial rows with their first payments, by hand.
void BM_ImpegniPagatiAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = Globale::ConnessioneEnte();
    const QString anno = c.dialect().year(u"I.DataReg"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(leggi(
            c,
            u"SELECT F.*, P.NumReg, P.Anno, P.DataPag FROM PrimaNotaFin F INNER JOIN (SELECT CASE WHEN "
            u"I.NumRegRes <> 0 THEN I.NumRegRes ELSE I.NumReg END AS NumReg, "_s +
                anno +
                u" AS Anno, MIN(M.DataReg) AS DataPag FROM MandatiRighe R INNER JOIN ImpegniRighe IR ON "
                u"IR.Anno "
                u"= R.AnnoI AND IR.NumReg = R.Impegno AND IR.Progressivo = R.ProgressivoI INNER JOIN Impegni "
                u"I "
                u"ON I.Anno = IR.Anno AND I.NumReg = IR.NumReg INNER JOIN Mandati M ON M.Anno = R.Anno AND "
                u"M.Serie = R.Serie AND M.NumReg = R.NumReg GROUP BY CASE WHEN I.NumRegRes <> 0 THEN "
                u"I.NumRegRes ELSE I.NumReg END, "_s +
                anno + u") P ON P.Anno = F.AnnoI AND P.NumReg = F.Impegno ORDER BY F.CliFor"_s));
}

// Report 38 of the year to PDF.
void BM_PartitariCdCPdf(benchmark::State& state) {
    if (!apri(state)) return;
    OpzioniStampa o;
    o.Nome = StampeGenerali::kPartitariCdC;
    o.Anno = 2025;
    QTemporaryDir dir;
    for (auto _ : state) {
        const EsitoCostruttore e = StampeGenerali::StampaPartitariCdC(o, ModoCostruttore::Anteprima);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        if (!r) return state.SkipWithError("not prepared");
        (void)report::EsportaPdf(*r, dir.filePath(u"partitari.pdf"_s));
    }
}

// The centre rows' select to PDF by hand is the print itself; its rows read by
// hand are the floor.
void BM_PartitariCdCAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = Globale::ConnessioneEnte();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            leggi(c,
                  u"SELECT C.*, T.DataReg, T.Descrizione FROM PrimaNotaCdC C INNER JOIN PrimaNotaTesta T ON "
                  u"T.Anno = C.Anno AND T.NumReg = C.NumReg WHERE C.Anno = ? AND C.CodCdC2 <> 0 ORDER BY "
                  u"C.CodCdC1, C.CodCdC2, C.CodCdC3, T.DataReg"_s,
                  {2025}));
}

void righe(benchmark::internal::Benchmark* b) {
    for (DbKind k : {DbKind::File, DbKind::Server})
        for (int n : {100'000, 1'000'000}) b->Args({int(k), n});
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_Riconciliazione)->Apply(righe);
BENCHMARK(BM_RiconciliazioneAMano)->Apply(righe);
BENCHMARK(BM_ImpegniPagati)->Apply(righe);
BENCHMARK(BM_ImpegniPagatiAMano)->Apply(righe);
BENCHMARK(BM_PartitariCdCPdf)->Apply(righe);
BENCHMARK(BM_PartitariCdCAMano)->Apply(righe);

}  // namespace
