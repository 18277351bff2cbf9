/*
 * Issues and checks the signed codes that let a user set a new password without the old one, and
 * runs the whole reset. A code carries its own moment of issue, so checking it means computing the
 * signature again from the user, that moment and the key. Reimposta asks for the code and then
 * follows one of two paths. On the file kind it checks the code here and records it in Config
 * after the change; on the server kind a database function does both, called once before the
 * window opens and again to write the hash.
 */
#include "shell/CodiceReset.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/ChiaviInstallazione.h"
#include "common/security/FileChiave.h"
#include "common/values/TestoEtichettato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

namespace CodiceReset {

namespace {

// Together 28 characters, which leaves room for two stray blanks within kLunghezzaMassima.
constexpr int kCifreMomento = 12;
constexpr int kLettereFirma = 16;
// MM is the month and the final mm the minutes. There are no seconds, so a moment is cut down to
// its minute.
const QString kFormatoMomento = QStringLiteral("ddMMyyyyHHmm");

const QString kQuale = QStringLiteral("di reimpostazione");

// Base32 without padding (letters A-Z and digits 2-7): easy to read out and type.
QString base32(const QByteArray& dati, int lettere) {
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QString out;
    quint32 buffer = 0;
    int bit = 0;
    // The bits not yet written stay in the low end of buffer, at most 12 of them, so those shifted
    // out at the top are already used. Bytes FF 00 give 11111, 11100 and 00000, that is "74A",
    // with one bit left over.
    for (char c : dati) {
        buffer = (buffer << 8) | quint8(c);
        bit += 8;
        while (bit >= 5 && out.size() < lettere) {
            out += QLatin1Char(alfabeto[(buffer >> (bit - 5)) & 31]);
            bit -= 5;
        }
        // Sixteen letters take 80 bits, so the first 10 of the 32 bytes of the HMAC are enough.
        if (out.size() >= lettere) break;
    }
    return out;
}

QString firma(const QByteArray& chiave, const QString& utente, const QString& momento) {
    // The user name is normalised here, so issue and check agree however it was typed: " rossi"
    // and "ROSSI" sign alike. The line break keeps the name and the moment apart.
    const QByteArray msg = utente.trimmed().toUpper().toUtf8() + '\n' + momento.toLatin1();
    return base32(QMessageAuthenticationCode::hash(msg, chiave, QCryptographicHash::Sha256), kLettereFirma);
}

}  // namespace

QString Normalizza(const QString& codice) {
    return codice.trimmed().toUpper();
}

QString Emetti(const QByteArray& chiave, const QString& utente, const QDateTime& momento) {
    // The signed text is the very string put in front of the code. An issue at 14:07:30 UTC on 5
    // March 2024 gives "050320241407" and then the sixteen signature letters.
    const QString m = momento.toUTC().toString(kFormatoMomento);
    return m + firma(chiave, utente, m);
}

Esito Verifica(const QByteArray& chiave, const QString& codiceDigitato, const QString& utente,
               const QDateTime& adesso) {
    // The length is measured as typed, before the blanks are trimmed, and has an outcome of its
    // own.
    if (codiceDigitato.size() > kLunghezzaMassima) return Esito::Errato;
    const QString codice = Normalizza(codiceDigitato);
    // The exact length also protects the comparison below: it makes sure that dato has the 16
    // characters the loop reads.
    if (chiave.isEmpty() || codice.size() != kCifreMomento + kLettereFirma) return Esito::NonValido;
    const QString m = codice.left(kCifreMomento);
    QDateTime emesso = QDateTime::fromString(m, kFormatoMomento);
    if (!emesso.isValid()) return Esito::NonValido;
    // fromString reads the digits as local time. This relabels them as UTC without shifting the
    // hour, as Emetti wrote them.
    emesso.setTimeSpec(Qt::UTC);
    const QByteArray atteso = firma(chiave, utente, m).toLatin1();
    const QByteArray dato = codice.mid(kCifreMomento).toLatin1();
    // Compared in constant time.
    unsigned char diff = 0;
    // Differences are gathered over all the characters instead of stopping at the first one.
    for (int i = 0; i < atteso.size(); ++i) diff |= quint8(atteso[i] ^ dato[i]);
    if (diff != 0) return Esito::NonValido;
    const QDateTime ora = adesso.toUTC();
    // The start is included and the end is not: a code of 14:07 is good until 14:06:59 of the next
    // day and refused at 14:07:00.
    if (!(ora >= emesso && ora < emesso.addSecs(24 * 3600))) return Esito::NonValido;
    return Esito::Valido;
}

}  // namespace CodiceReset

namespace ResetPassword {

namespace {

const QString kSenzaChiave = QStringLiteral(
    "Questa installazione non ha la chiave di reimpostazione: il codice non può essere verificato. "
    "Rivolgersi all'amministratore dell'installazione.");

// The catalogue's function: checks the code (and, with a hash, writes it).
int funzioneReset(db::Connection& ditte, const QString& utente, const QString& codice, const QVariant& hash,
                  const QDateTime& adesso) {
    // With a null hash the function only checks the code. The casts give each parameter a type
    // even when its value is null.
    return int(ditte.scalarInt(
        QStringLiteral("SELECT reimposta_password_con_codice(CAST(? AS text), CAST(? AS text), "
                       "CAST(? AS text), CAST(? AS timestamp))"),
        {utente, codice, hash, adesso}));
}

// Turns the function's result into the text to show. Empty means success, which is also what
// CambioPassword::Cambia expects from its writer; a result not listed counts as an invalid code.
QString messaggioReset(int esito) {
    switch (esito) {
        case 0:
            return {};
        case 2:
            return QStringLiteral("Codice di attivazione già utilizzato!");
        case 4:
            return kSenzaChiave;
        case 5:
            return QStringLiteral("Errore di lettura (Config)!");
        default:
            return QStringLiteral("Codice di attivazione non valido!");
    }
}

// Server kind: the code is checked, and the new password written with it
// recorded, by the catalogue's own function; the reset key never leaves the server.
std::optional<QString> reimpostaSulServer(db::Connection& ditte, const QString& utente, const QString& codice,
                                          const QDateTime& adesso, const Cambio& cambio) {
    // A first call without a hash, so that a refused code is reported before the user is asked for
    // a new password.
    const QString prima = messaggioReset(funzioneReset(ditte, utente, codice, QVariant(), adesso));
    if (!prima.isEmpty()) {
        Seams::prompt().error(prima);
        return std::nullopt;
    }
    // The second call checks and writes together. It passes the same moment as the first, so time
    // spent in the window does not make the code expire. The captures are references to this
    // call's values, so cambio must use the writer before it returns and not keep it.
    auto scrivi = [&](const QString& hash) -> QString {
        return messaggioReset(funzioneReset(ditte, utente, codice, hash, adesso));
    };
    return cambio ? cambio(utente, scrivi) : std::nullopt;
}

}  // namespace

QString SitoAssistenza() {
    return Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("SitoAssistenza"),
                               QStringLiteral("dell'assistenza"))
        .toString();
}

std::optional<QString> Reimposta(db::Connection& ditte, const QString& utenteDigitato, const Cambio& cambio) {
    Prompt& p = Seams::prompt();
    p.warning(
        QStringLiteral("Attenzione, per effettuare il reset della password occorre richiedere il codice di "
                       "attivazione aprendo un ticket sul sito ") +
        SitoAssistenza());
    const QString utente = utenteDigitato.trimmed().toUpper();
    if (utente.isEmpty()) {
        p.error(QStringLiteral("Per reimpostare la password occorre inserire un utente valido!"));
        return std::nullopt;
    }
    const auto digitato =
        p.input(QStringLiteral("Inserire il codice di attivazione comunicato dall'assistenza:"));
    // Giving up or leaving the code empty ends the reset without a message.
    if (!digitato || digitato->isEmpty()) return std::nullopt;
    if (digitato->size() > CodiceReset::kLunghezzaMassima) {
        p.error(QStringLiteral("Codice di attivazione errato!"));
        return std::nullopt;
    }
    const QString nonValido = QStringLiteral("Codice di attivazione non valido!");
    const QString usato = QStringLiteral("Codice di attivazione già utilizzato!");
    try {
        const QDateTime adesso = Seams::clock().now();
        const QString codice = CodiceReset::Normalizza(*digitato);
        // The server kind leaves here; what follows works on the key file and the Config table of
        // the file kind.
        if (ditte.kind() == DbKind::Server) return reimpostaSulServer(ditte, utente, codice, adesso, cambio);
        const QByteArray chiave = ChiaviInstallazione::ChiaveResetFile(ditte.options().path);
        if (chiave.isEmpty()) {
            p.error(kSenzaChiave);
            return std::nullopt;
        }
        if (CodiceReset::Verifica(chiave, codice, utente, adesso) != CodiceReset::Esito::Valido) {
            p.error(nonValido);
            return std::nullopt;
        }
        auto q = ditte.query(QStringLiteral("SELECT Dati FROM Config"));
        if (!q.next()) {
            p.error(QStringLiteral("Errore di lettura (Config)!"));
            return std::nullopt;
        }
        QString dati = q.text(QStringLiteral("Dati"));
        q = db::Query(QSqlQuery());
        // A code is used up when its text already appears anywhere in Dati, which is where the end
        // of this method records it.
        if (dati.contains(codice, Qt::CaseInsensitive)) {
            p.error(usato);
            return std::nullopt;
        }
        // The empty writer makes CambioPassword::Cambia use its ordinary update of Utenti.
        const std::optional<QString> nuova = cambio ? cambio(utente, {}) : std::nullopt;
        // An abandoned change leaves the code unrecorded, so it can still be used within its 24
        // hours.
        if (!nuova) return std::nullopt;
        // Re-read: the change window may have run long.
        auto r = ditte.query(QStringLiteral("SELECT Dati FROM Config"));
        // Starting from the current text keeps what others added to Dati in the meantime; if the
        // row cannot be read again, the earlier text is used.
        if (r.next()) dati = r.text(QStringLiteral("Dati"));
        r = db::Query(QSqlQuery());
        Condivisa::ScriviTag(dati, utente + u' ' + adesso.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                             codice);
        // The condition holds for every row, because Config is read here as a table of a single
        // row without a key.
        db::RecordWriter(ditte, QStringLiteral("Config"))
            .set(QStringLiteral("Dati"), dati)
            .update(QStringLiteral("1 = 1"));
        return nuova;
    } catch (const InfrastructureError& e) {
        p.error(QStringLiteral("Si è verificato un errore: \n") + e.text());
        return std::nullopt;
    }
}

}  // namespace ResetPassword
