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
    static QString p = qEnvironmentVariable("SORVANE_SETTINGS");
    return p;
}
QSettings open() {
    return QSettings(file(), QSettings::IniFormat);
}
QString keyOf(const QString& section, const QString& key) { return section + u'/' + key; }
}  // namespace

QString nomeProgramma() { return programName(); }
void setNomeProgramma(const QString& name) { programName() = name; }

QString file() {
    if (!overridePath().isEmpty()) return overridePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + u'/' + programName() + u'/' + programName() + QStringLiteral(".ini");
}
void setFile(const QString& path) { overridePath() = path; }

QVariant leggi(const QString& section, const QString& key, const QVariant& defaultValue) {
    return open().value(keyOf(section, key), defaultValue);
}
void scrivi(const QString& section, const QString& key, const QVariant& value) {
    QSettings s = open();
    s.setValue(keyOf(section, key), value);
    s.sync();
}
void elimina(const QString& section, const QString& key) {
    QSettings s = open();
    s.remove(keyOf(section, key));
    s.sync();
}
bool esiste(const QString& section, const QString& key) { return open().contains(keyOf(section, key)); }

QString cartellaDati() {
    QString path = leggi(QStringLiteral("Options"), QStringLiteral("DataPath")).toString();
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + programName();
    }
    QDir().mkpath(path);
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

}  // namespace Impostazioni
