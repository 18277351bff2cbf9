/*
 * Keeps one service password in the settings and checks typed text against it. Chiedi first makes
 * sure that a password is set and that attempts are left, then prompts and hands the text to
 * Verifica. Verifica reads the setting itself and calls Imposta when a plain value has to become a
 * hash. The count of wrong attempts lives in this process's memory, so a restart begins again at
 * zero.
 */
#include "shell/PasswordServizio.h"

#include "common/run/Seams.h"
#include "common/run/Settings.h"

#include "common/security/Password.h"

#include <openssl/crypto.h>
#include <QCryptographicHash>

namespace PasswordServizio {

namespace {

const QString kSezione = QStringLiteral("Servizio");
const QString kChiave = QStringLiteral("Password");
constexpr int kIterazioni = 200'000;

int& errori() {
    static int n = 0;
    return n;
}

// A stored hash, or a plain value written by hand: the latter compared on equal
// length digests, so in constant time too.
bool confronta(const QString& digitata, const QString& memorizzata, bool& daRiscrivere) {
    // Becomes true only for a plain value that matched; a stored hash is never rewritten.
    daRiscrivere = false;
    if (Password::IsHash(memorizzata)) return Password::VerificaHashTesto(digitata, memorizzata);
    const QByteArray a = QCryptographicHash::hash(digitata.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(memorizzata.toUtf8(), QCryptographicHash::Sha256);
    // Both digests are SHA-256, 32 bytes each, so the size of one holds for both whatever the
    // lengths of the texts.
    const bool ok = CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
    daRiscrivere = ok;
    return ok;
}

}  // namespace

void Imposta(const QString& password) {
    if (password.isEmpty())
        Impostazioni::elimina(kSezione, kChiave);
    else
        Impostazioni::scrivi(kSezione, kChiave, Password::HashTesto(password, kIterazioni));
}

bool Impostata() {
    return !Impostazioni::leggi(kSezione, kChiave).toString().isEmpty();
}

bool Verifica(const QString& digitata) {
    // Tested before the setting is read: after three wrong attempts even the right password gives
    // false, until AzzeraTentativi or a restart. A right answer does not reset the count.
    if (errori() >= kTentativi) return false;
    const QString memorizzata = Impostazioni::leggi(kSezione, kChiave).toString();
    bool daRiscrivere = false;
    if (!memorizzata.isEmpty() && !digitata.isEmpty() && confronta(digitata, memorizzata, daRiscrivere)) {
        if (daRiscrivere) Imposta(digitata);
        return true;
    }
    ++errori();
    return false;
}

bool Chiedi() {
    if (!Impostata()) {
        Seams::prompt().warning(QStringLiteral(
            "La password di servizio non è impostata in questa installazione (Servizio/Password)."));
        return false;
    }
    if (errori() >= kTentativi) {
        Seams::prompt().warning(
            QStringLiteral("Troppi tentativi errati: riavviare il programma per inserire la password."));
        return false;
    }
    const std::optional<QString> t = Seams::prompt().input(QStringLiteral("Inserire la password"),
                                                           QStringLiteral("Accesso limitato"), {}, true);
    // A cancelled prompt costs no attempt; an empty text that is confirmed goes to Verifica and
    // counts as one.
    if (!t) return false;
    return Verifica(t->left(kLunghezzaMassima));
}

// Does not drop below zero, because Verifica stops counting once kTentativi is reached.
int TentativiRimasti() {
    return kTentativi - errori();
}

void AzzeraTentativi() {
    errori() = 0;
}

}  // namespace PasswordServizio
