#include "shell/PasswordServizio.h"

#include "common/Seams.h"
#include "common/Settings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QStringList>

namespace PasswordServizio {

namespace {

const QString kSezione = QStringLiteral("Servizio");
const QString kChiave = QStringLiteral("Password");
const QString kSchema = QStringLiteral("pbkdf2-sha256");
constexpr int kIterazioni = 200'000;
constexpr int kByte = 32;

int& errori() {
    static int n = 0;
    return n;
}

QByteArray deriva(const QString& testo, const QByteArray& sale, int iterazioni) {
    const QByteArray pw = testo.toUtf8();
    QByteArray out(kByte, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char*>(sale.constData()), int(sale.size()),
                          iterazioni, EVP_sha256(), kByte, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

QString hash(const QString& testo) {
    QByteArray sale(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sale.data()), int(sale.size())) != 1) return {};
    return kSchema + u'$' + QString::number(kIterazioni) + u'$' + QString::fromLatin1(sale.toBase64()) +
           u'$' + QString::fromLatin1(deriva(testo, sale, kIterazioni).toBase64());
}

bool uguali(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && !a.isEmpty() &&
           CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool confronta(const QString& digitata, const QString& memorizzata, bool& daRiscrivere) {
    daRiscrivere = false;
    const QStringList p = memorizzata.split(u'$');
    if (p.size() == 4 && p[0] == kSchema) {
        const int iterazioni = p[1].toInt();
        if (iterazioni <= 0 || iterazioni > 10'000'000) return false;
        const QByteArray sale = QByteArray::fromBase64(p[2].toLatin1());
        return uguali(deriva(digitata, sale, iterazioni), QByteArray::fromBase64(p[3].toLatin1()));
    }
    // A plain value written by hand: compared on digests, so in constant time.
    const QByteArray sale = QByteArrayLiteral("sorvane-servizio");
    const bool ok = uguali(deriva(digitata, sale, 1), deriva(memorizzata, sale, 1));
    daRiscrivere = ok;
    return ok;
}

}  // namespace

void Imposta(const QString& password) {
    if (password.isEmpty())
        Impostazioni::elimina(kSezione, kChiave);
    else
        Impostazioni::scrivi(kSezione, kChiave, hash(password));
}

bool Impostata() {
    return !Impostazioni::leggi(kSezione, kChiave).toString().isEmpty();
}

bool Verifica(const QString& digitata) {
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
    if (!t) return false;
    return Verifica(t->left(kLunghezzaMassima));
}

int TentativiRimasti() {
    return kTentativi - errori();
}

void AzzeraTentativi() {
    errori() = 0;
}

}  // namespace PasswordServizio
