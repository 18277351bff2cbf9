// The debt-position generator, on both kinds: BM_PagoPaGeneraPosizioni makes
// one flow from a generation list of 1,000 and of 10,000 rows, each collecting
// one open assessment (GeneraPosizioniDebitorie: the positions, the links, the
// flow file and its archive, the upload queued), against the same position
// inserts and link updates written by hand in one transaction (counters
// genera_ms, the flow file's own part file_ms, mano_ms, and ratio = (genera_ms
// - file_ms) / mano_ms; medians of the rounds): the ratio within 3 times, and
// 10 times the rows within 12 times the time (the file: linear growth).
// Arguments: kind (0 file, 1 server), rows. Run e.g.
//   build/bench/sorvane_bench --benchmark_filter=PagoPaGenera

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/GeneraPosizioni.h"
#include "pagopa/ListaGenerazione.h"
#include "pagopa/LogPagoPA.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The rounds run inside one benchmark iteration, so each counter is a median of three values.
constexpr int kGiri = 3;

// The options can name a database under dir, and QTemporaryDir removes its directory when
// destroyed, so the two are kept together and must outlive the connections opened with o.
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// n open assessments of 2025 and the list of their n positions in tmpPD.
void riempi(db::Connection& c, int n) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    c.exec(
        u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor, FlChiuso) "
        u"SELECT 2025, i + 1, 0, "_s +
        c.dialect().dateLiteral(QDate(2025, 3, 1)) + u", 'Quota ' || i, 0, 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    c.exec(
        u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaCodServizio, PagoPaIdGestionale, "
        u"PagoPaApplicationCode, PagoPaAuxDigit, PagoPaFlCCP, PagoPaFtpPCR) "
        u"VALUES ('1234567', '7654321', '01', '01', '3', 0, 0)"_s);
    t.commit();
}

// The work table must exist before the fill, so CreaTmpPD() comes first, outside the transaction.
// Both sides of the measurement rest on these rows: the generator is handed l, and aMano() selects
// from tmpPD directly.
void lista(db::Connection& c, PagoPA::ListaGenerazione& l, int n) {
    (void)l.CreaTmpPD();
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    // The tax code stays 16 characters long for any row, as 100 + i % 900 runs from 100 to 999: i
    // = 899 gives 999 and i = 900 gives 100 again.
    c.exec(
        u"INSERT INTO tmpPD (ID, Anno, Accertamento, DataScadenza, Importo, Causale, CodiceFiscale, "
        u"Denominazione, Indirizzo, NumeroCivico, CAP, Localita, Provincia, Nazione, Email, flErr) "
        u"SELECT i + 1, 2025, i + 1, "_s +
        c.dialect().dateLiteral(QDate(2025, 7, 31)) +
        u", 1000000, 'Quota ' || i, 'RSSMRA80A01H' || (100 + i % 900) || 'U', 'Parte ' || i, 'Via Roma', "
        u"'1', '00100', 'Roma', 'RM', 'ITALIA', 'a@b.it', 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// What a run leaves, taken away for the next round.
void pulisci(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM PagoPaRighe"_s);
    c.exec(u"DELETE FROM PagoPA"_s);
    c.exec(u"DELETE FROM CodaChiamate"_s);
    // Unlinking matters as much as deleting: aMano() updates only assessments whose IdPagoPaRiga
    // is null or 0, so links left from the run before would make its updates match no row.
    c.exec(u"UPDATE Accertamenti SET IUV = NULL, IdPagoPaRiga = NULL"_s);
    t.commit();
}

// The same positions and links by hand, in one transaction.
void aMano(db::Connection& c, int n) {
    db::Transaction t(c);
    // The key is fixed at 1, which works only because pulisci() has emptied PagoPA first.
    c.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, NomeFile, flWS) VALUES (1, 'I', 'I', ?, 'x', 0)"_s,
        {QDate(2025, 6, 2).startOfDay()});
    {
        db::BulkInsert b(c, u"PagoPaRighe"_s,
                         {u"IdPagoPaRiga"_s, u"IdPagoPA"_s, u"Progressivo"_s, u"CodiceRiferimento"_s,
                          u"IUV"_s, u"NumeroAvviso"_s, u"DataScadenza"_s, u"Importo"_s, u"Causale"_s,
                          u"CodiceFiscale"_s, u"Denominazione"_s, u"Nazione"_s});
        db::Query q = c.query(
            u"SELECT ID, Accertamento, DataScadenza, Importo, Causale, CodiceFiscale, "
            u"Denominazione, Nazione FROM tmpPD ORDER BY ID"_s);
        // Links are collected while reading and applied later, so that no update runs while the
        // select and the bulk insert are still open on the same connection.
        std::vector<std::pair<int, QString>> link;
        while (q.next()) {
            const int id = int(q.integer(0));
            // The id is padded to nine digits: 42 gives 01250000000000042, and NumeroAvviso puts a
            // 3 in front of it. CodiceRiferimento for assessment 42 becomes 42-2025-A42.
            const QString iuv = u"01250000%1"_s.arg(id, 9, 10, QChar(u'0'));
            b.integer(id).integer(1).integer(id).text(QString::number(id) + u"-2025-A"_s + q.text(1));
            b.text(iuv).text(u"3"_s + iuv).value(q.date(2).startOfDay()).amount(q.amount(3));
            b.text(q.text(4)).text(q.text(5)).text(q.text(6)).text(q.text(7));
            b.endRow();
            link.emplace_back(int(q.integer(1)), iuv);
        }
        q = db::Query();
        b.finish();
        // Counting again from 1 gives the ids inserted above, since the rows came ordered by ID
        // and lista() numbers them from 1 without gaps.
        int id = 0;
        for (const auto& [acc, iuv] : link)
            c.exec(
                u"UPDATE Accertamenti SET IUV = ?, IdPagoPaRiga = ? WHERE Anno = 2025 AND NumReg = ? AND "
                u"COALESCE(IdPagoPaRiga, 0) = 0"_s,
                {iuv, ++id, acc});
    }
    t.commit();
}

// Builds the entity once per kind and size and hands the same one out afterwards. Returns null
// when nuovoEnte() yields no options.
Ente* ente(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Ente*> fatti;
    // The reference points into the map, so the assignment at the end fills the cache. It is made
    // only after the fill has succeeded; until then the entry stays null and a later call tries
    // again.
    Ente*& e = fatti[{int(kind), n}];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o =
        bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchGeneraPagoPa"_s + QString::number(n));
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

void BM_PagoPaGeneraPosizioni(benchmark::State& state) {
    const int n = int(state.range(1));
    Ente* e = ente(DbKind(state.range(0)), n);
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2025;
    r.AziendaCorrente = 1;
    r.CartellaRadice = e->dir.path() + u'/';
    // The clock stands at 2 June 2025, the DataReg that aMano() writes, and before both the due
    // date of 31 July and the validity end of 30 September.
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 2), QTime(9, 0))));
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    db::Connection& c = *r.cnAzienda;
    PagoPA::ListaGenerazione l(c);
    l.Anno = 2025;
    lista(c, l, n);
    PagoPA::LogPagoPA log;
    std::vector<double> tempi, file, mani, rapporti;
    for (auto _ : state) {
        for (int g = 0; g < kGiri; ++g) {
            pulisci(c);
            PagoPA::GeneraPosizioni gen(c, l, log);
            gen.P.DataFineValidita = u"30/09/2025"_s;
            gen.P.Servizio = u"7654321"_s;
            gen.EseguiInvio = false;
            QElapsedTimer t;
            t.start();
            if (!gen.GeneraPosizioniDebitorie() || gen.Posizioni != n)
                state.SkipWithError("generation failed");
            const double gm = ms(t);
            // The flow file again, its queued upload rolled back.
            double fm = 0;
            {
                // This must run while the positions made by gen are still stored, thus before the
                // next pulisci().
                db::Transaction tf(c);
                PagoPA::OpzioniFlusso o;
                o.CodEnte = u"1234567"_s;
                o.CodServizio = u"7654321"_s;
                t.restart();
                if (!PagoPA::GeneraFileFlusso(c, gen.IdPagoPA, u"I"_s, o, log))
                    state.SkipWithError("flow file failed");
                fm = ms(t);
            }
            // aMano() needs key 1 free and the assessments unlinked again. The clean-up stays out
            // of its time because the timer restarts after it.
            pulisci(c);
            t.restart();
            aMano(c, n);
            const double m = ms(t);
            tempi.push_back(gm);
            file.push_back(fm);
            mani.push_back(m);
            // The file is taken out because aMano() writes none: 500 ms with 200 ms of file
            // against 150 ms by hand gives (500 - 200) / 150 = 2.
            rapporti.push_back((gm - fm) / m);
        }
    }
    pulisci(c);
    // Clock and prompt are process-wide, so they are cleared for whatever runs after this
    // benchmark.
    Seams::setPrompt(nullptr);
    Seams::setClock(nullptr);
    state.counters["genera_ms"] = bench::mediana(tempi);
    state.counters["file_ms"] = bench::mediana(file);
    state.counters["mano_ms"] = bench::mediana(mani);
    state.counters["ratio"] = bench::mediana(rapporti);
}

}  // namespace

BENCHMARK(BM_PagoPaGeneraPosizioni)
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({1, 1000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
