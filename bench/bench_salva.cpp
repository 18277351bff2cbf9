// The journal save of a new entry of 100 account rows, with 5 VAT rows and 10
// due-date rows, into a journal of 1,000,000 account rows (100,000 entries with
// their VAT and due-date rows) and into an empty one, against the raw inserts of
// the same rows in one transaction. Targets: within 3 times the raw inserts,
// and within 1.2 times the same save into the empty journal. Then the posting
// runs of receipts and of invoices against the bare saves of their entries
// (below).

#include "bench/BenchServer.h"
#include "bench/ContaIstruzioni.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "invoices/ContabilizzaFatture.h"
#include "invoices/ContabilizzaRicevute.h"
#include "journal/ServiziGiornale.h"
#include "journal/claPN.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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

// ---------------------------------------------------------------------------
// The posting of 1,000 receipts of three rows each (one service, one new
// assessment and one collection order per receipt) by the posting run, against
// the journal saves of the same 1,000 entries, built beforehand, in one
// transaction without the run. Target: within 1.3 times; the median of each
// round's own ratio, the two sides run in turn.

constexpr int kRicevute = 1'000;
constexpr int kGiriRicevute = 5;

struct EnteRicevute {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempiRicevute(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (15, 1, 1, 'Cassa', 'A', NULL, 0, 1, 0, 0)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (70, 1, 1, 'Ricavi', 'R', NULL, 1, 0, 0, 0)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
        u"VALUES ('E', 1, 2, 3, 0, 'Cap', 'A')"_s);
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2025, 'E', 1, 2, 3, 0, ?, ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(100'000'000)),
         QVariant::fromValue(Amount::fromUnits(100'000'000))});
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, Mastro, Conto, Partita, Tipo, "
        u"Titolo, "
        u"Categoria, Capitolo, Voce) VALUES ('SRV', 'Servizio', 'S', 70, 1, 1, 'E', 1, 2, 3, 0)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (1, 'Rossi Srl', 10, 1, 1)"_s);
    c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    bench::tabellaNumeri(c, kRicevute * 3);
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Mastro, Conto, Partita, NumPN) "
        u"SELECT 2025, 'R', 3, i + 1, ?, 1, 15, 1, 1, 0 FROM Numeri WHERE i < "_s +
            QString::number(kRicevute),
        {QDate(2025, 3, 1)});
    c.exec(
        u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Progressivo, Codice, Importo, Descrizione) "
        u"SELECT 2025, 'R', 3, i / 3 + 1, i + 1, 'SRV', 100000, 'Riga' FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Every question answered Yes.
class SempreSiRicevute : public Prompt {
  protected:
    Answer ask(const QString& testo, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        ultimo = testo;
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }

  public:
    static inline QString ultimo;
};

// Back to no entry, assessment or order, every receipt unposted.
void svuotaRicevute(db::Connection& c) {
    db::Transaction t(c);
    for (const char* tabella : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaFin", "Accertamenti",
                                "AccertamentiRighe", "Reversali", "ReversaliRighe"})
        c.exec(u"DELETE FROM "_s + QLatin1StringView(tabella));
    c.exec(u"UPDATE Ricevute SET NumPN = 0"_s);
    t.commit();
}

double medianaRicevute(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ContabilizzaRicevute(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    EnteRicevute* e = bench::entePerTipo<EnteRicevute>(kind, u"SorvaneBenchContRic"_s, riempiRicevute);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    Globale::Run().FlCoGe = false;
    Globale::Ente() = claEnte();
    Globale::Esercizio() = claEsercizio();
    Seams::setPrompt(std::make_unique<SempreSiRicevute>());
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    ServiziGiornale giornale;
    Servizi::InUso<ServiziPrimaNota> usoGiornale(std::make_shared<ServiziGiornale>());
    db::Connection& c = *Globale::Run().cnAzienda;
    ScelteContabilizzaRicevute scelte;
    scelte.DallaData = u"01/01/2025"_s;
    scelte.AllaData = u"10/03/2025"_s;
    scelte.DataReg = u"10/03/2025"_s;
    scelte.Serie = 1;
    std::vector<double> run, salva, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiriRicevute; ++giro) {
            svuotaRicevute(c);
            QElapsedTimer t;
            t.start();
            ContabilizzaRicevute r(scelte);
            const bool fatto = r.Esegui();
            if (!fatto || r.Registrate() != kRicevute)
                return state.SkipWithError(
                    ("posting failed: " + r.Messaggi().left(300)).toStdString().c_str());
            const double a = double(t.nsecsElapsed()) / 1e6;

            svuotaRicevute(c);
            std::vector<std::unique_ptr<Scrittura::Registrazione>> voci;
            ParametriRicevuta p;
            p.DataReg = QDate(2025, 3, 10);
            p.Serie = 1;
            for (int n = 1; n <= kRicevute; ++n) {
                Ricevuta x;
                x.Anno = 2025;
                x.Tipo = u"R"_s;
                x.IvaReg = 3;
                x.NumReg = n;
                x.DataReg = QDate(2025, 3, 1);
                x.CliFor = 1;
                x.Cassa = {15, 1, 1};
                for (int k = 0; k < 3; ++k) {
                    RigaRicevutaPN riga;
                    riga.Codice = u"SRV"_s;
                    riga.Importo = Amount::fromUnits(10);
                    x.righe.push_back(riga);
                }
                voci.push_back(std::make_unique<Scrittura::Registrazione>());
                ScritturaRicevuta::Costruisci(*voci.back(), x, p);
            }
            t.restart();
            {
                db::Transaction tr(c, db::Transaction::Nesting::Joined);
                for (auto& pn : voci) {
                    QString m;
                    int numReg = 0;
                    if (!giornale.RegistraScrittura(*pn, m, numReg)) {
                        static std::string errore;
                        errore = ("save failed: " + m.left(300)).toStdString();
                        return state.SkipWithError(errore.c_str());
                    }
                }
                tr.commit();
            }
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            salva.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["run_ms"] = medianaRicevute(run);
    state.counters["salva_ms"] = medianaRicevute(salva);
    state.counters["ratio"] = medianaRicevute(rapporti);
    std::fprintf(stderr, "%s ContabilizzaRicevute: %.1f ms against %.1f ms, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", medianaRicevute(run), medianaRicevute(salva),
                 medianaRicevute(rapporti));
    svuotaRicevute(c);
    Globale::AzzeraRun();
}

// ---------------------------------------------------------------------------
// The posting of 1,000 collected invoices of three rows on two VAT codes (one
// assessment and one collection order per invoice) by the posting run, against
// the journal saves of the same 1,000 entries, built beforehand, in one
// transaction without the run. Target: within 1.3 times; the median of each
// round's own ratio, the two sides run in turn.

constexpr int kFatture = 1'000;
constexpr int kStorico = 100;

void riempiFattureDa(db::Connection& c, int quanteFatture) {
    db::Transaction t(c);
    auto conto = [&](int m, int p, const char* des, const char* flag, const char* flagCF, int movFin,
                     int cassa) {
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlIva, FlMovCdC) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 0, 0)"_s,
            {m, p, QString::fromLatin1(des), QString::fromLatin1(flag),
             *flagCF ? QVariant(QString::fromLatin1(flagCF)) : QVariant(), movFin, cassa});
    };
    conto(10, 1, "Clienti", "A", "C", 0, 0);
    conto(70, 1, "Ricavi", "R", "", 1, 0);
    conto(30, 2, "IVA vendite", "P", "", 0, 0);
    conto(15, 1, "Cassa", "A", "", 0, 1);
    for (int capitolo : {3, 4}) {
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('E', 1, 2, ?, 0, 'Cap', 'A')"_s,
            {capitolo});
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2025, 'E', 1, 2, ?, 0, ?, ?)"_s,
            {capitolo, QVariant::fromValue(Amount::fromUnits(100'000'000)),
             QVariant::fromValue(Amount::fromUnits(100'000'000))});
    }
    for (const auto& [codice, aliquota] : {std::pair{"22", 22}, {"10", 10}})
        c.exec(
            u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES (?, ?, 'N', "
            u"?, "
            u"0)"_s,
            {QString::fromLatin1(codice), u"IVA "_s + QString::fromLatin1(codice),
             QVariant::fromValue(Amount::fromUnits(aliquota))});
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, Mastro, Conto, Partita, Tipo, "
        u"Titolo, Categoria, Capitolo, Voce) VALUES ('SRV', 'Servizio', 'S', 70, 1, 1, 'E', 1, 2, 3, 0)"_s);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (1, 'Rossi Srl', 10, 1, 1)"_s);
    c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    bench::tabellaNumeri(c, quanteFatture * 3);
    // Invoices of one register, each 100.00 + 100.00 at 22 % and 100.00 at 10 %:
    // 300.00 + 54.00, collected on the cash account; their rows numbered from `primaRiga`.
    const auto fatture = [&c](int registro, int quante, int primaRiga) {
        c.exec(
            u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor, Mastro, Conto, Partita, "
            u"NumPN, Descrizione, Imponibile, ImportoIVA, ImportoIVASP, Totale) SELECT 2025, 'F', ?, i + 1, "
            u"?, "
            u"1, 15, 1, 1, 0, 'Fattura', ?, ?, 0, ? FROM Numeri WHERE i < ?"_s,
            {registro, QDate(2025, 3, 1), QVariant::fromValue(Amount::fromUnits(300)),
             QVariant::fromValue(Amount::fromUnits(54)), QVariant::fromValue(Amount::fromUnits(354)),
             quante});
        c.exec(
            u"INSERT INTO RicevuteRighe (Anno, Tipo, IvaReg, NumReg, Progressivo, Codice, Importo, "
            u"Descrizione, CodIVA) SELECT 2025, 'F', ?, i / 3 + 1, ? + i + 1, 'SRV', 1000000, 'Riga', CASE "
            u"WHEN i % 3 = 2 THEN '10' ELSE '22' END FROM Numeri WHERE i < ?"_s,
            {registro, primaRiga, quante * 3});
    };
    fatture(1, quanteFatture, 0);
    // The documents posted earlier in the year, in register 2 (the same invoice).
    fatture(2, kStorico, quanteFatture * 3);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

void riempiFatture(db::Connection& c) {
    riempiFattureDa(c, kFatture);
}

// The last entry, assessment and order of the documents posted earlier in
// the year; what a round writes comes after them.
struct Storico {
    int pn = 0, accertamenti = 0, reversali = 0;
};
// `grande`: the entity of the linearity run (below).
Storico& storico(DbKind kind, bool grande = false) {
    static Storico s[2][2];
    return s[grande][kind == DbKind::Server];
}

// Back to the year's earlier documents: no entry, assessment or order of the
// rounds, every invoice of register 1 unposted.
void svuotaFatture(db::Connection& c, bool grande = false) {
    const Storico& s = storico(c.kind(), grande);
    db::Transaction t(c);
    const std::pair<const char*, int> tabelle[] = {
        {"PrimaNotaTesta", s.pn},   {"PrimaNotaRighe", s.pn},         {"PrimaNotaFin", s.pn},
        {"PrimaNotaIVA", s.pn},     {"Accertamenti", s.accertamenti}, {"AccertamentiRighe", s.accertamenti},
        {"Reversali", s.reversali}, {"ReversaliRighe", s.reversali}};
    for (const auto& [tabella, ultimo] : tabelle)
        c.exec(u"DELETE FROM "_s + QLatin1StringView(tabella) + u" WHERE Anno = 2025 AND NumReg > ?"_s,
               {ultimo});
    c.exec(u"UPDATE Ricevute SET NumPN = 0 WHERE IvaReg = 1"_s);
    t.commit();
    // The deleted round leaves dead versions of its rows in the tables and their
    // indexes, which the next round's look-ups of the same numbers walk past (a
    // body in use never deletes a thousand entries between two postings): the
    // server clears them, so that every round starts from the same tables.
    if (c.kind() == DbKind::Server) {
        for (const auto& [tabella, ultimo] : tabelle)
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tabella));
        c.exec(u"VACUUM ANALYZE Ricevute, TotaliCapitolo, Numeratori"_s);
    }
}

// The year as an entity in use has it when it posts a batch: the documents of
// register 2 posted once and kept, with the server's statistics taken of
// them. Tables that hold no committed row of the year are planned by the
// server as tables of one row: each look-up of the posting (an assessment's
// sums, an order's head) then walks every row of the year through another
// index, and a round of 1,000 documents grows with the square of its size on
// both sides (more than ten minutes a round).
void storicoFatture(db::Connection& c, ScelteContabilizzaFatture scelte, bool grande = false) {
    Storico& s = storico(c.kind(), grande);
    scelte.IvaReg = 2;
    ContabilizzaFatture r(scelte);
    if (!r.Esegui() || r.Registrate() != kStorico)
        throw std::runtime_error(
            ("history posting failed: " + r.Messaggi().left(300) + u" | "_s + SempreSiRicevute::ultimo)
                .toStdString());
    s.pn = c.scalarInt(u"SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Anno = 2025"_s);
    s.accertamenti = c.scalarInt(u"SELECT MAX(NumReg) FROM Accertamenti WHERE Anno = 2025"_s);
    s.reversali = c.scalarInt(u"SELECT MAX(NumReg) FROM Reversali WHERE Anno = 2025"_s);
    if (c.kind() == DbKind::Server) c.exec(u"ANALYZE"_s);
}

// The entity's settings the invoices' posting reads.
void enteFatture() {
    Globale::Run().FlCoGe = false;
    Globale::Ente() = claEnte();
    Globale::Esercizio() = claEsercizio();
    claEnte& ente = Globale::Ente();
    ente.GestIVA = u"M"_s;
    ente.MastroPdcIva = 30, ente.ContoPdcIva = 1, ente.PartitaPdcIva = 2;
    ente.TipoPdcIva = u"E"_s, ente.TitoloPdcIva = 1, ente.CategoriaPdcIva = 2, ente.CapitoloPdcIva = 4,
    ente.VocePdcIva = 0;
    Seams::setPrompt(std::make_unique<SempreSiRicevute>());
}

ScelteContabilizzaFatture scelteFatture() {
    ScelteContabilizzaFatture scelte;
    scelte.DallaData = u"01/01/2025"_s;
    scelte.AllaData = u"10/03/2025"_s;
    scelte.DataReg = u"10/03/2025"_s;
    scelte.Serie = 1;
    return scelte;
}

void BM_ContabilizzaFatture(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    EnteRicevute* e = bench::entePerTipo<EnteRicevute>(kind, u"SorvaneBenchContFatt"_s, riempiFatture);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    enteFatture();
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    ServiziGiornale giornale;
    Servizi::InUso<ServiziPrimaNota> usoGiornale(std::make_shared<ServiziGiornale>());
    db::Connection& c = *Globale::Run().cnAzienda;
    ScelteContabilizzaFatture scelte = scelteFatture();
    if (storico(kind).pn == 0) storicoFatture(c, scelte);
    scelte.IvaReg = 1;
    std::vector<double> run, salva, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiriRicevute; ++giro) {
            svuotaFatture(c);
            QElapsedTimer t;
            t.start();
            ContabilizzaFatture r(scelte);
            const bool fatto = r.Esegui();
            if (!fatto || r.Registrate() != kFatture) {
                static std::string errore;
                errore = ("posting failed: " + r.Messaggi().left(300) + u" | "_s + SempreSiRicevute::ultimo)
                             .toStdString();
                return state.SkipWithError(errore.c_str());
            }
            const double a = double(t.nsecsElapsed()) / 1e6;

            svuotaFatture(c);
            std::vector<std::unique_ptr<Scrittura::Registrazione>> voci;
            ParametriScrittura p;
            p.DataReg = QDate(2025, 3, 10);
            p.Serie = 1;
            p.Cliente = {10, 1, 1};
            p.RagSoc = u"Rossi Srl"_s;
            for (int n = 1; n <= kFatture; ++n) {
                TestaFattura x;
                x.Anno = 2025;
                x.Tipo = u"F"_s;
                x.IvaReg = 1;
                x.NumReg = n;
                x.DataReg = QDate(2025, 3, 1);
                x.CliFor = 1;
                x.Totale = Amount::fromUnits(354);
                x.Imponibile = Amount::fromUnits(300);
                x.ImportoIVA = Amount::fromUnits(54);
                x.conIncasso = true;
                x.ContoIncasso = {15, 1, 1};
                x.Descrizione = u"Fattura"_s;
                voci.push_back(std::make_unique<Scrittura::Registrazione>());
                ScritturaFattura::Costruisci(*voci.back(), x, p);
            }
            t.restart();
            {
                db::Transaction tr(c, db::Transaction::Nesting::Joined);
                for (auto& pn : voci) {
                    QString m;
                    int numReg = 0;
                    if (!giornale.RegistraScrittura(*pn, m, numReg)) {
                        static std::string errore;
                        errore = ("save failed: " + m.left(300)).toStdString();
                        return state.SkipWithError(errore.c_str());
                    }
                }
                tr.commit();
            }
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            salva.push_back(b);
            rapporti.push_back(a / b);
            std::fprintf(stderr, "%s ContabilizzaFatture round %d: %.1f ms against %.1f ms, %.2fx\n",
                         kind == DbKind::File ? "SQLite" : "PostgreSQL", giro + 1, a, b, a / b);
        }
    }
    state.counters["run_ms"] = medianaRicevute(run);
    state.counters["salva_ms"] = medianaRicevute(salva);
    state.counters["ratio"] = medianaRicevute(rapporti);
    std::fprintf(stderr, "%s ContabilizzaFatture: %.1f ms against %.1f ms, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", medianaRicevute(run), medianaRicevute(salva),
                 medianaRicevute(rapporti));
    svuotaFatture(c);
    Globale::AzzeraRun();
}

// ---------------------------------------------------------------------------
// The posting run of 1,000 and of 10,000 of the invoices above (an entity of
// 10,000 in one register), against the statements by hand that write the same
// rows: the rows the run wrote are read back, the run undone, and the same rows
// inserted again by one prepared insert a table, with the invoices' posting
// numbers set by one prepared update, in one transaction. Targets: the run
// linear in its input (10,000 within about 10 times 1,000) and within 3 times
// the statements by hand.

constexpr int kFattureGrandi = 10'000;

struct EnteFattureGrandi : EnteRicevute {};

void riempiFattureGrandi(db::Connection& c) {
    riempiFattureDa(c, kFattureGrandi);
}

// The rows of a table the run wrote, as read back.
struct RigheScritte {
    QString tabella;
    QStringList colonne;
    std::vector<QVariantList> righe;
};

// What the round's run wrote: the rows past the earlier documents' and the
// invoices' posting numbers (as the last table, "Ricevute").
std::vector<RigheScritte> leggiScritte(db::Connection& c) {
    const Storico& s = storico(c.kind(), true);
    const std::pair<const char*, int> tabelle[] = {
        {"PrimaNotaTesta", s.pn},   {"PrimaNotaRighe", s.pn},         {"PrimaNotaFin", s.pn},
        {"PrimaNotaIVA", s.pn},     {"Accertamenti", s.accertamenti}, {"AccertamentiRighe", s.accertamenti},
        {"Reversali", s.reversali}, {"ReversaliRighe", s.reversali}};
    std::vector<RigheScritte> out;
    for (const auto& [tabella, ultimo] : tabelle) {
        RigheScritte r;
        r.tabella = QString::fromLatin1(tabella);
        db::Query q =
            c.query(u"SELECT * FROM "_s + r.tabella + u" WHERE Anno = 2025 AND NumReg > ?"_s, {ultimo});
        std::vector<int> indici;
        for (int i = 0; i < q.columnCount(); ++i) {
            // A column the database numbers is left to it, as the run leaves it.
            const Catalogo::Colonna* k = Catalogo::column(r.tabella, q.columnName(i));
            if (k && k->autoIncrement) continue;
            indici.push_back(i);
            r.colonne << q.columnName(i);
        }
        while (q.next()) {
            QVariantList v;
            for (const int i : indici) v << q.value(i);
            r.righe.push_back(std::move(v));
        }
        out.push_back(std::move(r));
    }
    RigheScritte numeri{u"Ricevute"_s, {u"NumPN"_s, u"NumReg"_s}, {}};
    db::Query q =
        c.query(u"SELECT NumPN, NumReg FROM Ricevute WHERE Anno = 2025 AND IvaReg = 1 AND NumPN <> 0"_s);
    while (q.next()) numeri.righe.push_back({q.value(0), q.value(1)});
    out.push_back(std::move(numeri));
    return out;
}

void scriviAMano(db::Connection& c, const std::vector<RigheScritte>& scritte) {
    db::Transaction t(c);
    for (const RigheScritte& r : scritte) {
        QString sql;
        if (r.tabella == u"Ricevute"_s) {
            sql =
                u"UPDATE Ricevute SET NumPN = ? WHERE Anno = 2025 AND Tipo = 'F' AND IvaReg = 1 AND NumReg = ?"_s;
        } else {
            sql = u"INSERT INTO "_s + r.tabella + u" ("_s + r.colonne.join(u", "_s) + u") VALUES ("_s +
                  QStringList(r.colonne.size(), u"?"_s).join(u", "_s) + u')';
        }
        for (const QVariantList& v : r.righe) c.exec(sql, v);
    }
    t.commit();
}

void BM_ContabilizzaFattureLineare(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    const int quante = int(state.range(1));
    EnteFattureGrandi* e =
        bench::entePerTipo<EnteFattureGrandi>(kind, u"SorvaneBenchContFatt10k"_s, riempiFattureGrandi);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    enteFatture();
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    Servizi::InUso<ServiziPrimaNota> usoGiornale(std::make_shared<ServiziGiornale>());
    db::Connection& c = *Globale::Run().cnAzienda;
    ScelteContabilizzaFatture scelte = scelteFatture();
    if (storico(kind, true).pn == 0) storicoFatture(c, scelte, true);
    scelte.IvaReg = 1;
    scelte.DalN = u"1"_s;
    scelte.AlN = QString::number(quante);
    std::vector<double> run, mano, rapporti;
    for (auto _ : state) {
        // One round of the large run: it takes minutes on the server kind.
        for (int giro = 0; giro < (quante >= kFattureGrandi ? 1 : 3); ++giro) {
            svuotaFatture(c, true);
            // The first round counts the statements it sends.
            std::optional<bench::ContaIstruzioni> conta;
            if (giro == 0) conta.emplace();
            QElapsedTimer t;
            t.start();
            ContabilizzaFatture r(scelte);
            const bool fatto = r.Esegui();
            if (conta) {
                conta->stampa(
                    kind == DbKind::File ? "SQLite ContabilizzaFatture" : "PostgreSQL ContabilizzaFatture",
                    quante);
                conta.reset();
            }
            if (!fatto || r.Registrate() != quante) {
                static std::string errore;
                errore = ("posting failed: " + r.Messaggi().left(300) + u" | "_s + SempreSiRicevute::ultimo)
                             .toStdString();
                return state.SkipWithError(errore.c_str());
            }
            const double a = double(t.nsecsElapsed()) / 1e6;
            const std::vector<RigheScritte> scritte = leggiScritte(c);
            svuotaFatture(c, true);
            t.restart();
            scriviAMano(c, scritte);
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
            std::fprintf(stderr,
                         "%s posting of %d invoices, round %d: %.1f ms against %.1f ms by hand, %.2fx\n",
                         kind == DbKind::File ? "SQLite" : "PostgreSQL", quante, giro + 1, a, b, a / b);
        }
    }
    state.counters["run_ms"] = medianaRicevute(run);
    state.counters["mano_ms"] = medianaRicevute(mano);
    state.counters["ratio"] = medianaRicevute(rapporti);
    state.counters["ms_per_invoice"] = medianaRicevute(run) / quante;
    std::fprintf(stderr,
                 "%s posting of %d invoices: %.1f ms (%.3f ms an invoice) against %.1f ms by hand, "
                 "median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", quante, medianaRicevute(run),
                 medianaRicevute(run) / quante, medianaRicevute(mano), medianaRicevute(rapporti));
    svuotaFatture(c, true);
    Globale::AzzeraRun();
}
}  // namespace

BENCHMARK(BM_Salva)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaAMano)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContabilizzaRicevute)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContabilizzaFatture)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContabilizzaFattureLineare)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {1'000, kFattureGrandi}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
