/*
 * Has libpq turn a role's password into its SCRAM-SHA-256 verifier on the client, over the
 * connection the Qt driver already holds.
 */
#include "common/db/PasswordRuolo.h"

#include "common/run/Errors.h"

#include <libpq-fe.h>
#include <QSqlDriver>

namespace db {

QString PasswordCifrata(Connection& c, const QString& ruolo, const QString& password) {
    if (c.kind() != DbKind::Server)
        throw InfrastructureError(QStringLiteral("Password di un ruolo su un database che non è un server"));
    const QSqlDatabase d = c.database();
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    PGconn* pg = nullptr;
    if (h.isValid() && (qstrcmp(h.typeName(), "pg_conn*") == 0 || qstrcmp(h.typeName(), "PGconn*") == 0))
        pg = *static_cast<PGconn* const*>(h.data());
    // Covers a missing driver, a handle of another type and a null pointer alike.
    if (!pg) throw InfrastructureError(QStringLiteral("Driver del database non disponibile"));
    const QByteArray p = password.toUtf8(), r = ruolo.toUtf8();
    // Naming the algorithm spares a query for the server's password_encryption setting. On failure
    // the result is null and the reason is in the connection.
    char* cifrata = PQencryptPasswordConn(pg, p.constData(), r.constData(), "scram-sha-256");
    if (!cifrata)
        throw InfrastructureError(QStringLiteral("Impossibile cifrare la password del ruolo"),
                                  QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    // The text is copied before libpq's own buffer is released.
    const QString out = QString::fromLatin1(cifrata);
    PQfreemem(cifrata);
    return out;
}

}  // namespace db
