/*
 * Keeps the program's one mail sender and gathers the SMTP settings it can be used with. set()
 * hands the sender over and get() lends it out. The account data come either from the first row of
 * table Ente or from the MailAutomatici settings, and both ways pass the stored password through
 * RecuperaPassword().
 */
#include "common/InvioEmail.h"

#include "common/Cp1252.h"
#include "common/Settings.h"

#include <cmath>

namespace InviiEmail {

namespace {
std::unique_ptr<InvioEmail>& slot() {
    static std::unique_ptr<InvioEmail> s;
    return s;
}
}  // namespace

InvioEmail* get() {
    return slot().get();
}
void set(std::unique_ptr<InvioEmail> invio) {
    // Ownership moves here and the previous sender is destroyed, so pointers taken earlier from
    // get() must not be kept across this call.
    slot() = std::move(invio);
}

QString RecuperaPassword(const QString& conservata) {
    // Passwords written by older versions start with the character of code 254
    // and carry every code doubled; a value without it is plain.
    if (conservata.isEmpty() || conservata.front().unicode() != 254) return conservata;
    QString out;
    for (QChar c : conservata.mid(1)) {
        const int codice = Cp1252::code(c);
        if (codice < 0) continue;
        // Undoes the doubling: a stored code 194 gives 97, the letter "a".
        const double meta = codice / 2.0;
        out += Cp1252::decode(QByteArray(1, static_cast<char>(static_cast<int>(std::nearbyint(meta)))));
    }
    return out;
}

AccountEmail AccountEnte(db::Connection& c) {
    AccountEmail a;
    // Without the table or a row the caller gets a default-constructed account, not an error; a
    // column that is absent reads as empty text, port 0 or no SSL.
    if (!c.tableExists(QStringLiteral("Ente"))) return a;
    db::Query q = c.query(QStringLiteral("SELECT * FROM Ente"));
    if (!q.next()) return a;
    auto testo = [&](const char* campo) {
        const QString n = QString::fromLatin1(campo);
        return q.hasColumn(n) ? q.text(n) : QString();
    };
    a.Mittente = testo("SmtpMittente");
    a.Server = testo("SmtpServer");
    a.User = testo("SmtpUser");
    a.Password = RecuperaPassword(testo("SmtpPassword"));
    a.Porta = q.hasColumn(QStringLiteral("SmtpPorta")) ? q.toInt(QStringLiteral("SmtpPorta")) : 0;
    a.SSL = q.hasColumn(QStringLiteral("SmtpSSL")) && q.flag(QStringLiteral("SmtpSSL"));
    return a;
}

AccountEmail AccountAutomatici() {
    const QString s = QStringLiteral("MailAutomatici");
    AccountEmail a;
    a.Mittente = Impostazioni::leggi(s, QStringLiteral("SmtpMittente")).toString();
    a.Server = Impostazioni::leggi(s, QStringLiteral("SmtpServer")).toString();
    a.User = Impostazioni::leggi(s, QStringLiteral("SmtpUser")).toString();
    a.Password = RecuperaPassword(Impostazioni::leggi(s, QStringLiteral("SmtpPassword")).toString());
    a.Porta = Impostazioni::leggi(s, QStringLiteral("SmtpPorta"), 465).toInt();
    a.SSL = Impostazioni::leggi(s, QStringLiteral("SmtpSSL"), true).toBool();
    return a;
}

}  // namespace InviiEmail
