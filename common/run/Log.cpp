/*
 * Records events in table Log of the open entity and in three kinds of text file: the error log,
 * the entity's log and a module's log at a path given by the caller. The text files share accoda
 * and take their time from Seams::now(). Each writer handles failure in its own way: ScriviLog
 * shows database errors on the prompt, ScriviErrorLog passes over exceptions from the mail step,
 * and LogModulo::Scrivi returns a result.
 */
#include "common/run/Log.h"

#include "common/run/Errors.h"
#include "common/run/InvioEmail.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Creates the file when it is missing, but not its folder. The result compares UTF-8 bytes, not
// characters, since an accented letter takes more than one byte.
bool accoda(const QString& percorso, const QString& testo) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray b = testo.toUtf8();
    return f.write(b) == b.size();
}

QString momento() {
    return Seams::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace

namespace Globale {

void ScriviLog(int tipo, const QString& descrizione) {
    RunState& run = Run();
    try {
        db::Connection* c = run.cnAzienda.get();
        // Thrown inside the try block so that a missing entity reaches the user by the same path
        // as a database error, and the caller goes on.
        if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        QString testo = descrizione;
        if (c->kind() == DbKind::Server) {
            // The column's length, read from the server's catalogue once for each
            // database of the run (the catalogue's view is slow to ask at every entry).
            static QHash<QString, qint64> lunghezze;
            const QString chiave = c->options().describe();
            auto it = lunghezze.constFind(chiave);
            if (it == lunghezze.cend())
                it = lunghezze.insert(
                    chiave, c->scalarInt(QStringLiteral(
                                "SELECT character_maximum_length FROM information_schema.columns "
                                "WHERE table_schema = current_schema() AND lower(table_name) = 'log' "
                                "AND lower(column_name) = 'descrizione'")));
            // A length of zero or less means no cut. With a column of 50, a text of 60 loses its
            // last 10 characters instead of having the insert refused.
            const qint64 max = *it;
            if (max > 0 && testo.size() > max) testo.truncate(static_cast<int>(max));
        }
        // The row records work already committed (or is part of the caller's
        // transaction): outside a transaction its commit need not wait for the disk.
        c->senzaAttesaDisco([&] {
            db::RecordWriter w(*c, QStringLiteral("Log"));
            w.set(QStringLiteral("DataReg"), Seams::now())
                .set(QStringLiteral("Utente"), run.UtenteCorrente.Nome)
                .set(QStringLiteral("Tipo"), tipo)
                .set(QStringLiteral("Descrizione"), testo)
                .insert();
        });
    } catch (const InfrastructureError& e) {
        // Only InfrastructureError stops here; an exception of another type travels on to the
        // caller.
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

QString PercorsoErrorLog() {
    return Impostazioni::cartellaDati() + QStringLiteral("ErrorLog.txt");
}

void ScriviErrorLog(const QString& testo, const QString& destinatari, const QString& oggetto) {
    const QString voce = momento() + QStringLiteral(" - ") + testo;
    // The entry goes to the file before any mail is tried, so a mail problem cannot lose it. The
    // double line end leaves a blank line between entries.
    accoda(PercorsoErrorLog(), voce + QStringLiteral("\r\n\r\n"));
    if (destinatari.trimmed().isEmpty()) return;
    InvioEmail* invio = InviiEmail::get();
    if (!invio) return;
    try {
        RunState& run = Run();
        AccountEmail account;
        // An unattended run uses its own account even when an entity is open. With neither, the
        // account stays empty and the check on Server ends the call.
        if (run.FlAutomatici)
            account = InviiEmail::AccountAutomatici();
        else if (run.cnAzienda)
            account = InviiEmail::AccountEnte(*run.cnAzienda);
        if (account.Server.isEmpty()) return;  // no account: the mail cannot be sent
        QString errore;
        (void)invio->InviaEmailBis(account, destinatari, {}, oggetto, voce, {}, {}, run.FlAutomatici,
                                   &errore);
    } catch (const std::exception&) {
        // The error log never stops its caller.
    }
}

QString PercorsoFileLog() {
    const RunState& run = Run();
    QString cartella = run.CartellaDatabase;
    // Without a database folder the file goes to the data folder. With folder "/dati", program
    // name "Prog" and entity 3 the path is "/dati/Prog3.log".
    if (cartella.isEmpty()) cartella = Impostazioni::cartellaDati();
    if (!cartella.endsWith(u'/')) cartella += u'/';
    return cartella + Impostazioni::nomeProgramma() + QString::number(run.AziendaCorrente) +
           QStringLiteral(".log");
}

void ScriviFileLog(const QString& testo) {
    // The fields are separated by tabs; the two after the user's name leave an empty field before
    // the text.
    accoda(PercorsoFileLog(), momento() + u'\t' + Run().UtenteCorrente.Nome + QStringLiteral("\t\t") + testo +
                                  QStringLiteral("\r\n"));
}

}  // namespace Globale

namespace LogModulo {

// The size is checked before the write, so the limit is a threshold and not a maximum: with limite
// 1000, a file of 999 bytes still receives the entry and one of 1000 is set aside first.
bool Scrivi(const QString& percorso, const QString& testo, qint64 limite) {
    // One reading of the clock serves both the backup's name and the entry.
    const QDateTime ora = Seams::now();
    const QFileInfo info(percorso);
    QDir().mkpath(info.absolutePath());
    if (info.exists() && info.size() >= limite) {
        const QString backup = info.absolutePath() + u'/' + QStringLiteral("Backup") +
                               ora.toString(QStringLiteral("yyyyMMddHHmmss")) + u'_' + info.fileName();
        // An existing file is not overwritten by this rename. If it fails, the entry is appended
        // to the current file, which then keeps growing until a later rename succeeds.
        QFile::rename(percorso, backup);
    }
    return accoda(percorso, ora.toString(QStringLiteral("dd/MM/yy HH:mm")) + QStringLiteral(" - ") + testo +
                                QStringLiteral("\r\n"));
}

}  // namespace LogModulo
