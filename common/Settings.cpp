/*
 * Keeps the program's settings in an INI file. Each read, write, removal or test opens its own
 * QSettings on the path from file(), then asks storedKey which spelling to use. The program name
 * and the override path are shared statics, so a change to them counts from the next access on.
 */
#include "common/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Impostazioni {

namespace {
QString& programName() {
    static QString n = QStringLiteral("Sorvane");
    return n;
}
QString& overridePath() {
    // The environment is read once, on first use; setFile then replaces the value, and an empty
    // path brings back the default location.
    static QString p = qEnvironmentVariable("SORVANE_SETTINGS");
    return p;
}
QSettings open() {
    return QSettings(file(), QSettings::IniFormat);
}
QString keyOf(const QString& section, const QString& key) { return section + u'/' + key; }

// The stored spelling of a section and key, found without regard to case
// ("DBSECTION/dbPath" reads "DbSection/DbPath"); the given spelling when none is
// stored. Programs that share these settings do not agree on the case.
QString storedKey(QSettings& s, const QString& section, const QString& key) {
    if (s.contains(keyOf(section, key))) return keyOf(section, key);
    QString sec = section;
    for (const QString& g : s.childGroups()) {
        if (g.compare(section, Qt::CaseInsensitive) == 0) {
            sec = g;
            // An exact match ends the search; otherwise the last group that differs only in case
            // stays chosen.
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
}  // namespace

QString nomeProgramma() { return programName(); }
void setNomeProgramma(const QString& name) { programName() = name; }

QString file() {
    if (!overridePath().isEmpty()) return overridePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The name "Sorvane" gives Sorvane/Sorvane.ini under the configuration folder.
    return base + u'/' + programName() + u'/' + programName() + QStringLiteral(".ini");
}
void setFile(const QString& path) { overridePath() = path; }

QVariant leggi(const QString& section, const QString& key, const QVariant& defaultValue) {
    QSettings s = open();
    return s.value(storedKey(s, section, key), defaultValue);
}
void scrivi(const QString& section, const QString& key, const QVariant& value) {
    QSettings s = open();
    // Writing under the stored spelling updates that entry instead of adding a second one that
    // differs only in case.
    s.setValue(storedKey(s, section, key), value);
    s.sync();
}
void elimina(const QString& section, const QString& key) {
    QSettings s = open();
    s.remove(storedKey(s, section, key));
    s.sync();
}
bool esiste(const QString& section, const QString& key) {
    QSettings s = open();
    return s.contains(storedKey(s, section, key));
}

QString cartellaDati() {
    QString path = leggi(QStringLiteral("Options"), QStringLiteral("DataPath")).toString();
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + programName();
    }
    QDir().mkpath(path);
    // The result ends in a slash, so a file name can be appended directly.
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

}  // namespace Impostazioni
