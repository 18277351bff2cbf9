// The yearly VAT lists, both kinds in one run:
// - the customer and supplier list file of 50,000 parties (Elabora: checks,
//   records, the file written beside its name and put in its place) against a
//   bare write of the same records (target: within 1.5 times). The bare write
//   leaves its bytes in the system's cache, ours syncs them to the disk and
//   renames the file into place: a second figure (ratio_synced_median) sets it
//   against the same bare write synced and renamed as ours is;
// - the gathering of the communication of VAT-relevant operations over 200,000
//   journal entries (reads, operations, thresholds, the work table) against its
//   bare reads (target: within 2 times). The bare reads write nothing, ours
//   stores one work-table row per operation: a second figure
//   (ratio_rows_median) sets it against the bare reads plus the database's own
//   copy of the same rows into a work table of the same columns.
// - the 2013 layout: 50,000 party rows to the file against a bare write of the
//   same records (target: within 1.5 times), and the reading back of that file
//   against a bare read of its lines (target: within 2 times). The reading back
//   also stores its 50,000 rows in TmpFileECF, which the bare read does not: a
//   second figure (ratio_rows_median) sets it against the bare read plus the
//   database's own copy of the same rows into a work table of the same columns,
//   and a third (rows_alone_vs_read_median) the bulk writer storing the same rows,
//   already parsed, against the bare read: the part no reader of the file avoids.
// Each reports the median of each round's own ratio, the two sides run in turn.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "vat/OperazioniDL78.h"
#include "vat/claElencoIVA.h"
#include "vat/claElencoIva2013.h"
#include "vat/claElencoIvaDL78.h"
#include "vat/tests/ElencoProva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kParti = 50'000;
constexpr int kMovimenti = 200'000;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

using prova::partitaIva;

void ente() {
    claEnte& e = Globale::Ente();
    e.GestIVA = u"M"_s;
    e.CodFisc = u"01234567897"_s;
    e.Piva = u"01234567897"_s;
    e.RagSoc = u"Comune di Prova"_s;
    e.Localita = u"Prova"_s;
    e.Provincia = u"PV"_s;
}

// 200,000 heads of 2011 on two registers, each with one VAT row, over 1,000
// parties with VAT numbers; every tenth head belongs to one of 500 contracts.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, kMovimenti);
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione) VALUES ('22', 'Aliquota', 'N', 0)"_s);
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (1, 'V', 'C', 0, ?)"_s,
        {true});
    c.exec(
        u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (2, 'A', 'F', 0, ?)"_s,
        {true});
    {
        db::RecordWriter w(c, u"CliFor"_s);
        for (int i = 1; i <= 1000; ++i) {
            const QString p = partitaIva(i);
            w.set(u"Codice"_s, i)
                .set(u"RagSoc"_s, u"Parte "_s + QString::number(i))
                .set(u"CodFisc"_s, p)
                .set(u"PIVA"_s, p);
            w.insert();
        }
    }
    c.exec(
        u"INSERT INTO ContrattiCIG (IdCIG, CliFor, Importo) SELECT i + 1, i + 1, 100000000 FROM Numeri "
        u"WHERE i < 500"_s);
    const QString data = d.addDays(d.dateLiteral(QDate(2011, 1, 1)), u"i % 365"_s);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
        u"TipProt, NumDoc, Contratto, FlStampa, FlProvvis, FlIvaSospesa) SELECT 2011, i + 1, "_s +
        data + u", "_s + data + u", "_s + data +
        u", 1 + i % 2, CASE WHEN i % 2 = 0 THEN 'C' ELSE 'F' END, i % 1000 + 1, 'F', 'D' || i, "
        u"CASE WHEN i % 10 = 0 THEN i % 500 + 1 ELSE NULL END, 0, 0, 0 FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile) SELECT 2011, "
        u"i + 1, '22', 40000000, 8800000, 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // The statistics a database in use has (the server's planner picks its joins
    // by them); without them both sides' reads depend on when the server's own
    // analysis happens to come by.
    c.exec(u"ANALYZE"_s);
}

bool apri(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchElenchiIva"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2011)) return false;
    ente();
    return true;
}

using bench::mediana;

void BM_ElencoIvaCF(benchmark::State& state) {
    if (!apri(state)) return;
    Globale::Run().AnnoCorrente = 2008;
    claElencoIVA e;
    for (int i = 1; i <= kParti; ++i) {
        const QString p = partitaIva(i);
        const Amount imp = Amount::fromCents(100000 + i), iva = Amount::fromCents(22000 + i);
        if (i % 2 == 0)
            e.AddDocCL(i, p, p, false, imp, iva, {}, {}, {});
        else
            e.AddDocFR(i, p, p, i % 3 == 0, imp, iva, {}, {}, Amount::fromCents(50), {});
    }
    if (!e.AddRiepilogo()) return state.SkipWithError("totals refused");
    QTemporaryDir dir;
    const QString file = dir.filePath(u"elenco.ecf"_s), nudo = dir.filePath(u"nudo.ecf"_s);
    std::vector<double> rapporti, conSync;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 7; ++g) {
            QElapsedTimer t;
            t.start();
            if (!e.Elabora(file, {}, {}, {}, {})) return state.SkipWithError("list refused");
            const double nostro = double(t.nsecsElapsed());
            // The same records, already made, written as they are.
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QByteArray tutto = f.readAll();
            f.close();
            t.restart();
            QFile out(nudo);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            for (qsizetype i = 0; i < tutto.size(); i += 1800) out.write(tutto.constData() + i, 1800);
            out.close();
            const double nudoMs = double(t.nsecsElapsed());
            rapporti.push_back(nostro / nudoMs);
            // The same bare write, then put on the disk and in its place as ours is
            // (sync of the file, rename, sync of the folder).
            t.restart();
            QFile accanto(nudo + u".nuovo"_s);
            accanto.open(QIODevice::WriteOnly | QIODevice::Truncate);
            for (qsizetype i = 0; i < tutto.size(); i += 1800) accanto.write(tutto.constData() + i, 1800);
            accanto.close();
            FilePrivati::Sostituisci(nudo + u".nuovo"_s, nudo);
            conSync.push_back(nostro / double(t.nsecsElapsed()));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    state.counters["ratio_synced_median"] = mediana(conSync);
    state.counters["ours_ms"] = ms;
}

void BM_CaricaOperazioniDL78(benchmark::State& state) {
    if (!apri(state)) return;
    Globale::Run().AnnoCorrente = 2011;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> rapporti, conRighe;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 3; ++g) {
            QElapsedTimer t;
            t.start();
            claElencoIvaDL78 e;
            QStringList problemi;
            if (!Iva::CaricaOperazioniDL78(e, 2011, problemi)) return state.SkipWithError("gathering failed");
            const double nostro = double(t.nsecsElapsed());
            t.restart();
            // The bare reads: the heads with their party and register, the VAT rows.
            qint64 n = 0;
            {
                db::Query q = c.query(
                    u"SELECT T.NumReg, T.DataReg, T.TipProt, T.FlagCF, T.CliFor, T.NumDoc, T.NumRif, "
                    u"T.DataRif, "
                    u"T.CodDL78, T.Contratto, C.Codice, C.CodFisc, C.PIVA, R.FlElencoCF FROM (PrimaNotaTesta "
                    u"T "
                    u"LEFT JOIN CliFor C ON C.Codice = T.CliFor) LEFT JOIN TabIvaReg R ON R.Codice = "
                    u"T.RegIVA "
                    u"WHERE T.Anno = 2011 AND T.RegIVA IS NOT NULL ORDER BY T.NumReg"_s);
                while (q.next()) n += q.integer(0) + q.text(5).size() + q.text(11).size();
            }
            {
                db::Query q = c.query(
                    u"SELECT I.NumReg, I.Imponibile, I.Imposta, I.Indetraibile FROM PrimaNotaIVA I WHERE "
                    u"I.Anno = 2011"_s);
                while (q.next()) n += q.integer(0) + q.amount(1).raw();
            }
            benchmark::DoNotOptimize(n);
            const double letture = double(t.nsecsElapsed());
            rapporti.push_back(nostro / letture);
            // The bare reads plus the database's own copy of the work table's rows
            // into a table of the same columns: what storing them costs at least.
            db::creaTabellaLavoro(c, u"TmpECF"_s, u"TmpNudoECF"_s);
            t.restart();
            c.exec(u"INSERT INTO TmpNudoECF SELECT * FROM TmpECF"_s);
            conRighe.push_back(nostro / (letture + double(t.nsecsElapsed())));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    state.counters["ratio_rows_median"] = mediana(conRighe);
    state.counters["ours_ms"] = ms;
}

// Writes `file` again as records of `lunghezza` + CR LF, already made.
double scritturaNuda(const QString& file, const QString& nudo, int lunghezza) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray tutto = f.readAll();
    f.close();
    QElapsedTimer t;
    t.start();
    QFile out(nudo);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (qsizetype i = 0; i < tutto.size(); i += lunghezza + 2)
        out.write(tutto.constData() + i, lunghezza + 2);
    out.close();
    return double(t.nsecsElapsed());
}

claElencoIva2013* elenco2013() {
    static claElencoIva2013* e = nullptr;
    if (e) return e;
    Globale::Run().AnnoCorrente = 2013;
    e = new claElencoIva2013;
    for (int i = 1; i <= kParti; ++i) {
        const QString p = partitaIva(i);
        const Amount imp = Amount::fromCents(100000 + i), iva = Amount::fromCents(22000 + i);
        e->AddDoc(i % 5 == 0 ? 4 : i % 2, i, u"PV"_s, p, i % 5 == 0 ? QString() : p, imp, iva, {}, {}, false);
    }
    return e;
}

void BM_ElencoIva2013(benchmark::State& state) {
    if (!apri(state)) return;
    claElencoIva2013* e = elenco2013();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"elenco.ecf"_s), nudo = dir.filePath(u"nudo.ecf"_s);
    std::vector<double> rapporti;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 5; ++g) {
            QElapsedTimer t;
            t.start();
            if (!e->Elabora(file, {}, 0, {}, {})) return state.SkipWithError("list refused");
            const double nostro = double(t.nsecsElapsed());
            rapporti.push_back(nostro / scritturaNuda(file, nudo, 1898));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    state.counters["ours_ms"] = ms;
}

void BM_ControllaFile2013(benchmark::State& state) {
    if (!apri(state)) return;
    claElencoIva2013* e = elenco2013();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"elenco.ecf"_s);
    if (!e->Elabora(file, {}, 0, {}, {})) return state.SkipWithError("list refused");
    db::Connection& c = *Globale::Run().cnAzienda;
    // The rows of the file as the check stores them, to write them again alone.
    if (!e->ControllaFile(file)) return state.SkipWithError("read back failed");
    QStringList colonne;
    for (const Catalogo::Colonna& col : Catalogo::table(u"TmpECF2013"_s, u"Lavoro"_s)->columns)
        colonne << col.name;
    struct Valore {
        bool nullo, testo;
        qint64 intero;
        QString t;
    };
    std::vector<std::vector<Valore>> righe;
    {
        db::Query q =
            c.query(u"SELECT "_s + colonne.join(u", "_s) + u" FROM TmpFileECF ORDER BY Progressivo"_s);
        QVariantList r(colonne.size());
        while (q.next()) {
            q.values(r.data());
            std::vector<Valore>& v = righe.emplace_back();
            for (const QVariant& x : r)
                v.push_back({x.isNull(), x.typeId() == QMetaType::QString,
                             x.typeId() == QMetaType::QString ? 0 : x.toLongLong(), x.toString()});
        }
    }
    std::vector<double> rapporti, conRighe, soloRighe;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 5; ++g) {
            QElapsedTimer t;
            t.start();
            if (!e->ControllaFile(file)) return state.SkipWithError("read back failed");
            const double nostro = double(t.nsecsElapsed());
            t.restart();
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            qint64 n = 0;
            while (!f.atEnd()) n += f.readLine().size();
            benchmark::DoNotOptimize(n);
            const double lettura = double(t.nsecsElapsed());
            rapporti.push_back(nostro / lettura);
            db::creaTabellaLavoro(c, u"TmpECF2013"_s, u"TmpNudoECF"_s);
            t.restart();
            c.exec(u"INSERT INTO TmpNudoECF SELECT * FROM TmpFileECF"_s);
            conRighe.push_back(nostro / (lettura + double(t.nsecsElapsed())));
            // The same rows, already parsed, written by the bulk writer into a new
            // table of the same columns: what storing them costs with no file.
            db::creaTabellaLavoro(c, u"TmpECF2013"_s, u"TmpNudoECF"_s);
            t.restart();
            {
                db::BulkInsert w(c, u"TmpNudoECF"_s, colonne);
                for (const std::vector<Valore>& r : righe) {
                    for (const Valore& v : r) {
                        if (v.nullo)
                            w.null();
                        else if (v.testo)
                            w.text(v.t);
                        else
                            w.integer(v.intero);
                    }
                    w.endRow();
                }
                w.finish();
            }
            soloRighe.push_back(double(t.nsecsElapsed()) / lettura);
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_rows_median"] = mediana(conRighe);
    state.counters["rows_alone_vs_read_median"] = mediana(soloRighe);
    state.counters["ratio_median"] = mediana(rapporti);
    state.counters["ours_ms"] = ms;
}

}  // namespace

BENCHMARK(BM_ElencoIva2013)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ControllaFile2013)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ElencoIvaCF)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CaricaOperazioniDL78)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
