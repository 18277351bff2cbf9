/*
 * Creates, replaces and copies files on POSIX calls, with owner-only rights set at creation and
 * failures raised as InfrastructureError. A replacement runs in a fixed order: content into a new
 * file, fsync of that file, rename over the old one, fsync of the folder. ScriviFile does all of
 * it, while ScriviSuDisco and Rinomina split it in two for callers that have work to do in
 * between. On failure the routines that made a partial file remove it before the exception goes
 * on.
 */
#include "common/run/FilePrivati.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace FilePrivati {

namespace {

QString erroreSistema(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// fsync of a file or folder opened read-only; the folder form needs O_DIRECTORY.
void sincronizzaPercorso(const QString& percorso, bool cartella) {
    const QByteArray p = QFile::encodeName(percorso);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC | (cartella ? O_DIRECTORY : 0));
    if (fd < 0)
        throw InfrastructureError(QStringLiteral("Impossibile aprire ") + percorso, erroreSistema(errno));
    const int r = ::fsync(fd);
    // errno is kept before close, which may overwrite it.
    const int e = errno;
    ::close(fd);
    if (r != 0)
        throw InfrastructureError(QStringLiteral("Impossibile scrivere su disco ") + percorso,
                                  erroreSistema(e));
}

QString cartellaDi(const QString& file) {
    return QFileInfo(file).absolutePath();
}

}  // namespace

void CreaCartella(const QString& cartella) {
    const QString assoluta = QDir::cleanPath(QDir(cartella).absolutePath());
    if (QFileInfo(assoluta).isDir()) return;
    // The missing folders, from the outermost down.
    QStringList mancanti;
    QString p = assoluta;
    // Climbs until something exists. With only /a present, /a/b/c gives the list /a/b, /a/b/c,
    // which is the order mkdir needs.
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        mancanti.prepend(p);
        const QString su = QFileInfo(p).absolutePath();
        // The root is its own parent; without this stop the climb would not end.
        if (su == p) break;
        p = su;
    }
    for (const QString& c : mancanti) {
        // EEXIST is accepted because another process may have made the same folder since the check
        // above.
        if (::mkdir(QFile::encodeName(c).constData(), S_IRWXU) != 0 && errno != EEXIST)
            throw InfrastructureError(QStringLiteral("Impossibile creare la cartella ") + c,
                                      erroreSistema(errno));
    }
    // Catches what the loop lets through, such as a plain file already standing at this path.
    if (!QFileInfo(assoluta).isDir())
        throw InfrastructureError(QStringLiteral("Impossibile creare la cartella ") + assoluta);
}

QString CreaCartellaTemporanea(const QString& base, const QString& prefisso) {
    QString b = base;
    while (b.size() > 1 && b.endsWith(u'/')) b.chop(1);
    CreaCartella(b);
    // mkdtemp replaces the six X in place, so the template is a modifiable array and the final
    // name is read back from it.
    QByteArray modello = QFile::encodeName(b + u'/' + prefisso + QStringLiteral("XXXXXX"));
    // mkdtemp makes the folder with 0700 and fails rather than reuse anything.
    if (!::mkdtemp(modello.data()))
        throw InfrastructureError(QStringLiteral("Impossibile creare una cartella temporanea in ") + b,
                                  erroreSistema(errno));
    return QFile::decodeName(modello);
}

void CreaFileVuoto(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw InfrastructureError(QStringLiteral("Impossibile creare il file ") + file, erroreSistema(errno));
    // The umask may have taken rights away, never added: set them exactly.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

bool RendiPrivato(const QString& percorso) {
    const QByteArray p = QFile::encodeName(percorso);
    struct stat st {};
    // lstat describes the link itself, where stat would describe its target, so a link is seen and
    // refused here.
    if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const mode_t modo = S_ISDIR(st.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    // The mask takes in the setuid, setgid and sticky bits, so a folder with 02700 still gets
    // changed to 0700. When the mode is already exact, no right to change it is needed.
    if ((st.st_mode & 07777) == modo) return true;
    return ::chmod(p.constData(), modo) == 0;
}

void Sincronizza(const QString& file) {
    sincronizzaPercorso(file, false);
}

void SincronizzaCartella(const QString& cartella) {
    sincronizzaPercorso(cartella, true);
}

void Rinomina(const QString& nuovo, const QString& destinazione) {
    if (::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(destinazione).constData()) != 0)
        throw InfrastructureError(QStringLiteral("Impossibile sostituire ") + destinazione,
                                  erroreSistema(errno));
    // The new name is an entry of the folder, so it lasts through a power cut only once the folder
    // is synced. If this step throws, the rename has already happened and nuovo no longer exists
    // under its old name.
    SincronizzaCartella(cartellaDi(destinazione));
}

void Sostituisci(const QString& nuovo, const QString& destinazione) {
    // The content must reach the disk before the name does; in the other order a crash could leave
    // the destination naming a file whose bytes were never stored.
    Sincronizza(nuovo);
    Rinomina(nuovo, destinazione);
}

namespace {
// The bytes into a new owner-only file, synced; the error names `nome`.
void scriviNuovo(const QString& nuovo, const QByteArray& dati, const QString& nome) {
    // Clears what an interrupted write may have left, since CreaFileVuoto refuses a path that is
    // taken. For a symbolic link this removes the link, not its target.
    QFile::remove(nuovo);
    CreaFileVuoto(nuovo);
    QFile f(nuovo);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) {
        const QString e = f.errorString();
        f.close();
        QFile::remove(nuovo);
        throw InfrastructureError(QStringLiteral("Impossibile scrivere il file ") + nome, e);
    }
    f.close();
    try {
        Sincronizza(nuovo);
    } catch (...) {
        QFile::remove(nuovo);
        throw;
    }
}
}  // namespace

// The folder is not synced here; Rinomina does that when the caller puts the file in place.
void ScriviSuDisco(const QString& file, const QByteArray& dati) {
    scriviNuovo(file, dati, file);
}

void ScriviFile(const QString& file, const QByteArray& dati) {
    // The working name is in the same folder, so the rename stays within one file system:
    // "dati.db" is first written as "dati.db.nuovo".
    const QString nuovo = file + QStringLiteral(".nuovo");
    scriviNuovo(nuovo, dati, file);
    try {
        Rinomina(nuovo, file);
    } catch (...) {
        QFile::remove(nuovo);
        throw;
    }
}

Scrittura ScriviFileNuovo(const QString& file, const QByteArray& dati) {
    const QFileInfo fi(file);
    // exists() follows links and is false for one whose target is missing, so links are asked
    // about separately.
    if (fi.exists() || fi.isSymLink()) {
        QFile f(file);
        // A folder, a link or a file that cannot be read counts as different, because equal
        // content cannot be established.
        if (!fi.isFile() || fi.isSymLink() || !f.open(QIODevice::ReadOnly)) return Scrittura::Diversa;
        // Comparing the sizes first avoids reading a file that cannot match.
        return f.size() == dati.size() && f.readAll() == dati ? Scrittura::Uguale : Scrittura::Diversa;
    }
    ScriviFile(file, dati);
    return Scrittura::Scritto;
}

namespace {
// The folder of the run, removed when the program ends.
struct CartellaRun {
    QString percorso;
    ~CartellaRun() {
        if (!percorso.isEmpty()) QDir(percorso).removeRecursively();
    }
};
}  // namespace

QString CartellaDellaRun() {
    // A local static is built at the first call and destroyed at normal program exit, which is
    // when the folder is removed.
    static CartellaRun c;
    // Made again when something removed it meanwhile.
    if (c.percorso.isEmpty() || !QFileInfo(c.percorso).isDir())
        c.percorso = CreaCartellaTemporanea(QDir::tempPath(), QStringLiteral("sorvane-"));
    return c.percorso;
}

QString NomeLibero(const QString& cartella, const QString& nome, const QStringList& usati) {
    const QDir d(cartella);
    const auto libero = [&](const QString& n) {
        // Names in usati are compared without regard to case, so "A.pdf" there also rules out
        // "a.pdf".
        return !usati.contains(n, Qt::CaseInsensitive) && !QFileInfo::exists(d.filePath(n)) &&
               !QFileInfo(d.filePath(n)).isSymLink();
    };
    if (libero(nome)) return nome;
    const qsizetype punto = nome.lastIndexOf(u'.');
    // A dot in first position does not start an extension: ".profilo" becomes ".profilo_2". Only
    // the last dot counts, so "a.tar.gz" becomes "a.tar_2.gz".
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString estensione = punto > 0 ? nome.mid(punto) : QString();
    for (int i = 2;; ++i) {
        const QString n = base + u'_' + QString::number(i) + estensione;
        if (libero(n)) return n;
    }
}

void CopiaDatabase(const QString& origine, const QString& destinazione) {
    // This check and the creation stay outside the try block, so the removal in its catch can only
    // hit a file made by this call.
    if (QFileInfo::exists(destinazione) || QFileInfo(destinazione).isSymLink())
        throw InfrastructureError(QStringLiteral("File esistente"), destinazione);
    // The engine writes into an empty file that already exists, so the copy is
    // owner-only from its first byte.
    CreaFileVuoto(destinazione);
    try {
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(origine);
        o.readOnly = true;
        auto c = db::Connection::open(o);
        c->exec(QStringLiteral("VACUUM INTO ?"), {destinazione});
        c.reset();
        Sincronizza(destinazione);
        SincronizzaCartella(cartellaDi(destinazione));
    } catch (...) {
        // A partial copy left here would also make the next attempt fail with "File esistente".
        QFile::remove(destinazione);
        throw;
    }
}

bool VerificaDatabase(const QString& file, QString* motivo) {
    try {
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(file);
        o.readOnly = true;
        auto c = db::Connection::open(o);
        db::Query q = c->query(QStringLiteral("PRAGMA integrity_check"));
        const QString esito = q.next() ? q.text(0) : QString();
        // SQLite answers with the single row "ok" for a sound database and with one row for each
        // problem otherwise; only the first row is read.
        if (esito == u"ok") return true;
        if (motivo) *motivo = esito.isEmpty() ? QStringLiteral("verifica non riuscita") : esito;
        return false;
    } catch (const InfrastructureError& e) {
        // A file that cannot be opened or queried as a database is a negative result for the
        // caller, not an exception.
        if (motivo) *motivo = e.text();
        return false;
    }
}

}  // namespace FilePrivati
