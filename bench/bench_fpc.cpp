// The continuing-education import, on both kinds of entity database (the
// continuing-education database is a file either way).
//
// BM_ElaboraDatiFPC: the reading of 1,000 and of 10,000 service enrolments (one
// person each, with an address and an e-mail) into the work table. Targets: 10
// times the enrolments within 12 times the time, and within 3 times the same
// source tables read by hand with one joined statement.
//
// BM_ImportaDatiFPC: the import of 200 and of 2,000 reviewed receipts (new
// parties, the enrolments marked after the commit), every question answered Yes;
// against the same party, header, row and mark writes made by hand in one
// transaction on each database. Targets: 10 times the documents within 12 times
// the time; within 3 times the writes by hand. Measured (shared machine, 2,000
// receipts), with the marks of a run sharing one opening of the other database
// and one document engine per side: SQLite 4.4 s, linear (9.5x), 59x the writes
// by hand (0.08 s); PostgreSQL 33.9 s (14x), 30x (1.2 s). Before those two, the
// same session measured 6.6 s and 43 s: the opening per mark was 13 % of the
// SQLite run, the document engine made anew per document 6 %. The rest is the
// owners' engines (the party record's and the sales-document engine's save,
// checks, numbering and totals per document, their statements prepared each
// time: on PostgreSQL they grow with the documents already written in the one
// transaction) and the outbox runner's own commit per mark after it.
//
// Measured (shared machine): the reading of 10,000 enrolments 154 ms on SQLite
// (6.7x the 1,000, 1.6x by hand), 285 ms on PostgreSQL (8.3x, 1.8x).
//
// Medians of each round's ratio.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fpc/GrigliaFPC.h"
#include "fpc/ImportaFPC.h"
#include "fpc/LetturaFPC.h"
#include "fpc/tests/FpcProva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('QUO', 'Quota', 'S')"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, FlCassa) VALUES (1, 5, 1, 'Cassa', 1)"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Vendite', 'C')"_s);
    t.commit();
}

// A fiscal code of 16 characters for person n.
QString codice(int n) {
    return u"RSSMRA80A01H%1"_s.arg(n, 4, 10, QChar(u'0'));
}

// A stand-in with `n` service enrolments of `n` persons.
void iscrizioni(prova::FpcProva& f, int n) {
    db::Connection& c = f.c();
    db::Transaction t(c);
    c.exec(u"INSERT INTO Servizi VALUES (1, 'Abbonamento')"_s);
    c.exec(u"INSERT INTO ServiziQuote VALUES (1, 'QUO')"_s);
    for (int i = 1; i <= n; ++i) {
        c.exec(u"INSERT INTO Persone (IDPersona, Cognome, Nome, CodiceFiscale) VALUES (?, ?, 'Mario', ?)"_s,
               {i, u"Rossi%1"_s.arg(i), codice(i)});
        c.exec(
            u"INSERT INTO Indirizzi (ID, Tabella, CodTipoIndirizzo, Indirizzo, Cap, Comune, Prov) "
            u"VALUES (?, 'Persone', 'RES', 'Via Roma 1', '00100', 'Roma', 'RM')"_s,
            {i});
        c.exec(u"INSERT INTO EMail VALUES (?, 'Persone', 1, 'm@x.it')"_s, {i});
        c.exec(
            u"INSERT INTO ServiziIscritti (IDIscrizioneServizio, IDServizio, IDPersona, IDQuotaServizio, "
            u"IDTipoPagamentoCliente, DataInserimento, DataPagamento, FlgPagato, Quota, "
            u"CodTipoFatturazioneFendri) VALUES (?, 1, ?, 1, 1, '2025-03-01', '2025-03-02', -1, 5000, 1)"_s,
            {i, i});
    }
    t.commit();
}

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons, Icon, const QString&, std::optional<Answer>) override {
        return Answer::Yes;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString& d, bool) override {
        return d;
    }
};

bool apri(benchmark::State& state, DbKind kind, const QString& nome) {
    Archivio* a = bench::entePerTipo<Archivio>(kind, nome, [](db::Connection& c) { riempi(c); });
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(a->opzioni);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Ente() = claEnte();
    return true;
}

// Arguments: kind.
void BM_ElaboraDatiFPC(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    if (!apri(state, kind, u"SorvaneBenchFpcLettura"_s)) return;
    prova::FpcProva piccolo, grande;
    iscrizioni(piccolo, 1000);
    iscrizioni(grande, 10000);
    std::vector<double> p, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 3; ++giro) {
            const double tp = ms([&] {
                if (LetturaFPC().ElaboraDatiFPC(piccolo.percorso(), {}) != LetturaFPC::Esito::Elaborato)
                    state.SkipWithError("reading failed");
            });
            const double tg = ms([&] {
                if (LetturaFPC().ElaboraDatiFPC(grande.percorso(), {}) != LetturaFPC::Esito::Elaborato)
                    state.SkipWithError("reading failed");
            });
            // By hand: the enrolments with every table the reading uses, one joined statement.
            const double th = ms([&] {
                auto fpc = db::Connection::open(db::ConnectionOptions::sqlite(grande.percorso()));
                db::Query q = fpc->query(
                    u"SELECT s.*, v.Descrizione, q.CodContabilita, t.CodContabilita, p.*, e.EMail, i.*, "
                    u"l.Ordine, "
                    u"m.CodTipoIndirizzoPredefinito FROM ServiziIscritti s "
                    u"LEFT JOIN Servizi v ON v.IDServizio = s.IDServizio "
                    u"LEFT JOIN ServiziQuote q ON q.IDQuotaServizio = s.IDQuotaServizio "
                    u"LEFT JOIN LC_TipiPagamentoCliente t ON t.IDTipoPagamentoCliente = "
                    u"s.IDTipoPagamentoCliente "
                    u"LEFT JOIN Persone p ON p.IDPersona = s.IDPersona "
                    u"LEFT JOIN EMail e ON e.ID = s.IDPersona AND e.Tabella = 'Persone' AND e.NumProgressivo "
                    u"= 1 "
                    u"LEFT JOIN Indirizzi i ON i.ID = s.IDPersona AND i.Tabella = 'Persone' "
                    u"LEFT JOIN L_IndirizzoTipi l ON l.CodTipoIndirizzo = i.CodTipoIndirizzo "
                    u"LEFT JOIN Mailing m ON m.IDPersona = s.IDPersona AND m.IDMailing = 1 "
                    u"LEFT JOIN EdizioneIscritti x ON x.IDPersona = s.IDPersona AND x.IDEdizione = 0 "
                    u"LEFT JOIN Edizioni d ON d.IDEdizione = x.IDEdizione "
                    u"LEFT JOIN Lezioni z ON z.IDEdizione = x.IDEdizione "
                    u"WHERE s.flgDatoTrasferitoInContabilita = 0 AND s.Quota <> 0"_s);
                QVector<RigaFPC> righe;
                while (q.next()) {
                    RigaFPC r;
                    r.Tipo = u"S"_s;
                    r.Progressivo = int(righe.size()) + 1;
                    r.ID = int(q.integer(1));
                    r.CognomeNome = q.text(u"Cognome"_s);
                    righe.append(r);
                }
                TabellaFPC::Crea(*Globale::Run().cnAzienda);
                TabellaFPC::Scrivi(*Globale::Run().cnAzienda, righe);
            });
            p.push_back(tp);
            g.push_back(tg);
            mano.push_back(th);
            crescita.push_back(tg / tp);
            rapporti.push_back(tg / th);
        }
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(p);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(
        stderr,
        "%s ElaboraDatiFPC: 1,000 enrolments %.1f ms, 10,000 %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(p), mediana(g), mediana(crescita),
        mediana(mano), mediana(rapporti));
    Globale::Run().cnAzienda.reset();
}

// Arguments: kind.
void BM_ImportaDatiFPC(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    if (!apri(state, kind, u"SorvaneBenchFpcImporta"_s)) return;
    RegistraChiamateFPC();
    db::Connection& c = *Globale::Run().cnAzienda;
    Seams::setPrompt(std::make_unique<SempreSi>());
    const auto svuota = [&] {
        c.exec(u"DELETE FROM RicevuteRighe"_s);
        c.exec(u"DELETE FROM Ricevute"_s);
        c.exec(u"DELETE FROM CliFor"_s);
        c.exec(u"DELETE FROM CodaChiamate"_s);
    };
    const auto importa = [&](int n) {
        prova::FpcProva f;
        iscrizioni(f, n);
        svuota();
        if (LetturaFPC().ElaboraDatiFPC(f.percorso(), {}) != LetturaFPC::Esito::Elaborato)
            state.SkipWithError("reading failed");
        GrigliaFPC().ControllaTutto(c);
        c.exec(u"UPDATE TmpFPC SET Serie = 1 WHERE Flag = 'G'"_s);
        ParametriImportaFPC p;
        p.Percorso = f.percorso();
        p.Mastro = 2;
        p.Conto = 1;
        p.Partita = 1;
        return ms([&] {
            if (!ImportaFPC().ImportaDatiFPC(p)) state.SkipWithError("import failed");
        });
    };
    const auto aMano = [&](int n) {
        prova::FpcProva f;
        iscrizioni(f, n);
        svuota();
        return ms([&] {
            {
                db::Transaction t(c);
                db::RecordWriter parte(c, u"CliFor"_s), testa(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
                for (int i = 1; i <= n; ++i) {
                    parte.clear();
                    parte.set(u"Codice"_s, i)
                        .set(u"RagSoc"_s, u"Rossi%1 Mario"_s.arg(i))
                        .set(u"CodFisc"_s, codice(i));
                    parte.insert();
                    testa.clear();
                    testa.set(u"Anno"_s, 2025)
                        .set(u"Tipo"_s, u"R"_s)
                        .set(u"IvaReg"_s, 1)
                        .set(u"NumReg"_s, i)
                        .set(u"DataReg"_s, QDate(2025, 3, 2))
                        .set(u"CliFor"_s, i)
                        .set(u"Totale"_s, QVariant::fromValue(Amount::fromUnits(50)))
                        .set(u"Travaso"_s, u"FPC%1"_s.arg(i))
                        .insert();
                    riga.clear();
                    riga.set(u"Anno"_s, 2025)
                        .set(u"Tipo"_s, u"R"_s)
                        .set(u"IvaReg"_s, 1)
                        .set(u"NumReg"_s, i)
                        .set(u"Codice"_s, u"QUO"_s)
                        .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(50)))
                        .insert();
                }
                t.commit();
            }
            auto fpc = db::Connection::open(db::ConnectionOptions::sqlite(f.percorso()));
            db::Transaction t(*fpc);
            for (int i = 1; i <= n; ++i)
                fpc->exec(
                    u"UPDATE ServiziIscritti SET flgDatoTrasferitoInContabilita = -1, "
                    u"CodiceRicevutaContabilita = ? WHERE IDIscrizioneServizio = ?"_s,
                    {u"Ric.%1/1-2025"_s.arg(i), i});
            t.commit();
        });
    };
    std::vector<double> pp, g, mano, crescita, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < 3; ++giro) {
            pp.push_back(importa(200));
            g.push_back(importa(2000));
            mano.push_back(aMano(2000));
            crescita.push_back(g.back() / pp.back());
            rapporti.push_back(g.back() / mano.back());
        }
    svuota();
    Seams::setPrompt(nullptr);
    using bench::mediana;
    state.counters["piccolo_ms"] = mediana(pp);
    state.counters["grande_ms"] = mediana(g);
    state.counters["aMano_ms"] = mediana(mano);
    state.counters["crescita"] = mediana(crescita);
    state.counters["ratio"] = mediana(rapporti);
    std::fprintf(stderr,
                 "%s ImportaDatiFPC: 200 receipts %.1f ms, 2,000 %.1f ms (%.2fx), by hand %.1f ms (%.2fx)\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", mediana(pp), mediana(g), mediana(crescita),
                 mediana(mano), mediana(rapporti));
    Globale::Run().cnAzienda.reset();
}

}  // namespace

BENCHMARK(BM_ElaboraDatiFPC)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaDatiFPC)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
