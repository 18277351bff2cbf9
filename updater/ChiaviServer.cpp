/*
 * Gives a catalogue its two one-row key tables, the function that checks a reset code, and the
 * rights over them, all in one transaction. The function reads the reset key itself with its
 * owner's rights, so a caller gets back only a result number. A second run keeps the stored keys,
 * replaces the function and again withdraws the reset key from other roles.
 */
#include "updater/ChiaviServer.h"

#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/security/FileChiave.h"

#include <openssl/rand.h>

namespace ChiaviServer {

namespace {

// The SQL function decodes this base64 text and answers 4 unless it yields exactly 32 bytes, so
// kByte has to agree with that check. RAND_bytes reports success only with 1; otherwise the throw
// keeps the zero-filled buffer from being stored as a key.
QString nuovaChiave() {
    QByteArray k(FileChiave::kByte, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(k.data()), int(k.size())) != 1)
        throw InfrastructureError(QStringLiteral("Generatore casuale non disponibile"));
    return QString::fromLatin1(k.toBase64());
}

// Quoted because PostgreSQL folds unquoted names: a role created as "Mario" would be looked up as
// mario.
QString ruolo(const QString& nome) {
    return u'"' + Dialect::identifier(nome) + u'"';
}

// The check of a code and the write of the new password. Everything it names is
// qualified with its schema and the search path is fixed, so that no object of
// the caller's can stand in for one of the catalogue's. The code is the moment
// of issue in UTC (ddMMyyyyHHmm) followed by sixteen base32 characters of an
// HMAC-SHA256, with the reset key, over the user name and that moment.
const char* const kFunzione = R"SQL(
CREATE OR REPLACE FUNCTION public.reimposta_password_con_codice(
    p_utente text, p_codice text, p_hash text, p_adesso timestamp)
RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $funzione$
DECLARE
    v_codice text := pg_catalog.upper(pg_catalog.btrim(coalesce(p_codice, '')));
    v_utente text := pg_catalog.upper(pg_catalog.btrim(coalesce(p_utente, '')));
    v_ora timestamp := (pg_catalog.now() AT TIME ZONE 'UTC');
    v_alfabeto constant text := 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
    v_chiave bytea;
    v_momento text;
    v_emesso timestamp;
    v_blocco bytea;
    v_pad bytea;
    v_mac bytea;
    v_firma text := '';
    v_buffer integer := 0;
    v_bit integer := 0;
    v_dati text;
    i integer;
BEGIN
    IF v_codice !~ '^[0-9]{12}[A-Z2-7]{16}$' OR v_utente = '' THEN
        RETURN 1;
    END IF;
    SELECT pg_catalog.decode(k.chiave, 'base64') INTO v_chiave FROM public.chiavereset k LIMIT 1;
    IF v_chiave IS NULL OR pg_catalog.length(v_chiave) <> 32 THEN
        RETURN 4;
    END IF;
    v_momento := pg_catalog.substr(v_codice, 1, 12);
    BEGIN
        v_emesso := pg_catalog.make_timestamp(pg_catalog.substr(v_momento, 5, 4)::integer,
                                              pg_catalog.substr(v_momento, 3, 2)::integer,
                                              pg_catalog.substr(v_momento, 1, 2)::integer,
                                              pg_catalog.substr(v_momento, 9, 2)::integer,
                                              pg_catalog.substr(v_momento, 11, 2)::integer, 0);
    EXCEPTION WHEN OTHERS THEN
        RETURN 1;
    END;
    -- HMAC-SHA256: the 32-byte key padded to the 64-byte block.
    v_blocco := v_chiave || pg_catalog.decode(pg_catalog.repeat('00', 32), 'hex');
    v_pad := v_blocco;
    FOR i IN 0..63 LOOP
        v_pad := pg_catalog.set_byte(v_pad, i, pg_catalog.get_byte(v_blocco, i) # 54);
    END LOOP;
    v_mac := pg_catalog.sha256(v_pad || pg_catalog.convert_to(v_utente || E'\n' || v_momento, 'UTF8'));
    FOR i IN 0..63 LOOP
        v_pad := pg_catalog.set_byte(v_pad, i, pg_catalog.get_byte(v_blocco, i) # 92);
    END LOOP;
    v_mac := pg_catalog.sha256(v_pad || v_mac);
    -- Sixteen base32 characters of the first ten bytes.
    FOR i IN 0..9 LOOP
        v_buffer := ((v_buffer << 8) | pg_catalog.get_byte(v_mac, i)) & 65535;
        v_bit := v_bit + 8;
        WHILE v_bit >= 5 LOOP
            v_firma := v_firma || pg_catalog.substr(v_alfabeto, ((v_buffer >> (v_bit - 5)) & 31) + 1, 1);
            v_bit := v_bit - 5;
        END LOOP;
    END LOOP;
    IF v_firma <> pg_catalog.substr(v_codice, 13) THEN
        RETURN 1;
    END IF;
    IF NOT (v_ora >= v_emesso AND v_ora < v_emesso + interval '24 hours') THEN
        RETURN 1;
    END IF;
    SELECT c.dati INTO v_dati FROM public.config c LIMIT 1 FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 5;
    END IF;
    IF pg_catalog.strpos(pg_catalog.upper(coalesce(v_dati, '')), v_codice) > 0 THEN
        RETURN 2;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.utenti u WHERE u.utente = v_utente) THEN
        RETURN 3;
    END IF;
    IF p_hash IS NULL THEN
        RETURN 0;
    END IF;
    IF p_hash !~ '^pbkdf2-sha256\$[0-9]+\$[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+$' THEN
        RETURN 6;
    END IF;
    UPDATE public.utenti
       SET password = p_hash, datapassword = coalesce(p_adesso, LOCALTIMESTAMP(0)),
           tentativifalliti = 0, datatentativofallito = NULL
     WHERE utente = v_utente;
    UPDATE public.config
       SET dati = pg_catalog.btrim(coalesce(dati, '')) || '<' || v_utente || ' ' ||
                  pg_catalog.to_char(coalesce(p_adesso, LOCALTIMESTAMP(0)), 'DD/MM/YYYY HH24:MI:SS') ||
                  '>' || v_codice;
    RETURN 0;
END
$funzione$
)SQL";

// PostgreSQL identifies a function by its argument types, so this list has to match the CREATE
// above. With other types there, CREATE OR REPLACE would add a second function and leave the old
// one in place with its rights.
const QString kFirma = QStringLiteral("public.reimposta_password_con_codice(text, text, text, timestamp)");

}  // namespace

void Prepara(db::Connection& c, const QString& loginProgramma) {
    db::Transaction t(c);
    for (const QString& tabella :
         {ChiaviInstallazione::kTabellaSegreti, ChiaviInstallazione::kTabellaReset}) {
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.") + tabella +
               QStringLiteral(" (Chiave TEXT NOT NULL)"));
        // A key is made only for an empty table: replacing the reset key would invalidate every
        // code already issued with it.
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM public.") + tabella) == 0)
            c.exec(QStringLiteral("INSERT INTO public.") + tabella + QStringLiteral(" (Chiave) VALUES (?)"),
                   {nuovaChiave()});
    }
    // The reset key: its owner's alone, whatever rights were given before.
    c.exec(QStringLiteral("REVOKE ALL ON public.chiavereset FROM PUBLIC"));
    // The names are collected first and the query is closed at the end of the block, before the
    // same connection runs the REVOKEs.
    QStringList altri;
    {
        // The owner is left out because the function reads the key with that role's rights. PUBLIC
        // is a keyword, dealt with above; quoted by ruolo it would be taken for the name of a
        // role.
        auto q = c.query(QStringLiteral(
            "SELECT DISTINCT grantee FROM information_schema.role_table_grants "
            "WHERE table_schema = 'public' AND table_name = 'chiavereset' "
            "AND grantee <> (SELECT pg_catalog.pg_get_userbyid(relowner) FROM pg_catalog.pg_class "
            "WHERE oid = 'public.chiavereset'::regclass) AND grantee <> 'PUBLIC'"));
        while (q.next()) altri << q.text(QStringLiteral("grantee"));
    }
    for (const QString& r : altri)
        c.exec(QStringLiteral("REVOKE ALL ON public.chiavereset FROM ") + ruolo(r));
    // A code has 28 characters: 12 digits, then 16 letters carrying the first 10 bytes of the HMAC
    // (80 bits, 5 per letter). The signature is checked before the 24 hours, the earlier use and
    // the user. The config row is locked before looking for the code, so of two simultaneous uses
    // the second waits, finds it recorded and gets 2. A null hash stops at 0 with nothing written,
    // which lets a caller test a code without using it up.
    c.exec(QString::fromUtf8(kFunzione));
    // PostgreSQL lets PUBLIC execute a new function by default. Withdrawing that before the commit
    // means no other session ever sees it open to all.
    c.exec(QStringLiteral("REVOKE ALL ON FUNCTION ") + kFirma + QStringLiteral(" FROM PUBLIC"));
    // Without a login no right is granted here, and grants made by an earlier run to a named role
    // stay.
    if (!loginProgramma.isEmpty()) {
        c.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION ") + kFirma + QStringLiteral(" TO ") +
               ruolo(loginProgramma));
        c.exec(QStringLiteral("GRANT SELECT ON public.chiavesegreti TO ") + ruolo(loginProgramma));
    }
    t.commit();
}

}  // namespace ChiaviServer
