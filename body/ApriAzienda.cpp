/*
 * Opens the database of an entity, makes it the run's current one and brings its data and the user
 * interface into line with it. Control enters at SelezionaAzienda, which sets the entity's code
 * and calls ApriAzienda; that creates or backs up the file, opens a connection, swaps it into the
 * run and loads the settings. The state they share is the RunState, above all cnAzienda and
 * NomeDbAzienda, which must always change together. The two update functions work on cnAzienda and
 * return at once when it is null, so they come after the opening. The backups on request take a
 * code and a path and can serve an entity other than the open one.
 */
#include "body/ApriAzienda.h"
#include "shell/ModalitaProvvisoria.h"

#include "body/claEnte.h"
#include "common/db/ApriDb.h"
#include "common/db/Db.h"
#include "common/db/Statistiche.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/TestoEtichettato.h"
#include "shell/Connessioni.h"
#include "shell/TmpZRV.h"
#include "shell/claAbilitazioni.h"
#include "shell/claSQLDMO.h"

#include <QFile>
#include <QFileInfo>

namespace Globale {

namespace {

constexpr qint64 kLimiteBackup = 100000000;

QString messaggioErrore(const std::exception& e) {
    return QStringLiteral("Si è verificato un errore:\n") + QString::fromUtf8(e.what());
}

}  // namespace

long VersioneProgramma() {
    return long(SORVANE_VERSION_MAJOR) * 1000000 + long(SORVANE_VERSION_MINOR) * 10000 +
           SORVANE_VERSION_PATCH;
}

// Only warns; the opening goes on whatever the outcome, and equal versions give no message.
void ControllaVersione(long versioneDb, int progMajor, int progMinor, int progRevision) {
    int ma = 0, mi = 0, re = 0;
    ScomponiVersione(QVariant::fromValue<qlonglong>(versioneDb), ma, mi, re);
    // Tuples compare part by part as numbers, so 2.9.0 comes before 2.10.0, which a comparison of
    // the texts would get wrong.
    const auto db = std::make_tuple(ma, mi, re);
    const auto prog = std::make_tuple(progMajor, progMinor, progRevision);
    auto testo = [](int a, int b, int c) {
        return QString::number(a) + u'.' + QString::number(b) + u'.' + QString::number(c);
    };
    if (db < prog)
        Seams::prompt().error(QStringLiteral("Attenzione, la versione del database (") + testo(ma, mi, re) +
                              QStringLiteral(") non è aggiornata e potrebbe non funzionare correttamente!"));
    else if (prog < db)
        Seams::prompt().error(QStringLiteral("Attenzione, la versione della procedura (") +
                              testo(progMajor, progMinor, progRevision) +
                              QStringLiteral(") non è aggiornata e potrebbe non funzionare correttamente!"));
}

void CopiaDatabaseFile(const QString& origine, const QString& destinazione) {
    // A connection of its own, reading one snapshot of the committed rows: writers
    // of other sessions neither block it nor end up half in the copy.
    FilePrivati::CopiaDatabase(origine, destinazione);
}

// The files lie beside the database and take its name without the last extension: for
// /dati/Ente5.db the marker is /dati/Ente5.info and the copy /dati/Ente5.fendri. Whether a backup
// is due depends on the marker's modification time, not on its content.
void BackupAutomatico(const QString& fileDb) {
    const RunState& r = Run();
    // The mere presence of the file switches the backup off. The name is appended to
    // CartellaRadice with no separator in between.
    if (QFileInfo::exists(r.CartellaRadice + QStringLiteral("NoBackupAutomatico.txt"))) return;
    const QFileInfo info(fileDb);
    const QString base = info.path() + u'/' + info.completeBaseName();
    const QString marcatore = base + QStringLiteral(".info");
    const QString copia = base + QStringLiteral(".fendri");
    const QFileInfo m(marcatore);
    // Counts by calendar day, not by 24 hours: a marker from 23:50 yesterday makes a backup due at
    // 00:10, one from 00:01 today does not.
    if (m.exists() && m.lastModified() > QDateTime(Seams::today(), QTime(0, 0))) return;
    const bool senzaDomanda = QFileInfo::exists(r.CartellaRadice + QStringLiteral("BackupAutomatico.txt"));
    // A refusal writes no marker, so the question returns at the next opening.
    if (!senzaDomanda && info.size() > kLimiteBackup &&
        !Seams::prompt().yes(QStringLiteral("Vuoi effettuare il backup automatico di sicurezza?")))
        return;
    // The copy is made beside the old one and takes its place only when complete;
    // the day marker is written only after a good copy, so a failed backup is
    // tried again at the next opening.
    const QString nuova = copia + QStringLiteral(".tmp");
    // An interrupted run may have left its temporary file, and the copy needs a target that does
    // not exist.
    QFile::remove(nuova);
    try {
        CopiaDatabaseFile(fileDb, nuova);
        FilePrivati::Sostituisci(nuova, copia);
        QFile f(marcatore);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw InfrastructureError(f.errorString(), marcatore);
        f.close();
        f.setFileTime(Seams::now(), QFileDevice::FileModificationTime);
    } catch (const std::exception& e) {
        // Does nothing if the replacement has already taken the file away. The error ends here as
        // a warning, so a failed backup does not stop the entity from opening.
        QFile::remove(nuova);
        Seams::prompt().warning(QStringLiteral("Attenzione, backup automatico non riuscito: ") +
                                QString::fromUtf8(e.what()));
    }
}

// Only fills in the options, so it must run before Connection::open. A mode outside the four known
// ones is treated like 0 and changes nothing.
void ImpostaModoAccesso(db::ConnectionOptions& o, int modo) {
    switch (modo) {
        case ModoLettura:
            o.readOnly = true;
            break;
        case ModoLetturaScrittura:
            o.readOnly = false;
            break;
        case ModoEsclusivo:
            o.readOnly = false;
            if (o.kind == DbKind::File) {
                o.exclusive = true;
            } else if (!Run().FlAvvisoEsclusivo) {
                // The server keeps no lock of a whole database for one program.
                Run().FlAvvisoEsclusivo = true;
                Seams::prompt().info(QStringLiteral(
                    "Sul server dei database l'accesso esclusivo non è disponibile: l'ente viene "
                    "aperto in lettura e scrittura."));
            }
            break;
        default:  // 0: the connection's default
            break;
    }
}

// Works in three stages: prepare the file, open the new connection in a local variable, then swap
// it into the run and set it up. A failure in the third stage puts the previous connection back.
// True also covers a database whose settings row is missing.
bool ApriAzienda(int codice, int modo) {
    RunState& r = Run();
    const QString nomeDb = NomeDbAzienda(codice);
    bool nuovo = false;
    // A server entity has no file here to create or to back up.
    if (!r.FlSQLServer) {
        if (!QFileInfo::exists(nomeDb)) {
            if (!Seams::prompt().yes(QStringLiteral("Confermi la creazione della nuova azienda?")))
                return false;
            if (!CopiaModello(QStringLiteral("Sorvane.db"), nomeDb)) return false;
            nuovo = true;
        } else {
            BackupAutomatico(nomeDb);
        }
    }
    // The new connection is opened aside: the run keeps the previous entity until
    // the new one is open.
    std::unique_ptr<db::Connection> cn;
    try {
        db::ConnectionOptions o = OpzioniAzienda(codice);
        o.timeoutSeconds = 300;
        ImpostaModoAccesso(o, modo);
        // An exclusive opening, to or from the file the run has open, cannot stand
        // beside the run's own connection: that one goes first.
        if (r.cnAzienda && r.NomeDbAzienda == nomeDb && (o.exclusive || r.cnAzienda->options().exclusive)) {
            if (Provvisoria::Attiva()) {
                ModalitaProvvisoria();
                // Still active means that the provisional work was not concluded. It belongs to
                // the old connection, which therefore must not be closed, and the opening is given
                // up.
                if (Provvisoria::Attiva()) return false;
            }
            r.cnAzienda.reset();
        }
        cn = db::Connection::open(o);
    } catch (const std::exception& e) {
        Seams::prompt().error(messaggioErrore(e));
        return false;
    }
    // Work done in provisional mode on the previous entity is kept or undone by
    // the user before its connection goes; if that fails the run stays there.
    if (Provvisoria::Attiva()) {
        ModalitaProvvisoria();
        if (Provvisoria::Attiva()) return false;
    }
    // The old connection stays alive in this local while the new one is being set up, so the catch
    // block can restore it; on success it closes when the function returns.
    std::unique_ptr<db::Connection> precedente = std::move(r.cnAzienda);
    const QString nomePrecedente = r.NomeDbAzienda;
    r.cnAzienda = std::move(cn);
    r.NomeDbAzienda = nomeDb;
    r.FlLinkAzienda = false;
    try {
        // A true result means errors: the user is warned, but the opening goes on.
        if (TmpZRVLinks())
            Seams::prompt().warning(
                QStringLiteral("Attenzione: errori durante la creazione dell'ambiente di lavoro.\n"
                               "La procedura protrebbe non funzionare correttamente!"));
        db::Connection& c = *r.cnAzienda;
        // A file just copied from the template starts with these account columns emptied. Either
        // table may be absent, hence the check before each statement.
        if (nuovo && r.FlCoGe) {
            if (c.tableExists(QStringLiteral("PianoDeiContiF")))
                c.exec(
                    QStringLiteral("UPDATE PianoDeiContiF SET Mastro = Null, Conto = Null, Partita = Null, "
                                   "CFMastro = Null, CFConto = Null, CFPartita = Null"));
            if (c.tableExists(QStringLiteral("PianoDeiContiEP")))
                c.exec(QStringLiteral(
                    "UPDATE PianoDeiContiEP SET FlMovFin = 0, FlMovRes = 0, Tipo = Null, Titolo = Null, "
                    "Categoria = Null, Capitolo = Null, Voce = Null, PdGMastro = Null, PdGConto = Null, "
                    "PdGPartita = Null"));
        }
        // Comes before Load, so the settings are read with the new number and the comparison below
        // finds equal versions. On a table without rows the statement changes nothing, which is
        // why it is repeated once Load has created the row.
        if (nuovo) c.exec(QStringLiteral("UPDATE Ente SET VersioneDB = ?"), {qlonglong(VersioneProgramma())});
        // A file without statistics (new, or copied from one without) would have
        // every statement planned blind.
        db::Statistiche::PrendiSeMancano(c);
        const claEnte::EsitoLoad esito = Ente().Load(&c);
        if (esito != claEnte::EsitoLoad::Caricato) {
            // A new database's first settings row carries the program's version too.
            if (nuovo && esito == claEnte::EsitoLoad::RigaCreata)
                c.exec(QStringLiteral("UPDATE Ente SET VersioneDB = ?"), {qlonglong(VersioneProgramma())});
            Seams::prompt().message(QStringLiteral("Anagrafica Ente mancante!"), Buttons::Ok, Icon::None);
            // Counts as opened, because the connection is in place; only the version comparison is
            // skipped.
            return true;
        }
        if (!Abilitazioni().SaltaControlloVersione())
            ControllaVersione(Ente().VersioneDB, SORVANE_VERSION_MAJOR, SORVANE_VERSION_MINOR,
                              SORVANE_VERSION_PATCH);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(messaggioErrore(e));
        // The assignment also closes the connection that failed its setup.
        r.cnAzienda = std::move(precedente);
        r.NomeDbAzienda = nomePrecedente;
        // Ente() is shared and may already hold values of the failed entity, so it is read again
        // from the restored connection.
        if (r.cnAzienda) (void)Ente().Load(r.cnAzienda.get());
        return false;
    }
}

void BackupAzienda(const QString& percorso, int codice) {
    if (!Seams::prompt().yes(QStringLiteral("Confermi la generazione di una copia di backup del database?")))
        return;
    try {
        // The copy needs a path that does not exist yet; EseguiBackupAzienda checks this before
        // calling.
        CopiaDatabaseFile(NomeDbAzienda(codice), percorso);
        Seams::prompt().info(QStringLiteral("File '") + percorso + QStringLiteral("' creato correttamente."));
    } catch (const std::exception& e) {
        Seams::prompt().message(QStringLiteral("Errore : 0 ") + QString::fromUtf8(e.what()), Buttons::Ok,
                                Icon::None);
    }
}

void EseguiBackupAzienda(const QString& percorso, int codice) {
    if (QFileInfo::exists(percorso)) {
        Seams::prompt().warning(QStringLiteral("Attenzione, file esistente: impossibile sovrascrivere!"));
        return;
    }
    if (Run().FlSQLServer)
        BackupAziendaSQL(percorso, codice);
    else
        BackupAzienda(percorso, codice);
}

// Adds only the codes that are missing, so it can run at each selection: a second run inserts
// nothing, and descriptions already in the table are left alone.
void AggiornaCausaliCoGe() {
    if (!Run().FlCoGe || !Run().cnAzienda) return;
    try {
        db::Connection& c = *Run().cnAzienda;
        QStringList presenti;
        db::Query q = c.query(QStringLiteral("SELECT Codice FROM TabCausali"));
        while (q.next()) presenti << q.text(QStringLiteral("Codice"));
        // The fourth code, ST, is wanted only where ImpegniCoGe() is true.
        QVector<QPair<QString, QString>> voci = {
            {QStringLiteral("PA"), QStringLiteral("Pagamento")},
            {QStringLiteral("RV"), QStringLiteral("Riscossione")},
            {QStringLiteral("GP"), QStringLiteral("Gestione Pagamenti e Riscossioni")}};
        if (Abilitazioni().ImpegniCoGe()) voci.append({QStringLiteral("ST"), QStringLiteral("Stanziamenti")});
        for (const auto& v : voci)
            if (!presenti.contains(v.first))
                c.exec(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione) VALUES (?, ?)"),
                       {v.first, v.second});
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()) +
                              QStringLiteral(" (0)"));
    }
}

// Offers the renaming once. The tag AggPdg2022 in the note of the parameter AggiornamentiIniziali
// records that it was dealt with, and its presence alone counts, not the date in it.
void AggiornaPdg2022() {
    const RunState& r = Run();
    if (r.FlCoGe || r.FlSoloPagoPA || r.FlSQLServer || !r.cnAzienda) return;
    try {
        claAbilitazioni& a = Abilitazioni();
        const QString valore = a.LeggiParametro(QStringLiteral("AggiornamentiIniziali"));
        // The note is taken from the object after LeggiParametro has run, so these two reads must
        // keep their order.
        QString note = a.Note;
        QString giorno;
        if (Condivisa::LeggiTag(note, QStringLiteral("AggPdg2022"), giorno)) return;
        db::Connection& c = *r.cnAzienda;
        // One text serves both statements: the count uses all of it, the update only the part from
        // " WHERE" on. The question and the change thus concern the same rows, and the space
        // before WHERE must stay.
        const QString dove = QStringLiteral(
            " FROM PianoDeiContiEP WHERE (Flag = 'A' OR Flag = 'P') AND Mastro > 0 AND Conto = 0 AND Partita "
            "= 0 "
            "AND UPPER(Descrizione) = 'PARTITE DI GIRO'");
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*)") + dove) > 0 &&
            Seams::prompt().yes(QStringLiteral("Vuoi aggiornare la descrizione dei mastri patrimooniali da "
                                               "'PARTITE DI GIRO' a 'CONTI TRANSITORI "
                                               "PER PARTITE DI GIRO'?")))
            c.exec(QStringLiteral(
                       "UPDATE PianoDeiContiEP SET Descrizione = 'CONTI TRANSITORI PER PARTITE DI GIRO'") +
                   dove.mid(dove.indexOf(QStringLiteral(" WHERE"))));
        // Reached also when no row matches or the user declines, so the question is not repeated.
        // If the update throws, the tag is not written and the next selection tries again. A value
        // already stored is kept; an empty one becomes "1".
        if (Condivisa::ScriviTag(note, QStringLiteral("AggPdg2022"),
                                 Seams::today().toString(QStringLiteral("dd/MM/yyyy"))))
            a.ScriviParametro(QStringLiteral("AggiornamentiIniziali"),
                              valore.isEmpty() ? QStringLiteral("1") : valore, note);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()) +
                              QStringLiteral(" (0)"));
    }
}

EsitoSelezione SelezionaAzienda(int codice, int accesso, const QString& descrizione) {
    RunState& r = Run();
    if (codice <= 0) return EsitoSelezione::NonAperta;
    const int precedente = r.AziendaCorrente;
    r.AziendaCorrente = codice;
    if (!ApriAzienda(codice, accesso)) {
        // The run stays on the entity it had (none at start-up).
        r.AziendaCorrente = r.cnAzienda ? precedente : 0;
        return EsitoSelezione::NonAperta;
    }
    // A step that fails is skipped and the others go on, as the entity is open;
    // its error goes through the error boundary and the result tells the caller.
    bool errori = false;
    auto passo = [&errori](const char* nome, const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            errori = true;
            Errori::Confine(e, QStringLiteral("Selezione dell'ente, ") + QString::fromLatin1(nome));
        }
    };
    // May be null, in which case both list steps do nothing. The list is emptied before the other
    // steps and filled again only after the causali.
    ServiziCliFor* clifor = Servizi::di<ServiziCliFor>();
    passo("elenco dei clienti e fornitori", [&] {
        if (clifor) clifor->SvuotaCacheCliFor();
    });
    passo("barra di stato", [&] {
        Seams::progress().setStatus(PannelloAzienda,
                                    u' ' + QString::number(codice) + QStringLiteral(" - ") + descrizione);
        Seams::progress().setStatus(PannelloServer, r.FlSQLServer ? r.SQLServerName : QString());
    });
    passo("regole dei menu", [] {
        if (auto* s = Servizi::di<ServiziShell>()) s->RegoleEnte();
    });
    passo("causali", [] { AggiornaCausaliCoGe(); });
    passo("elenco dei clienti e fornitori", [&] {
        if (clifor) clifor->AggiornaCacheCliFor();
    });
    passo("piano dei conti 2022", [] { AggiornaPdg2022(); });
    // A member-register connection text stored with its password in the clear
    // gives it up to the protected settings, once.
    passo("connessione all'albo esterno",
          [] { (void)Condivisa::ProteggiParametro(QStringLiteral("ExtAlboConnectionString")); });
    passo("abilitazioni dell'utente", [&] {
        claAbilitazioni& a = Abilitazioni();
        const QString u = a.ControlloUtente(r.UtenteCorrente.Nome);
        const QString g = a.ControlloGruppo(r.UtenteCorrente.Gruppo);
        // Either the user's or the group's entry is enough to set the restriction. The flag is
        // kept in two places, which must stay equal.
        r.FlSoloEntrate = u == QStringLiteral("SoloEntrate") || g == QStringLiteral("SoloEntrate");
        r.UtenteCorrente.FlSoloEntrate = r.FlSoloEntrate;
    });
    r.AziendaCorrenteTesto = QString::number(codice);
    // The year chosen for the previous entity does not carry over: 0 means none, until
    // ScegliEsercizio sets one.
    r.AnnoCorrente = 0;
    r.AnnoCorrenteTesto = QStringLiteral("0");
    return errori ? EsitoSelezione::ApertaConErrori : EsitoSelezione::Aperta;
}

}  // namespace Globale
