#pragma once
// The journal the loading benchmarks read: an entity database of either kind
// with 10,000 entries of 100 account rows each (1,000,000 rows), each entry with
// a VAT row, a cost-centre share, a due date and a financial link; made once per
// run and kind, then shared.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "updater/CreazioneDatabase.h"

#include <QTemporaryDir>

namespace bench {

using namespace Qt::StringLiterals;

inline constexpr int kRegistrazioni = 10'000;
inline constexpr int kRighePerRegistrazione = 100;
struct Giornale {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The entries read, spread over the journal.
inline int registrazione(int i) {
    return 1 + int((qint64(i) * 7919) % kRegistrazioni);
}

// The journal's rows, with a VAT row, a cost-centre share, a due date and a
// financial link for each entry.
inline void riempiGiornale(db::Connection& c) {
    const QString data = c.dialect().dateLiteral(QDate(2024, 3, 1));
    db::Transaction t(c);
    tabellaNumeri(c, kRegistrazioni * kRighePerRegistrazione);
    const QString registrazioni = u" FROM Numeri WHERE i < "_s + QString::number(kRegistrazioni);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, RegIVA, TipProt, NumProt, "
        u"DataProt, "
        u"NumRif, CliFor, TotDoc, TotIVA) SELECT 2024, i + 1, "_s +
        data + u", 'Fattura', 1, 'F', i + 1, "_s + data + u", 'A' || i, 1 + i % 500, 1220000, 220000"_s +
        registrazioni);
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno, "
        u"CodIVA, Tipo, Titolo, Categoria, Capitolo, Voce, FlMovFin, FlVarRes, Note) SELECT 2024, i / "_s +
        QString::number(kRighePerRegistrazione) + u" + 1, i % "_s + QString::number(kRighePerRegistrazione) +
        u" + 1, 1 + i % 7, 1 + i % 5, 1 + i % 3, 1 + i % 500, 10000 + i, "
        u"CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END, '22', 'U', 1, 2, 3, 4, 1, 0, 'Riga' FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Aliquota, Imponibile, Imposta, ImpostaSP, "
        u"Indetraibile) SELECT 2024, i + 1, '22', 220000, 1000000, 220000, 0, 0"_s +
        registrazioni);
    c.exec(
        u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdC1, CodCdC2, CodCdC3, "
        u"Importo, Segno) SELECT 2024, i + 1, 1, 1, 1, 1, 1, 0, 0, 1000000, 'D'"_s +
        registrazioni);
    c.exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
        u"CodChiuso) SELECT 2024, i + 1, 1 + i % 500, i + 1, "_s +
        data + u", 1220000, 'A', 0, 0"_s + registrazioni);
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoI, Impegno, ProgressivoI, "
        u"ImportoSaldato) SELECT 2024, i + 1, 1, 1220000, 1 + i % 500, 2024, 1 + i % 900, 1 + i % 900, 0"_s +
        registrazioni);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    c.exec(u"ANALYZE"_s);
}

inline Giornale* giornale(DbKind kind) {
    return entePerTipo<Giornale>(kind, u"SorvaneBenchCaricaPN"_s, riempiGiornale);
}

// The run's entity connection for the length of one benchmark.
struct EnteAperto {
    explicit EnteAperto(const db::ConnectionOptions& o) {
        Globale::Run().cnAzienda = db::Connection::open(o);
        Globale::Run().AnnoCorrente = 2024;
    }
    ~EnteAperto() { Globale::AzzeraRun(); }
};

}  // namespace bench
