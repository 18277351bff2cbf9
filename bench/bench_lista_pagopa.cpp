// The PagoPA generation list, on both kinds:
// - BM_PagoPaCaricaAccertamenti: "Calcola" listing the 5,000 open assessments
//   of the year (CaricaAccertamenti: the statement, tmpPD made and filled)
//   against the same statement run by hand with its binds and its rows read
//   (counters lista_ms, mano_ms, ratio; medians of the rounds), in entities of
//   10,000 and 1,000,000 assessment rows (the working year alike in both, the
//   rest in earlier years): within 2 times, and lista_ms at 1,000,000 within 1.3 times
//   lista_ms at 10,000;
// - BM_PagoPaImportaXLS: a workbook of 1,000 and one of 10,000 positions into
//   tmpPD (ImportaXLS) against reading the same workbook and writing the same
//   rows with one prepared insert by hand (counters xls_ms, mano_ms, ratio):
//   within 3 times, and 10 times the rows within 12 times the time.
// Arguments: kind (0 file, 1 server), size. Run e.g.
//   build/bench/sorvane_bench --benchmark_filter=PagoPaCarica --benchmark_repetitions=3

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/testing/Biff8Prova.h"
#include "pagopa/ListaGenerazione.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAperti = 5000;
constexpr int kLegati = 500;  // of the year, already linked to a position
constexpr int kParti = 1000;
constexpr int kGiri = 5;

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// n assessment rows: the 5,000 open ones of 2025 (one row each, 100.00 with
// 30.00 collected, a party of 1,000 each), 500 of 2025 already linked to a
// position, and the rest in the 25 years before: the year is the same in both
// sizes, only the history grows.
void riempi(db::Connection& c, int n) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Provincia) SELECT i + 1, 'Parte ' || i, "
        u"'CF' || i, 'RM' FROM Numeri WHERE i < "_s +
        QString::number(kParti));
    const QString anno =
        u"(CASE WHEN i < "_s + QString::number(kAperti + kLegati) + u" THEN 2025 ELSE 2000 + i % 25 END)"_s;
    const QString legato = u"(CASE WHEN i >= "_s + QString::number(kAperti) + u" AND i < "_s +
                           QString::number(kAperti + kLegati) + u" THEN 'RF' || i END)"_s;
    c.exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor, FlChiuso, "
        u"DataSca, "
        u"IUV) SELECT "_s +
        anno + u", i + 1, 0, "_s + c.dialect().dateLiteral(QDate(2025, 3, 1)) + u", 'Quota ' || i, i % "_s +
        QString::number(kParti) + u" + 1, 0, "_s + c.dialect().dateLiteral(QDate(2025, 12, 31)) + u", "_s +
        legato + u" FROM Numeri"_s);
    c.exec(
        u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"Registrato, Riscosso) SELECT "_s +
        anno + u", i + 1, 1, 'E', 1, 2, 3, 0, 1000000, 300000 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    if (c.kind() == DbKind::Server)
        for (const char* tab : {"CliFor", "Accertamenti", "AccertamentiRighe"})
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
}

Ente* ente(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Ente*> fatti;
    Ente*& e = fatti[{int(kind), n}];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o =
        bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchListaPagoPa"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    riempi(*db::Connection::open(nuovo->o), n);
    e = nuovo;
    return e;
}

double ms(QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_PagoPaCaricaAccertamenti(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)), int(state.range(1)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2025;
    db::Connection& c = *r.cnAzienda;
    PagoPA::ListaGenerazione lista(c);
    lista.Anno = 2025;
    std::vector<double> tempi, mani, rapporti;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            QElapsedTimer t;
            t.start();
            const int righe = lista.CaricaAccertamenti({});
            const double l = ms(t);
            if (righe != kAperti) state.SkipWithError("wrong number of rows");
            QVariantList b;
            const QString sql = lista.SqlAccertamenti({}, b);
            t.restart();
            int n = 0;
            auto q = c.query(sql, b);
            while (q.next()) {
                std::vector<QVariant> v(size_t(q.columnCount()));
                for (int i = 0; i < q.columnCount(); ++i) v[size_t(i)] = q.value(i);
                ++n;
            }
            const double m = ms(t);
            benchmark::DoNotOptimize(n);
            tempi.push_back(l);
            mani.push_back(m);
            rapporti.push_back(l / m);
        }
    }
    state.counters["lista_ms"] = bench::mediana(tempi);
    state.counters["mano_ms"] = bench::mediana(mani);
    state.counters["ratio"] = bench::mediana(rapporti);
}

QString cartella(const QString& dir, int righe) {
    QVector<QVariantList> r = {{u"TipoDebitore"_s, u"CodiceFiscale"_s, u"Denominazione"_s, u"Indirizzo"_s,
                                u"CAP"_s, u"Localita"_s, u"Provincia"_s, u"Nazione"_s, u"Telefono"_s,
                                u"Email"_s, u"PEC"_s, u"CodiceRiferimento"_s, u"DataScadenza"_s, u"Importo"_s,
                                u"Causale"_s}};
    for (int i = 0; i < righe; ++i)
        r << QVariantList{u"CF"_s,
                          u"RSSMRA80A01H501U"_s,
                          u"Debitore %1"_s.arg(i),
                          u"Via Roma n. 1"_s,
                          u"00100"_s,
                          u"Roma"_s,
                          u"RM"_s,
                          {},
                          u"06123"_s,
                          u"a@b.it"_s,
                          {},
                          u"R%1"_s.arg(i),
                          QDate(2025, 12, 31),
                          10.0 + i % 100,
                          u"Quota %1"_s.arg(i)};
    const QString p = dir + u"/posizioni%1.xls"_s.arg(righe);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(Biff8::foglio(u"Foglio1"_s, r));
    return p;
}

void BM_PagoPaImportaXLS(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)), 10000);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2025;
    db::Connection& c = *r.cnAzienda;
    const int righe = int(state.range(1));
    QTemporaryDir dir;
    const QString file = cartella(dir.path(), righe);
    PagoPA::ListaGenerazione lista(c);
    lista.Anno = 2025;
    lista.SoloPagoPA = true;
    std::vector<double> tempi, mani, rapporti;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            QElapsedTimer t;
            t.start();
            if (lista.ImportaXLS(file) != righe) state.SkipWithError("wrong number of rows");
            const double x = ms(t);
            // By hand: the same workbook read, the same rows written.
            lista.CreaTmpPD();
            t.restart();
            const auto l = LettoreExcel::Apri(file);
            const FoglioExcel& f = l->fogli().first();
            {
                db::Transaction tr(c);
                const QString ins =
                    u"INSERT INTO tmpPD (ID, Anno, Accertamento, CodiceRiferimento, DataScadenza, Importo, "
                    u"Causale, "
                    u"CodiceFiscale, Denominazione, Indirizzo, NumeroCivico, CAP, Localita, Provincia, "
                    u"Nazione, "
                    u"NazioneISO, Telefono, Email, PEC, CliFor, flErr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    u"?, ?, "
                    u"?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
                for (int i = 1; i < f.righe; ++i) {
                    const auto s = [&](int col) { return f.cella(i, col).testo.trimmed(); };
                    c.exec(ins, {i,
                                 2025,
                                 QVariant(),
                                 s(11),
                                 f.cella(i, 12).data.date(),
                                 qint64(Amount::fromReal(f.cella(i, 13).numero).raw()),
                                 s(14),
                                 s(1),
                                 s(2),
                                 s(3),
                                 QString(),
                                 s(4),
                                 s(5),
                                 s(6),
                                 u"ITALIA"_s,
                                 QString(),
                                 s(8),
                                 s(9),
                                 s(10),
                                 QVariant(),
                                 0});
                }
                tr.commit();
            }
            const double m = ms(t);
            tempi.push_back(x);
            mani.push_back(m);
            rapporti.push_back(x / m);
        }
    }
    state.counters["xls_ms"] = bench::mediana(tempi);
    state.counters["mano_ms"] = bench::mediana(mani);
    state.counters["ratio"] = bench::mediana(rapporti);
}

}  // namespace

BENCHMARK(BM_PagoPaCaricaAccertamenti)
    ->ArgsProduct({{0, 1}, {10000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagoPaImportaXLS)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
