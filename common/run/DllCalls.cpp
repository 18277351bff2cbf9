/*
 * Wraps the file system, child processes and user folders for the rest of the program, and reaches
 * the user, the desktop and the event loop through Seams. Path helpers work on plain text with '/'
 * and mostly do not look at the disk; AggiungiBarra is the common step before a name is appended
 * to a folder. Failures are reported in different ways: ShellSync throws, others give false, null
 * or an empty text, and some also show a message, so check which one applies before adding a
 * second message in a caller.
 */
#include "common/run/DllCalls.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Cp1252.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <sys/types.h>
#include <unistd.h>
#include <csignal>

namespace DllCalls {

// Ties the lock to the object's life: destroying the QLockFile releases it, so the folder stays
// locked until the last shared_ptr copy goes. A stale time of 0 means that age alone never makes
// the lock stale, which a lock held for a whole run needs. The attempt does not wait for another
// holder.
class BloccoCartella {
  public:
    explicit BloccoCartella(const QString& file) : lock_(file) { lock_.setStaleLockTime(0); }
    bool prendi() { return lock_.tryLock(0); }

  private:
    QLockFile lock_;
};

QString GetNomeComputer(int lunghezza) {
    QString nome = Seams::workstation().name();
    if (nome.isEmpty()) nome = QSysInfo::machineHostName();
    // As the system call it stands for: a name that does not fit the buffer fails.
    if (nome.size() > lunghezza) return {};
    return nome;
}

QString VersioneProdotto(const QString& percorso) {
    const QString proprio = QCoreApplication::applicationFilePath();
    // Canonical paths are compared, so a symbolic link to this program also gives its version.
    if (!proprio.isEmpty() &&
        QFileInfo(percorso).canonicalFilePath() == QFileInfo(proprio).canonicalFilePath())
        return QStringLiteral("%1.%2.%3")
            .arg(SORVANE_VERSION_MAJOR)
            .arg(SORVANE_VERSION_MINOR)
            .arg(SORVANE_VERSION_PATCH);
    return {};
}

QString CartellaSistema() {
    return QStringLiteral("/usr/bin/");
}

// An empty path becomes "/", the root, so a caller for which empty means "none" must test for it
// before calling, as CartellaSpeciale does.
void AggiungiBarra(QString& percorso) {
    QString t = percorso;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    if (!t.endsWith(u'/')) percorso = t + u'/';
}

QString TagliaNul(const QString& testo) {
    const qsizetype i = testo.indexOf(QChar(0));
    return i < 0 ? testo : testo.left(i);
}

QString CartellaSpeciale(Cartella id) {
    QString p;
    switch (id) {
        case Cartella::Documenti:
            p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            break;
        case Cartella::Desktop:
            p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            break;
        case Cartella::Dati:
            // The generic locations carry no application name: they are shared by the user's
            // programs.
            p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            break;
        case Cartella::Configurazione:
            p = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
            break;
        case Cartella::Temporanea:
            p = QDir::tempPath();
            break;
        case Cartella::Home:
            p = QDir::homePath();
            break;
        case Cartella::Programma:
            p = QCoreApplication::applicationDirPath();
            break;
    }
    if (p.isEmpty()) {
        Seams::prompt().message(QStringLiteral("The folder does not exist"), Buttons::Ok, Icon::None);
        return {};
    }
    AggiungiBarra(p);
    return p;
}

namespace {
// The child leads a process group of its own, so that stopping it also stops
// what it started (a script's own children).
void gruppoProprio(QProcess& p) {
    // Runs in the child between fork and exec, so it must be set before start and may call only
    // async-signal-safe functions. The group id becomes the child's pid, which is what ferma
    // relies on.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
}

// Asks the child and its group to end, then kills them.
void ferma(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    // Read before any wait, because the pid is no longer available once the process has ended. Its
    // negative addresses the whole group in kill.
    const qint64 pid = p.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGTERM);
    p.terminate();
    // Two seconds to end by request, then SIGKILL and up to two more to collect the child.
    if (!p.waitForFinished(2000)) {
        if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
        p.kill();
        p.waitForFinished(2000);
    } else if (pid > 0) {
        ::kill(-static_cast<pid_t>(pid), SIGKILL);  // what the child left behind
    }
}
}  // namespace

// Blocks the calling thread without serving the event loop; ShellAttendi is the one to use where
// windows must stay alive. A non-zero exit code is returned, not thrown.
int ShellSync(const QString& programma, const QStringList& argomenti, int timeoutSecondi) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    gruppoProprio(p);
    p.start(programma, argomenti);
    if (!p.waitForStarted(10000))
        throw ShellError(ShellError::Codice::NonAvviato,
                         QStringLiteral("Failed to Shell child process: ") + p.errorString());
    // Zero or a negative value means 300000 ms, five minutes. The product is an int, so the
    // seconds must not exceed 2147483.
    const int ms = timeoutSecondi > 0 ? timeoutSecondi * 1000 : 300000;
    if (!p.waitForFinished(ms)) {
        // The child is stopped before the throw, while p still owns it.
        ferma(p);
        throw ShellError(ShellError::Codice::Scaduto,
                         QStringLiteral("Il programma %1 non è terminato entro %2 secondi ed è stato fermato")
                             .arg(programma)
                             .arg(ms / 1000));
    }
    if (p.exitStatus() != QProcess::NormalExit)
        throw ShellError(ShellError::Codice::Interrotto,
                         QStringLiteral("Failed to retrieve exit code, error ") + p.errorString());
    return p.exitCode();
}

bool ShellAttendi(const QString& programma, const QStringList& argomenti, int timeoutSecondi) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    gruppoProprio(p);
    p.start(programma, argomenti);
    if (!p.waitForStarted(10000)) return false;
    QDeadlineTimer scadenza(std::chrono::seconds(timeoutSecondi > 0 ? timeoutSecondi : 300));
    // Waits in slices of 100 ms so that keepAlive runs between them.
    while (!p.waitForFinished(100)) {
        Seams::progress().keepAlive();
        if (scadenza.hasExpired()) {
            ferma(p);
            return false;
        }
    }
    // The exit code is not looked at: a program ending with code 1 still gives true here, a
    // crashed one false.
    return p.exitStatus() == QProcess::NormalExit;
}

void Attendi(int secondi) {
    QElapsedTimer t;
    t.start();
    // Widened to 64 bits before multiplying, so long waits do not overflow; zero or less returns
    // at once. The short sleep keeps the loop from using a whole processor core.
    while (t.elapsed() < qint64(secondi) * 1000) {
        Seams::progress().keepAlive();
        QThread::msleep(20);
    }
}

bool EseguiFile(const QString& file, const QStringList& parametri, bool amministratore) {
    if (amministratore) return false;  // nothing is started with raised rights
    const QFileInfo fi(file);
    // Folders carry the executable bit too, hence isFile. The program starts in its own folder;
    // parametri is used only here and is ignored when the desktop opens the file.
    if (fi.isFile() && fi.isExecutable())
        return QProcess::startDetached(fi.absoluteFilePath(), parametri, fi.absolutePath());
    return Seams::desktop().open(file);
}

// "/a/b.txt" gives "/a", without the slash that EstraiPercorso keeps; "/b.txt" gives an empty
// text, just like a bare name.
QString CartellaFile(const QString& percorso) {
    const qsizetype i = percorso.lastIndexOf(u'/');
    return i < 0 ? QString() : percorso.left(i);
}

std::shared_ptr<BloccoCartella> BloccaCartella(const QString& cartella) {
    QString c = cartella;
    AggiungiBarra(c);
    auto b = std::make_shared<BloccoCartella>(c + QStringLiteral(".dirlock"));
    if (!b->prendi()) return nullptr;
    return b;
}

// Impostazioni reads for the current program name, which is shared state, so the name is switched
// for one read and put back before the empty check can return. With dbPath "/srv/dati/ente/x.db",
// level 0 gives "/srv/dati/ente/" and level 1 "/srv/dati/".
QString GetDBParentDir(const QString& applicazione, int livello) {
    const QString prima = Impostazioni::nomeProgramma();
    Impostazioni::setNomeProgramma(applicazione);
    QString p = Impostazioni::leggi(QStringLiteral("DBSECTION"), QStringLiteral("dbPath")).toString();
    Impostazioni::setNomeProgramma(prima);
    if (p.isEmpty()) return {};
    p = CartellaFile(p);
    if (livello == 1) p = CartellaFile(p);
    AggiungiBarra(p);
    return p;
}

}  // namespace DllCalls

namespace Condivisa {

QString EstraiPercorso(const QString& percorso) {
    const qsizetype i = percorso.lastIndexOf(u'/');
    return i < 0 ? QString() : percorso.left(i + 1);
}

QString EstraiNomeFile(const QString& percorso) {
    // Without a '/' the index is -1, so mid(0) gives the whole text. The results of EstraiPercorso
    // and EstraiNomeFile joined give the path back.
    return percorso.mid(percorso.lastIndexOf(u'/') + 1);
}

bool ScriviFile(const QString& testo, const QString& percorso) {
    QFile f(percorso);
    // Opened without the Text flag, so line ends are written as they stand in the text. Earlier
    // content is lost as soon as the open succeeds.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Cp1252::encode(testo)) < 0) {
        Seams::prompt().message(QStringLiteral("Errore: ") + f.errorString(), Buttons::Ok, Icon::None);
        return false;
    }
    return true;
}

namespace {
// Common to the choosers below. nomeFile changes only after both checks pass, so a cancelled or
// refused choice leaves the caller's value intact.
bool scegli(QString& nomeFile, const QString& titolo, const QString& filtro, const QString& richiesto) {
    const auto scelto = Seams::files().openFile(titolo, nomeFile, filtro);
    if (!scelto) return false;
    if (!scelto->contains(richiesto, Qt::CaseInsensitive)) {
        Seams::prompt().warning(QStringLiteral("Il nome indicato non è corretto!"));
        return false;
    }
    nomeFile = *scelto;
    return true;
}
}  // namespace

bool ScegliFileCSV(QString& n, const QString& t) {
    return scegli(n, t, QStringLiteral("File di Testo CSV (*.csv)"), QStringLiteral(".csv"));
}
bool ScegliFileTXT(QString& n, const QString& t) {
    return scegli(n, t, QStringLiteral("File di Testo TXT (*.txt)"), QStringLiteral(".txt"));
}
bool ScegliFileXML(QString& n, const QString& t) {
    return scegli(n, t, QStringLiteral("File XML (*.xml)"), QStringLiteral(".xml"));
}
bool ScegliFileMDB(QString& n, const QString& t) {
    return scegli(n, t, QStringLiteral("Database (*.db *.mdb)"), QStringLiteral(".db"));
}
bool ScegliFileExcel(QString& n, const QString& t, bool ancheXlsx, const QString& estensione) {
    QString filtro;
    // Asking for ".xlsx" lists that filter first and offers both kinds, whatever ancheXlsx says.
    if (estensione == u".xlsx")
        filtro = QStringLiteral("File di Excel (*.xlsx);;File di Excel 97-2003 (*.xls)");
    else
        filtro = QStringLiteral("File di Excel 97-2003 (*.xls)") +
                 (ancheXlsx ? QStringLiteral(";;File di Excel (*.xlsx)") : QString());
    // ".xls" is also contained in ".xlsx", so one check accepts both kinds.
    return scegli(n, t, filtro, QStringLiteral(".xls"));
}

}  // namespace Condivisa

namespace Globale {

// Works up to the nearest existing folder, then creates downwards: for "/a/b/c" with only "/a"
// present it makes "/a/b", then "c". A folder directly under the root is refused, as is a relative
// path whose first folder is missing. Parents already made stay if a later level fails.
bool CreaCartella(const QString& percorso) {
    QString p = percorso;
    if (p.endsWith(u'/')) p.chop(1);
    const qsizetype i = p.lastIndexOf(u'/');
    if (i < 0) return false;
    const QString padre = p.left(i);
    if (padre.isEmpty()) return false;
    if (!QFileInfo::exists(padre) && !CreaCartella(padre)) return false;
    if (QFileInfo::exists(p)) return false;
    return QDir().mkdir(p);
}

QString CartellaDocumenti(int, const QString& sottocartella) {
    QString p = Run().CartellaRadice;
    DllCalls::AggiungiBarra(p);
    const auto livello = [&p](const QString& nome) {
        // The name is appended before the folder is made, so after a failure p ends with the level
        // that failed.
        p += nome + u'/';
        if (!QFileInfo::exists(p) && !QDir().mkpath(p))
            throw std::runtime_error(("cartella non creata: " + p).toStdString());
    };
    // A failure is shown here and goes no further: the path built so far is returned, so a result
    // does not prove that the folder exists. Root "/srv/dati", entity 7 and subfolder "IVA" give
    // "/srv/dati/Documenti/7/IVA/".
    try {
        livello(QStringLiteral("Documenti"));
        livello(QString::number(Run().AziendaCorrente));
        if (!sottocartella.trimmed().isEmpty()) livello(sottocartella.trimmed());
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
    }
    return p;
}

}  // namespace Globale
