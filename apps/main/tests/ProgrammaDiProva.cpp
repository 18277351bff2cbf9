/*
 * Runs the real program in-process for tests: one main window is built on first use and shared by
 * every simulated workstation. A NuovaPostazione swaps the environment, settings file and clock
 * around that window, and its destructor puts them back, so the workstations must follow one
 * another rather than overlap. The remaining functions drive the window through simulated keys and
 * clicks, and hand expected modal windows to Utente::conModali, which answers them while the
 * action is still running.
 */
#include "apps/main/tests/ProgrammaDiProva.h"

#include "apps/main/RegistrazioneProgramma.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/testing/TestDb.h"
#include "common/values/Versione.h"
#include "common/widgets/Applicazione.h"
#include "shell/frmMain.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/Definizioni.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace giornata {

frmMain& principale() {
    static frmMain* main = [] {
        // Qt reads the platform when the application object is constructed, so this must come
        // first; a platform already chosen in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and the argv pointer, so both must outlive
            // this lambda.
            static int argc = 1;
            static char nome[] = "Sorvane";
            static char* argv[] = {nome, nullptr};
            // Left to the end of the process: destroying it among the static objects crashes.
            new Applicazione(argc, argv);
        }
        QApplication::setApplicationName(QStringLiteral("Sorvane"));
        QApplication::setOrganizationName(QStringLiteral("Sorvane"));
        Programma::RegistraBase();
        auto* m = new frmMain;
        Programma::RegistraSuFinestra(*m, false);
        return m;
    }();
    return *main;
}

NuovaPostazione::NuovaPostazione(const QDate& oggi) {
    // Saved before anything is overwritten, because the destructor restores from these two copies.
    home_ = qgetenv("HOME");
    dati_ = qgetenv("XDG_DATA_HOME");
    Globale::AzzeraRun();
    QDir(dir_.path()).mkpath(QStringLiteral("home/Documenti"));
    qputenv("HOME", (dir_.path() + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/home/.local/share")).toUtf8());
    Impostazioni::setFile(dir_.path() + QStringLiteral("/home/.config/Sorvane/Sorvane.ini"));
    Seams::setClock(std::make_unique<FixedClock>(QDateTime(oggi, QTime(9, 0))));
}

// Shutdown runs while the temporary home and settings are still in effect; the paths are restored
// afterwards, and dir_ is removed only once this body has ended.
NuovaPostazione::~NuovaPostazione() {
    // The windows of the day are closed without questions: the next day starts clean.
    if (QMdiArea* a = principale().area()) {
        for (QMdiSubWindow* s : a->subWindowList()) {
            s->setAttribute(Qt::WA_DeleteOnClose);
            // Hiding sends no close event, so a window with unsaved work cannot stop to ask about
            // it.
            s->hide();
            s->deleteLater();
        }
    }
    principale().hide();
    QCoreApplication::processEvents();
    Programma::Chiudi();
    Globale::AzzeraRun();
    Seams::setClock(nullptr);
    Impostazioni::setFile(QString());
    qputenv("HOME", home_);
    // qgetenv gives an empty array for an unset variable as well as an empty one, so both end up
    // unset.
    if (dati_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dati_);
}

QString NuovaPostazione::documenti() const {
    return dir_.path() + QStringLiteral("/home/Documenti");
}

bool installaSulServer(const db::ConnectionOptions& server, const QString& passwordAmministratore,
                       QString& riepilogo) {
    for (const char* n : {"Sorvane1", "Sorvane", "SorvaneDitte"})
        testing_db::dropServerDatabase(QString::fromLatin1(n));
    auto defs = Definizioni::ApriIncorporate();
    RiepilogoRun sommario;
    AggiornamentoServer run(*defs, sommario);
    // Host and port are joined with a colon: "db1" and 5432 give "db1:5432".
    run.server = server.host + u':' + QString::number(server.port);
    run.utente = server.user;
    run.password = server.password;
    run.passwordAmministratore = passwordAmministratore;
    run.opzioni.mostraErrori = false;
    run.opzioni.versionePatch = Versione::Programma();
    QTemporaryDir backup;
    run.cartellaBackup = backup.path() + u'/';
    EsitoRun esito = EsitoRun::Interrotto;
    // The administrator reads the run's messages and goes on.
    std::vector<Modale> messaggi;
    // Up to five messages are answered with Enter, and being optional none has to appear; a sixth
    // would be unexpected and fail the step.
    for (int i = 0; i < 5; ++i)
        messaggi.push_back({QStringLiteral("messaggio dell'aggiornamento"),
                            [](QWidget*) { Utente::premi(Qt::Key_Return); }, false, true});
    Utente::conModali([&] { esito = run.EseguiAggiornamento(); }, std::move(messaggi));
    riepilogo = sommario.testo();
    return esito == EsitoRun::Terminato;
}

// An empty path is refused by Utente::menu before percorso.last() is reached. The wait compares
// the object name, not the title, of the window the user would be working in.
QWidget* apri(const QStringList& percorso, const QString& finestra) {
    Utente::menu(&principale(), percorso);
    richiedi(Utente::aspetta([&] {
                 QWidget* w = Utente::finestra();
                 return w && w->objectName() == finestra;
             }),
             QStringLiteral("\"%1\" non apre %2 (la finestra attiva è %3)")
                 .arg(percorso.last(), finestra,
                      Utente::finestra() ? Utente::finestra()->objectName() : QStringLiteral("nessuna")));
    return Utente::finestra();
}

void chiudi(QWidget* w, std::vector<Modale> domande) {
    QPointer<QWidget> g(w);
    // Worked out before closing, while w certainly exists: a document window has the main window
    // as its top-level window. Ctrl+F4 goes to the keyboard focus rather than to w, so w must be
    // the active document.
    const bool interna = w->window() == static_cast<QWidget*>(&principale());
    Utente::conModali(
        [w, interna] {
            if (interna)
                Utente::premi(Qt::Key_F4, Qt::ControlModifier);
            else
                Utente::chiudiFinestra(w);
        },
        std::move(domande));
    // The guard becomes null if closing deletes the window, so deleted and merely hidden both
    // count as closed.
    richiedi(Utente::aspetta([&] { return !g || !g->isVisible(); }),
             QStringLiteral("la finestra %1 non si chiude").arg(g ? g->objectName() : QString()));
}

}  // namespace giornata
