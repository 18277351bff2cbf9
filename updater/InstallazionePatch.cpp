/*
 * Installs a program patch in two stages: it copies files newer than the installed ones, then
 * applies data-patch databases to the catalogue, the template and every entity database. Installa
 * runs copiaFile and goes on to patchDati only if all copies went well and the patch names a
 * source database. patchDati opens a transaction on each target, lets applica do the work in it,
 * and commits only after the last target has succeeded, so an error on one database undoes the
 * others. The File variant attaches a copy of the patch to each target and copies rows inside
 * SQLite; the Server variant reads the patch through a second connection and inserts row by row.
 * Progress goes out through scrivi, the outcome through Esito.
 */
#include "updater/InstallazionePatch.h"

#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/Seams.h"
#include "shell/Connessioni.h"
#include "updater/MotoreAggiornamento.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

// A table of a data-patch database and the table it addresses.
struct TabellaPatch {
    QString nome;
    // The table's name without its first four characters: ADD_TabIvaCod addresses TabIvaCod.
    QString destinazione;
    bool sostituisce = false;  // DEL_: replaces every row of the target
    // These names serve both the reading from the patch and the insert into the target, so each
    // field of the patch table must exist in the target under the same name.
    QStringList campi;
};

// What a data-patch database holds.
}  // namespace

// Kept in contenuti_ under the path of the patch database, so one reading serves every target that
// takes the same patch.
struct InstallazionePatch::ContenutoPatch {
    int tabelle = 0;  // every table of the file, those of the engine included
    std::vector<TabellaPatch> patch;
    QStringList query;  // Query01, Query02, ... in number order
};

namespace {
using ContenutoPatch = InstallazionePatch::ContenutoPatch;

// The check comes before the quoting, so a name that Dialect::identifier refuses never reaches a
// statement.
QString nomeSql(const QString& n) {
    return u'"' + Dialect::identifier(n) + u'"';
}

// Reads what the patch holds without touching its rows: the table list, the fields of each ADD or
// DEL table, and the statements of the optional Queries table. Tables of other names count in
// tabelle but are not applied.
ContenutoPatch leggiContenuto(const QString& percorso) {
    if (!QFileInfo(percorso).isFile())
        throw InfrastructureError(QStringLiteral("Database non trovato"), percorso);
    db::ConnectionOptions o = db::ConnectionOptions::sqlite(percorso);
    o.readOnly = true;
    o.timeoutSeconds = 2;
    auto c = db::Connection::open(o);
    ContenutoPatch r;
    QStringList nomi;
    {
        // The order by name is also the order of work in applica: ADD tables come before DEL
        // tables, and within each group the target names decide.
        db::Query q = c->query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE"));
        while (q.next()) nomi << q.text(0);
    }
    r.tabelle = static_cast<int>(nomi.size());
    for (const QString& n : nomi) {
        const QString tipo = n.left(3).toUpper();
        if (tipo != QStringLiteral("ADD") && tipo != QStringLiteral("DEL")) continue;
        TabellaPatch t;
        t.nome = n;
        t.destinazione = n.mid(4);
        t.sostituisce = tipo == QStringLiteral("DEL");
        db::Query f = c->query(QStringLiteral("PRAGMA table_info(") + nomeSql(n) + u')');
        while (f.next()) t.campi << Dialect::identifier(f.text(QStringLiteral("name")));
        r.patch.push_back(t);
    }
    bool conQuery = false;
    for (const QString& n : nomi)
        if (n.compare(QStringLiteral("Queries"), Qt::CaseInsensitive) == 0) conQuery = true;
    if (conQuery) {
        std::map<QString, QString> istruzioni;
        db::Query q = c->query(QStringLiteral("SELECT Nome, Istruzione FROM Queries"));
        while (q.next()) istruzioni[q.text(0)] = q.text(1);
        // The names must run from Query01 without a gap, since the loop counts up to the number of
        // rows and looks each name up. With Query01, Query02 and Query04 there are three rows, so
        // the third step asks for Query03 and throws. Numbers are padded to two digits: 7 gives
        // Query07.
        for (int i = 1; i <= static_cast<int>(istruzioni.size()); ++i) {
            const QString nome = QStringLiteral("Query%1").arg(i, 2, 10, QChar(u'0'));
            auto it = istruzioni.find(nome);
            if (it == istruzioni.end()) throw InfrastructureError(QStringLiteral("Query non trovata"), nome);
            r.query << it->second;
        }
    }
    return r;
}

QString timbro(const char* formato) {
    return Seams::now().toString(QString::fromLatin1(formato));
}

}  // namespace

InstallazionePatch::InstallazionePatch(const modGlobale::PatchList& patch, Variante variante, Uscita uscita)
    : p_(patch), variante_(variante), uscita_(std::move(uscita)) {}

// Defined here, where ContenutoPatch is complete, because destroying contenuti_ needs the full
// type.
InstallazionePatch::~InstallazionePatch() = default;

// Files come before data, and a failed copy means that no database is touched. The reverse does
// not hold: if patchDati fails, the files already copied stay. An empty SourceDatabasePath ends
// the run after the files, without looking at the catalogue's patch either.
InstallazionePatch::Esito InstallazionePatch::Installa() {
    scrivi(QStringLiteral("Aggiornamento in data ") + timbro("dd/MM/yyyy hh:mm:ss"), true);
    scrivi(QString(), true);
    if (!copiaFile()) {
        scrivi(QString(), true);
        scrivi(QStringLiteral("Copia dei file interrotta !"), true);
        return Esito::Interrotta;
    }
    if (p_.SourceDatabasePath.isEmpty()) return Esito::SoloFile;
    const Esito e = patchDati();
    if (e == Esito::Completata) {
        scrivi(QString(), true);
        scrivi(QStringLiteral("Aggiornamento completato."), true);
    }
    return e;
}

// --- files -----------------------------------------------------------------------------

bool InstallazionePatch::copiaSuBersaglio(const QString& sorgente, const QString& bersaglio,
                                          bool spostaProgramma, bool& fatto) {
    const QFileInfo fb(bersaglio);
    QDir cartella = fb.absoluteDir();
    if (!cartella.exists() && !cartella.mkpath(QStringLiteral(".")))
        throw InfrastructureError(QStringLiteral("Impossibile creare la cartella"), cartella.path());
    const QFileInfo fs(sorgente);
    if (!fs.isFile()) throw InfrastructureError(QStringLiteral("File non trovato"), sorgente);
    // Only a strictly newer source is copied. With equal times the file counts as installed: the
    // method returns true and leaves fatto as it was.
    if (fb.exists() && !(fs.lastModified() > fb.lastModified())) return true;

    // The new file is written beside the old one and takes its place only when
    // complete, so a failed copy leaves the installed file as it was.
    const QString temporaneo = bersaglio + QStringLiteral(".nuovo");
    // A leftover from an interrupted run has to go, because QFile::copy does not overwrite an
    // existing file.
    QFile::remove(temporaneo);
    if (!QFile::copy(sorgente, temporaneo))
        throw InfrastructureError(QStringLiteral("Copia non riuscita"), bersaglio);
    {
        // The copy takes the source's modification time, so the next run of the same patch finds
        // equal times and skips the file. If the file cannot be opened, the copy simply keeps the
        // time it has.
        QFile t(temporaneo);
        if (t.open(QIODevice::ReadWrite)) t.setFileTime(fs.lastModified(), QFileDevice::FileModificationTime);
    }
    // Windows does not let a running executable be overwritten but lets it be renamed, so the
    // program's own file is moved aside under a time-stamped name. The rename is the last operand:
    // it is tried only when the target is the running program, and the block runs only when it
    // fails.
    if (fb.exists() && spostaProgramma &&
        QFileInfo(bersaglio).absoluteFilePath() == QFileInfo(programmaInEsecuzione).absoluteFilePath() &&
        !QFile::rename(bersaglio, bersaglio + u'.' + timbro("yyyyMMdd_hhmmss"))) {
        QFile::remove(temporaneo);
        throw InfrastructureError(QStringLiteral("Impossibile sostituire il file"), bersaglio);
    }
    // Renamed over the installed file in one step, synced to disk.
    try {
        FilePrivati::Sostituisci(temporaneo, bersaglio);
    } catch (...) {
        // The half-installed copy is removed whatever the error was, and the error goes on to the
        // caller.
        QFile::remove(temporaneo);
        throw;
    }
    // Only ever set to true here, never cleared, so copiaFile can pass the same flag to two calls
    // and learn whether either one copied.
    fatto = true;
    return true;
}

bool InstallazionePatch::copiaFile() {
    for (const QString& rel : p_.File) {
        scrivi(QStringLiteral("Copia del file '") + rel + QStringLiteral("' in corso..."));
        // The patch folder is flat: only the part after the last slash is looked up there, so
        // sub/app.dll is read from app.dll. Without a slash lastIndexOf gives -1 and the whole
        // name is used. The full relative path is kept for the destination.
        const QString sorgente = p_.CartellaPatch + u'/' + rel.mid(rel.lastIndexOf(u'/') + 1);
        bool fatto = false;
        try {
            if (!p_.CartellaProgramma.isEmpty())
                copiaSuBersaglio(sorgente, p_.CartellaProgramma + rel, variante_ == Variante::File, fatto);
            // The root folder gets its own copy unless it is the program folder, which the line
            // above has just served. The comparison ignores case.
            if (!p_.CartellaRadice.isEmpty() &&
                p_.CartellaRadice.compare(p_.CartellaProgramma, Qt::CaseInsensitive) != 0)
                copiaSuBersaglio(sorgente, p_.CartellaRadice + rel, false, fatto);
        } catch (const InfrastructureError& e) {
            // The first error ends the list. Files copied before it stay in place.
            scrivi(QString(), true);
            scrivi(QStringLiteral("Errore: ") + e.text(), true);
            return false;
        }
        // One word covers both destinations: "fatto." if at least one was replaced, "annullato !"
        // if neither needed it.
        scrivi(fatto ? QStringLiteral("fatto.") : QStringLiteral("annullato !"), true);
    }
    return true;
}

// --- data patch --------------------------------------------------------------------------

struct InstallazionePatch::Aperto {
    std::unique_ptr<db::Connection> c;
    // Declared after the connection so that it is destroyed first: a transaction must end while
    // its connection still exists. Both are held by pointer, so their addresses stay the same when
    // the vector of Aperto grows.
    std::unique_ptr<db::Transaction> t;
    // Set once ATTACH has succeeded, and tells the closing steps whether there is something to
    // detach.
    bool allegato = false;
};

db::ConnectionOptions InstallazionePatch::opzioniServer(const QString& nome) const {
    return Globale::OpzioniServer(server, utente, password, nome);
}

// Works inside the transaction its caller has opened and neither commits nor rolls back. An error
// leaves as an exception, and patchDati then undoes every target.
void InstallazionePatch::applica(db::Connection& target, const QString& sorgente,
                                 const QString& nomeMessaggio) {
    // Each data-patch database is read once, before its first target's transaction.
    auto it = contenuti_.find(sorgente);
    if (it == contenuti_.end()) it = contenuti_.emplace(sorgente, leggiContenuto(sorgente)).first;
    const ContenutoPatch& cp = it->second;
    // Only the connection messages depend on this count; the work below is the same either way. A
    // patch with six tables stays quiet, one with seven reports.
    const bool parla = cp.tabelle > 6;
    if (parla)
        scrivi(QStringLiteral("Connessione alle tabelle del database '") + nomeMessaggio +
               QStringLiteral("' in corso..."));
    if (parla) scrivi(QStringLiteral("fatto."), true);

    std::unique_ptr<db::Connection> fonte;
    // The File variant needs no second connection, because the patch is already attached to the
    // target under the name patch.
    if (variante_ == Variante::Server) {
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(sorgente);
        o.readOnly = true;
        fonte = db::Connection::open(o);
    }
    for (const TabellaPatch& t : cp.patch) {
        scrivi((t.sostituisce ? QStringLiteral("Sostituzione della tabella '")
                              : QStringLiteral("Aggiornamento della tabella '")) +
               t.destinazione + QStringLiteral("' in corso..."));
        // The delete belongs to the same transaction as the inserts that follow, so a rollback
        // brings the old rows back.
        if (t.sostituisce) target.exec(QStringLiteral("DELETE FROM ") + nomeSql(t.destinazione));
        const QString campi = t.campi.join(QStringLiteral(", "));
        if (variante_ == Variante::File) {
            // The same field list stands on both sides, so the order of the columns in the target
            // does not matter. Columns that the patch lacks get the target's defaults.
            target.exec(QStringLiteral("INSERT INTO ") + nomeSql(t.destinazione) + QStringLiteral(" (") +
                        campi + QStringLiteral(") SELECT ") + campi + QStringLiteral(" FROM patch.") +
                        nomeSql(t.nome));
        } else {
            // The server's tables were made unquoted: the names are given unquoted too.
            QStringList segnaposto;
            // One placeholder for each field: three fields give "?, ?, ?".
            for (int i = 0; i < t.campi.size(); ++i) segnaposto << QStringLiteral("?");
            const QString ins = QStringLiteral("INSERT INTO ") + Dialect::identifier(t.destinazione) +
                                QStringLiteral(" (") + campi + QStringLiteral(") VALUES (") +
                                segnaposto.join(QStringLiteral(", ")) + u')';
            db::Query q =
                fonte->query(QStringLiteral("SELECT ") + campi + QStringLiteral(" FROM ") + nomeSql(t.nome));
            while (q.next()) {
                QVariantList valori;
                // Values are taken in the order of campi, which is also the order of the
                // placeholders.
                for (int i = 0; i < t.campi.size(); ++i) valori << q.value(i);
                target.exec(ins, valori);
            }
        }
        scrivi(QStringLiteral("fatto."), true);
    }
    // The queries run after all tables have been filled, so they can work on the new rows. They
    // run in number order, once for each target that takes this patch.
    for (int i = 0; i < cp.query.size(); ++i) {
        scrivi(QStringLiteral("Esecuzione della query di aggiornamento 'Query") +
               QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0')) + QStringLiteral("' in corso..."));
        target.exec(cp.query.at(i));
        scrivi(QStringLiteral("fatto."), true);
    }
    if (parla) {
        scrivi(QStringLiteral("Chiusura del collegamento alle tabelle del database '") + nomeMessaggio +
               QStringLiteral("' in corso..."));
        scrivi(QStringLiteral("fatto."), true);
    }
}

// Works in four steps: list the databases, open and patch each one in its own transaction, commit
// them all, then detach. The early returns come before any target has been changed.
InstallazionePatch::Esito InstallazionePatch::patchDati() {
    const bool file = variante_ == Variante::File;
    // CartellaDatabase is joined without a slash, so it must already end with one, as must
    // CartellaRadice below. CartellaPatch gets its slash here.
    const QString catalogoFile = p_.CartellaDatabase + QStringLiteral("Ditte.db");
    const QString sorgenteCatalogo = p_.CartellaPatch + QStringLiteral("/Ditte.db");
    // Names the database being worked on for the error message, so it has to be updated before
    // each one is opened.
    QString corrente;
    // Declared outside the try block because the catch block must still reach every open database
    // to roll it back and detach it.
    std::vector<Aperto> aperti;

    // The databases of the run: the template first, then every entity.
    QStringList lista;
    std::unique_ptr<db::Connection> catalogo;
    if (file) {
        lista << p_.CartellaRadice + QStringLiteral("Sorvane.db");
        if (p_.CartellaRadice.isEmpty() || !QFileInfo(catalogoFile).isFile()) {
            Seams::prompt().message(QStringLiteral("Attenzione, non trovo il database Ditte.db"), Buttons::Ok,
                                    Icon::Critical);
            return Esito::Interrotta;
        }
        scrivi(QStringLiteral("Apro Database:") + catalogoFile, true);
        corrente = p_.CartellaDatabase;
    } else {
        lista << nomeModello;
        scrivi(QStringLiteral("Apro Database: ") + nomeCatalogo, true);
        corrente = nomeCatalogo;
    }
    try {
        for (;;) {
            try {
                catalogo = db::Connection::open(file ? db::ConnectionOptions::sqlite(catalogoFile)
                                                     : opzioniServer(nomeCatalogo));
                break;
            } catch (const InfrastructureError& e) {
                // Only the Server variant offers another try. For a file the error goes to the
                // outer handler, which reports it and ends the run.
                if (file) throw;
                if (Seams::prompt().message(QStringLiteral("Si è verificato un errore: \n") + e.text(),
                                            Buttons::RetryCancel, Icon::Critical) != Answer::Retry)
                    return Esito::Interrotta;
            }
        }
        {
            // The inner block ends this query before the same connection is handed to apri for the
            // attachment and the transaction.
            db::Query q = catalogo->query(QStringLiteral("SELECT * FROM Aziende WHERE Codice IS NOT NULL"));
            bool righe = false;
            while (q.next()) {
                // Set before the blank test, so rows with only blank codes still count as
                // configured entities. The run then goes on with the catalogue and the template.
                righe = true;
                const QString codice = q.text(QStringLiteral("Codice")).trimmed();
                if (codice.isEmpty()) continue;
                // The passage through a number drops leading zeros: code 007 leads to Sorvane7.db.
                const QString numero = QString::number(codice.toLongLong());
                if (file) {
                    const QString p =
                        p_.CartellaDatabase + QStringLiteral("Sorvane") + numero + QStringLiteral(".db");
                    // An entity whose file is absent is left out without a message. On a server
                    // the name is listed untested, so a database that cannot be opened stops the
                    // run.
                    if (QFileInfo(p).isFile()) lista << p;
                } else {
                    lista << nomeModello + numero;
                }
            }
            if (!righe) {
                scrivi(QStringLiteral("Attenzione! non esistono aziende configurate"), true);
                return Esito::Interrotta;
            }
        }

        // The catalogue.
        scrivi(QString(), true);
        scrivi(QStringLiteral("Aggiornamento database '") + (file ? catalogoFile : nomeCatalogo) +
                   QStringLiteral("'"),
               true);
        scrivi(QString(), true);
        // Returns a reference into aperti that holds only until the next call, since push_back may
        // move the elements. Both callers finish with it before opening another database.
        auto apri = [&](std::unique_ptr<db::Connection> c, const QString& sorgente) -> Aperto& {
            // The entry is added before anything that can fail, so the catch block finds it even
            // if the attachment throws. Its transaction may then still be null.
            aperti.push_back({});
            Aperto& a = aperti.back();
            a.c = std::move(c);
            if (file) {
                // Each target reads its own copy of the data patch: a transaction
                // of one target locks every database attached to it, so two
                // targets cannot hold the same file at once.
                if (!copie_) copie_ = std::make_unique<QTemporaryDir>();
                // The size already includes the entry just added: the catalogue gets 1.db, the
                // template 2.db, and so on. Each name is new, which VACUUM INTO needs, as it
                // refuses to write over a database with content.
                const QString copia =
                    copie_->filePath(QString::number(aperti.size()) + QStringLiteral(".db"));
                if (!copie_->isValid() || !QFileInfo(sorgente).isFile())
                    throw InfrastructureError(QStringLiteral("Impossibile leggere il database"), sorgente);
                {
                    db::ConnectionOptions o = db::ConnectionOptions::sqlite(sorgente);
                    o.readOnly = true;
                    // VACUUM INTO writes one consistent file, including changes still in the
                    // write-ahead log, which a plain file copy could miss. The unnamed connection
                    // closes at the end of this statement.
                    db::Connection::open(o)->exec(QStringLiteral("VACUUM INTO ?"), {copia});
                }
                a.c->exec(QStringLiteral("ATTACH DATABASE ? AS patch"), {copia});
                a.allegato = true;
            }
            // Started after the attachment, so that the attached copy is in place before any work
            // of the transaction begins.
            a.t = std::make_unique<db::Transaction>(*a.c);
            return a;
        };
        {
            // The catalogue has its own patch, Ditte.db in the patch folder, while the template
            // and the entities all take SourceDatabasePath. After the move catalogo is empty and
            // the connection belongs to aperti.
            Aperto& a = apri(std::move(catalogo), sorgenteCatalogo);
            applica(*a.c, sorgenteCatalogo, QStringLiteral("Ditte.db"));
        }
        // The template and the entities.
        for (const QString& nome : lista) {
            corrente = nome;
            scrivi(QString(), true);
            scrivi(QStringLiteral("Aggiornamento database '") + nome + QStringLiteral("'"), true);
            scrivi(QString(), true);
            Aperto& a =
                apri(db::Connection::open(file ? db::ConnectionOptions::sqlite(nome) : opzioniServer(nome)),
                     p_.SourceDatabasePath);
            applica(*a.c, p_.SourceDatabasePath, p_.SourceDatabasePath);
        }
        // Every database took its data patch: now they keep it.
        for (Aperto& a : aperti) a.t->commit();
    } catch (const InfrastructureError& e) {
        // An entry may have no transaction yet, if opening it failed halfway, or one that is no
        // longer active. Both are passed over.
        for (Aperto& a : aperti)
            if (a.t && a.t->active()) a.t->rollback();
        scrivi(QString(), true);
        scrivi(QStringLiteral("Aggiornamento database '") + corrente +
                   QStringLiteral("' annullato ! (Errore ") + QString::number(kErroreDatabase) +
                   (file ? QString() : u' ' + e.text()) + u')',
               true);
        if (file) {
            // The cause, which the line above does not give on this kind.
            scrivi(e.text(), true);
            scrivi(QString(), true);
            scrivi(QStringLiteral("Copia dei file interrotta !"), true);
        }
        for (Aperto& a : aperti) {
            // The transaction object has to go first, as SQLite does not detach a database that an
            // open transaction is using. An error while detaching is swallowed here, so the
            // failure already reported remains the result.
            a.t.reset();
            if (a.allegato) try {
                    a.c->exec(QStringLiteral("DETACH DATABASE patch"));
                } catch (...) {
                }
        }
        return Esito::Interrotta;
    }
    for (Aperto& a : aperti) {
        // The same order as after a failure: first the transaction, then the attached copy. The
        // connections themselves close when aperti goes out of scope.
        a.t.reset();
        if (a.allegato) a.c->exec(QStringLiteral("DETACH DATABASE patch"));
    }
    return Esito::Completata;
}
