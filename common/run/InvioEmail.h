#pragma once
// Sending a mail from the shared services (the error log) without depending on
// the communications subsystem, which comes later in the order of dependencies:
// it registers its sender here at start-up (tests register it themselves).

#include "common/db/Db.h"

#include <QString>
#include <memory>

// An SMTP account: the body's own (table Ente) or the unattended run's.
struct AccountEmail {
    QString Mittente;
    QString Server;
    QString User;
    QString Password;  // plain, in memory only; never logged
    int Porta = 0;     // 0: the default of the connection kind
    bool SSL = false;
    // Without SSL a password goes only over TLS (STARTTLS required) unless the
    // account says it may go in clear; the setting's name is in the error.
    bool InChiaro = false;
    QString ImpostazioneInChiaro = {};  // empty: the body's parameter (kInChiaroEnte)
};

// The entity's parameter (table Abilitazioni, Valore "S") that lets the body's
// mail account send its password without TLS.
inline constexpr const char* kInChiaroEnte = "SmtpInChiaro";

class InvioEmail {
  public:
    virtual ~InvioEmail() = default;
    // One mail to the addresses of destinatario (and cc), separated by blanks. A
    // message containing "html" is sent as HTML with messaggioAlternativo as its
    // plain-text alternative. False when it was not sent, with the reason in errore.
    virtual bool InviaEmailBis(const AccountEmail& account, const QString& destinatario, const QString& cc,
                               const QString& oggetto, const QString& messaggio, const QString& allegato,
                               const QString& messaggioAlternativo, bool flAggiornamentiAutomatici,
                               QString* errore) = 0;
};

namespace InviiEmail {
// The registered sender, or null when none is.
InvioEmail* get();
void set(std::unique_ptr<InvioEmail> invio);

// Whether the entity's parameter kInChiaroEnte lets its mail account send in clear.
bool InChiaroEnte(db::Connection& c);
// The body's account from table Ente (empty when the table or its row is missing).
// Throws InfrastructureError when its password cannot be read.
AccountEmail AccountEnte(db::Connection& c);
// The account of the unattended run, from the settings section "MailAutomatici"
// (sending in clear: its key "SmtpInChiaro").
// Throws InfrastructureError when its password cannot be read.
AccountEmail AccountAutomatici();
// Which key a stored password is read with: the installation's (the data of an
// entity) or the user's (the user's own settings).
enum class Chiave { Installazione, Utente };
// The plain password from its stored form. A password that cannot be read throws
// InfrastructureError with a message naming impostazione: it never comes back empty.
QString RecuperaPassword(const QString& conservata, const QString& impostazione, Chiave chiave);
}  // namespace InviiEmail
