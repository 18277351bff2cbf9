// The application of a node's publication receipt that discards positions:
// - BM_PagoPaRicevutaScarti: ElaboraRicevuta of a receipt with 1,000 and
//   10,000 SCARTO elements over a flow of as many positions, each linked to one
//   assessment, against the same keyed updates written by hand in one
//   transaction (one UPDATE per discarded position by flow and IUV, the
//   assessments unlinked and the positions marked reversed by one statement,
//   the flow and the receipt's row), each round timing both and taking its own
//   ratio (counters ricevuta_ms, mano_ms, ratio, medians of the rounds): within
//   3 times, and 10 times the discards within 12 times the time.
// Arguments: kind (0 file, 1 server), discards. Run with repetitions, e.g.
//   build/bench/sorvane_bench --benchmark_filter=PagoPaRicevuta --benchmark_repetitions=3
//   --benchmark_report_aggregates_only=true

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/RicevutePeP.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    int n = 0;
    QString ricevuta;
};

const QString kFlusso = u"1234567.7654321.N.20250602.01.INS.N001"_s;

// The flow in "A", its n positions and their assessments, linked.
void ripristina(db::Connection& c, int n) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM PagoPaRicevute"_s);
    c.exec(u"UPDATE PagoPA SET Stato = 'A'"_s);
    c.exec(u"UPDATE PagoPaRighe SET CodStorno = NULL, DescrizioneScarto = NULL, flStornato = 0"_s);
    c.exec(u"UPDATE Accertamenti SET IUV = 'X' || NumReg, IdPagoPaRiga = NumReg"_s);
    t.commit();
    (void)n;
}

void riempi(Ente& e) {
    auto c = db::Connection::open(e.o);
    db::Transaction t(*c);
    bench::tabellaNumeri(*c, e.n);
    const QString fino = u" FROM Numeri WHERE i < "_s + QString::number(e.n);
    c->exec(u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaCodServizio) VALUES ('1234567', '7654321')"_s);
    c->exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, flWS) VALUES (1, 'I', 'A', ?, ?, 0)"_s,
        {QDate(2025, 6, 2).startOfDay(), kFlusso});
    c->exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, CodiceRiferimento, Importo, "
        u"NrAccertamenti, flRiscosso, flDaCancellare, flStornato) SELECT i + 1, 1, '0101' || (1000000000000 "
        u"+ "
        u"i + 1), '3' || i, 'R-' || i, 100000, 1, 0, 0, 0"_s +
        fino);
    c->exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, Descrizione, FlChiuso) SELECT 2025, i + 1, 0, "
        u"'Quota', 0"_s +
        fino);
    t.commit();
    ripristina(*c, e.n);
    // The receipt: every position discarded.
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(u"RICEVUTA"_s);
    w.writeTextElement(u"NomeFile"_s, kFlusso);
    w.writeTextElement(u"CodiceEnteCreditore"_s, u"1234567"_s);
    w.writeTextElement(u"CodiceServizio"_s, u"7654321"_s);
    w.writeTextElement(u"NumeroPosizioniPubblicate"_s, u"0"_s);
    w.writeTextElement(u"NumeroPosizioniScartate"_s, QString::number(e.n));
    w.writeTextElement(u"NumeroTotaliPosizioni"_s, QString::number(e.n));
    w.writeStartElement(u"SCARTI"_s);
    for (int i = 1; i <= e.n; ++i) {
        w.writeStartElement(u"SCARTO"_s);
        w.writeTextElement(u"NumeroRiga"_s, QString::number(i));
        w.writeTextElement(u"IUV"_s, u"0101"_s + QString::number(1000000000000LL + i));
        w.writeStartElement(u"ERRORI"_s);
        w.writeStartElement(u"ERRORE"_s);
        w.writeTextElement(u"DescrizioneErrore"_s, u"IuvNonUnivoco"_s);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    e.ricevuta = e.dir.path() + u"/RicevutaPubblicazione_"_s + kFlusso + u".xml"_s;
    QFile f(e.ricevuta);
    if (f.open(QIODevice::WriteOnly)) f.write(xml);
}

Ente* ente(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Ente*> fatti;
    Ente*& a = fatti[{int(kind), n}];
    if (a) return a;
    auto* nuovo = new Ente;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchRicevute"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    nuovo->n = n;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    riempi(*nuovo);
    a = nuovo;
    return a;
}

// The same keyed updates, by hand.
void aMano(db::Connection& c, int n) {
    db::Transaction t(c);
    for (int i = 1; i <= n; ++i)
        c.exec(
            u"UPDATE PagoPaRighe SET CodStorno = 'S', DescrizioneScarto = ? WHERE IdPagoPA = ? AND IUV = ?"_s,
            {u"IuvNonUnivoco\r\n"_s, 1, u"0101"_s + QString::number(1000000000000LL + i)});
    c.exec(
        u"UPDATE Accertamenti SET IUV = NULL, IdPagoPaRiga = NULL, IdPagoPaRata = NULL WHERE IdPagoPaRiga IN "
        u"(SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPA = 1 AND CodStorno IS NOT NULL)"_s);
    c.exec(u"UPDATE PagoPaRighe SET flStornato = 1 WHERE IdPagoPA = 1 AND CodStorno IS NOT NULL"_s);
    c.exec(u"UPDATE PagoPA SET Stato = 'P' WHERE IdPagoPA = 1"_s);
    c.exec(u"INSERT INTO PagoPaRicevute (NomeFile, IdPagoPA) VALUES ('a mano', 1)"_s);
    t.commit();
}

void BM_PagoPaRicevutaScarti(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)), int(state.range(1)));
    if (!e) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2025;
    r.AziendaCorrente = 1;
    r.CartellaRadice = e->dir.path();
    r.UtenteCorrente.Nome = u"bench"_s;
    UseScriptedPrompt prompt;
    db::Connection& c = *r.cnAzienda;
    PagoPA::LogPagoPA log;
    std::vector<double> ricevuta, mano, rapporti;
    bool fallita = false;
    const auto giro = [&] {
        ripristina(c, e->n);
        PagoPA::RicevutePeP rp(c, log);
        rp.Anno = 2025;
        QElapsedTimer t;
        t.start();
        fallita = fallita || !rp.ElaboraRicevuta(e->ricevuta, u"7654321"_s);
        const double s = double(t.nsecsElapsed()) / 1e6;
        ripristina(c, e->n);
        t.restart();
        aMano(c, e->n);
        const double m = double(t.nsecsElapsed()) / 1e6;
        ricevuta.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();
    ricevuta.clear();
    mano.clear();
    rapporti.clear();
    for (auto _ : state) giro();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError("ElaboraRicevuta failed");
    state.counters["ricevuta_ms"] = bench::mediana(ricevuta);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

}  // namespace

BENCHMARK(BM_PagoPaRicevutaScarti)
    ->ArgsProduct({{0, 1}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
