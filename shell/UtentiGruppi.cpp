/*
 * Checks user and group rows before they are written: the first failed check returns its message,
 * an empty text means success. The caller's name and password change only after every user check
 * has passed.
 */
#include "shell/UtentiGruppi.h"

#include "common/security/Password.h"

namespace UtentiGruppi {

QString ControllaUtente(QString& utente, QString& password, bool passwordCambiata, const QString& gruppo,
                        bool administrator, bool soloVisualizzazione, bool politicaAttiva) {
    if (utente.trimmed().isEmpty() || password.trimmed().isEmpty() || gruppo.trimmed().isEmpty())
        return QStringLiteral("Utente o Password o Gruppo non inseriti correttamente!");
    // The length rule and the hashing concern newly typed text only; a stored hash hashed again
    // would stop matching its password.
    const bool digitata = passwordCambiata && !Password::IsHash(password);
    if (politicaAttiva && digitata && password.trimmed().size() < 8)
        return QStringLiteral("La Password deve avere una lunghezza di almeno 8 caratteri!");
    if (administrator && soloVisualizzazione)
        return QStringLiteral(
            "Autorizzazioni 'Amministratore' e 'sola visualizzazione' non inseriti correttamente!");
    utente = utente.toUpper();
    if (digitata) password = Password::Hash(password);
    return {};
}

QString ControllaGruppo(const QString& gruppo, const QString& descrizione) {
    if (gruppo.trimmed().isEmpty() || descrizione.trimmed().isEmpty())
        return QStringLiteral("Gruppo o descrizione o non inseriti correttamente!");
    return {};
}

}  // namespace UtentiGruppi
