/*
 * Reads and creates key files of exactly kByte bytes. Crea draws a random key and hands it to
 * Scrivi, which writes a temporary file and links it to the final name; if that name is already
 * taken, Scrivi returns what Leggi finds there. Callers must therefore use the returned key, not
 * the one they passed.
 */
#include "common/security/FileChiave.h"

#include "common/run/Errors.h"

#include <openssl/rand.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace FileChiave {

QByteArray Leggi(const QString& percorso, const QString& quale) {
    QFile f(percorso);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly))
        throw InfrastructureError(QStringLiteral("Impossibile leggere la chiave ") + quale,
                                  f.errorString() + QStringLiteral(" (") + percorso + u')');
    const QByteArray k = f.readAll();
    if (k.size() != kByte)
        throw InfrastructureError(QStringLiteral("La chiave ") + quale + QStringLiteral(" non è valida"),
                                  percorso);
    return k;
}

QByteArray Crea(const QString& percorso, const QString& quale) {
    QByteArray k(kByte, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), kByte) != 1)
        throw InfrastructureError(QStringLiteral("Generatore casuale non disponibile"));
    return Scrivi(percorso, k, quale);
}

QByteArray Scrivi(const QString& percorso, const QByteArray& k, const QString& quale) {
    const QString errore = QStringLiteral("Impossibile creare la chiave ") + quale;
    if (k.size() != kByte) throw InfrastructureError(errore, percorso);
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    // The temporary file sits in the same folder because link() cannot cross file systems.
    QByteArray tmp = QFile::encodeName(percorso + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(tmp.data());
    if (fd < 0) throw InfrastructureError(errore, QString::fromLocal8Bit(strerror(errno)));
    // The bytes are flushed before the final name exists, so a published key is complete.
    const bool scritto = fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                         write(fd, k.constData(), size_t(k.size())) == kByte && fsync(fd) == 0;
    ::close(fd);
    // errno is kept before unlink, which could change it.
    const int errLink =
        scritto && link(tmp.constData(), QFile::encodeName(percorso).constData()) == 0 ? 0 : errno;
    // Removes only the temporary name; after a successful link the data lives on under percorso.
    unlink(tmp.constData());
    if (!scritto) throw InfrastructureError(errore, percorso);
    if (errLink == EEXIST) return Leggi(percorso, quale);
    if (errLink != 0) throw InfrastructureError(errore, QString::fromLocal8Bit(strerror(errLink)));
    return k;
}

}  // namespace FileChiave
