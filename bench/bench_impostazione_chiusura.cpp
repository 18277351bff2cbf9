// The set-up of the closing and opening modes (their checks: the entries
// already there, the trial balance of the year and its result), on both kinds,
// with 10,000 journal rows in the year: flat with the rest of the journal (the
// same year among 1,000,000 rows of earlier years costs at most 1.3 times the
// year alone), and against the same statements by hand: within 2 times.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "elaborations/ChiusuraApertura.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kRigheAnno = 10000;

template <int Altre>
struct EnteImpostazione {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// n rows in entries of ten rows, from entry `primo` of year `anno` on: five
// costs and five revenues of equal amounts, so the year's result is zero.
void righe(db::Connection& c, int anno, int n, int primo = 1) {
    bench::tabellaNumeri(c, n / 10);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) SELECT ?, ? + i, ?, "
        u"'GEN', 'Movimento' FROM Numeri"_s,
        {anno, primo, QDate(anno, 6, 1)});
    c.exec(u"DROP TABLE Numeri"_s);
    bench::tabellaNumeri(c, n);
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) SELECT ?, "
        u"? + i / 10, 1 + i % 10, CASE WHEN i % 10 < 5 THEN 3 ELSE 4 END, 1, 1 + i % 5, CASE WHEN i % 10 < 5 "
        u"THEN 'D' ELSE 'A' END, 10000 * (1 + (i / 10) % 97) FROM Numeri"_s,
        {anno, primo});
    c.exec(u"DROP TABLE Numeri"_s);
}

template <int Altre>
EnteImpostazione<Altre>* ente(DbKind kind) {
    return bench::entePerTipo<
        EnteImpostazione<Altre>>(kind, u"SorvaneBenchImpostazione%1"_s.arg(Altre), [](db::Connection& c) {
        db::Transaction t(c);
        for (int p = 1; p <= 5; ++p)
            for (const auto& [m, fl] : {std::pair{3, "C"}, std::pair{4, "R"}})
                c.exec(
                    u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (?, 1, "
                    u"?, 'Conto', ?)"_s,
                    {m, p, QString::fromLatin1(fl)});
        for (int anno : {2024, 2025}) c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (?, 'A')"_s, {anno});
        righe(c, 2024, kRigheAnno);
        // The other years' rows, spread over 2000-2022: the year before the
        // one closed is read by the set-up's trial balance too (its columns of
        // the previous year), so it stays empty in both measures.
        for (int anno = 2000; Altre > 0 && anno < 2023; ++anno) righe(c, anno, Altre / 23 / 10 * 10);
        t.commit();
        c.exec(u"ANALYZE"_s);
    });
}

template <int Altre>
void BM_ImpostazioneChiusura(benchmark::State& state) {
    EnteImpostazione<Altre>* e = ente<Altre>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        if (!ChiusuraApertura().ControlliChiusura()) {
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// Mode 1 of 2025: the closing of 2024 in place (its two entries, the year closed)
// for the time of the measure.
template <int Altre>
void BM_ImpostazioneApertura(benchmark::State& state) {
    EnteImpostazione<Altre>* e = ente<Altre>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const auto chiusura = [&](bool metti) {
        db::Transaction t(c);
        if (metti) {
            int n = 900000;
            for (const QString& d : {ChiusuraApertura::DescrizioneEconomico(2024),
                                     ChiusuraApertura::DescrizionePatrimoniale(2024)})
                c.exec(
                    u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) VALUES (2024, "
                    u"?, "
                    u"?, 'BC', ?)"_s,
                    {++n, QDate(2024, 12, 31), d});
        } else {
            c.exec(u"DELETE FROM PrimaNotaTesta WHERE Anno = 2024 AND Causale = 'BC'"_s);
        }
        c.exec(u"UPDATE Esercizi SET Stato = ? WHERE Anno = 2024"_s, {metti ? u"C"_s : u"A"_s});
        t.commit();
    };
    chiusura(true);
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        if (!ChiusuraApertura().ControlliApertura()) {
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
    chiusura(false);
}

// The same by hand: the count of the closing entries, the year's balances per
// account into TmpBilVer in one grouped statement, the result summed by kind.
template <int Altre>
void BM_ImpostazioneAMano(benchmark::State& state) {
    EnteImpostazione<Altre>* e = ente<Altre>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        (void)c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Causale = 'BC' AND Anno = ?"_s, {2024});
        db::creaTabellaLavoro(c, u"TmpBilVer"_s);
        c.exec(
            u"INSERT INTO TmpBilVer (Mastro, Conto, Partita, CliFor, CodSep, Saldo) SELECT R.Mastro, "
            u"R.Conto, "
            u"R.Partita, 0, 0, SUM(CASE WHEN R.Segno = 'D' THEN R.Importo ELSE -R.Importo END) FROM "
            u"PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg = R.NumReg WHERE "
            u"T.Anno = ? GROUP BY R.Mastro, R.Conto, R.Partita"_s,
            {2024});
        (void)c.scalarAmount(
            u"SELECT SUM(CASE WHEN P.Flag IN ('C', 'R') THEN X.Saldo ELSE 0 END) FROM TmpBilVer X INNER JOIN "
            u"PianoDeiContiEP P ON P.Mastro = X.Mastro AND P.Conto = X.Conto AND P.Partita = X.Partita"_s);
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_ImpostazioneChiusura<0>)->Apply(Tipi)->Name("BM_ImpostazioneChiusura/anno");
BENCHMARK(BM_ImpostazioneChiusura<1000000>)->Apply(Tipi)->Name("BM_ImpostazioneChiusura/anno+1M");
BENCHMARK(BM_ImpostazioneApertura<0>)->Apply(Tipi)->Name("BM_ImpostazioneApertura/anno");
BENCHMARK(BM_ImpostazioneApertura<1000000>)->Apply(Tipi)->Name("BM_ImpostazioneApertura/anno+1M");
BENCHMARK(BM_ImpostazioneAMano<0>)->Apply(Tipi)->Name("BM_ImpostazioneAMano/anno");
BENCHMARK(BM_ImpostazioneAMano<1000000>)->Apply(Tipi)->Name("BM_ImpostazioneAMano/anno+1M");
