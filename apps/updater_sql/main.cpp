// The server-kind updater: backs up and brings the catalogue, the template and
// every entity database of the server to the definitions beside the program,
// then installs the patch.
//
//   AggZRV-SQL [nome impostazioni] [--batch] [--cartella=<cartella della patch>] [--senza-firma]
//   AggZRV-SQL [nome impostazioni] [--batch] --ruoli PROPRIETARIO PROGRAMMA
//
// The patch folder (the program's own unless given) is used only when its signed
// manifest verifies with the installation's public key; --senza-firma applies a
// locally built patch without that check, and the run log records who did so
// and when.
// --batch runs without a display: the update runs at once with the stored
// server settings, every question is declined (answered No, or Cancel, or Ok
// where it is the only button) and the question with its answer is written into
// the run log; the patch installer follows. The exit code is 0 only when both
// completed.
//
// Without a settings name the updater reads its own settings ("AggZRV-SQL"),
// never the accounting program's. Without a patch list beside the program (and
// without --cartella) it makes or updates the databases from the schema built
// into it, and installs nothing. The login's password is the settings' stored
// one; when there is none it is asked, or with --batch it is taken from
// PGPASSWORD or ~/.pgpass, as the server's own tools take it.
//
// --ruoli, run with a superuser's login in the settings, makes the two roles of
// the installation (neither a superuser): PROPRIETARIO owns the databases and is
// the updater's login from then on, PROGRAMMA is the accounting program's login.
// PROGRAMMA + "_lettura" is the login of the program's reports. Their passwords
// are asked twice (in the environment variables SORVANE_PASSWORD_PROPRIETARIO,
// SORVANE_PASSWORD_PROGRAMMA and SORVANE_PASSWORD_LETTURA with --batch); on a
// rerun the roles already there are named and their passwords change only when
// the user says so (never with --batch). Every existing database of the
// installation is handed to the owner, with the program's rights; the server's
// own databases are closed to PUBLIC and no session but a superuser's may end
// another in any database. The settings remember the program's role, so that
// later runs give it its rights on what they make. The run log is
// AggZRV-SQL-Ruoli<yyMMddhhmmss>.log.

#include "common/run/Errors.h"
#include "common/run/Schermo.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/widgets/Applicazione.h"
#include "shell/Connessioni.h"
#include "shell/widgets/WindowSeams.h"
#include "updater/PassoRuoli.h"
#include "updater/RegistraCreazioneDatabase.h"
#include "updater/frmMainSQL.h"
#include "updater/frmPatch.h"
#include "updater/widgets/AvvioAggiornatore.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

namespace {

const char kUso[] =
    "Uso: AggZRV-SQL [nome impostazioni] [--batch] [--cartella=<cartella della patch>] [--senza-firma]\n"
    "     AggZRV-SQL [nome impostazioni] [--batch] --ruoli PROPRIETARIO PROGRAMMA\n"
    "Aggiorna il catalogo, il modello e i database degli enti del server, poi installa la patch;\n"
    "con --ruoli crea i ruoli dell'installazione. Con --batch lavora senza schermo: declina ogni\n"
    "domanda e prende le password da PGPASSWORD (o ~/.pgpass), SORVANE_PASSWORD_PROPRIETARIO,\n"
    "SORVANE_PASSWORD_PROGRAMMA e SORVANE_PASSWORD_LETTURA.\n";

}  // namespace

int main(int argc, char** argv) {
    bool batch = false;
    if (const auto uscita = Schermo::Avvio(
            argc, argv, QStringLiteral("AggZRV-SQL"), QStringLiteral("build/apps/updater_sql/AggZRV-SQL"),
            "--batch", QStringLiteral("Senza schermo: AggZRV-SQL --batch (AggZRV-SQL --help per l'uso)."),
            batch, kUso))
        return *uscita;
    Applicazione app(argc, argv);  // with the toolkit's Italian texts, as the program
    QApplication::setApplicationName(QStringLiteral("AggZRV-SQL"));
    Globale::ImpostaNomeApplicazione(QStringLiteral("AggZRV-SQL"));
    RegistraCreazioneDatabase();

    const QStringList argomenti = QApplication::arguments().mid(1);
    const AvvioAggiornatore::Argomenti arg = AvvioAggiornatore::Leggi(argomenti, true);
    QString nome = arg.nome;
    // The updater's own settings unless another name is given: the program's
    // settings on the same machine stay the program's.
    if (nome.trimmed().isEmpty()) nome = QStringLiteral("AggZRV-SQL");
    Impostazioni::setNomeProgramma(nome);
    if (arg.conRuoli) {
        AvvioAggiornatore::ImpostaPrompt(
            batch, [](const QString& riga) { std::fputs((riga + u'\n').toUtf8().constData(), stdout); });
        return PassoRuoli::Esegui(nome, arg.ruoli, batch);
    }

    AggiornatoreSQL::frmMain w(nome);
    if (arg.conCartella) {
        w.cartella = arg.cartella;
        w.cartellaDalChiamante = true;
    }
    w.senzaFirma = arg.senzaFirma;
    if (const auto uscita = AvvioAggiornatore::Carica(w, batch)) return *uscita;

    auto installatore = [&](bool mostra) {
        auto* p = new frmPatch(frmPatch::Variante::Server);
        p->setAttribute(Qt::WA_DeleteOnClose, mostra);
        p->nomeImpostazioni = w.nomeImpostazioni();
        p->Carica();
        return p;
    };
    if (batch) {
        if (!w.cmdAggiorna->isEnabled()) {
            AvvioAggiornatore::Stampa(w.txtRiepilogo);
            return 1;
        }
        if (!AvvioAggiornatore::Esegui(w)) return 1;
        // No patch beside the program: the databases were all there was to do.
        if (!w.patchInSospeso()) return 0;
        std::unique_ptr<frmPatch> p(installatore(false));
        return AvvioAggiornatore::Installa(*p);
    }

    w.show();
    app.exec();
    if (!w.patchInSospeso()) return 0;
    frmPatch* p = installatore(true);
    p->show();
    return app.exec();
}
