// The recalculation of a journal entry being edited: RicalcolaTotali of a new
// entry of 100 rows over 10 VAT codes on a chart of 5,000 accounts, which adds
// the automatic VAT-account row and starts again, against a loop that walks the
// same rows summing the amounts by side and by VAT code. Targets: under 1 ms on
// both kinds, within 20 times the plain loop; the pass reads nothing from the
// database once the entry's accounts and codes have been read.

#include "bench/BenchServer.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "journal_window/DocumentoPN.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodici = 10;
constexpr int kRigheCosto = 99;  // and the supplier's row

struct Piano {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Accounts 1..50 . 1..10 . 1..10: 30.1.1 the purchases VAT account, 20.1.1 the
// suppliers' account, the others costs.
void riempiPiano(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, 5000);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlIva, "
        u"FlCassa, FlOrdine) SELECT 1 + i / 100, 1 + (i / 10) % 10, 1 + i % 10, 'Conto', "
        u"CASE WHEN i = 1900 THEN 'P' WHEN i = 2900 THEN 'A' ELSE 'C' END, "
        u"CASE WHEN i = 1900 THEN 'F' ELSE '' END, 0, CASE WHEN i = 2900 THEN 1 ELSE 0 END, 0, 0 "
        u"FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    for (int k = 1; k <= kCodici; ++k)
        c.exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) "
            u"VALUES (?, 'Codice', 'N', ?, 0)"_s,
            {u"%1"_s.arg(k, 2, 10, QLatin1Char('0')), QVariant(Amount::fromUnits(2 + 2 * k))});
    t.commit();
}

Piano* piano(DbKind kind) {
    return bench::entePerTipo<Piano>(kind, u"SorvaneBenchRighePN"_s, riempiPiano);
}

// The new entry's rows: 99 cost rows spread over accounts and codes, the supplier
// in credit for costs and VAT.
QVector<QVariantList> righeEntrata() {
    const QStringList colonne = DocumentoPN::ColonneRighe();
    auto riga = [&](int m, int c, int p, const QString& segno, Amount importo, const QString& codice) {
        QVariantList v(colonne.size());
        v[colonne.indexOf(u"Mastro"_s)] = m;
        v[colonne.indexOf(u"Conto"_s)] = c;
        v[colonne.indexOf(u"Partita"_s)] = p;
        v[colonne.indexOf(u"Segno"_s)] = segno;
        v[colonne.indexOf(u"Importo"_s)] = QVariant(importo);
        v[colonne.indexOf(u"CodIVA"_s)] = codice;
        v[colonne.indexOf(u"FlMovFin"_s)] = false;
        return v;
    };
    QVector<QVariantList> righe;
    Amount totale;
    for (int i = 0; i < kRigheCosto; ++i) {
        const int k = 1 + i % kCodici;
        const Amount importo = Amount::fromUnits(100 + i);
        righe << riga(40 + i / 100, 1 + (i / 10) % 10, 1 + i % 10, u"D"_s, importo,
                      u"%1"_s.arg(k, 2, 10, QLatin1Char('0')));
        totale += importo;
    }
    // The supplier pays costs and VAT (computed per code like the pass does, so the
    // only imbalance is the missing VAT row).
    QHash<int, Amount> perCodice;
    for (int i = 0; i < kRigheCosto; ++i) perCodice[1 + i % kCodici] += Amount::fromUnits(100 + i);
    for (auto it = perCodice.cbegin(); it != perCodice.cend(); ++it)
        totale += it.value().mulDiv(Amount::fromUnits(2 + 2 * it.key()), Amount::fromUnits(100),
                                    Rounding::HalfEven);
    righe << riga(20, 1, 1, u"A"_s, totale, QString());
    return righe;
}

struct EnteAperto {
    explicit EnteAperto(const db::ConnectionOptions& o) {
        Globale::Run().cnAzienda = db::Connection::open(o);
        Globale::Run().AnnoCorrente = 2024;
        claEnte& e = Globale::Ente();
        e.GestIVA = u"S"_s;
        e.MastroPdcIVAa = 30, e.ContoPdcIVAa = 1, e.PartitaPdcIVAa = 1;
    }
    ~EnteAperto() { Globale::AzzeraRun(); }
};

void BM_RicalcolaTotali(benchmark::State& state) {
    Piano* p = piano(DbKind(state.range(0)));
    if (!p) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    EnteAperto ente(p->opzioni);
    const QVector<QVariantList> righe = righeEntrata();
    DocumentoPN doc;
    doc.flNuovo = true;
    doc.FlIVA = true;
    doc.FlagCFRegistro = u"F"_s;
    // The accounts and codes of the entry are read once, as choosing them does.
    doc.ImpostaRighe(righe);
    doc.RicalcolaTotali();
    for (auto _ : state) {
        state.PauseTiming();
        doc.ImpostaRighe(righe);
        benchmark::DoNotOptimize(doc.Righe.topRows());  // every row in the buffer, as when typed
        state.ResumeTiming();
        doc.RicalcolaTotali();
        if (doc.Righe.topRowCount() != kRigheCosto + 2 || !doc.SaldoPN.isZero() || !doc.SaldoIVA.isZero())
            return state.SkipWithError("the automatic VAT row is missing");
    }
}

// The floor: one walk over the same rows, summing by side and by code.
void BM_SommaRighe(benchmark::State& state) {
    Piano* p = piano(DbKind(state.range(0)));
    if (!p) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    EnteAperto ente(p->opzioni);
    DocumentoPN doc;
    doc.ImpostaRighe(righeEntrata());
    const int cSegno = doc.Righe.requireCol(0, u"Segno"_s);
    const int cImporto = doc.Righe.requireCol(0, u"Importo"_s);
    const int cCodice = doc.Righe.requireCol(0, u"CodIVA"_s);
    for (auto _ : state) {
        Amount dare, avere;
        QHash<QString, Amount> perCodice;
        for (GridRow r : doc.Righe.topRows()) {
            const QVariantList& v = r.data()->cur;
            const Amount importo = GridBuffer::amountOf(v[cImporto]);
            (v[cSegno].toString() == u"D" ? dare : avere) += importo;
            const QString codice = v[cCodice].toString();
            if (!codice.isEmpty()) perCodice[codice] += importo;
        }
        benchmark::DoNotOptimize(dare);
        benchmark::DoNotOptimize(avere);
        benchmark::DoNotOptimize(perCodice);
    }
}

// Argument: 0 = file kind, 1 = server kind.
BENCHMARK(BM_RicalcolaTotali)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SommaRighe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
