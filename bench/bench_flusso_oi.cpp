// The XML order flow of a list, on both kinds: GeneraFlusso over a mixed list of
// 1,000 collection orders (and, in the second pair, 1,000 payment orders) of 3
// rows each — reads, document, validation, file — against reading the same
// orders, their parties and rows with prepared statements by hand plus one
// libxml2 validation of the same file against the shipped schema. The target:
// within 2 times the hand-written run ("ratio" of the two timings is printed by
// comparing the two benchmarks of a pair). The collection orders' flow also at
// 10,000 orders, filled just before as a day's work in bulk would leave them:
// within 12 times the flow of 1,000 on the server.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "treasury/claOI.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kRighe = 3;

template <int N>
struct EnteFlusso {
    QTemporaryDir dir;
    QTemporaryDir radice;
    db::ConnectionOptions opzioni;
};

// List 1 holds the collection orders, list 2 the payment orders: N of each.
template <int N>
EnteFlusso<N>* ente(DbKind kind) {
    const QString nome = N == 1000 ? u"SorvaneBenchFlussoOI"_s : u"SorvaneBenchFlussoOI%1"_s.arg(N);
    return bench::entePerTipo<EnteFlusso<N>>(kind, nome, [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(u"DELETE FROM Ente"_s);
        c.exec(u"INSERT INTO Ente (RagSoc, CodFisc) VALUES ('Comune di Prova', '80012345678')"_s);
        for (auto [p, v] : {std::pair{"ABI_PdcEP_1.2.3", "03069"},
                            {"OI_PdcEP_1.2.3", "0012345"},
                            {"OI_Ente", "Comune di Prova"}})
            c.exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s,
                   {QString::fromLatin1(p), QString::fromLatin1(v)});
        c.exec(u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI) VALUES (1, 'Cassa', 'CA')"_s);
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia) VALUES "
            u"(1, 'Cooperativa Sociale Servizi Integrati di Roma', 'Via Roma 1', '00100', 'Roma', 'RM')"_s);
        for (int d : {1, 2})
            c.exec(
                u"INSERT INTO Distinte (Anno, Serie, Tipo, NumReg, DataReg, Mastro, Conto, Partita) "
                u"VALUES (2025, 1, 0, ?, ?, 1, 2, 3)"_s,
                {d, QDate(2025, 3, 1)});
        for (const QString& tabella : {u"Reversali"_s, u"Mandati"_s}) {
            const int d = tabella == u"Reversali" ? 1 : 2;
            for (int n = 1; n <= N; ++n) {
                c.exec(u"INSERT INTO "_s + tabella +
                           u" (Anno, Serie, NumReg, DataReg, Totale, CliFor, Descrizione, CodBollo, TipPag, "
                           u"Mastro, Conto, Partita, FlChiuso, AnnoD, SerieD, TipoD, Distinta) "
                           u"VALUES (2025, 1, ?, ?, ?, 1, ?, '2', 1, 1, 2, 3, 0, 2025, 1, 0, ?)"_s,
                       {n, QDate(2025, 2, 1), qint64(n) * 30000, u"Canone di concessione n. %1"_s.arg(n), d});
                for (int r = 0; r < kRighe; ++r)
                    c.exec(u"INSERT INTO "_s + tabella +
                               u"Righe (Anno, Serie, NumReg, Importo) VALUES (2025, 1, ?, 10000)"_s,
                           {n});
            }
        }
        t.commit();
    });
}

template <int N>
bool apri(benchmark::State& state) {
    EnteFlusso<N>* e = ente<N>(DbKind(state.range(0)));
    // Every question answered Yes (the overwrite of the flow of the round before).
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    FinestraTesto::imposta([](const QString&, bool) {});
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return false;
    Globale::Run().CartellaRadice = e->radice.path() + u'/';
    return true;
}

template <int N = 1000>
void flusso(benchmark::State& state, int distinta) {
    if (!apri<N>(state)) return;
    for (auto _ : state) {
        claOI oi;
        if (!oi.GeneraFlusso(claOI::Distinta, 1, 0, distinta, claOI::Inserimento))
            return state.SkipWithError("flow not generated");
    }
}

// The orders, their party and rows read by hand, one prepared statement each per
// order, and one validation of the engine's file against the shipped schema.
template <int N = 1000>
void aMano(benchmark::State& state, int distinta, const QString& tabella) {
    if (!apri<N>(state)) return;
    claOI oi;
    if (!oi.GeneraFlusso(claOI::Distinta, 1, 0, distinta, claOI::Inserimento))
        return state.SkipWithError("flow not generated");
    QFile f(oi.PathFlussi() + oi.identificativo_flusso + u".xml"_s);
    QFile s(u":/reports/ORDINATIVI_3.05.XSD"_s);
    if (!f.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly)) return state.SkipWithError("no file");
    const QByteArray xml = f.readAll(), xsd = s.readAll();
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery o(c.database()), r(c.database());
        o.setForwardOnly(true);
        r.setForwardOnly(true);
        o.prepare(
            u"SELECT o.*, CliFor.RagSoc, CliFor.Indirizzo, CliFor.Cap, CliFor.Localita, CliFor.Provincia "
            u"FROM "_s +
            tabella +
            u" o LEFT JOIN CliFor ON CliFor.Codice = o.CliFor WHERE o.Anno = ? AND o.Serie = ? "
            u"AND o.NumReg = ?"_s);
        r.prepare(u"SELECT Importo FROM "_s + tabella +
                  u"Righe WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s);
        for (int n = 1; n <= N; ++n)
            for (QSqlQuery* q : {&o, &r}) {
                q->bindValue(0, 2025);
                q->bindValue(1, 1);
                q->bindValue(2, n);
                q->exec();
                while (q->next()) benchmark::DoNotOptimize(q->value(0));
            }
        xmlDocPtr schemaDoc =
            xmlReadMemory(xsd.constData(), int(xsd.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewDocParserCtxt(schemaDoc);
        xmlSchemaPtr schema = xmlSchemaParse(pc);
        xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        if (xmlSchemaValidateDoc(vc, doc) != 0) state.SkipWithError("not valid");
        xmlFreeDoc(doc);
        xmlSchemaFreeValidCtxt(vc);
        xmlSchemaFree(schema);
        xmlSchemaFreeParserCtxt(pc);
        xmlFreeDoc(schemaDoc);
    }
}

void BM_FlussoReversali(benchmark::State& state) {
    flusso(state, 1);
}
void BM_FlussoReversaliAMano(benchmark::State& state) {
    aMano(state, 1, u"Reversali"_s);
}
void BM_FlussoReversali10000(benchmark::State& state) {
    flusso<10000>(state, 1);
}
void BM_FlussoReversali10000AMano(benchmark::State& state) {
    aMano<10000>(state, 1, u"Reversali"_s);
}
void BM_FlussoMandati(benchmark::State& state) {
    flusso(state, 2);
}
void BM_FlussoMandatiAMano(benchmark::State& state) {
    aMano(state, 2, u"Mandati"_s);
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_FlussoReversali)->Apply(Tipi);
BENCHMARK(BM_FlussoReversaliAMano)->Apply(Tipi);
BENCHMARK(BM_FlussoReversali10000)->Apply(Tipi);
BENCHMARK(BM_FlussoReversali10000AMano)->Apply(Tipi);
BENCHMARK(BM_FlussoMandati)->Apply(Tipi);
BENCHMARK(BM_FlussoMandatiAMano)->Apply(Tipi);
