#pragma once
// Per-user settings (sections "Options", "DbSection", "PageSection", ...) in an
// INI file under the program name, and the installation's data folder where the
// logs, markers and the embedded databases live.

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace Impostazioni {

// The program name under which settings are kept ("Sorvane"); the updaters take
// it from their command line.
QString nomeProgramma();
void setNomeProgramma(const QString& name);

// Path of the settings file. Tests point it at a file of their own.
QString file();
void setFile(const QString& path);

// Changes whenever the settings may have: a write through these routines, another
// file, the file changed on disk. Who keeps what it read compares it before use.
QString versione();

// Sections and keys are found without regard to case; a write keeps the stored
// spelling of an existing key.
QVariant leggi(const QString& section, const QString& key, const QVariant& defaultValue = {});
// Many settings read through one opening of the file (a window's look reads dozens),
// found as leggi() finds them.
class Lettore {
  public:
    Lettore();
    ~Lettore();
    Lettore(const Lettore&) = delete;
    Lettore& operator=(const Lettore&) = delete;
    QVariant leggi(const QString& section, const QString& key, const QVariant& defaultValue = {});

  private:
    std::unique_ptr<QSettings> s_;
};
void scrivi(const QString& section, const QString& key, const QVariant& value);
void elimina(const QString& section, const QString& key);
bool esiste(const QString& section, const QString& key);

// The installation's data folder, made on first use: the setting "DataPath" of
// section "Options" when present, else the user's data folder for the program.
// Always ends with '/'.
QString cartellaDati();
// The folder taken when the setting names none, instead of the user's data folder
// (empty: that one again). Tests point it at a folder of their own.
void setCartellaDatiPredefinita(const QString& path);

}  // namespace Impostazioni
