#pragma once
// The whole program inside a test process, set up as the executable sets it up:
// the application object with the program's error boundary, every subsystem's
// registrations and the main window, made once per process (the registrations
// are the process's own, as in the program). Each new workstation has an empty
// home, settings file and data folder of its own, so that the program makes a
// new installation as on a user's first start.

#include "apps/main/tests/Utente.h"
#include "common/db/Db.h"
#include "shell/widgets/WindowSeams.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class frmMain;

namespace giornata {

// The program's main window, made once (with the application object and the
// registrations) on first use.
frmMain& principale();

// The administrator's installation on the test server: the installation's own
// databases dropped, then catalogue, template and the first administrator (with
// that password) made by the server-kind updater as its program makes it, its
// messages read and passed. False with the run's summary in `riepilogo` when
// the run does not end.
bool installaSulServer(const db::ConnectionOptions& server, const QString& passwordAmministratore,
                       QString& riepilogo);

// A window opened from the main menu by the user; the window then worked in.
QWidget* apri(const QStringList& percorso, const QString& finestra);
// Ctrl+F4 closes the document window the user works in; a window of its own is
// closed as any window of the desktop (Alt+F4). The questions it asks answered
// by the handlers given.
void chiudi(QWidget* w, std::vector<Modale> domande = {});

// The desktop of the test machine: what the program opens there (a file, a
// flow sheet, a link) is listed instead of opened.
class SchedeAperte : public DesktopOpener {
  public:
    explicit SchedeAperte(QStringList* aperte) : aperte_(aperte) {}
    bool open(const QString& percorso) override {
        aperte_->append(percorso);
        return true;
    }

  private:
    QStringList* aperte_;
};

// A user's new machine: home, settings file and data folder in a folder of its
// own, today fixed; the run is reset on entry and on exit.
class NuovaPostazione {
  public:
    explicit NuovaPostazione(const QDate& oggi);
    ~NuovaPostazione();
    QString cartella() const { return dir_.path(); }
    // The folder of the user's documents.
    QString documenti() const;

  private:
    QTemporaryDir dir_;
    QByteArray home_, dati_;
};

}  // namespace giornata
