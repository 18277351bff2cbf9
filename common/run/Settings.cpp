#include "common/run/Settings.h"

#include "common/run/FilePrivati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>

#include <sys/stat.h>

namespace Impostazioni {

namespace {
QString& programName() {
    static QString n = QStringLiteral("Sorvane");
    return n;
}
QString& overridePath() {
    static QString p = qEnvironmentVariable("SORVANE_SETTINGS");
    return p;
}
QSettings open() {
    return QSettings(file(), QSettings::IniFormat);
}
// Writes and changes of file made by this process.
std::atomic<quint64>& generazione() {
    static std::atomic<quint64> g{0};
    return g;
}
// The settings hold the database location and the server's account: the file and
// the folder made for it are readable by the user only.
void scriviPrivato(QSettings& s) {
    const QString f = file();
    try {
        FilePrivati::CreaCartella(QFileInfo(f).absolutePath());
    } catch (const std::exception&) {
        // The settings' own write reports a folder it cannot make.
    }
    s.sync();
    FilePrivati::RendiPrivato(f);
}
QString keyOf(const QString& section, const QString& key) {
    return section + u'/' + key;
}

// The stored spelling of a section and key, found without regard to case
// ("DBSECTION/dbPath" reads "DbSection/DbPath"); the given spelling when none is
// stored. Programs that share these settings do not agree on the case.
QString storedKey(QSettings& s, const QString& section, const QString& key) {
    if (s.contains(keyOf(section, key))) return keyOf(section, key);
    QString sec = section;
    for (const QString& g : s.childGroups()) {
        if (g.compare(section, Qt::CaseInsensitive) == 0) {
            sec = g;
            if (g == section) break;
        }
    }
    s.beginGroup(sec);
    QString k = key;
    for (const QString& c : s.childKeys()) {
        if (c.compare(key, Qt::CaseInsensitive) == 0) {
            k = c;
            break;
        }
    }
    s.endGroup();
    return keyOf(sec, k);
}

// The data folder when the settings name none (set by tests).
QString& cartellaPredefinita() {
    static QString p;
    return p;
}

}  // namespace

QString nomeProgramma() {
    return programName();
}
void setNomeProgramma(const QString& name) {
    programName() = name;
}

QString file() {
    if (!overridePath().isEmpty()) return overridePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + u'/' + programName() + u'/' + programName() + QStringLiteral(".ini");
}
void setFile(const QString& path) {
    overridePath() = path;
    ++generazione();
}

// One look at the file on disk (its time and size as they stand), without the
// time zone a modification date-time would ask for: every grid set up asks this.
QString versione() {
    const QString f = file();
    struct stat st {};
    const bool c = ::stat(QFile::encodeName(f).constData(), &st) == 0;
    const qint64 ms = c ? qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000 : -1;
    return QString::number(generazione().load()) + u'|' + f + u'|' + QString::number(ms) + u'|' +
           QString::number(c ? qint64(st.st_size) : 0);
}

Lettore::Lettore() : s_(std::make_unique<QSettings>(file(), QSettings::IniFormat)) {}
Lettore::~Lettore() = default;
QVariant Lettore::leggi(const QString& section, const QString& key, const QVariant& defaultValue) {
    return s_->value(storedKey(*s_, section, key), defaultValue);
}

QVariant leggi(const QString& section, const QString& key, const QVariant& defaultValue) {
    return Lettore().leggi(section, key, defaultValue);
}
void scrivi(const QString& section, const QString& key, const QVariant& value) {
    QSettings s = open();
    s.setValue(storedKey(s, section, key), value);
    scriviPrivato(s);
    ++generazione();
}
void elimina(const QString& section, const QString& key) {
    QSettings s = open();
    s.remove(storedKey(s, section, key));
    scriviPrivato(s);
    ++generazione();
}
bool esiste(const QString& section, const QString& key) {
    QSettings s = open();
    return s.contains(storedKey(s, section, key));
}

void setCartellaDatiPredefinita(const QString& path) {
    cartellaPredefinita() = path;
}

QString cartellaDati() {
    QString path = leggi(QStringLiteral("Options"), QStringLiteral("DataPath")).toString();
    if (path.isEmpty()) path = cartellaPredefinita();
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + programName();
    }
    // The data folder holds the databases and their backups: made owner-only.
    try {
        FilePrivati::CreaCartella(path);
    } catch (const std::exception&) {
        // Whoever writes into it reports the folder missing.
    }
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

}  // namespace Impostazioni
