// The sales document engine against the same statements by hand, both kinds in
// one run: a new invoice of 20 rows created from code (its number taken from the
// register's protocol, its totals computed from the stored rows), in a year with
// no other document and in one with 5,000 invoices already stored (target: flat
// with the year, and within 2 times the header insert, the row inserts and the
// totals' update by hand in one transaction).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "invoices/DocumentoRicevuta.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighe = 20;
constexpr int kFattureAnno = 5000;

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// The entity of a kind with a customer and a VAT code, and with the year's
// invoices already stored when pieno; null without a server.
Ente* ente(DbKind kind, bool pieno) {
    static std::map<std::pair<int, bool>, Ente*> fatti;
    Ente*& e = fatti[{int(kind), pieno}];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(),
                                    pieno ? u"SorvaneBenchRicevutePiene"_s : u"SorvaneBenchRicevuteVuote"_s);
    if (!o) return nullptr;
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    {
        auto c = db::Connection::open(nuovo->o);
        c->exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Cliente')"_s);
        c->exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Aliquota, Tipo) VALUES ('22', 'IVA 22', ?, 'N')"_s,
            {QVariant::fromValue(Amount::fromUnits(22))});
        if (pieno) {
            db::Transaction t(*c);
            db::RecordWriter testa(*c, u"Ricevute"_s), righe(*c, u"RicevuteRighe"_s);
            for (int n = 1; n <= kFattureAnno; ++n) {
                testa.set(u"Anno"_s, 2024)
                    .set(u"Tipo"_s, u"F"_s)
                    .set(u"IvaReg"_s, 1)
                    .set(u"NumReg"_s, n)
                    .set(u"DataReg"_s, QDate(2024, 3, 1))
                    .set(u"CliFor"_s, 7)
                    .insert();
                for (int i = 0; i < 2; ++i)
                    righe.set(u"Anno"_s, 2024)
                        .set(u"Tipo"_s, u"F"_s)
                        .set(u"IvaReg"_s, 1)
                        .set(u"NumReg"_s, n)
                        .set(u"Descrizione"_s, u"Riga"_s)
                        .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(10)))
                        .set(u"CodIVA"_s, u"22"_s)
                        .insert(u"Progressivo"_s);
            }
            t.commit();
            // The server's planner sees the year as it stands (as its autovacuum would).
            if (kind == DbKind::Server) c->exec(u"ANALYZE"_s);
        }
    }
    e = nuovo;
    return e;
}

bool apri(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)), state.range(1) != 0);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    return true;
}

void BM_FatturaMotore(benchmark::State& state) {
    if (!apri(state)) return;
    DocumentoRicevuta d(LatoRicevuta::Fatture);
    for (auto _ : state) {
        claRicevute t;
        t.Tipo = u"F"_s;
        t.IvaReg = 1;
        t.DataReg = QDate(2024, 6, 1);
        t.CliFor = 7;
        t.Descrizione = u"Servizi"_s;
        QVector<RigaRicevuta> righe;
        for (int i = 0; i < kRighe; ++i) {
            RigaRicevuta r;
            r.Descrizione = u"Riga "_s + QString::number(i);
            r.Importo = Amount::fromUnits(100);
            r.CodIVA = u"22"_s;
            righe << r;
        }
        QString msg;
        if (!d.Crea(t, righe, msg)) return state.SkipWithError(msg.toStdString().c_str());
    }
    Globale::AzzeraRun();
}

void BM_FatturaAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    static int numero = 5'000'000;
    db::RecordWriter testa(c, u"Ricevute"_s), righe(c, u"RicevuteRighe"_s);
    for (auto _ : state) {
        ++numero;
        db::Transaction t(c);
        testa.set(u"Anno"_s, 2024)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 2)
            .set(u"NumReg"_s, numero)
            .set(u"DataReg"_s, QDate(2024, 6, 1))
            .set(u"CliFor"_s, 7)
            .set(u"Descrizione"_s, u"Servizi"_s)
            .set(u"InsData"_s, QDateTime::currentDateTime())
            .set(u"InsUtente"_s, u"bench"_s)
            .insert();
        for (int i = 0; i < kRighe; ++i)
            righe.set(u"Anno"_s, 2024)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 2)
                .set(u"NumReg"_s, numero)
                .set(u"Descrizione"_s, u"Riga "_s + QString::number(i))
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .set(u"CodIVA"_s, u"22"_s)
                .insert(u"Progressivo"_s);
        c.exec(
            u"UPDATE Ricevute SET Imponibile = ?, ImportoIVA = ?, Totale = ?, TotaleInLettere = ? WHERE Anno "
            u"= ? "
            u"AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s,
            {QVariant::fromValue(Amount::fromUnits(2000)), QVariant::fromValue(Amount::fromUnits(440)),
             QVariant::fromValue(Amount::fromUnits(2440)), u"duemilaquattrocentoquaranta/00"_s, 2024, u"F"_s,
             2, numero});
        t.commit();
    }
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_FatturaMotore)
    ->Args({int(DbKind::File), 0})
    ->Args({int(DbKind::File), 1})
    ->Args({int(DbKind::Server), 0})
    ->Args({int(DbKind::Server), 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FatturaAMano)
    ->Args({int(DbKind::File), 0})
    ->Args({int(DbKind::File), 1})
    ->Args({int(DbKind::Server), 0})
    ->Args({int(DbKind::Server), 1})
    ->Unit(benchmark::kMillisecond);
