// The imports of electronic-invoice files and of the e-commerce portal's CSV
// flow, on both kinds, over 500 registered parties.
//
// BM_ImportaFattureXMLElabora: the reading phase (Elabora, which also fills the
// work table) of a folder of 50 and one of 500 files. Targets: 10 times the
// files within 12 times the time, and within 3 times the invoice reader on the
// same files plus the same party and VAT-code look-ups made by hand.
//
// BM_ImportaEcommerce: the import of a flow of 500 and one of 5,000 lines
// (parties found by fiscal code, one invoice each). Targets: 10 times the lines
// within 12 times the time, and within 3 times the same look-ups, party
// updates and header and row inserts by hand in one transaction.
//
// Medians of each round's ratio.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "einvoice/claFPA.h"
#include "imports/ImportaFattureEcommerce.h"
#include "imports/ImportaFattureXML.h"
#include "imports/tests/FattureXmlProva.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Parties are numbered 0 to 499. The fill, the invoice files, the flow and the work by hand all
// derive the fiscal code as partitaIva(1000 + number), so changing that formula in one place would
// make the look-ups miss.
constexpr int kParti = 500;

// connetti opens the run's connection from opzioni; the temporary folder is removed when the
// struct is destroyed.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

using bench::partitaIva;

// Fills the tables both benchmarks look things up in. The codes are tied to later code: register 1
// is par.IvaReg, SRV is the service on each flow line, and it points to VAT code 22. Aliquota is
// inserted in its stored form, ten thousand per unit: 22 becomes 220000.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo, FlReverseCharge) "
        u"VALUES ('22', 'IVA 22', 220000, 'N', ?)"_s,
        {false});
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) "
        u"VALUES ('SRV', 'Servizio', 'S', '22')"_s);
    // Party i gets code i + 1, so code 0 stays free to mean "not found" in the work by hand.
    for (int i = 0; i < kParti; ++i)
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Categoria) VALUES (?, ?, ?, 'C')"_s,
               {i + 1, u"Cliente %1"_s.arg(i), partitaIva(1000 + i)});
    t.commit();
}

// Runs f once and returns the elapsed milliseconds, 1,500,000 ns giving 1.5. Whatever f builds and
// destroys is inside the time, so preparation that should not count has to happen before the call.
double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// A folder of n files, one invoice each, of the registered parties in turn.
QString cartella(const QString& percorso, int n) {
    QDir d(percorso);
    // The path is just a name until here; mkpath creates the folder itself.
    d.mkpath(u"."_s);
    // With 50 files the parties are 1 to 50; with 500 each party occurs once, file 500 wrapping
    // round to party 0. The amounts agree with one another: 100 taxable plus 22 VAT makes 122.
    for (int i = 1; i <= n; ++i) {
        prova_xml::Fattura f;
        f.numero = u"FT/%1"_s.arg(i);
        f.totale = u"122.00"_s;
        f.riepiloghi = {{u"22.00"_s, u"100.00"_s, u"22.00"_s}};
        f.cliente = u"Cliente %1"_s.arg(i % kParti);
        f.codiceFiscale = partitaIva(1000 + i % kParti);
        // The number is padded to five digits, f00007.xml, so that sorting by name gives the order
        // of the invoice numbers.
        prova_xml::scrivi(d, u"f%1.xml"_s.arg(i, 5, 10, QChar(u'0')), f);
    }
    return percorso;
}

// a must not be null; both callers check it first. The year 2025 is that of the flow's invoices,
// and the entity is replaced by a new one so that no values set by an earlier benchmark remain.
void connetti(Archivio* a) {
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Ente() = claEnte();
    Globale::Ente().Piva = u"01234567890"_s;
}

// Arguments: kind.
void BM_ImportaFattureXMLElabora(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    // ANALYZE runs after riempi has committed, so the planner's statistics count the 500 parties
    // when it chooses how to look one up.
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchImportaXml"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    connetti(a);
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    // Both folders are written before the loop, so creating files is not part of any measured
    // time.
    const QString piccola = cartella(dir.filePath(u"piccola"_s), 50);
    const QString grande = cartella(dir.filePath(u"grande"_s), 500);
    std::vector<double> p, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 5; ++giro) {
            QString errore;
            // A new importer for each reading, so nothing kept in the object from one folder can
            // shorten the next.
            const double tp = ms([&] {
                ImportaFattureXML i;
                if (!i.Elabora(piccola, errore)) state.SkipWithError("reading failed");
            });
            const double tg = ms([&] {
                ImportaFattureXML i;
                if (!i.Elabora(grande, errore)) state.SkipWithError("reading failed");
            });
            // Done on the large folder, so it is to be compared with tg and not with tp.
            const double th = ms([&] {
                for (const QString& nome : QDir(grande).entryList({u"*.xml"_s}, QDir::Files, QDir::Name)) {
                    claFPA fpa;
                    QString percorso = QDir(grande).filePath(nome);
                    benchmark::DoNotOptimize(fpa.CaricaFattura(percorso, false, false, true));
                    // The code is trimmed and put in upper case before the look-up, which compares
                    // it exactly. Reading the rows to the end puts the cost of fetching them in
                    // the time.
                    db::Query q = c.query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ?"_s,
                                          {fpa.Destinatario_CodiceFiscale.trimmed().toUpper()});
                    while (q.next()) benchmark::DoNotOptimize(q.integer(0));
                    // The rate is looked up again for each file, though it is the same 22
                    // throughout: 500 files make 500 queries.
                    db::Query v = c.query(u"SELECT Codice FROM TabIvaCod WHERE Tipo = 'N' AND Aliquota = ?"_s,
                                          {QVariant::fromValue(Amount::fromUnits(22))});
                    while (v.next()) benchmark::DoNotOptimize(v.value(0));
                }
            });
            p.push_back(tp);
            g.push_back(tg);
            mano.push_back(th);
            // Both ratios use times of the same round. For example 40 ms for 50 files and 380 ms
            // for 500 give a growth of 9.5, within the target of 12.
            crescita.push_back(tg / tp);
            rapporti.push_back(tg / th);
        }
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(p);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s Elabora XML: 50 files %.1f ms, 500 files %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(crescita),
                 mediana(mano), mediana(rapporti));
    // Releases the connection, so c must not be used after this; the next benchmark opens its own
    // through connetti.
    Globale::Run().cnAzienda.reset();
}

// The flow of n lines, each an invoice of a registered party.
QString flusso(const QString& file, int n) {
    // An empty path is returned when the file cannot be created.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // Records end with a carriage return alone, and the file is not opened in text mode, so it is
    // written as it stands. The 14 names match the 14 fields of each line below.
    f.write(
        "Cliente;Indirizzo;PIva;CodFisc;Cap;Localita;Numero;Data;Imponibile;Servizio;Iva;X;Y;Descrizione\r");
    for (int i = 1; i <= n; ++i) {
        const int p = i % kParti;
        // PIva is left empty, which leaves the fiscal code to identify the party. Amounts have a
        // decimal comma, which the semicolon separator allows. In 5,000 lines each party comes up
        // 10 times, in 500 once.
        f.write((u"Cliente %1;Via Roma 1;;%2;00187;Roma;%3;10/03/2025;100,00;SRV;22,00;;;Corso\r"_s.arg(p)
                     .arg(partitaIva(1000 + p))
                     .arg(i))
                    .toUtf8());
    }
    return file;
}

// Arguments: kind.
void BM_ImportaEcommerce(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    Archivio* a = bench::entePerTipo<Archivio>(kind, u"SorvaneBenchImportaCsv"_s, [](db::Connection& c) {
        riempi(c);
        c.exec(u"ANALYZE"_s);
    });
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    connetti(a);
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    const QString piccolo = flusso(dir.filePath(u"piccolo.csv"_s), 500);
    const QString grande = flusso(dir.filePath(u"grande.csv"_s), 5000);
    // Invoice rows are deleted before their headers. CliFor is left alone: the parties must stay
    // for the look-ups, and the updates write the same values again in each round.
    const auto svuota = [&] {
        c.exec(u"DELETE FROM RicevuteRighe"_s);
        c.exec(u"DELETE FROM Ricevute"_s);
    };
    // These values match the work by hand: register 1 in the records it inserts, and 100, 1 and 1
    // in its party update.
    ImportaFattureEcommerce::Parametri par;
    par.IvaReg = 1;
    par.Mastro = 100;
    par.Conto = 1;
    par.Partita = 1;
    par.Categoria = u"C"_s;
    // The tables are emptied before the timer starts, so each import begins without invoices and
    // the deletes are not counted.
    const auto importa = [&](const QString& file) {
        svuota();
        return ms([&] {
            ImportaFattureEcommerce i;
            QString msg, log;
            if (!i.Importa(file, par, msg, log)) state.SkipWithError("import failed");
        });
    };
    const auto aMano = [&](int righe) {
        svuota();
        return ms([&] {
            // Opened and committed inside the timed function, so the cost of the commit counts.
            db::Transaction t(c);
            // The two writers are made once and reused; clear() before each record keeps values of
            // the previous one from carrying over.
            db::RecordWriter testa(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
            for (int n = 1; n <= righe; ++n) {
                const int p = n % kParti;
                db::Query q =
                    c.query(u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ?"_s, {partitaIva(1000 + p)});
                const int codice = q.next() ? int(q.integer(0)) : 0;
                // One update per line, even for a party already updated: over 5,000 lines each
                // party is written 10 times.
                c.exec(
                    u"UPDATE CliFor SET RagSoc = ?, Indirizzo = ?, Cap = ?, Localita = ?, Mastro = 100, "
                    u"Conto = 1, Partita = 1 WHERE Codice = ?"_s,
                    {u"Cliente %1"_s.arg(p), u"Via Roma 1"_s, u"00187"_s, u"Roma"_s, codice});
                db::Query s = c.query(u"SELECT CodIVA FROM TabPrestazioni WHERE Codice = 'SRV'"_s);
                benchmark::DoNotOptimize(s.next());
                testa.clear();
                testa.set(u"Anno"_s, 2025)
                    .set(u"Tipo"_s, u"F"_s)
                    .set(u"IvaReg"_s, 1)
                    .set(u"NumReg"_s, n)
                    .set(u"DataReg"_s, QDate(2025, 3, 10))
                    .set(u"CliFor"_s, codice)
                    .set(u"Imponibile"_s, QVariant::fromValue(Amount::fromUnits(100)))
                    .set(u"ImportoIVA"_s, QVariant::fromValue(Amount::fromUnits(22)))
                    .set(u"Totale"_s, QVariant::fromValue(Amount::fromUnits(122)))
                    .set(u"Travaso"_s, u"TORBAL"_s)
                    .insert();
                riga.clear();
                // Anno, Tipo, IvaReg and NumReg repeat the header's values and tie the row to it;
                // n numbers the invoices from 1, which relies on the tables having been emptied.
                riga.set(u"Anno"_s, 2025)
                    .set(u"Tipo"_s, u"F"_s)
                    .set(u"IvaReg"_s, 1)
                    .set(u"NumReg"_s, n)
                    .set(u"Codice"_s, u"SRV"_s)
                    .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                    .set(u"CodIVA"_s, u"22"_s)
                    .insert();
            }
            t.commit();
        });
    };
    std::vector<double> pp, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 3; ++giro) {
            // The order matters: back() below must refer to the figures of this round, so all
            // three are added before the ratios are computed.
            pp.push_back(importa(piccolo));
            g.push_back(importa(grande));
            mano.push_back(aMano(5000));
            crescita.push_back(g.back() / pp.back());
            rapporti.push_back(g.back() / mano.back());
        }
    svuota();
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(pp);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s E-commerce: 500 lines %.1f ms, 5,000 lines %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(pp), mediana(g), mediana(crescita),
                 mediana(mano), mediana(rapporti));
    Globale::Run().cnAzienda.reset();
}

}  // namespace

// The arguments 0 and 1 are cast to DbKind. One iteration is enough because the rounds are
// repeated inside the functions, five for the XML files and three for the flow.
BENCHMARK(BM_ImportaFattureXMLElabora)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaEcommerce)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
