#include "updater/AggiornamentoInstallazione.h"

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "shell/Connessioni.h"
#include "shell/Installazione.h"
#include "shell/claSQLDMO.h"
#include "updater/AggiornamentoDb.h"
#include "updater/AggiornamentoSql.h"
#include "updater/DatiModello.h"
#include "updater/PrimaInstallazione.h"
#include "updater/RuoliServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString dataOra() {
    return Seams::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString timbroBackup() {
    return Seams::now().toString(QStringLiteral("yyyyMMddhhmmss"));
}

// The copy before an update is written under its name followed by this, and
// takes its name only once complete and checked.
const QString kParziale = QStringLiteral(".parziale");

// The name of a new copy of `nome` in `cartella` (with '/'):
// "Backup<yyyyMMddhhmmss>-<nome>", or "Backup<yyyyMMddhhmmss>_2-<nome>" and on
// when a copy of that second is there already (two runs in the same second keep
// both copies).
QString nomeBackup(const QString& cartella, const QString& nome) {
    const QString timbro = timbroBackup();
    for (int n = 1;; ++n) {
        const QString p = cartella + QStringLiteral("Backup") + timbro +
                          (n > 1 ? u'_' + QString::number(n) : QString()) + u'-' + nome;
        if (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink() && !QFileInfo::exists(p + kParziale) &&
            !QFileInfo(p + kParziale).isSymLink())
            return p;
    }
}

// Removes the copies of `nome` (every name with "*") that a run stopped dead
// left half-written in `cartella`; their paths, for the run's summary.
QStringList togliBackupParziali(const QString& cartella, const QString& nome) {
    QStringList tolti;
    const QDir d(cartella);
    for (const QString& f : d.entryList({QStringLiteral("Backup*-") + nome + kParziale},
                                        QDir::Files | QDir::System | QDir::Hidden))
        if (QFile::remove(d.filePath(f))) tolti << d.filePath(f);
    return tolti;
}

// The number of an entity code as the databases are named (007 -> 7); nullopt
// for a code that is not a number.
std::optional<qlonglong> numeroCodice(const QString& codice) {
    bool ok = false;
    const qlonglong n = codice.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString lavoroDi(const QString& path) {
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/New") + fi.fileName();
}

}  // namespace

QString RecuperaSostituzione(const QString& path) {
    const QString vecchio = path + QStringLiteral(".old");
    const QString lavoro = lavoroDi(path);
    const bool presente = QFileInfo(path).isFile();
    // A log left beside a file that is now replaced belongs to that file: it must
    // not be replayed onto the one put in its place.
    auto togliLog = [&] {
        for (const char* s : {"-wal", "-shm"}) QFile::remove(path + QString::fromLatin1(s));
    };
    if (QFileInfo(vecchio).isFile()) {
        // A replacement that put the database aside as ".old" first: the file in
        // its place, if any, may be a partial copy.
        if (presente && FilePrivati::VerificaDatabase(path)) {
            QFile::remove(vecchio);
            return QStringLiteral("Completata la sostituzione interrotta del database ") + path + u'.';
        }
        togliLog();
        FilePrivati::Sostituisci(vecchio, path);
        return QStringLiteral("Ripristinato il database ") + path + QStringLiteral(" dalla copia ") +
               vecchio + QStringLiteral(" di una sostituzione interrotta.");
    }
    if (!QFileInfo(lavoro).isFile()) return {};
    if (presente) {
        // The database was never replaced: the work file is left over.
        QFile::remove(lavoro);
        return QStringLiteral("Eliminato il file di lavoro ") + lavoro +
               QStringLiteral(" di una compattazione interrotta.");
    }
    if (FilePrivati::VerificaDatabase(lavoro)) {
        togliLog();
        FilePrivati::Sostituisci(lavoro, path);
        return QStringLiteral("Completata la sostituzione interrotta del database ") + path + u'.';
    }
    return {};
}

void CompattaDatabase(const QString& path, const std::function<void(const QString&)>& passo) {
    const QString lavoro = lavoroDi(path);
    QFile::remove(lavoro);
    FilePrivati::CopiaDatabase(path, lavoro);
    if (passo) passo(lavoro);
    // Rows still in the write-ahead log are in the work file, but a log left
    // beside the new file would be replayed onto it: it is emptied into the old
    // file first, and the replacement waits until it is gone.
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0) {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(path));
        c->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).next();
    }
    if (QFileInfo(wal).size() > 0)
        throw InfrastructureError(QStringLiteral("Database in uso, impossibile sostituirlo"), path);
    for (const char* s : {"-wal", "-shm"}) QFile::remove(path + QString::fromLatin1(s));
    FilePrivati::Sostituisci(lavoro, path);
}

void RiepilogoRun::Riepilogo(const QString& testo, bool nuovaRiga) {
    if (limite_ > 0 && testo_.size() > limite_) testo_.clear();
    if (nuovaRiga) testo_ += u'\n';
    testo_ += testo;
    if (mostra) mostra(testo_);
}

int SalvaRiepilogo(const QString& cartella, const QString& programma, const QString& testo,
                   QString* descrizione, QString* percorso) {
    const QString base = cartella + u'/' + programma + Seams::now().toString(QStringLiteral("yyMMddhhmmss"));
    QString p = base + QStringLiteral(".log");
    if (percorso) *percorso = p;
    // The log names the databases, the server and who ran the update: its owner's only.
    try {
        // Two runs in the same second keep a log each: the name is taken by
        // making the file, and the next free one ("-2", "-3", ...) follows.
        for (int n = 2;; ++n) {
            if (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink()) {
                try {
                    FilePrivati::CreaFileVuoto(p);
                    break;
                } catch (const InfrastructureError&) {
                    if (!QFileInfo::exists(p) || n > 1000) throw;
                }
            } else if (n > 1000) {
                throw InfrastructureError(QStringLiteral("Impossibile creare il file ") + p);
            }
            p = base + u'-' + QString::number(n) + QStringLiteral(".log");
        }
        if (percorso) *percorso = p;
        FilePrivati::ScriviFile(p, (testo + u'\n').toUtf8());
    } catch (const InfrastructureError& e) {
        if (descrizione) *descrizione = e.text();
        return 1;
    }
    return 0;
}

// --- file kind ------------------------------------------------------------------------------

EsitoRun AggiornamentoFile::annulla(int numero, const QString& descrizione) {
    nuova(QStringLiteral("Errore: ") + QString::number(numero));
    nuova(descrizione);
    nuova(QStringLiteral("Aggiornamento annullato!\n"));
    nuova(QString());
    return EsitoRun::Annullato;
}

EsitoRun AggiornamentoFile::EseguiAggiornamento(const QString& radice) {
    segue(QStringLiteral("Aggiornamento in data ") + dataOra());
    Seams::progress().keepAlive();

    // The databases of the run, in order: template, catalogue, entities.
    QStringList lista{radice + QStringLiteral("Sorvane.db")};
    const QString catalogo = radice + QStringLiteral("Database/Ditte.db");
    bool errorePendente = false;
    // A replacement interrupted by an earlier run is restored or completed first.
    auto recupera = [&](const QString& path) {
        try {
            const QString r = RecuperaSostituzione(path);
            if (!r.isEmpty()) nuova(r);
        } catch (const InfrastructureError& e) {
            nuova(e.text());
            errorePendente = true;
        }
    };
    recupera(lista.first());
    recupera(catalogo);
    if (!QFileInfo(catalogo).isFile()) {
        nuova(QStringLiteral("non trovo il database Ditte.db"));
        return annulla(0, QString());
    }
    nuova(QStringLiteral("Database:") + catalogo);
    try {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(catalogo));
        lista << c->options().path;
        db::Query q = c->query(QStringLiteral("SELECT * FROM Aziende WHERE Codice IS NOT NULL"));
        QStringList codici;
        while (q.next()) codici << q.text(QStringLiteral("Codice"));
        if (codici.isEmpty() &&
            Seams::prompt().message(QStringLiteral("Attenzione! non esistono aziende configurate: continuo?"),
                                    Buttons::YesNo, Icon::Question) != Answer::Yes)
            return annulla(0, QString());
        for (const QString& codice : codici) {
            if (codice.trimmed().isEmpty()) continue;
            const auto n = numeroCodice(codice);
            if (!n) throw InfrastructureError(QStringLiteral("Codice azienda non numerico"), codice);
            const QString p =
                radice + QStringLiteral("Database/Sorvane") + QString::number(*n) + QStringLiteral(".db");
            recupera(p);
            if (QFileInfo(p).isFile()) {
                lista << p;
            } else {
                // An entity without its database: the run cannot end as a success.
                nuova(QStringLiteral("Attenzione! file '") + p + QStringLiteral("' non trovato!"));
                errorePendente = true;
            }
        }
    } catch (const InfrastructureError& e) {
        return annulla(kErroreDatabase, e.text());
    }

    AggiornamentoDb motore(definizioni_, riepilogo_);
    motore.opzioni = opzioni;
    for (const QString& path : lista) {
        Seams::progress().keepAlive();
        const QFileInfo fi(path);
        for (const QString& t : togliBackupParziali(fi.absolutePath(), fi.fileName()))
            nuova(QStringLiteral("Eliminata la copia di sicurezza incompleta ") + t + u'.');
        const QString copia = nomeBackup(fi.absolutePath() + u'/', fi.fileName());
        const QString parziale = copia + kParziale;
        std::unique_ptr<db::Connection> c;
        try {
            if (!fi.isFile()) throw InfrastructureError(QStringLiteral("File non trovato"), path);
            // The engine's own consistent copy (committed rows still in the log
            // included), written under a temporary name and read back whole
            // before it takes its name and the update may touch the original.
            FilePrivati::CopiaDatabase(path, parziale);
            QString motivo;
            if (!FilePrivati::VerificaDatabase(parziale, &motivo)) {
                QFile::remove(parziale);
                throw InfrastructureError(QStringLiteral("Copia di sicurezza non valida"),
                                          copia + u' ' + motivo);
            }
            FilePrivati::Sostituisci(parziale, copia);
            c = db::Connection::open(db::ConnectionOptions::sqlite(path));
            // Nobody else may work on the database while it is changed.
            c->query(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")).next();
        } catch (const InfrastructureError& e) {
            nuova(QStringLiteral("Errore: ") + QString::number(kErroreDatabase));
            nuova(e.text());
            return annulla(kErroreDatabase, e.text());
        }
        const int esito = motore.AggiornaDatabase(*c, fi.fileName() == QStringLiteral("Ditte.db"));
        c.reset();
        if (esito == -1) {
            patchInSospeso = false;
            return annulla(0, QString());
        }
        if (esito != 0) errorePendente = true;
    }
    nuova(QStringLiteral("Aggiornamento del database ") + radice + QStringLiteral("Database/") +
          QStringLiteral(" terminato!"));

    // Compaction: each database is rewritten into a work file beside it, which
    // then takes its place in one step.
    for (const QString& path : lista) {
        const QFileInfo fi(path);
        if (!fi.isFile()) continue;
        Seams::progress().keepAlive();
        try {
            QFile::remove(lavoroDi(path));
            nuova(QStringLiteral("Compattazione del database ") + path + QStringLiteral("..."));
            CompattaDatabase(path, passoCompattazione);
        } catch (const InfrastructureError& e) {
            nuova(QStringLiteral("Errore: ") + QString::number(kErroreDatabase));
            nuova(e.text());
            errorePendente = true;
            break;
        }
        nuova(QStringLiteral("Compattazione eseguita."));
    }
    nuova(errorePendente ? QStringLiteral("\nAggiornamento interrotto!")
                         : QStringLiteral("\nAggiornamento terminato correttamente"));
    return errorePendente ? EsitoRun::Interrotto : EsitoRun::Terminato;
}

// --- server kind ----------------------------------------------------------------------------

EsitoRun AggiornamentoServer::annulla(int numero, const QString& descrizione) {
    nuova(QStringLiteral("Errore: ") + QString::number(numero));
    nuova(descrizione);
    nuova(QStringLiteral("Aggiornamento annullato!\n"));
    nuova(QString());
    return EsitoRun::Annullato;
}

QString AggiornamentoServer::Backup(const QString& nome) {
    FilePrivati::CreaCartella(cartellaBackup);
    for (const QString& t : togliBackupParziali(cartellaBackup, nome))
        nuova(QStringLiteral("Eliminata la copia di sicurezza incompleta ") + t + u'.');
    const QString file = nomeBackup(cartellaBackup, nome);
    const QString parziale = file + kParziale;
    // The server's own dump tool; the password never reaches its command line.
    // The dump takes its name only when the tool ended well and the file begins
    // as an archive of the tool does.
    claSQLDMO::Dump(Globale::OpzioniServer(server, utente, password, nome), parziale);
    QByteArray inizio;
    {
        QFile f(parziale);
        if (f.open(QIODevice::ReadOnly)) inizio = f.read(5);
    }
    if (inizio != "PGDMP") {
        QFile::remove(parziale);
        throw InfrastructureError(QStringLiteral("Copia di sicurezza non valida"), file);
    }
    FilePrivati::Sostituisci(parziale, file);
    return file;
}

namespace {
// The mark a completed creation leaves on its database, written last.
const QString kCreazioneCompletata = QStringLiteral("Sorvane: creazione completata");
}  // namespace

bool AggiornamentoServer::CreazioneCompletata(const QString& nome) {
    auto c =
        db::Connection::open(Globale::OpzioniServer(server, utente, password, QStringLiteral("postgres")));
    return c->scalar(
                QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_catalog.pg_database "
                               "WHERE datname = ?"),
                {nome})
               .toString() == kCreazioneCompletata;
}

void AggiornamentoServer::SegnaCreazioneCompletata(db::Connection& c, const QString& nome) {
    c.exec(QStringLiteral("COMMENT ON DATABASE \"") + Dialect::identifier(nome) + QStringLiteral("\" IS '") +
           kCreazioneCompletata + u'\'');
}

bool AggiornamentoServer::PrimoAmministratore(db::Connection& c) {
    try {
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti")) > 0) return true;
        const QString nuova =
            passwordAmministratore.isEmpty() ? Installazione::NuovaPassword() : passwordAmministratore;
        // Nobody reads the screen: the password goes to a file of its owner only,
        // written before the user exists so that it is never lost.
        QString file;
        if (!Seams::prompt().interattivo()) {
            file = percorsoPasswordAmministratore;
            if (file.isEmpty())
                file = Impostazioni::cartellaDati() + QStringLiteral("PrimoAmministratore-") + nomeCatalogo +
                       QStringLiteral(".txt");
            FilePrivati::ScriviFile(file, nuova.toUtf8());
        }
        PrimaInstallazione::CreaAmministratore(c, nuova);
        if (file.isEmpty())
            Seams::prompt().message(
                QStringLiteral("È stato creato l'archivio delle aziende ") + nomeCatalogo +
                    QStringLiteral(".\nPrimo amministratore: SYSADM, password: ") + nuova +
                    QStringLiteral(
                        "\nAnnotarla ora: non sarà più mostrata e andrà cambiata al primo accesso."),
                Buttons::Ok, Icon::Information, QStringLiteral("Prima installazione"));
        else
            riepilogo_.Riepilogo(
                QStringLiteral("Primo amministratore SYSADM creato: la password è nel file ") + file +
                    QStringLiteral(", leggibile solo dal suo proprietario; andrà cambiata al primo accesso."),
                true);
        return true;
    } catch (const std::exception& e) {
        riepilogo_.Riepilogo(
            QStringLiteral("Impossibile creare il primo amministratore: ") + QString::fromUtf8(e.what()),
            true);
        Seams::prompt().message(
            QStringLiteral("Impossibile creare il primo amministratore: ") + QString::fromUtf8(e.what()),
            Buttons::Ok, Icon::Critical);
        return false;
    }
}

EsitoRun AggiornamentoServer::EseguiAggiornamento() {
    if (chkCancRel &&
        Seams::prompt().message(
            QStringLiteral(
                "La cancellazione delle relazioni può causare un uso improprio del database. Confermi?"),
            Buttons::YesNo, Icon::Warning) != Answer::Yes)
        return EsitoRun::Annullato;

    db::ConnectionOptions manutenzione =
        Globale::OpzioniServer(server, utente, password, QStringLiteral("postgres"));
    AggiornamentoSql motore(definizioni_, riepilogo_, manutenzione);
    motore.opzioni = opzioni;
    motore.chkAggRel = chkAggRel;
    motore.chkCancRel = chkCancRel;
    try {
        db::Connection::open(manutenzione);
    } catch (const InfrastructureError& e) {
        // The server's own reason (a wrong or missing password, a server that
        // does not answer), in the run log and in the message.
        const QString testo = QStringLiteral("Impossibile stabilire una connessione con SQL Server: ") +
                              (e.detail().isEmpty() ? e.text() : e.detail());
        nuova(testo);
        Seams::prompt().message(testo);
        return EsitoRun::Annullato;
    }

    // First installation: the catalogue and the template are made when missing,
    // and a creation that an earlier run left half-made is completed. Each ends
    // with its keys, the login's rights and (the catalogue) its first
    // administrator, and only then with the mark of a completed creation.
    try {
        for (const bool catalogo : {true, false}) {
            const QString nome = catalogo ? nomeCatalogo : nomeModello;
            if (!motore.EsisteDatabase(nome)) {
                nuova(QStringLiteral("Creazione del database ") + nome + QStringLiteral("..."));
                motore.CreaDatabase(nome);
            } else if (CreazioneCompletata(nome)) {
                continue;
            } else {
                nuova(QStringLiteral("Completamento della creazione del database ") + nome +
                      QStringLiteral("..."));
                ultimoBackup_ = Backup(nome);
                nuova(QStringLiteral("Backup automatico di ") + nome + QStringLiteral(" su ") +
                      ultimoBackup_);
            }
            if (motore.AggiornaDatabaseSQL(nome, catalogo) != 0) {
                nuova(QStringLiteral("\nAggiornamento interrotto!"));
                return EsitoRun::Interrotto;
            }
            auto c = db::Connection::open(Globale::OpzioniServer(server, utente, password, nome));
            for (const QString& m : RuoliServer::Applica(*c, {}, ruoloProgramma, catalogo, !catalogo))
                nuova(m);
            if (catalogo && !PrimoAmministratore(*c)) {
                nuova(QStringLiteral("\nAggiornamento interrotto!"));
                return EsitoRun::Interrotto;
            }
            if (!catalogo) DatiModello::Inserisci(*c);
            SegnaCreazioneCompletata(*c, nome);
            if (passoCreazione) passoCreazione(nome);
        }
    } catch (const InfrastructureError& e) {
        nuova(QStringLiteral("Errore: ") + QString::number(kErroreDatabase));
        nuova(e.text());
        nuova(QStringLiteral("\nAggiornamento interrotto!"));
        return EsitoRun::Interrotto;
    }

    std::unique_ptr<db::Connection> catalogo;
    for (;;) {
        try {
            catalogo = db::Connection::open(Globale::OpzioniServer(server, utente, password, nomeCatalogo));
            break;
        } catch (const InfrastructureError& e) {
            if (Seams::prompt().message(QStringLiteral("Si è verificato un errore: \n") + e.text(),
                                        Buttons::RetryCancel, Icon::Critical) != Answer::Retry)
                return EsitoRun::Annullato;
        }
    }

    segue(QStringLiteral("Aggiornamento in data ") + dataOra());
    QStringList lista{nomeCatalogo, nomeModello};
    nuova(QStringLiteral("Database: ") + nomeCatalogo);
    QString ultimo;
    bool errorePendente = false;
    try {
        QStringList codici;
        {
            db::Query q = catalogo->query(QStringLiteral("SELECT * FROM Aziende WHERE Codice IS NOT NULL"));
            while (q.next()) codici << q.text(QStringLiteral("Codice"));
        }
        catalogo.reset();
        if (codici.isEmpty() &&
            Seams::prompt().message(QStringLiteral("Attenzione! non esistono aziende configurate: continuo?"),
                                    Buttons::YesNo, Icon::Question) != Answer::Yes) {
            lista.clear();
        }
        for (const QString& codice : codici) {
            if (lista.isEmpty() || codice.trimmed().isEmpty()) continue;
            const auto n = numeroCodice(codice);
            if (!n || *n < 0 || *n > 255)
                throw InfrastructureError(QStringLiteral("Codice azienda non valido"), codice);
            const QString nome = nomeModello + QString::number(*n);
            try {
                db::Connection::open(Globale::OpzioniServer(server, utente, password, nome));
                lista << nome;
            } catch (const InfrastructureError& e) {
                // An entity without its database: the run cannot end as a success.
                nuova(QStringLiteral("Attenzione! database '") + nome + QStringLiteral("' non trovato!"));
                errorePendente = true;
                Seams::prompt().message(QStringLiteral("Si è verificato un errore: \n") + e.text(),
                                        Buttons::Ok, Icon::Critical);
            }
        }
        for (const QString& nome : lista) {
            Seams::progress().keepAlive();
            ultimoBackup_ = Backup(nome);
            nuova(QStringLiteral("Backup automatico di ") + nome + QStringLiteral(" su ") + ultimoBackup_);
            ultimo = nome;
            if (motore.AggiornaDatabaseSQL(nome, nome == nomeCatalogo) != 0) {
                errorePendente = true;
                break;
            }
            // The catalogue's keys, and every right and revocation of the
            // installation, on what the update made and on a database restored
            // from a backup alike.
            auto c = db::Connection::open(Globale::OpzioniServer(server, utente, password, nome));
            for (const QString& m :
                 RuoliServer::Applica(*c, {}, ruoloProgramma, nome == nomeCatalogo, nome == nomeModello))
                nuova(m);
        }
    } catch (const InfrastructureError& e) {
        nuova(QStringLiteral("Errore: ") + QString::number(kErroreDatabase));
        nuova(e.text());
        return annulla(kErroreDatabase, e.text());
    }

    nuova(QStringLiteral("Aggiornamento del database ") + ultimo + QStringLiteral(" terminato!"));
    if (errorePendente) {
        nuova(QStringLiteral("\nAggiornamento interrotto!"));
        Seams::prompt().message(QStringLiteral("Aggiornamento interrotto!"), Buttons::Ok, Icon::Critical);
        return EsitoRun::Interrotto;
    }
    nuova(QStringLiteral("\nAggiornamento terminato correttamente"));
    Seams::prompt().message(QStringLiteral("Aggiornamento terminato correttamente"), Buttons::Ok,
                            Icon::Information);
    return EsitoRun::Terminato;
}
