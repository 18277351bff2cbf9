#pragma once
// The program's mail sender (SMTP over libcurl). An object serves one send or a
// run of sends with one account.

#include "common/run/InvioEmail.h"

#include <QString>

class claEmail {
  public:
    // The account the mails go out with (the body's account unless a caller,
    // such as the unattended run, puts another one here).
    AccountEmail Account;
    // The message of the failure that ended the last send; emptied when one starts.
    QString Errore;
    // Unattended: a failure is written to the error log and never shown.
    bool flAggiornamentiAutomatici = false;

    // One mail to explicit addresses (separated by blanks), an optional copy list,
    // an optional attachment. True when the mail was sent.
    bool InviaEmailBis(const QString& Destinatario, const QString& CC, const QString& Oggetto,
                       const QString& Messaggio, const QString& Allegato = {},
                       const QString& MessaggioAlternativo = {});

    // The addresses of a text separated by blanks, in order.
    static QStringList Indirizzi(const QString& testo);

  private:
    void segnala(const QString& testo, bool errore);
};

namespace Comms {
// Registers this sender as the one the shared services use.
void RegistraInvioEmail();
}  // namespace Comms

// The services of communications to the subsystems after it (docs/SERVICES.md):
// implemented by its windows and registered at start-up; until then
// Servizi::di<ServiziComunicazioni>() is null and callers say the function is
// not available.
class ServiziComunicazioni {
  public:
    virtual ~ServiziComunicazioni() = default;
    // The editor of the body's mail account: the certified-mail account ("Account
    // PEC Ente") with pec, the e-mail account ("Account Email Ente") without. True
    // when the edited parameters were saved.
    virtual bool AggiornaParamAccount(bool pec) = 0;
};
