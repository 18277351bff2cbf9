// The payment notice of one position written as PDF (the "V2.1" notice on the
// shipped layout), on both kinds, in entities of 10,000 and 1,000,000
// positions. Counters: avviso_ms (the whole notice to its PDF file), dati_ms
// (its data: the print job prepared and laid out without painting, the
// narrowed view made and dropped; prepara_ms of which the job checked, its
// layout read and its view made), mano_ms (the same statements written by
// hand: the values table and its row, the view of the position, the layout's
// query on it, the drops) and ratio = dati_ms / mano_ms; medians of the
// rounds. Targets: ratio within 2, and avviso_ms at 1,000,000 within 1.3 times
// avviso_ms at 10,000. Run e.g.
//   build/bench/sorvane_bench --benchmark_filter=AvvisoPagoPA

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "pagopa/StampaAvviso.h"
#include "pagopa/render/PdfAvviso.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 7;

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// n positions of 150.00 in flows of 1,000 each.
void riempi(db::Connection& c, int n) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    c.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS, Descrizione) SELECT i + 1, 'I', 'P', "_s +
        c.dialect().dateLiteral(QDate(2025, 2, 1)) + u", 0, 'Quote ' || i FROM Numeri WHERE i < "_s +
        QString::number((n + 999) / 1000));
    c.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceFiscale, Denominazione, "
        u"Causale, DataScadenza, Importo, ImportoRiscosso, ImportoPN, flRiscosso, flDaCancellare, "
        u"flStornato, "
        u"flPubblicato, flInviato) SELECT i + 1, i / 1000 + 1, CAST(100000000000000 + i AS TEXT), "
        u"'001' || CAST(100000000000000 + i AS TEXT), 'RSSMRA80A01H501U', 'Debitore ' || i, 'Quota annuale', "_s +
        c.dialect().dateLiteral(QDate(2025, 12, 31)) + u", "_s +
        QString::number(Amount::fromCents(15000).raw()) + u", 0, 0, 0, 0, 0, 0, 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    if (c.kind() == DbKind::Server)
        for (const char* tab : {"PagoPA", "PagoPaRighe"})
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
}

Ente* ente(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Ente*> fatti;
    Ente*& e = fatti[{int(kind), n}];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchAvviso"_s + QString::number(n));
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

// Pages laid out and dropped.
struct Scarta : report::PageSink {
    void page(const report::PageContent&) override {}
};

PagoPA::DatiAvviso dati(long id) {
    PagoPA::DatiAvviso d;
    d.IdPagoPaRiga = id;
    d.IUV = QString::number(100000000000000LL + id - 1);
    d.NumeroAvviso = u"001"_s + d.IUV;
    d.Importo = Amount::fromCents(15000);
    d.EnteDenominazione = u"Ordine di Prova"_s;
    d.EnteCodiceFiscale = u"80012345676"_s;
    d.CodEnte = u"1234567"_s;
    d.CodiceSIA = u"AB123"_s;
    d.BasePortale = u"https://portale.example.it"_s;
    return d;
}

// The statements of the notice's data, by hand.
int mano(db::Connection& c, const QString& sql, long id) {
    {
        db::Transaction t(c);
        c.exec(u"CREATE TEMP TABLE ManoValori (Posizione INTEGER, Intero BIGINT)"_s);
        c.exec(u"INSERT INTO ManoValori (Posizione, Intero) VALUES (1, ?)"_s, {qlonglong(id)});
        c.exec(
            u"CREATE TEMP VIEW ManoPagoPaRighe AS SELECT * FROM PagoPaRighe WHERE IdPagoPaRiga = (SELECT "
            u"Intero FROM ManoValori WHERE Posizione = 1)"_s);
        c.query(u"SELECT * FROM ManoPagoPaRighe WHERE 1=0"_s);
        t.commit();
    }
    int n = 0;
    {
        db::Transaction t(c);
        auto q = c.query(QString(sql).replace(u"FROM PagoPaRighe"_s, u"FROM ManoPagoPaRighe PagoPaRighe"_s));
        while (q.next()) {
            std::vector<QVariant> v(size_t(q.columnCount()));
            for (int i = 0; i < q.columnCount(); ++i) v[size_t(i)] = q.value(i);
            ++n;
        }
        t.commit();
    }
    c.exec(u"DROP VIEW ManoPagoPaRighe"_s);
    c.exec(u"DROP TABLE ManoValori"_s);
    return n;
}

void BM_AvvisoPagoPA(benchmark::State& state) {
    const int n = int(state.range(1));
    Ente* e = ente(DbKind(state.range(0)), n);
    if (!bench::apriEnte(state, e ? &e->o : nullptr, 2025)) return;
    RunState& r = Globale::Run();
    r.CartellaReport = e->dir.path() + u"/Reports/"_s;
    db::Connection& c = *r.cnAzienda;
    const long id = n / 2;
    const QString layout = Globale::PercorsoFileStampa(NomiLayout::AvvisoPagoPA, u".json"_s);
    const QString sql = report::LayoutReader::read(layout)->source.sql;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"AvvisoPagoPA.pdf"_s);
    std::vector<double> avvisi, datiMs, prepMs, mani, rapporti;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            QString motivo;
            LavoroStampa lavoro;
            QElapsedTimer t;
            t.start();
            if (!PagoPA::PreparaAvviso(dati(id), layout, u"Avvisi"_s, lavoro, motivo) ||
                !PagoPA::ScriviPdfAvviso(lavoro, pdf, motivo))
                return state.SkipWithError(motivo.toStdString().c_str());
            avvisi.push_back(ms(t));

            t.restart();
            {
                std::unique_ptr<report::Report> rep = Stampe::PreparaLavoro(lavoro, motivo);
                if (!rep) return state.SkipWithError(motivo.toStdString().c_str());
                prepMs.push_back(ms(t));
                Scarta sink;
                if (rep->run(sink).rows != 1) return state.SkipWithError("not one position");
            }
            const double d = ms(t);
            t.restart();
            if (mano(c, sql, id) != 1) return state.SkipWithError("not one row by hand");
            const double m = ms(t);
            datiMs.push_back(d);
            mani.push_back(m);
            rapporti.push_back(d / m);
        }
    }
    state.counters["avviso_ms"] = bench::mediana(avvisi);
    state.counters["dati_ms"] = bench::mediana(datiMs);
    state.counters["prepara_ms"] = bench::mediana(prepMs);
    state.counters["mano_ms"] = bench::mediana(mani);
    state.counters["ratio"] = bench::mediana(rapporti);
}

}  // namespace

BENCHMARK(BM_AvvisoPagoPA)
    ->ArgsProduct({{0, 1}, {10000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
