/*
 * Sets up the PostgreSQL roles of an installation and their rights, reading the server's catalogue
 * tables and running the statements built from them. Imposta drives the whole run: it makes the
 * roles through Crea, makes the missing databases, then opens each installation database in turn
 * for Applica and the remaining ones for RevocaSegnali. Roles belong to the whole server, while
 * grants on tables and functions are kept per database, hence one connection for each. The steps
 * can be repeated on a server already set up: existing roles are altered and existing databases
 * are kept.
 */
#include "updater/RuoliServer.h"

#include "common/db/Dialect.h"
#include "common/db/PasswordRuolo.h"
#include "common/run/Errors.h"
#include "updater/ChiaviServer.h"

namespace RuoliServer {

namespace {

QString id(const QString& nome) {
    return u'"' + Dialect::identifier(nome) + u'"';
}

// A statement whose names and password literal are quoted by the server itself.
QString formato(db::Connection& c, const QString& modello, const QVariantList& valori) {
    // modello is only the argument list of format(), and valori fills its placeholders, the first
    // value being the format string itself. For example "ALTER ROLE %I LOGIN" with the name anna
    // comes back as "ALTER ROLE anna LOGIN", ready for exec.
    return c.scalar(QStringLiteral("SELECT format(") + modello + QStringLiteral(")"), valori).toString();
}

void ruolo(db::Connection& c, const QString& nome, const QString& password, const QString& attributi) {
    if (nome.trimmed().isEmpty()) throw InfrastructureError(QStringLiteral("Nome del ruolo mancante"));
    // pg_authid is read because the pg_roles view masks the password column, so a role without a
    // password could not be told apart there. By default only a superuser may read it.
    auto q =
        c.query(QStringLiteral("SELECT rolsuper, CASE WHEN rolpassword IS NULL THEN 0 ELSE 1 END AS conpw "
                               "FROM pg_catalog.pg_authid WHERE rolname = ?"),
                {nome});
    const bool esiste = q.next();
    const bool super = esiste && q.flag(QStringLiteral("rolsuper"));
    const bool conPassword = esiste && q.flag(QStringLiteral("conpw"));
    // Lets go of the finished result before other statements run on the connection.
    q = db::Query(QSqlQuery());
    // Refused before any change: the attributes passed by Crea include NOSUPERUSER, so going on
    // would strip an administrator's role of its rank.
    if (super)
        throw InfrastructureError(
            QStringLiteral(
                "Il ruolo è un superutente: per il programma e per l'aggiornamento occorrono ruoli che "
                "non lo siano"),
            nome);
    // An empty password passes only for an existing role that already has one.
    if (password.isEmpty() && !conPassword)
        throw InfrastructureError(QStringLiteral("Password del ruolo mancante"), nome);
    const QString verbo = esiste ? QStringLiteral("ALTER ROLE %I ") : QStringLiteral("CREATE ROLE %I ");
    // From here the role exists and has a password, so verbo is ALTER ROLE; without a PASSWORD
    // clause the stored one stays.
    if (password.isEmpty()) {
        c.exec(formato(c, QStringLiteral("CAST(? AS text), CAST(? AS text)"), {verbo + attributi, nome}));
        return;
    }
    // Hashed here: the statement (and the server's log of it) never holds the password.
    c.exec(formato(
        c, QStringLiteral("CAST(? AS text), CAST(? AS text), CAST(? AS text)"),
        {verbo + attributi + QStringLiteral(" PASSWORD %L"), nome, db::PasswordCifrata(c, nome, password)}));
}

// The full signatures are asked of the server because the argument list of pg_terminate_backend
// differs between PostgreSQL releases. The text already has the form that REVOKE ... ON FUNCTION
// expects.
QStringList firmeSegnali(db::Connection& c) {
    QStringList firme;
    auto q = c.query(QStringLiteral(
        "SELECT p.oid::regprocedure::text AS firma FROM pg_catalog.pg_proc p WHERE p.pronamespace = "
        "'pg_catalog'::regnamespace AND p.proname IN ('pg_terminate_backend', 'pg_cancel_backend') "
        "ORDER BY 1"));
    while (q.next()) firme << q.text(QStringLiteral("firma"));
    return firme;
}

}  // namespace

// pg_roles is readable by ordinary roles, so this also works on the owner's connection.
bool Superutente(db::Connection& c) {
    return c.scalarInt(QStringLiteral("SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM pg_catalog.pg_roles "
                                      "WHERE rolname = current_user")) != 0;
}

void Crea(db::Connection& c, const Ruoli& r) {
    // One role for both would be altered twice, and the second pass would take away the CREATEDB
    // given by the first. Names that differ only in case are refused too.
    if (r.proprietario.compare(r.programma, Qt::CaseInsensitive) == 0)
        throw InfrastructureError(
            QStringLiteral("Il proprietario dei database e il login del programma devono "
                           "essere due ruoli distinti"));
    // All three or none: a role refused leaves the others as they were.
    db::Transaction t(c);
    // Each attribute is spelled out because ALTER ROLE leaves those not mentioned as they are; an
    // existing role could otherwise keep, say, CREATEROLE.
    ruolo(c, r.proprietario, r.passwordProprietario,
          QStringLiteral("LOGIN NOSUPERUSER NOCREATEROLE CREATEDB NOREPLICATION NOBYPASSRLS"));
    // The login makes no database: a new entity's database is made with the
    // owner's password (see claSQLDMO).
    ruolo(c, r.programma, r.passwordProgramma,
          QStringLiteral("LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS"));
    // The reports' reader: a login of its own that reads rows only.
    const QString lettore = RuoloLettura(r.programma);
    ruolo(c, lettore, r.passwordLettura,
          QStringLiteral("LOGIN NOSUPERUSER NOCREATEROLE NOCREATEDB NOREPLICATION NOBYPASSRLS NOINHERIT"));
    // It is no member of any role, and no role is a member of it (earlier
    // installations let the login take it on): nothing reaches another's rights.
    QStringList revoche;
    {
        // Finds memberships in both directions. If the login app is a member of app_lettura, the
        // row yields REVOKE app_lettura FROM app. The statements are collected first and run once
        // the query is closed.
        auto q =
            c.query(QStringLiteral(
                        "SELECT format('REVOKE %I FROM %I', pg_get_userbyid(m.roleid), "
                        "pg_get_userbyid(m.member)) AS revoca FROM pg_catalog.pg_auth_members m JOIN "
                        "pg_catalog.pg_roles l ON l.rolname = ? WHERE m.member = l.oid OR m.roleid = l.oid"),
                    {lettore});
        while (q.next()) revoche << q.text(QStringLiteral("revoca"));
    }
    for (const QString& s : revoche) c.exec(s);
    t.commit();
}

// With conPassword false the bound value is 0, so the second condition holds for every row and
// existence alone counts; with 1 the role must also have a password. The names come back in the
// order owner, login, reader.
QStringList Esistenti(db::Connection& c, const Ruoli& r, bool conPassword) {
    QStringList nomi;
    for (const QString& n : {r.proprietario, r.programma, RuoloLettura(r.programma)})
        if (c.scalarInt(
                QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_authid WHERE rolname = ? AND (? = 0 OR "
                               "rolpassword IS NOT NULL)"),
                {n, conPassword ? 1 : 0}) > 0)
            nomi << n;
    return nomi;
}

// The rights on these functions are stored in each database's own pg_proc, so a revocation here
// has no effect in the others.
void RevocaSegnali(db::Connection& c) {
    for (const QString& f : firmeSegnali(c))
        c.exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION ") + f + QStringLiteral(" FROM PUBLIC"));
}

// A null proacl means the built-in defaults, which let PUBLIC execute a function, so it counts as
// open. In an explicit list, grantee 0 stands for PUBLIC.
bool SegnaliAperti(db::Connection& c) {
    return c.scalarInt(QStringLiteral(
               "SELECT COUNT(*) FROM pg_catalog.pg_proc p WHERE p.pronamespace = 'pg_catalog'::regnamespace "
               "AND p.proname IN ('pg_terminate_backend', 'pg_cancel_backend') AND (p.proacl IS NULL OR "
               "EXISTS (SELECT 1 FROM aclexplode(p.proacl) a WHERE a.grantee = 0 AND a.privilege_type = "
               "'EXECUTE'))")) > 0;
}

QString RuoloLettura(const QString& programma) {
    return programma + QStringLiteral("_lettura");
}

// With the default names, "SorvaneDitte" and "Sorvane" match by equality and "Sorvane12" by the
// pattern, while "Sorvane12b" is left out because only digits may follow the template's name.
QStringList DatabaseInstallazione(db::Connection& c, const QString& catalogo, const QString& modello) {
    QStringList nomi;
    auto q =
        c.query(QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE datname = ? OR datname = ? "
                               "OR datname ~ ? ORDER BY datname"),
                {catalogo, modello, QStringLiteral("^") + modello + QStringLiteral("[0-9]+$")});
    while (q.next()) nomi << q.text(QStringLiteral("datname"));
    return nomi;
}

// Works in order: ownership, the session-ending functions, then the rights of the login and the
// reader. Ownership and rights are separate transactions, so a failure in the second leaves the
// first committed. An empty programma skips the rights.
QStringList Applica(db::Connection& c, const QString& proprietario, const QString& programma, bool catalogo,
                    bool modello) {
    QStringList mancanti;
    // Called before the ownership pass and the grants, so that the tables present after it are
    // covered by both.
    if (catalogo) ChiaviServer::Prepara(c, programma);
    const bool super = Superutente(c);
    if (super && !proprietario.isEmpty()) {
        db::Transaction t(c);
        c.exec(QStringLiteral("ALTER DATABASE ") +
               id(c.scalar(QStringLiteral("SELECT current_database()")).toString()) +
               QStringLiteral(" OWNER TO ") + id(proprietario));
        QStringList alter;
        {
            // Sequences tied to a column (serial or identity) are left out: they follow the owner
            // of their table, and PostgreSQL refuses to change it on them directly.
            auto q = c.query(QStringLiteral(
                "SELECT CASE c.relkind WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW' ELSE 'TABLE' END AS "
                "tipo, "
                "c.relname AS nome FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                "c.relnamespace WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'S') "
                "AND NOT (c.relkind = 'S' AND EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.objid = "
                "c.oid "
                "AND d.deptype IN ('a', 'i')))"));
            while (q.next())
                alter << QStringLiteral("ALTER ") + q.text(QStringLiteral("tipo")) +
                             QStringLiteral(" public.") + id(q.text(QStringLiteral("nome"))) +
                             QStringLiteral(" OWNER TO ") + id(proprietario);
            auto f =
                c.query(QStringLiteral("SELECT p.oid::regprocedure::text AS firma FROM pg_catalog.pg_proc p "
                                       "JOIN pg_catalog.pg_namespace n "
                                       "ON n.oid = p.pronamespace WHERE n.nspname = 'public'"));
            // The signature carries no schema while public is on the search path, hence the
            // prefix.
            while (f.next())
                alter << QStringLiteral("ALTER FUNCTION public.") + f.text(QStringLiteral("firma")) +
                             QStringLiteral(" OWNER TO ") + id(proprietario);
        }
        for (const QString& s : alter) c.exec(s);
        t.commit();
    }
    // Every workstation signs in as the same login, which the server lets
    // signal its own sessions: nobody but a superuser may end or cancel a
    // session from inside these databases (the entities, copies of the
    // template, keep this). The owner cannot take the functions from PUBLIC:
    // on a database it restored, the roles step (a superuser) does.
    if (super)
        RevocaSegnali(c);
    else if (SegnaliAperti(c))
        mancanti << QStringLiteral("Attenzione! nel database ") +
                        c.scalar(QStringLiteral("SELECT current_database()")).toString() +
                        QStringLiteral(
                            " ogni ruolo può terminare le sessioni (pg_terminate_backend, "
                            "pg_cancel_backend): eseguire AggZRV-SQL --ruoli come superutente");
    if (!programma.isEmpty()) {
        const QString p = id(programma);
        const QString nome = id(c.scalar(QStringLiteral("SELECT current_database()")).toString());
        const QString lettoreNome = RuoloLettura(programma);
        // Granting to a role that does not exist would fail and undo the whole transaction, so the
        // reader's grants depend on this.
        const bool conLettore = c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE "
                                                           "rolname = ?"),
                                            {lettoreNome}) > 0;
        const QString lettore = id(lettoreNome);
        // In one transaction, so that other sessions never see PUBLIC's rights gone and the
        // login's not yet given.
        db::Transaction t(c);
        // Only the installation's roles reach its databases.
        c.exec(QStringLiteral("REVOKE ALL ON DATABASE ") + nome + QStringLiteral(" FROM PUBLIC"));
        c.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        c.exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ") + nome + QStringLiteral(" TO ") + p);
        c.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + p);
        // Covers only the tables and views that exist now; the default privileges below cover
        // later ones.
        c.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO ") + p);
        c.exec(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO ") + p);
        // Default privileges apply to objects made by one given role. Without FOR ROLE that is the
        // connected role, so a superuser's run must name the owner for the tables the owner makes
        // later to be covered.
        const QString per =
            proprietario.isEmpty() ? QString() : QStringLiteral("FOR ROLE ") + id(proprietario);
        c.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES ") + per +
               QStringLiteral(" IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO ") + p);
        c.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES ") + per +
               QStringLiteral(" IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO ") + p);
        if (conLettore) {
            // Temporary tables: the copies of a print's work tables.
            c.exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ") + nome + QStringLiteral(" TO ") +
                   lettore);
            c.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + lettore);
            c.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + lettore);
            c.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES ") + per +
                   QStringLiteral(" IN SCHEMA public GRANT SELECT ON TABLES TO ") + lettore);
            // Not the key of the stored passwords, nor the users' password
            // hashes: the users' other columns stay readable.
            if (catalogo) {
                // to_regclass gives null for a missing table, so the count is 0 and the REVOKE,
                // which would fail, is skipped.
                if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE oid = "
                                               "pg_catalog.to_regclass('public.chiavesegreti')")) > 0)
                    c.exec(QStringLiteral("REVOKE ALL ON public.chiavesegreti FROM ") + lettore);
                QStringList colonne;
                {
                    auto q = c.query(QStringLiteral(
                        "SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' "
                        "AND table_name = 'utenti' AND column_name <> 'password' ORDER BY ordinal_position"));
                    while (q.next()) colonne << id(q.text(QStringLiteral("column_name")));
                }
                // Empty when the table does not exist yet.
                if (!colonne.isEmpty()) {
                    // The table-wide SELECT granted above has to go first, since it covers every
                    // column and a column grant can only add. With the columns utente, password
                    // and gruppo, the reader ends up with utente and gruppo. A column added later
                    // stays unreadable to it until this runs again.
                    c.exec(QStringLiteral("REVOKE ALL ON public.utenti FROM ") + lettore);
                    c.exec(QStringLiteral("GRANT SELECT (") + colonne.join(QStringLiteral(", ")) +
                           QStringLiteral(") ON public.utenti TO ") + lettore);
                }
            }
        }
        // The flag lets any role with CREATEDB copy the database, and PostgreSQL refuses to drop
        // it while the flag is set.
        if (modello) c.exec(QStringLiteral("ALTER DATABASE ") + nome + QStringLiteral(" IS_TEMPLATE true"));
        t.commit();
    }
    // The grants above reached the reset key too: it goes back to its owner alone.
    if (catalogo) ChiaviServer::Prepara(c, programma);
    return mancanti;
}

QStringList Imposta(const db::ConnectionOptions& manutenzione, const Ruoli& r,
                    const std::function<void(const QString&)>& riga) {
    // riga may be empty, and calling an empty std::function would throw.
    auto nota = [&](const QString& t) {
        if (riga) riga(t);
    };
    QStringList nomi, tutti;
    {
        auto c = db::Connection::open(manutenzione);
        // Checked before anything is changed on the server.
        if (!Superutente(*c))
            throw InfrastructureError(
                QStringLiteral("Per creare i ruoli occorre collegarsi al server come superutente"),
                manutenzione.user);
        // The roles come first because CREATE DATABASE names the owner.
        Crea(*c, r);
        nota(QStringLiteral("Ruoli: ") + r.proprietario + QStringLiteral(", ") + r.programma +
             QStringLiteral(", ") + RuoloLettura(r.programma));
        // The catalogue and the template are made here when missing (empty,
        // owned by the owner), so that what only a superuser can set on them
        // holds from the start; the updater fills them.
        for (const QString& nome : {QStringLiteral("SorvaneDitte"), QStringLiteral("Sorvane")})
            if (c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                             {nome}) == 0) {
                // CREATE DATABASE cannot run inside a transaction block, so this part has none,
                // and what was done before a failure stays. template0 accepts an encoding
                // different from that of template1.
                c->exec(QStringLiteral("CREATE DATABASE ") + id(nome) + QStringLiteral(" OWNER ") +
                        id(r.proprietario) + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
                nota(QStringLiteral("Creato il database ") + nome);
            }
        // Read after the creation above, so that new databases are in the list too.
        nomi = DatabaseInstallazione(*c);
        // The server's own databases are no one's to enter but a superuser's;
        // the owner keeps "postgres", where the updater makes the databases.
        for (const QString& nome : {QStringLiteral("postgres"), QStringLiteral("template1")})
            if (c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                             {nome}) > 0) {
                c->exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE ") + id(nome) +
                        QStringLiteral(" FROM PUBLIC"));
                nota(QStringLiteral("Revocato a PUBLIC l'accesso al database ") + nome);
            }
        // The owner is no superuser and has just lost the access it had through PUBLIC.
        c->exec(QStringLiteral("GRANT CONNECT ON DATABASE postgres TO ") + id(r.proprietario));
        // Databases that refuse connections, normally template0, are left out because opening them
        // below would fail.
        auto q = c->query(
            QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE datallowconn ORDER BY datname"));
        while (q.next()) tutti << q.text(QStringLiteral("datname"));
    }
    for (const QString& nome : nomi) {
        db::ConnectionOptions o = manutenzione;
        o.database = nome;
        auto c = db::Connection::open(o);
        // "SorvaneDitte" is handled as the catalogue, "Sorvane" as the template, and an entity
        // such as "Sorvane3" as neither. The returned list is not needed: for a superuser it is
        // empty.
        Applica(*c, r.proprietario, r.programma, nome == QStringLiteral("SorvaneDitte"),
                nome == QStringLiteral("Sorvane"));
        nota(QStringLiteral("Database ") + nome + QStringLiteral(": proprietario ") + r.proprietario +
             QStringLiteral(", diritti del programma e del lettore"));
    }
    // In every other database of the server too: a session of the login that
    // reaches one cannot end another from there.
    for (const QString& nome : tutti) {
        // Applica has already revoked the functions in these.
        if (nomi.contains(nome)) continue;
        db::ConnectionOptions o = manutenzione;
        o.database = nome;
        auto c = db::Connection::open(o);
        RevocaSegnali(*c);
        nota(QStringLiteral("Database ") + nome +
             QStringLiteral(": revocati a PUBLIC pg_terminate_backend e pg_cancel_backend"));
    }
    return nomi;
}

}  // namespace RuoliServer
