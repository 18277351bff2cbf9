// The members-and-fees file of the member register. The load of a file of
// 10,000 and of 100,000 lines (one in five a detail line of the fee before it;
// one fee in ten already posted in the journal), against CaricaCSV of the same
// file plus the same key look-ups by hand (the keys read in one statement, each
// line's keys then looked up, the party of each fee found read): targets linear
// in the lines (10 times the lines within 12 times the time) and within 3 times
// the work by hand. Then the posting of 200 and of 2,000 fees (the member found
// and updated, one entry of three rows per fee in its own transaction), against
// the same customer update and entry inserts by hand, one transaction per fee:
// targets linear in the fees and within 3 times the inserts. The median of each
// round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/grid/GridSource.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "comms/Condivisa.h"
#include "fees/QuoteAlboLumo.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 3;
// Fee ids already posted: every tenth up to this.
constexpr int kRegistrate = 100'000;

struct EnteLumo {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void conto(db::Connection& c, int m, int co, const char* cf) {
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (?, ?, 1, 'C', 'P', ?, 0, 0, 0, 0)"_s,
        {m, co, *cf ? QVariant(QString::fromLatin1(cf)) : QVariant()});
}

void riempi(db::Connection& c) {
    db::Transaction t(c);
    conto(c, 3, 1, "C");
    conto(c, 6, 2, "");
    conto(c, 7, 2, "");
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Mastro, Conto, Partita, MastroCF, ContoCF, "
        u"PartitaCF) "
        u"VALUES ('QA', 'Quota', 6, 2, 1, 3, 1, 1)"_s);
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (1, 'Socio', 'CFSOCIO000000001')"_s);
    bench::tabellaNumeri(c, kRegistrate / 10);
    // The entries of the year before that record fees 10, 20, ... (posted earlier).
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis, CliFor, "
        u"TotDoc, "
        u"Travaso) SELECT 2023, i + 1, ?, 'Quota', 0, 0, 1, 1000000, 'LumoQ' || CAST((i + 1) * 10 AS "
        u"VARCHAR(12)) "
        u"FROM Numeri"_s,
        {QDate(2023, 2, 1)});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    if (c.kind() == DbKind::Server)
        for (const char* tabella : {"CliFor", "PrimaNotaTesta"})
            c.exec(u"ANALYZE "_s + QLatin1StringView(tabella));
}

// A file of n lines: fees with ids 1, 2, ... and, after every fourth fee, a
// detail line of it.
QString file(const QString& cartella, int n, const QString& nome) {
    const QString percorso = cartella + u'/' + nome;
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    QTextStream s(&f);
    s << u"idAnagraficheQuote;idAnagrafiche;ragioneSociale;codFisc;anno;importo;codiceEntrateEst;descrListini;"_s
         u"idPadre;idIncassiDettagli;dtPagamento;dtCrea;codice;cognome;nome;email\n"_s;
    int quota = 0, dettaglio = 1'000'000;
    for (int riga = 0; riga < n; ++riga) {
        if (riga % 5 == 4) {
            s << ++dettaglio << QChar(u';') << quota << u";Socio "_s << quota << u";CF"_s
              << QString::number(quota).rightJustified(14, u'0') << u";2024;10,00;1;Mora;"_s << quota
              << u";0;;11/01/2024;QA;Socio;"_s << quota << u";\n"_s;
        } else {
            ++quota;
            s << quota << QChar(u';') << quota << u";Socio "_s << quota << u";CF"_s
              << QString::number(quota).rightJustified(14, u'0')
              << u";2024;100,00;1;Quota 2024;0;0;;10/01/2024;QA;Socio;"_s << quota << u";\n"_s;
        }
    }
    return percorso;
}

class SempreSi : public Prompt {
  protected:
    Answer ask(const QString& testo, Buttons b, Icon i, const QString&, std::optional<Answer>) override {
        // An error stops a run: it is told.
        if (i == Icon::Critical) std::fprintf(stderr, "%s\n", testo.toUtf8().constData());
        return b == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

// The load's work by hand: the file read, the keys read at once, each line's
// keys looked up and the party of each fee found read.
int aMano(db::Connection& c, const QString& percorso) {
    FileCSV csv;
    QString errore;
    if (!Condivisa::CaricaCSV(percorso, true, csv, errore)) return -1;
    QHash<QString, std::pair<int, int>> chiavi;
    {
        db::Query q = c.query(
            u"SELECT Anno, NumReg, CliFor, TotDoc, Travaso FROM PrimaNotaTesta WHERE Travaso LIKE 'LumoQ%' "
            u"OR "
            u"Travaso LIKE 'LumoV%'"_s);
        while (q.next()) chiavi.insert(q.text(4).trimmed(), {q.toInt(u"NumReg"_s), q.toInt(u"CliFor"_s)});
    }
    const int id = csv.GetIndex(u"idAnagraficheQuote"_s), padre = csv.GetIndex(u"idPadre"_s),
              incassi = csv.GetIndex(u"idIncassiDettagli"_s);
    int trovate = 0;
    for (int j = 0; j < csv.NumRows(); ++j) {
        const QString p = csv.GetCell(j, padre).trimmed();
        const QString chiave = u"LumoQ"_s + (p == u"0"_s ? csv.GetCell(j, id).trimmed() : p);
        benchmark::DoNotOptimize(chiavi.constFind(u"LumoV"_s + csv.GetCell(j, incassi).trimmed()));
        const auto it = chiavi.constFind(chiave);
        if (it != chiavi.constEnd()) {
            ++trovate;
            benchmark::DoNotOptimize(
                c.scalar(u"SELECT CodFisc FROM CliFor WHERE Codice = ?"_s, {it->second}).toString());
        }
    }
    return trovate;
}

template <int N>
void carica(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteLumo>(kind, u"SorvaneBenchQuoteLumo"_s, riempi);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    Seams::setPrompt(std::make_unique<SempreSi>());
    db::Connection& c = *Globale::Run().cnAzienda;
    const QString percorso = file(e->dir.path(), N, u"quote"_s + QString::number(N) + u".csv"_s);
    std::vector<double> carico, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            QuoteAlboLumo q;
            OpzioniQuoteAlboLumo o;
            if (q.CaricaFileQuote({}, o, [&](QString& f) {
                    f = percorso;
                    return true;
                }) != QuoteAlboLumo::EsitoCarica::Caricato)
                return state.SkipWithError("load failed");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            if (aMano(c, percorso) < 0) return state.SkipWithError("file not read");
            const double b = double(t.nsecsElapsed()) / 1e6;
            carico.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["carica_ms"] = bench::mediana(carico);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "%s CaricaFileQuote %d lines: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(carico),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

void BM_CaricaFileQuote10000(benchmark::State& state) {
    carica<10'000>(state);
}
void BM_CaricaFileQuote100000(benchmark::State& state) {
    carica<100'000>(state);
}

// ---------------------------------------------------------------------------
// The posting.

void svuota(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM PrimaNotaRighe WHERE Anno = 2024"_s);
    c.exec(u"DELETE FROM PrimaNotaTesta WHERE Anno = 2024"_s);
    c.exec(u"DELETE FROM CliFor WHERE Codice > 1"_s);
    t.commit();
}

// The members of the fees, already customers (found by fiscal code and updated).
void soci(db::Connection& c, int n) {
    db::Transaction t(c);
    db::RecordWriter w(c, u"CliFor"_s);
    for (int i = 1; i <= n; ++i)
        w.set(u"Codice"_s, i + 1)
            .set(u"RagSoc"_s, u"Socio "_s + QString::number(i))
            .set(u"CodFisc"_s, u"CF"_s + QString::number(i).rightJustified(14, u'0'))
            .insert();
    t.commit();
}

// The same writes by hand, one transaction per fee: the customer's update, the
// entry's header and its three rows.
void inserisci(db::Connection& c, int n) {
    db::RecordWriter testa(c, u"PrimaNotaTesta"_s), righe(c, u"PrimaNotaRighe"_s);
    for (int i = 1; i <= n; ++i) {
        db::Transaction t(c);
        c.exec(u"UPDATE CliFor SET RagSoc = ?, Travaso = ?, email = ? WHERE Codice = ?"_s,
               {u"Socio "_s + QString::number(i), u"Lumo"_s + QString::number(i), QString(), i + 1});
        testa.set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, i)
            .set(u"DataReg"_s, QDate(2024, 2, 1))
            .set(u"Descrizione"_s, u"Quota 2024"_s)
            .set(u"FlStampa"_s, 0)
            .set(u"FlProvvis"_s, 0)
            .set(u"CliFor"_s, i + 1)
            .set(u"TotDoc"_s, QVariant::fromValue(Amount::fromUnits(100)))
            .set(u"Travaso"_s, u"LumoQ"_s + QString::number(i))
            .insert();
        const int mastri[] = {3, 6, 7};
        const qint64 importi[] = {100, 80, 20};
        for (int r = 0; r < 3; ++r)
            righe.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, i)
                .set(u"Riga"_s, r + 1)
                .set(u"Mastro"_s, mastri[r])
                .set(u"Conto"_s, r == 0 ? 1 : 2)
                .set(u"Partita"_s, 1)
                .set(u"CliFor"_s, r == 0 ? QVariant(i + 1) : QVariant())
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(importi[r])))
                .set(u"Segno"_s, r == 0 ? u"D"_s : u"A"_s)
                .insert();
        t.commit();
    }
}

template <int N>
void posta(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteLumo>(kind, u"SorvaneBenchQuoteLumo"_s, riempi);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    Globale::Esercizio() = claEsercizio();
    Seams::setPrompt(std::make_unique<SempreSi>());
    db::Connection& c = *Globale::Run().cnAzienda;
    // N fees with the council's share, no detail lines.
    const QString percorso = [&] {
        const QString p = e->dir.path() + u"/posta"_s + QString::number(N) + u".csv"_s;
        QFile f(p);
        (void)f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream s(&f);
        s << u"idAnagraficheQuote;idAnagrafiche;ragioneSociale;codFisc;anno;importo;codiceEntrateEst;"_s
             u"descrListini;idPadre;idIncassiDettagli;dtPagamento;dtCrea;codice;importoConsNaz\n"_s;
        for (int i = 1; i <= N; ++i)
            s << (500'000 + i) << QChar(u';') << i << u";Socio "_s << i << u";CF"_s
              << QString::number(i).rightJustified(14, u'0')
              << u";2024;100,00;1;Quota 2024;0;0;;10/01/2024;QA;20,00\n"_s;
        return p;
    }();
    ParametriQuoteAlboLumo p;
    p.DataReg = QDate(2024, 2, 1);
    p.DataSca = QDate(2024, 3, 31);
    p.MastroCN = 7;
    p.ContoCN = 2;
    p.PartitaCN = 1;
    std::vector<double> run, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            svuota(c);
            soci(c, N);
            QuoteAlboLumo q;
            OpzioniQuoteAlboLumo o;
            if (q.CaricaFileQuote({}, o, [&](QString& f) {
                    f = percorso;
                    return true;
                }) != QuoteAlboLumo::EsitoCarica::Caricato)
                return state.SkipWithError("load failed");
            QElapsedTimer t;
            t.start();
            if (q.CreaQuote(p, {}) != QuoteAlboLumo::EsitoCrea::Completata || q.Create != N)
                return state.SkipWithError("posting failed");
            const double a = double(t.nsecsElapsed()) / 1e6;
            svuota(c);
            soci(c, N);
            t.restart();
            inserisci(c, N);
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    svuota(c);
    state.counters["posta_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "%s CreaQuote %d fees: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run), bench::mediana(mano),
                 bench::mediana(rapporti));
    Globale::AzzeraRun();
}

void BM_CreaQuote200(benchmark::State& state) {
    posta<200>(state);
}
void BM_CreaQuote2000(benchmark::State& state) {
    posta<2'000>(state);
}

}  // namespace

BENCHMARK(BM_CaricaFileQuote10000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaricaFileQuote100000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaQuote200)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreaQuote2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
