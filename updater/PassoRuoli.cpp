/*
 * Sets up the server's roles in one interactive or batch run: checks the arguments and settings,
 * finds which roles exist, collects passwords, applies the roles and records the program's login
 * in the settings. All questions come before the first change, so a cancelled run leaves the
 * server as it was. Once the log folder is known, the handled endings go through one closure that
 * writes the log and hands back the exit code.
 */
#include "updater/PassoRuoli.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "shell/Connessioni.h"
#include "updater/AccessoServer.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/RuoliServer.h"

#include <cstdio>
#include <optional>

namespace PassoRuoli {

namespace {

const QString kTitolo = QStringLiteral("Ruoli del server");

// A role's password: from the environment with --batch; asked twice otherwise,
// until the two agree (nullopt when the user cancels).
std::optional<QString> password(const QString& ruolo, const char* variabile, bool batch) {
    // This branch never returns nullopt, so a batch run cannot end here as cancelled.
    if (batch) return QString::fromLocal8Bit(qgetenv(variabile));
    // A mismatch discards both entries and asks for the first one again; there is no limit on
    // attempts, and only a cancel leaves the loop without a password.
    for (;;) {
        const auto prima =
            Seams::prompt().input(QStringLiteral("Password del ruolo ") + ruolo + u':', kTitolo, {}, true);
        if (!prima) return std::nullopt;
        const auto seconda = Seams::prompt().input(
            QStringLiteral("Ripetere la password del ruolo ") + ruolo + u':', kTitolo, {}, true);
        if (!seconda) return std::nullopt;
        if (*prima == *seconda) return *prima;
        Seams::prompt().message(QStringLiteral("Le due password del ruolo ") + ruolo +
                                    QStringLiteral(" non coincidono: digitarle di nuovo."),
                                Buttons::Ok, Icon::Warning, kTitolo);
    }
}

}  // namespace

int Esegui(const QString& nomeImpostazioni, const QStringList& nomi, bool batch) {
    // A name made only of spaces counts as missing. This is decided before any setting is read.
    if (nomi.size() != 2 || nomi.at(0).trimmed().isEmpty() || nomi.at(1).trimmed().isEmpty()) {
        std::fputs("Uso: AggZRV-SQL [nome impostazioni] --ruoli PROPRIETARIO PROGRAMMA\n", stderr);
        return 2;
    }
    Globale::ImpostazioniServer s = Globale::LeggiImpostazioniServer(nomeImpostazioni, {});
    // These two checks come before the log exists, so a run stopped here returns 1 and leaves no
    // log file.
    if (!AggiornatoreSQL::ControllaImpostazioni(s)) return 1;
    if (!AggiornatoreSQL::PasswordAccesso(s)) return 1;

    RiepilogoRun log;
    log.Riepilogo(QStringLiteral("Ruoli del server in data ") +
                      Seams::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                  false);
    log.Riepilogo(QStringLiteral("Server: ") + s.SQLServerName.trimmed() + QStringLiteral("  Utente: ") +
                      s.SQLUser.trimmed(),
                  true);
    // The data folder depends on the current program name, so the name is switched just long
    // enough to read the path and then put back for the rest of the process.
    const QString prima = Impostazioni::nomeProgramma();
    if (!nomeImpostazioni.isEmpty()) Impostazioni::setNomeProgramma(nomeImpostazioni);
    const QString dati = Impostazioni::cartellaDati();
    Impostazioni::setNomeProgramma(prima);
    // Adds the closing line, saves the log and returns the code it was given. A log that can't be
    // written only raises a warning: the roles' outcome still decides the exit code.
    auto fine = [&](int esito, const QString& testo) {
        log.Riepilogo(testo, true);
        QString percorso, descrizione;
        if (SalvaRiepilogo(dati, QStringLiteral("AggZRV-SQL-Ruoli"), log.testo(), &descrizione, &percorso) !=
            0)
            Seams::prompt().message(QStringLiteral("Registro dei ruoli non scritto: ") + descrizione,
                                    Buttons::Ok, Icon::Warning, kTitolo);
        return esito;
    };

    RuoliServer::Ruoli r;
    r.proprietario = nomi.at(0).trimmed();
    r.programma = nomi.at(1).trimmed();
    // The reader's name is derived from the program's login, which is why the command line takes
    // two names for three roles.
    const QString lettore = RuoliServer::RuoloLettura(r.programma);
    const db::ConnectionOptions manutenzione =
        Globale::OpzioniServer(s.SQLServerName, s.SQLUser, s.SQLPassword, QStringLiteral("postgres"));
    try {
        QStringList esistenti, conPassword;
        {
            // The connection lives only in this block, so it isn't held while the user answers the
            // questions below.
            auto c = db::Connection::open(manutenzione);
            esistenti = RuoliServer::Esistenti(*c, r);
            // The second list keeps only the existing roles that have a password; the difference
            // between the two lists is the roles that still need one.
            conPassword = RuoliServer::Esistenti(*c, r, true);
        }
        // Stays true when no role exists, so a first installation asks for all the passwords.
        bool cambia = true;
        if (!esistenti.isEmpty()) {
            log.Riepilogo(QStringLiteral("Ruoli già presenti: ") + esistenti.join(QStringLiteral(", ")),
                          true);
            // No is the default passed along, and only an explicit Yes changes passwords.
            cambia =
                Seams::prompt().message(
                    QStringLiteral("Ruoli già presenti sul server: ") + esistenti.join(QStringLiteral(", ")) +
                        QStringLiteral(".\nCambiare le loro password? (No: restano quelle attuali; "
                                       "diritti e revoche sono applicati comunque)"),
                    Buttons::YesNo, Icon::Question, kTitolo, Answer::No) == Answer::Yes;
            log.Riepilogo(cambia ? QStringLiteral("Password dei ruoli presenti: cambiate")
                                 : QStringLiteral("Password dei ruoli presenti: invariate"),
                          true);
        }
        // Returns false only on a cancel. For example, if all three roles exist, the reader has no
        // password and the answer was No, the first two calls return true with their password
        // field left empty, and only the reader's is asked for.
        auto chiedi = [&](const QString& ruolo, const char* variabile, QString& dove) {
            // A role without a password (an earlier installation's reader) gets one.
            if (conPassword.contains(ruolo) && !cambia) return true;
            const auto p = password(ruolo, variabile, batch);
            if (!p) return false;
            dove = *p;
            return true;
        };
        // The calls run in this order and stop at the first cancel. Passwords already typed are
        // then dropped, since nothing has been sent to the server yet.
        if (!chiedi(r.proprietario, "SORVANE_PASSWORD_PROPRIETARIO", r.passwordProprietario) ||
            !chiedi(r.programma, "SORVANE_PASSWORD_PROGRAMMA", r.passwordProgramma) ||
            !chiedi(lettore, "SORVANE_PASSWORD_LETTURA", r.passwordLettura))
            return fine(1, QStringLiteral("Annullato: nessun ruolo cambiato"));

        // Each line reaches the log as the work proceeds, so if a later step throws, the log still
        // shows how far it got.
        const QStringList fatti =
            RuoliServer::Imposta(manutenzione, r, [&](const QString& riga) { log.Riepilogo(riga, true); });
        // Reached only when the roles were applied: after an exception the setting keeps its
        // previous value. The name is switched again because settings are written under the
        // current program name.
        const QString prima2 = Impostazioni::nomeProgramma();
        if (!nomeImpostazioni.isEmpty()) Impostazioni::setNomeProgramma(nomeImpostazioni);
        Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("RuoloProgramma"), r.programma);
        Impostazioni::setNomeProgramma(prima2);
        // A rerun over roles already there says what it did to them: nothing was
        // created, and their passwords changed only when the answer was Yes.
        const QString inizio = esistenti.isEmpty() ? QStringLiteral("Ruoli creati: ")
                               : cambia            ? QStringLiteral("Ruoli aggiornati, password cambiate: ")
                                                   : QStringLiteral("Ruoli aggiornati, password invariate: ");
        const QString testo =
            inizio + r.proprietario +
            QStringLiteral(" (proprietario dei database, accesso dell'aggiornamento), ") + r.programma +
            QStringLiteral(" (accesso del programma) e ") + lettore +
            QStringLiteral(" (accesso delle stampe).\nDatabase assegnati: ") +
            (fatti.isEmpty() ? QStringLiteral("nessuno") : fatti.join(QStringLiteral(", ")));
        Seams::prompt().info(testo, kTitolo);
        return fine(0, testo);
    } catch (const InfrastructureError& e) {
        // The log is closed on failure too, with the error as its last line after the steps
        // already recorded.
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + e.text(), kTitolo);
        return fine(1, QStringLiteral("Errore: ") + e.text());
    }
}

}  // namespace PassoRuoli
