/*
 * Changes one user's password in a fixed chain of checks that stops at the first failure, shows
 * its message and returns the matching outcome. The stored value is read from Utenti first, then
 * come the old password, the form of the new one, its difference from the stored one, the
 * confirmation and the user's existence. Nothing is written until all of them have passed. The
 * hash then goes either through the caller's own writer or into the user's row.
 */
#include "shell/CambioPassword.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/security/CodificaPassword.h"
#include "common/security/Password.h"

namespace CambioPassword {

// The checks and the hash all work on this form, so " abcdefg1 " and "ABCDEFG1" are the same new
// password.
QString Normalizza(const QString& testo) {
    return testo.trimmed().toUpper();
}

// Expects normalised text, since blanks count towards the length. "ABCDEFG1" passes, while
// "12345678" has no letter and "ABC1" is too short. Accented letters count for the length but not
// as the letter required.
bool Valida(const QString& nuova) {
    if (nuova.size() < 8) return false;
    bool cifra = false, lettera = false;
    for (QChar c : nuova) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') cifra = true;
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) lettera = true;
    }
    return cifra && lettera;
}

namespace {

// Whether the new password equals the stored one. A hash holds the normalised
// text, so it is checked as such; a value of an older form keeps its case and is
// compared exactly with the upper-cased new password.
bool uguale(const QString& nuova, const QString& memorizzata) {
    if (Password::IsHash(memorizzata)) return Password::VerificaHash(nuova, memorizzata);
    // A value that starts with the marker is decoded from its second character on; one without it
    // is compared as it stands.
    const QString vecchia = memorizzata.startsWith(Condivisa::MarcatorePassword)
                                ? Condivisa::DecodificaPassword(memorizzata.mid(1))
                                : memorizzata;
    return vecchia == nuova;
}

}  // namespace

Esito Cambia(db::Connection& ditte, const Richiesta& r) {
    try {
        const QString nuova = Normalizza(r.nuova);
        const QString conferma = Normalizza(r.conferma);
        auto q = ditte.query(QStringLiteral("SELECT Password FROM Utenti WHERE Utente = ?"), {r.utente});
        const bool esiste = q.next();
        const QString memorizzata = esiste ? q.text(QStringLiteral("Password")) : QString();
        // Releases the finished query, whose value is already copied, so that no result stays open
        // on the connection during the messages and the update.
        q = db::Query(QSqlQuery());
        if (!r.senzaVecchia) {
            // Case is ignored but blanks are not: the old password typed with a
            // blank around it does not match.
            const Password::EsitoVerifica v = esiste
                                                  ? Password::VerificaPassword(r.vecchia, memorizzata).esito
                                                  : Password::EsitoVerifica::Errata;
            // A match that VerificaPassword marks as to be rewritten is accepted too, because the
            // update below replaces the stored value anyway.
            const bool ok = !r.vecchia.isEmpty() && r.vecchia == r.vecchia.trimmed() &&
                            (v == Password::EsitoVerifica::Corretta ||
                             v == Password::EsitoVerifica::CorrettaDaRiscrivere);
            if (!ok) {
                Seams::prompt().error(QStringLiteral("Attenzione, la vecchia password non corrisponde!"));
                return Esito::VecchiaErrata;
            }
        }
        if (!Valida(nuova)) {
            Seams::prompt().error(
                QStringLiteral("La password deve avere lunghezza di almeno 8 caratteri e contenere un numero "
                               "e una lettera!"));
            return Esito::NonValida;
        }
        if (esiste && uguale(nuova, memorizzata)) {
            Seams::prompt().warning(QStringLiteral("La password è identica a quella precedente!"));
            return Esito::Identica;
        }
        if (conferma != nuova) {
            Seams::prompt().warning(QStringLiteral("Le password inserite non corrispondono!"));
            return Esito::ConfermaDiversa;
        }
        // Reached for a missing user only when the old password is not asked; otherwise the same
        // user has already been refused with VecchiaErrata.
        if (!esiste) {
            Seams::prompt().error(QStringLiteral("Errore: Utente non riconosciuto o inesistente!"));
            return Esito::UtenteInesistente;
        }
        if (r.scrivi) {
            // The writer gets the hash, not the password. An empty answer means written; any other
            // text is shown as the error.
            const QString errore = r.scrivi(Password::Hash(nuova));
            if (!errore.isEmpty()) {
                Seams::prompt().error(errore);
                return Esito::Errore;
            }
        } else {
            db::RecordWriter(ditte, QStringLiteral("Utenti"))
                .set(QStringLiteral("Password"), Password::Hash(nuova))
                .set(QStringLiteral("DataPassword"), Seams::clock().now())
                // The change proves who the user is: earlier failed sign-ins no longer count.
                .set(QStringLiteral("TentativiFalliti"), 0)
                .set(QStringLiteral("DataTentativoFallito"), QVariant())
                .update(QStringLiteral("Utente = ?"), {r.utente});
        }
        Seams::prompt().info(QStringLiteral("La nuova password è stata registrata correttamente"));
        return Esito::Registrata;
    } catch (const InfrastructureError& e) {
        // Only database errors become Errore here; an exception of another type passes on to the
        // caller.
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + e.text());
        return Esito::Errore;
    }
}

}  // namespace CambioPassword
