// The journal save of a new entry of 100 account rows, with 5 VAT rows and 10
// due-date rows, into a journal of 1,000,000 account rows (100,000 entries with
// their VAT and due-date rows) and into an empty one, against the raw inserts of
// the same rows in one transaction. Targets: within 3 times the raw inserts,
// and within 1.2 times the same save into the empty journal.

#include "bench/BenchServer.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTeste = 100'000;  // ten account rows each
constexpr int kRighe = 100;
constexpr int kScadenze = 10;
constexpr int kIva = 5;

struct Giornale {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

void conti(db::Connection& c) {
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (5, 1, 2, 'Spese', 'C', NULL, 0, 0, 0, 0)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (2, 1, 1, 'Fornitori', 'P', 'F', 0, 0, 0, 0)"_s);
}

// 100,000 entries of ten rows, one VAT row and one due-date row each, spread
// over 1,000 suppliers.
void riempi(db::Connection& c) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, kTeste * 10);
    const QString inizio = d.dateLiteral(QDate(2024, 1, 1));
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlStampa, FlProvvis) SELECT 2024, i + 1, "_s +
        d.addDays(inizio, u"i % 365"_s) + u", 1 + i % 1000, 0, 0 FROM Numeri WHERE i < "_s +
        QString::number(kTeste));
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno) "
        u"SELECT 2024, i / 10 + 1, i % 10 + 1, CASE WHEN i % 2 = 0 THEN 5 ELSE 2 END, 1, "
        u"CASE WHEN i % 2 = 0 THEN 2 ELSE 1 END, CASE WHEN i % 2 = 0 THEN NULL ELSE 1 + (i / 10) % 1000 END, "
        u"1000000, CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Aliquota, Imponibile, Imposta, ImpostaSP, "
        u"Indetraibile) "
        u"SELECT 2024, i + 1, '22', 220000, 1000000, 220000, 0, 0 FROM Numeri WHERE i < "_s +
        QString::number(kTeste));
    c.exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
        u"CodChiuso) "
        u"SELECT 2024, i + 1, 1 + i % 1000, 1 + i / 1000, "_s +
        d.addDays(inizio, u"i % 365"_s) + u", 5000000, 'A', 0, 0 FROM Numeri WHERE i < "_s +
        QString::number(kTeste));
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// The entity database of a kind, full or empty, made once; null without a server.
Giornale* giornale(DbKind kind, bool pieno) {
    static std::map<std::pair<int, bool>, Giornale*> fatti;
    Giornale*& g = fatti[{int(kind), pieno}];
    if (g) return g;
    auto* nuovo = new Giornale;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(),
                                    pieno ? u"SorvaneBenchSalvaPieno"_s : u"SorvaneBenchSalvaVuoto"_s);
    if (!o) return nullptr;
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    {
        auto c = db::Connection::open(nuovo->o);
        conti(*c);
        if (pieno) riempi(*c);
        if (kind == DbKind::Server)
            for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaIVA", "PrimaNotaScad"})
                c->exec(u"ANALYZE "_s + QLatin1StringView(t));
    }
    g = nuovo;
    return g;
}

bool apri(benchmark::State& state) {
    Giornale* g = giornale(DbKind(state.range(0)), state.range(1) != 0);
    if (!g) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(g->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    return true;
}

// The entry: 50 expense rows in debit, 50 supplier rows in credit, the VAT
// summary and ten due dates of supplier 7 on new items.
void registrazione(claPN& pn, int partita) {
    pn.Testa().flNew = true;
    pn.Testa().DataReg = QDate(2024, 6, 1);
    pn.Testa().Descrizione = u"Fattura"_s;
    for (int i = 0; i < kRighe; ++i) {
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        r.Riga = i + 1;
        const bool dare = i % 2 == 0;
        r.Mastro = dare ? 5 : 2;
        r.Conto = 1;
        r.Partita = dare ? 2 : 1;
        r.CliFor = dare ? 0 : 7;
        r.Segno = dare ? u"D"_s : u"A"_s;
        r.Importo = Amount::fromUnits(100);
    }
    for (int i = 0; i < kIva; ++i) {
        claPNRigaIVA& v = pn.RigheIVA().Item(pn.RigheIVA().AddNew());
        v.CodIVA = QString::number(10 + i);
        v.Imponibile = Amount::fromUnits(100);
    }
    for (int i = 0; i < kScadenze; ++i) {
        claPNRigaEC& s = pn.RigheEC().AddShort(7, Amount::fromUnits(500), u"A"_s, {});
        s.Partita = partita + i;
        s.DataSca = QDate(2024, 7, 1);
    }
}

void BM_Salva(benchmark::State& state) {
    if (!apri(state)) return;
    static int partita = 100'000;
    for (auto _ : state) {
        claPN pn;
        registrazione(pn, partita);
        partita += kScadenze;
        QString msg;
        if (pn.Salva(msg) != EsitoPN::Fatto) return state.SkipWithError(msg.toStdString().c_str());
    }
    Globale::AzzeraRun();
}

// The same rows written by hand in one transaction.
void BM_SalvaAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    static int numero = 5'000'000;
    for (auto _ : state) {
        ++numero;
        db::Transaction t(c);
        db::RecordWriter(c, u"PrimaNotaTesta"_s)
            .set(u"Anno"_s, 2024)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, QDate(2024, 6, 1))
            .set(u"Descrizione"_s, u"Fattura"_s)
            .set(u"FlStampa"_s, 0)
            .set(u"FlProvvis"_s, 0)
            .insert();
        db::RecordWriter w(c, u"PrimaNotaRighe"_s);
        for (int i = 0; i < kRighe; ++i) {
            const bool dare = i % 2 == 0;
            w.set(u"Anno"_s, 2024).set(u"NumReg"_s, numero).set(u"Riga"_s, i + 1);
            w.set(u"Mastro"_s, dare ? 5 : 2).set(u"Conto"_s, 1).set(u"Partita"_s, dare ? 2 : 1);
            w.set(u"CliFor"_s, dare ? QVariant() : QVariant(7))
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)));
            w.set(u"Segno"_s, dare ? u"D"_s : u"A"_s);
            w.insert();
        }
        db::RecordWriter iva(c, u"PrimaNotaIVA"_s);
        for (int i = 0; i < kIva; ++i)
            iva.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, numero)
                .set(u"CodIVA"_s, QString::number(10 + i))
                .set(u"Imponibile"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .insert();
        db::RecordWriter scad(c, u"PrimaNotaScad"_s);
        for (int i = 0; i < kScadenze; ++i)
            scad.set(u"Anno"_s, 2024)
                .set(u"NumReg"_s, numero)
                .set(u"CliFor"_s, 7)
                .set(u"Partita"_s, numero * 100 + i)
                .set(u"DataSca"_s, QDate(2024, 7, 1))
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(500)))
                .set(u"Segno"_s, u"A"_s)
                .set(u"FlChiuso"_s, 0)
                .set(u"CodChiuso"_s, 0)
                .insert();
        t.commit();
    }
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_Salva)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaAMano)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
