/*
 * Keeps the registered mail sender and builds the SMTP accounts it sends with, either from the row
 * of table Ente or from the user's settings. Both builders pass the stored password through
 * RecuperaPassword, each with its own key, so an unreadable password ends in an exception and no
 * half-filled account is returned.
 */
#include "common/run/InvioEmail.h"

#include "common/run/Servizi.h"

#include "common/security/Segreti.h"

#include "common/run/Errors.h"
#include "common/run/Settings.h"
#include "common/values/Cp1252.h"

#include <cmath>

namespace InviiEmail {

InvioEmail* get() {
    return Servizi::di<InvioEmail>();
}
void set(std::unique_ptr<InvioEmail> invio) {
    // Ownership passes to the registry as a shared pointer; get() only lends the sender, and its
    // callers must not delete it.
    Servizi::registra<InvioEmail>(std::shared_ptr<InvioEmail>(std::move(invio)));
}

QString RecuperaPassword(const QString& conservata, const QString& impostazione, Chiave chiave) {
    // The encrypted form, or an older one (marked scramble, plain).
    const Segreti::Lettura l = chiave == Chiave::Installazione ? Segreti::DecifraInstallazione(conservata)
                                                               : Segreti::Decifra(conservata);
    if (l.esito != Segreti::Esito::Letto) throw InfrastructureError(Segreti::Messaggio(l, impostazione));
    return l.testo;
}

bool InChiaroEnte(db::Connection& c) {
    if (!c.tableExists(QStringLiteral("Abilitazioni"))) return false;
    db::Query q = c.query(QStringLiteral("SELECT Valore FROM Abilitazioni WHERE Parametro = ?"),
                          {QString::fromLatin1(kInChiaroEnte)});
    // "s" and " S " count as yes. A missing row or any other value means no, so sending in clear
    // has to be granted explicitly.
    return q.next() && q.text(0).trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

AccountEmail AccountEnte(db::Connection& c) {
    AccountEmail a;
    if (!c.tableExists(QStringLiteral("Ente"))) return a;
    db::Query q = c.query(QStringLiteral("SELECT * FROM Ente"));
    if (!q.next()) return a;
    auto testo = [&](const char* campo) {
        const QString n = QString::fromLatin1(campo);
        // A column the table lacks reads as empty, which is why the query takes all columns
        // instead of naming them.
        return q.hasColumn(n) ? q.text(n) : QString();
    };
    a.Mittente = testo("SmtpMittente");
    a.Server = testo("SmtpServer");
    a.User = testo("SmtpUser");
    a.Password =
        RecuperaPassword(testo("SmtpPassword"), QStringLiteral("Ente.SmtpPassword"), Chiave::Installazione);
    a.Porta = q.hasColumn(QStringLiteral("SmtpPorta")) ? q.toInt(QStringLiteral("SmtpPorta")) : 0;
    a.SSL = q.hasColumn(QStringLiteral("SmtpSSL")) && q.flag(QStringLiteral("SmtpSSL"));
    // Releases the finished result before InChiaroEnte runs its own statements on the same
    // connection.
    q = db::Query();
    a.InChiaro = InChiaroEnte(c);
    return a;
}

AccountEmail AccountAutomatici() {
    const QString s = QStringLiteral("MailAutomatici");
    AccountEmail a;
    a.Mittente = Impostazioni::leggi(s, QStringLiteral("SmtpMittente")).toString();
    a.Server = Impostazioni::leggi(s, QStringLiteral("SmtpServer")).toString();
    a.User = Impostazioni::leggi(s, QStringLiteral("SmtpUser")).toString();
    a.Password = RecuperaPassword(Impostazioni::leggi(s, QStringLiteral("SmtpPassword")).toString(),
                                  s + QStringLiteral("/SmtpPassword"), Chiave::Utente);
    // The defaults of port and SSL belong together: 465 is the port where TLS starts with the
    // connection, so settings that name neither still give an encrypted one.
    a.Porta = Impostazioni::leggi(s, QStringLiteral("SmtpPorta"), 465).toInt();
    a.SSL = Impostazioni::leggi(s, QStringLiteral("SmtpSSL"), true).toBool();
    a.InChiaro = Impostazioni::leggi(s, QStringLiteral("SmtpInChiaro"), false).toBool();
    a.ImpostazioneInChiaro = s + QStringLiteral("/SmtpInChiaro");
    return a;
}

}  // namespace InviiEmail
