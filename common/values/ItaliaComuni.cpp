/*
 * Builds the SQLite file of Italian municipalities from the list embedded in the program. The list
 * is read and its heading checked first, then a provisional file is filled, and only a complete
 * one replaces the destination. A failure before that replacement leaves the existing file as it
 * was and reaches the caller as an exception.
 */
#include "common/values/ItaliaComuni.h"

#include "common/run/FilePrivati.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The embedded list lives in the static library; its resource must be registered
// by name before use.
static void registraRisorse() {
    // The macro must be used outside any namespace, which is why this function stands apart from
    // ItaliaComuni.
    Q_INIT_RESOURCE(ItaliaComuni);
}

namespace ItaliaComuni {

namespace {

QStringList righeElenco() {
    registraRisorse();
    QFile f(QStringLiteral(":/sorvane/comuni-istat.csv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw InfrastructureError(QStringLiteral("Elenco dei comuni non disponibile nel programma"));
    QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (righe.isEmpty() || !righe.first().startsWith(QLatin1String("Comune;")))
        throw InfrastructureError(QStringLiteral("Elenco dei comuni non valido"));
    righe.removeFirst();
    return righe;
}

void costruisci(db::Connection& c, const QStringList& righe) {
    c.exec(QStringLiteral(
        "CREATE TABLE ItaliaComuni (Id INTEGER PRIMARY KEY, Comune TEXT NOT NULL, Comune2 TEXT, "
        "Provincia TEXT, ISTAT TEXT, CodiceIstat TEXT, Regione TEXT, NomeProvincia TEXT)"));
    // One transaction for all rows: SQLite would otherwise commit each insert on its own.
    db::Transaction t(c);
    const QString ins = QStringLiteral(
        "INSERT INTO ItaliaComuni (Comune, Comune2, Provincia, ISTAT, CodiceIstat, Regione, NomeProvincia) "
        "VALUES (?, NULL, ?, ?, ?, ?, ?)");
    int n = 0;
    for (const QString& riga : righe) {
        ++n;
        const QStringList f = riga.trimmed().split(u';');
        // The count of fields comes first, since the later tests index into them. The error adds 1
        // to the row number for the heading already removed.
        if (f.size() != 6 || f[0].isEmpty() || f[3].size() != 4)
            throw InfrastructureError(QStringLiteral("Elenco dei comuni non valido"),
                                      QStringLiteral("riga %1").arg(n + 1));
        // The file's order differs from the table's: its second field goes to CodiceIstat, after
        // Provincia and ISTAT.
        c.exec(ins, {f[0], f[2], f[3], f[1], f[4], f[5]});
    }
    t.commit();
    // Indexes are built once, after the rows are in; neither is unique, so repeated names are
    // accepted.
    c.exec(QStringLiteral("CREATE INDEX IX_ItaliaComuni_ISTAT ON ItaliaComuni (ISTAT)"));
    c.exec(QStringLiteral("CREATE INDEX IX_ItaliaComuni_Comune ON ItaliaComuni (Comune)"));
    // A reference file that is only read afterwards: one file, no write-ahead log.
    c.query(QStringLiteral("PRAGMA journal_mode = DELETE")).next();
}

}  // namespace

void CreaDatabase(const QString& percorso) {
    const QStringList righe = righeElenco();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    const QString provvisorio = percorso + QStringLiteral(".nuovo");
    // A leftover from an interrupted run would already hold the table and make its creation fail.
    QFile::remove(provvisorio);
    try {
        // The connection lives only inside this block, so it is released before the file is
        // replaced or, on failure, removed.
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(provvisorio, true));
        costruisci(*c, righe);
    } catch (...) {
        QFile::remove(provvisorio);
        throw;
    }
    // The new file takes the old one's place in one step: never a moment without it.
    try {
        FilePrivati::Sostituisci(provvisorio, percorso);
    } catch (...) {
        QFile::remove(provvisorio);
        throw;
    }
}

}  // namespace ItaliaComuni
