// The accounting program.

#include "apps/main/RegistrazioneProgramma.h"
#include "common/run/CodaChiamate.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Schermo.h"
#include "common/run/Settings.h"
#include "common/values/Versione.h"
#include "common/widgets/Applicazione.h"
#include "shell/Connessioni.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // Start-up check: the whole start-up runs with nobody at the screen (every
    // question declined, no modal window) and the program ends by itself. It
    // shows no window, so it needs no display.
    bool verifica = false;
    if (const auto uscita =
            Schermo::Avvio(argc, argv, u"Sorvane"_s, u"build/apps/main/Sorvane"_s, "--verifica-avvio",
                           u"Senza schermo, Sorvane --verifica-avvio controlla le impostazioni, il server e "
                           "la versione dei database."_s,
                           verifica))
        return *uscita;
    // Every event runs inside the program's one error boundary.
    Applicazione app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("Sorvane"));
    Globale::ImpostaNomeApplicazione(QStringLiteral("Sorvane"));
    const QStringList argomenti = QApplication::arguments().mid(1);

    Programma::RegistraBase();
    frmMain main;
    Programma::RegistraSuFinestra(main, verifica);

    // A start that ends before the main window (a setting missing or wrong, a
    // server unreachable, a sign-in given up) is not a success: its message has
    // been shown.
    int rc = 1;
    if (Programma::Avvia(main, argomenti)) {
        // Calls to other systems left by the previous run (stopped between a
        // save's commit and its calls) are made now.
        if (!verifica && Globale::Run().cnAzienda) {
            try {
                Chiamate::AvvisaFallite(EseguiCodaChiamateAllAvvio(*Globale::Run().cnAzienda));
            } catch (const std::exception& e) {
                Errori::Registra(e, QStringLiteral("Chiamate in sospeso"));
            }
        }
        if (verifica) {
            // The start-up check also finds a server whose databases the updater has not brought
            // to this version.
            if (!Globale::ControllaSchemaServer()) {
                Programma::Chiudi();
                return 1;
            }
            // What was checked, said on success as a failure is.
            const RunState& r = Globale::Run();
            QString esito =
                u"Verifica dell'avvio riuscita: impostazioni "_s + Impostazioni::file() + u"; catalogo "_s +
                (r.cnDitte ? r.cnDitte->options().describe() : Globale::OpzioniCatalogo().describe()) +
                u" aperto"_s;
            if (r.FlSQLServer)
                esito += u"; database Sorvane del server alla versione del programma ("_s +
                         Versione::Programma() + u')';
            std::fputs((esito + u".\n"_s).toUtf8().constData(), stdout);
            QTimer::singleShot(0, &app, [] { QApplication::quit(); });
        }
        rc = app.exec();
    }
    Programma::Chiudi();
    return rc;
}
