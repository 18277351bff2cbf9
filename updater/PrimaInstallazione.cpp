/*
 * Seeds an empty catalogue inside one transaction. The group goes in before the user that names
 * it, and a table that already holds rows is left untouched.
 */
#include "updater/PrimaInstallazione.h"

#include "common/run/Errors.h"
#include "common/security/Password.h"

namespace PrimaInstallazione {

void CreaAmministratore(db::Connection& c, const QString& passwordIniziale) {
    db::Transaction t(c);
    if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Gruppi")) == 0)
        db::RecordWriter(c, QStringLiteral("Gruppi"))
            .set(QStringLiteral("Gruppo"), QStringLiteral("SYSADM"))
            .set(QStringLiteral("Descrizione"), QStringLiteral("Gruppo Amministratori"))
            .insert();
    if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti")) == 0) {
        // Checked only when a user has to be made, so a catalogue that has users accepts an empty
        // password. The throw comes before the commit, so a group inserted above is not committed
        // on its own.
        if (Password::Normalizza(passwordIniziale).isEmpty())
            throw InfrastructureError(
                QStringLiteral("Attenzione, manca la password iniziale dell'amministratore"));
        db::RecordWriter(c, QStringLiteral("Utenti"))
            .set(QStringLiteral("Utente"), QStringLiteral("SYSADM"))
            .set(QStringLiteral("Password"), Password::Hash(passwordIniziale))
            .set(QStringLiteral("Gruppo"), QStringLiteral("SYSADM"))
            .set(QStringLiteral("Administrator"), true)
            .set(QStringLiteral("FlNuovo"), true)
            .insert();
    }
    t.commit();
}

}  // namespace PrimaInstallazione
