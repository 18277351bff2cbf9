/*
 * Checks that the server settings are complete enough to connect, then puts the login's password
 * into the same settings object. ControllaImpostazioni stops at the first gap, so one call shows
 * at most one message. PasswordAccesso builds its question from the user and server names and so
 * expects them to be filled in already.
 */
#include "updater/AccessoServer.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"

namespace AggiornatoreSQL {

bool ControllaImpostazioni(const Globale::ImpostazioniServer& s) {
    if (!s.FlSQLServer) {
        Seams::prompt().message(QStringLiteral("Attenzione, connessione con Server SQL non attivata!"),
                                Buttons::Ok, Icon::Critical);
        return false;
    }
    if (s.SQLServerName.trimmed().isEmpty()) {
        Seams::prompt().message(QStringLiteral("Attenzione, Server SQL non specificato!"), Buttons::Ok,
                                Icon::Critical);
        return false;
    }
    if (s.SQLUser.trimmed().isEmpty()) {
        Seams::prompt().message(QStringLiteral("Attenzione, Utente del Server SQL non specificato!"),
                                Buttons::Ok, Icon::Critical);
        return false;
    }
    return true;
}

bool PasswordAccesso(Globale::ImpostazioniServer& s) {
    if (!s.SQLPassword.isEmpty()) return true;
    // A stored password that could not be read has been reported already.
    if (!Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("SQLPassword")).toString().isEmpty())
        return false;
    // True with an empty password leaves the choice to PGPASSWORD or ~/.pgpass; a PGPASSWORD that
    // is set spares the question even with someone at the screen.
    if (!Seams::prompt().interattivo() || !qEnvironmentVariableIsEmpty("PGPASSWORD")) return true;
    const auto p = Seams::prompt().input(QStringLiteral("Password dell'utente ") + s.SQLUser.trimmed() +
                                             QStringLiteral(" sul server ") + s.SQLServerName.trimmed() +
                                             QStringLiteral(" (vuota: quella del file ~/.pgpass):"),
                                         QStringLiteral("Connessione al server"), {}, true);
    // No value means the question was cancelled; an empty answer is accepted.
    if (!p) return false;
    s.SQLPassword = *p;
    return true;
}

}  // namespace AggiornatoreSQL
