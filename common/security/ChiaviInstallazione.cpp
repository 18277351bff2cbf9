#include "common/security/ChiaviInstallazione.h"

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/security/FileChiave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ChiaviInstallazione {

namespace {

const QString kQualeSegreti = QStringLiteral("dell'installazione");
const QString kQualeReset = QStringLiteral("di reimpostazione");

QString quale(const QString& nomeFile) {
    return nomeFile == kFileReset ? kQualeReset : kQualeSegreti;
}

// Moves an older version's key into place without ever replacing a key that is
// already there; the result is owner-only whatever the old file's mode was.
bool sposta(const QString& vecchio, const QString& nuovo) {
    const QByteArray k = FileChiave::Leggi(vecchio, quale(QFileInfo(nuovo).fileName()));
    if (k.isEmpty()) return false;
    const QByteArray da = QFile::encodeName(vecchio);
    const QByteArray a = QFile::encodeName(nuovo);
    // Fails on another file system or when a key is already there: the caller copies then.
    if (::link(da.constData(), a.constData()) != 0) return false;
    FilePrivati::RendiPrivato(nuovo);
    ::unlink(da.constData());
    return true;
}

QByteArray chiaveTabella(db::Connection& c, const QString& tabella) {
    const QString b64 = c.scalar(QStringLiteral("SELECT Chiave FROM ") + tabella).toString();
    const QByteArray k = QByteArray::fromBase64(b64.toLatin1());
    if (!b64.isEmpty() && k.size() != FileChiave::kByte)
        throw InfrastructureError(QStringLiteral("La chiave ") +
                                      (tabella == kTabellaReset ? kQualeReset : kQualeSegreti) +
                                      QStringLiteral(" non è valida"),
                                  tabella);
    return k;
}

}  // namespace

QString PercorsoFile(const QString& nomeFile, const QString& percorsoCatalogo) {
    return QFileInfo(percorsoCatalogo).absolutePath() + u'/' + nomeFile;
}

bool ProprietarioCatalogo(const QString& percorsoCatalogo) {
    const QFileInfo f(percorsoCatalogo);
    return f.exists() && f.ownerId() == ::getuid();
}

void PreparaFile(const QString& percorsoCatalogo, const QString& cartellaDati) {
    if (!ProprietarioCatalogo(percorsoCatalogo)) return;
    for (const QString& nome : {kFileSegreti, kFileReset}) {
        const QString percorso = PercorsoFile(nome, percorsoCatalogo);
        if (QFileInfo::exists(percorso)) continue;
        QString vecchio = cartellaDati;
        if (!vecchio.isEmpty() && !vecchio.endsWith(u'/')) vecchio += u'/';
        vecchio += nome;
        if (!cartellaDati.isEmpty() &&
            QFileInfo(vecchio).absoluteFilePath() != QFileInfo(percorso).absoluteFilePath() &&
            QFileInfo::exists(vecchio)) {
            // A key kept by an older version in this user's data folder: it
            // becomes the installation's, so that what it encrypted stays readable.
            if (sposta(vecchio, percorso)) continue;
            if (QFileInfo::exists(percorso)) continue;
            const QByteArray k = FileChiave::Leggi(vecchio, quale(nome));
            if (!k.isEmpty()) {
                FileChiave::Scrivi(percorso, k, quale(nome));
                QFile::remove(vecchio);
                continue;
            }
        }
        FileChiave::Crea(percorso, quale(nome));
    }
}

QByteArray ChiaveSegreti() {
    RunState& r = Globale::Run();
    if (r.FlSQLServer) {
        if (!r.cnDitte) return {};
        // A catalogue that the server updater has not brought up to date yet has no key.
        if (!r.cnDitte->tableExists(kTabellaSegreti)) return {};
        return chiaveTabella(*r.cnDitte, kTabellaSegreti);
    }
    if (r.DbPath.isEmpty()) return {};
    const QString percorso = PercorsoFile(kFileSegreti, r.DbPath);
    QByteArray k = FileChiave::Leggi(percorso, kQualeSegreti);
    if (k.isEmpty() && ProprietarioCatalogo(r.DbPath)) k = FileChiave::Crea(percorso, kQualeSegreti);
    return k;
}

QByteArray ChiaveResetFile(const QString& percorsoCatalogo) {
    return FileChiave::Leggi(PercorsoFile(kFileReset, percorsoCatalogo), kQualeReset);
}

QByteArray ChiaveResetServer(db::Connection& catalogo) {
    return chiaveTabella(catalogo, kTabellaReset);
}

}  // namespace ChiaviInstallazione
