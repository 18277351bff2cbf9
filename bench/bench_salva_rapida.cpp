// The quick entry's save of a document of 10 and of 100 detail rows (half new
// commitments, half new assessments, each liquidated and paid, so that the save
// creates one payment order and one collection order with a row each) on the
// 1,000,000-row journal, both kinds:
//   - BM_ControlliCostruzionePNFatt: the checks and the building of the entry,
//     headless, against BM_LettureControlliAMano, the statements they run made by
//     hand (target: within 1.5 times);
//   - BM_SalvaPNFatt: the whole save (checks, links, the engine's save, commit)
//     against BM_SalvaPNFattMotore, the engine's save of the same built entry in
//     its transaction (target: within 1.5 times).
// The two sizes show how the save grows with the rows of one order: ten times
// the rows should cost about ten times as much.
// Each iteration writes a new entry with its documents into the shared journal.

#include "bench/GiornalePN.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "journal/claPN.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>

namespace {

using namespace Qt::StringLiterals;

// What the document needs besides the journal: the causal, the accounts, the
// party and the chapters; added once.
void prepara(db::Connection& c) {
    if (c.scalarInt(u"SELECT COUNT(*) FROM PrevFinGest WHERE Titolo = 9"_s) == 0)
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo) VALUES "
            u"(2024, 'U', 9, 2, 3, 0, 1000000000000), (2024, 'E', 9, 2, 3, 0, 1000000000000)"_s);
    // The journal's links name commitments 1 to 900 that have no header: the new
    // documents are numbered after them.
    if (c.scalarInt(u"SELECT COUNT(*) FROM Impegni WHERE NumReg = 1000"_s) == 0) {
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso) VALUES "
            u"(2024, 1000, ?, 'Base', 0, 1)"_s,
            {QDate(2024, 1, 1)});
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, FlResiduo, FlChiuso) VALUES "
            u"(2024, 1000, ?, 'Base', 0, 1)"_s,
            {QDate(2024, 1, 1)});
    }
    if (c.scalarInt(u"SELECT COUNT(*) FROM TabCausali WHERE Codice = 'QMR'"_s) > 0) return;
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMovRes, FlMandato, FlReversale, "
        u"FlMovCassa) "
        u"VALUES ('QMR', 'Mandato e reversale', 1, 0, 1, 1, 0)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovRes, FlCassa) "
        u"VALUES (105, 1, 1, 'Tesoreria', 'A', NULL, 0, 1), (120, 1, 1, 'Fornitori', 'P', 'F', 0, 0), "
        u"(160, 1, 1, 'Costi', 'C', NULL, 0, 0), (170, 1, 1, 'Ricavi', 'R', NULL, 0, 0)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (90001, 'Alfa', 120, 1, 1)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) VALUES "
        u"('U', 9, 2, 3, 0, 'Utenze', 'C'), ('E', 9, 2, 3, 0, 'Rimborsi', 'R')"_s);
    t.commit();
}

bool apri(benchmark::State& state, std::unique_ptr<bench::EnteAperto>& ente) {
    bench::Giornale* g = bench::giornale(DbKind(state.range(0)));
    if (!g) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    ente = std::make_unique<bench::EnteAperto>(g->opzioni);
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    prepara(*Globale::Run().cnAzienda);
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    Globale::Ente().FlSemplMR = false;
    Globale::Ente().GestIVA = u"N"_s;
    return true;
}

// The document: header, the bank as counterpart, righe / 2 commitments then as
// many assessments of 10.00 each, stored as the pickers leave them.
void documento(DocumentoPNFatt& d, int righe) {
    d.CodCausale = u"QMR"_s;
    d.DataReg = u"10/03/2024"_s;
    d.CliFor = 90001;
    d.MastroCF = 120;
    d.ContoCF = d.PartitaCF = 1;
    d.FlagCFConto = u"F"_s;
    d.Descrizione = u"Fattura"_s;
    d.SerieScelta[0] = true;
    d.MastroEP[0] = 105;
    d.ContoEP[0] = d.PartitaEP[0] = 1;
    d.RegDA = true;
    (void)d.ImpostaCausale();
    auto controlli = std::exchange(d.ImpAcc.events().beforeRowUpdate, {});
    const QVariant dieci = QVariant::fromValue(Amount::fromUnits(10));
    for (int i = 0; i < righe; ++i) {
        const bool impegno = i < righe / 2;
        GridRow g = d.NuovaRigaImpAcc();
        g.setValue(u"TipoImpAcc"_s, impegno ? u"I"_s : u"A"_s);
        g.setValue(u"Nuovo"_s, true);
        g.setValue(u"Tipo"_s, impegno ? u"U"_s : u"E"_s);
        g.setValue(u"Titolo"_s, 9);
        g.setValue(u"Categoria"_s, 2);
        g.setValue(u"Capitolo"_s, 3);
        g.setValue(u"Voce"_s, 0);
        g.setValue(u"Mastro"_s, impegno ? 160 : 170);
        g.setValue(u"Conto"_s, 1);
        g.setValue(u"Partita"_s, 1);
        g.setValue(u"Descrizione"_s, u"Riga %1"_s.arg(i + 1));
        for (const char16_t* k : {u"ImpegnatoAccertato", u"DaLiquidareRegistrare", u"DaPagareRiscuotere"})
            g.setValue(QString::fromUtf16(k), dieci);
        (void)d.ImpAcc.updateRow(g);
    }
    d.ImpAcc.events().beforeRowUpdate = controlli;
}

void BM_ControlliCostruzionePNFatt(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentoPNFatt d;
        documento(d, int(state.range(1)));
        state.ResumeTiming();
        const auto k = d.ControllaSalva();
        if (!k) return state.SkipWithError("the checks stopped");
        claPN pn;
        if (!d.CostruisciPN(pn, *k) || pn.RigheF().Count() != 2 * state.range(1))
            return state.SkipWithError("the entry was not built");
    }
}

// The statements the checks and the building run, by hand: the causal, the party
// (the 48-bis check and the payment terms), the cash account's balance, the
// duplicate document check, the highest open item and the party account.
void BM_LettureControlliAMano(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    auto leggi = [&](const QString& sql, const QVariantList& v) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
        q.exec();
        int n = 0;
        while (q.next()) ++n;
        return n;
    };
    for (auto _ : state) {
        int n = leggi(u"SELECT * FROM TabCausali WHERE Codice = ?"_s, {u"QMR"_s});
        n += leggi(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {90001});
        n += leggi(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {90001});
        n += leggi(
            u"SELECT SUM(Importo) FROM PrimaNotaRighe WHERE Anno = ? AND Mastro = ? AND Conto = ? AND "
            u"Partita = ? AND Segno = 'D'"_s,
            {2024, 105, 1, 1});
        n += leggi(u"SELECT MAX(Partita) FROM PrimaNotaScad WHERE CliFor = ?"_s, {90001});
        n += leggi(u"SELECT * FROM PianoDeiContiEP WHERE Mastro = ? AND Conto = ? AND Partita = ?"_s,
                   {120, 1, 1});
        benchmark::DoNotOptimize(n);
    }
}

void BM_SalvaPNFatt(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    for (auto _ : state) {
        state.PauseTiming();
        DocumentoPNFatt d;
        documento(d, int(state.range(1)));
        state.ResumeTiming();
        if (d.Salva() != DocumentoPNFatt::EsitoSalva::Salvato) return state.SkipWithError("not saved");
    }
}

void BM_SalvaPNFattMotore(benchmark::State& state) {
    std::unique_ptr<bench::EnteAperto> ente;
    if (!apri(state, ente)) return;
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        state.PauseTiming();
        DocumentoPNFatt d;
        documento(d, int(state.range(1)));
        const auto k = d.ControllaSalva();
        claPN pn;
        if (!k || !d.CostruisciPN(pn, *k)) return state.SkipWithError("the entry was not built");
        QString msg;
        if (pn.PreparaSalva(msg) == EsitoPN::Fallito) return state.SkipWithError(msg.toStdString().c_str());
        state.ResumeTiming();
        db::Transaction t(c);
        if (pn.Salva(msg, true) != EsitoPN::Fatto) return state.SkipWithError(msg.toStdString().c_str());
        t.commit();
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    for (const DbKind k : {DbKind::File, DbKind::Server})
        for (const int righe : {10, 100}) b->Args({int(k), righe});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ControlliCostruzionePNFatt)->Apply(Tipi);
BENCHMARK(BM_LettureControlliAMano)->Apply(Tipi);
BENCHMARK(BM_SalvaPNFatt)->Apply(Tipi);
BENCHMARK(BM_SalvaPNFattMotore)->Apply(Tipi);
