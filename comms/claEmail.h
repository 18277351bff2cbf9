#pragma once
// The program's mail sender (SMTP over libcurl). An object serves one send or a
// run of sends with one account.

#include "common/run/InvioEmail.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class claEmail {
  public:
    // InviaEmail in certified mode prefers the party's invoice PEC address.
    bool FlPecFattura = false;
    // The address the last InviaEmail chose (empty when none).
    QString EmailDestinatario;
    // The account InviaEmailBis goes out with (the body's account unless a caller,
    // such as the unattended run, puts another one here).
    AccountEmail Account;
    // The message of the failure that ended the last send; emptied when one starts.
    QString Errore;
    // When not empty, InviaEmail sends here instead of to the party.
    QString TestEmail;
    // Unattended: a failure is written to the error log and never shown.
    bool flAggiornamentiAutomatici = false;
    // Optional: called by InviaEmail with the address chosen, right before the
    // message goes out (a caller keeps what it would record of the sending).
    std::function<void(const QString& destinatario)> PrimaDiInviare;

    // The body's certified-mail account (true) or its mail account (false) for
    // InviaEmail; certified mail without a PEC server stays on the mail account.
    void InviaPec(bool pec);
    bool flInviaPec() const { return pec_; }

    // One mail to party CliFor, at the address its mode chooses: attachments
    // (a path or empty; the second only with the first), body as HTML when it
    // contains "<html>", the mail account's blind copies or the PEC account's
    // copies. After a send, a copy at EmailPathName + ".eml" when EmailPathName
    // is not empty and nothing is at that path. True when the mail was sent.
    bool InviaEmail(int CliFor, const QString& Oggetto, const QString& Messaggio, const QString& Allegato1,
                    const QString& MessaggioAlternativo_NonUsare, const QString& Allegato2,
                    QString& EmailPathName);

    // One mail to explicit addresses (separated by blanks), an optional copy list,
    // an optional attachment. True when the mail was sent.
    bool InviaEmailBis(const QString& Destinatario, const QString& CC, const QString& Oggetto,
                       const QString& Messaggio, const QString& Allegato = {},
                       const QString& MessaggioAlternativo = {});

    // One mail composed by the caller: the sender's display name (the account's
    // address stays the sender), To as (display name, address) pairs, copies,
    // the subject, a plain body or (Html) an HTML body, attachments by path. A
    // failure names `nomeErrore` in its message, shown in the text window (logged
    // when unattended). True when the mail was sent.
    struct Messaggio {
        QString NomeMittente;
        QList<std::pair<QString, QString>> A;
        QStringList CC;
        QString Oggetto;
        QString Corpo;
        bool Html = false;
        QStringList Allegati;
    };
    bool InviaMessaggio(const Messaggio& m, const QString& nomeErrore);

    // The addresses of a text separated by blanks, in order.
    static QStringList Indirizzi(const QString& testo);

    // The invoice ("F") or credit note ("N") Tipo of register IvaReg, number NumReg
    // and date DataReg, printed to a PDF in a private temporary folder (or the
    // ready PDF SchedaFPA) and mailed to party CliFor with the body of the shared
    // folder's template; flSolleciti: a payment reminder, whose template's tags
    // take the document's number, date, EstremiFattura and the customer's name.
    // The PDF made here is removed on every path. True when the mail was sent.
    bool InviaFattura(int IvaReg, const QString& Tipo, int NumReg, const QDate& DataReg, int CliFor,
                      const QString& SchedaFPA, bool& flSolleciti, const QString& EstremiFattura);
    // The same for a receipt, with the receipts' layout and template.
    bool InviaRicevuta(int IvaReg, const QString& Tipo, int NumReg, const QDate& DataReg, int CliFor);

    // Edits the body's certified-mail account (true) or mail account (false) in
    // the parameters window and saves what the user confirms. Always false.
    bool AggiornaParamAccount(bool pec);

    // A mail-body template read as UTF-8 when it is valid UTF-8, else as
    // Windows-1252, each line ending in CR LF, the first occurrence in a line of
    // each tag (tags and values by index; an empty tag skipped) replaced by its
    // value. Empty, after a message, when the file cannot be read or is over 1 MB.
    static QString LeggiCorpo(const QString& file, const QStringList& tags, const QStringList& valori);

    // Forgets the once-per-run answer about using the e-mail address in place of a
    // missing PEC (a new program run; tests).
    static void AzzeraRispostaPec();

  private:
    struct Invio;
    bool invia(const AccountEmail& account, const Invio& invio, const QString& nomeErrore, bool comeBis,
               QByteArray* copia);
    void segnala(const QString& testo, bool errore);
    void avvisa(const QString& testo);
    bool pec_ = false;
};

namespace Condivisa {
// The address check of the mail senders: letters, digits and a few signs, an
// at-sign, and after it a last dot followed by two or more letters only.
bool ControllaEmail(const QString& indirizzo);
}  // namespace Condivisa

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
    // PEC Ente") with pec, the e-mail account ("Account Email Ente") without. What
    // the user confirms is saved (or a message says why not); the result is
    // always false.
    virtual bool AggiornaParamAccount(bool pec) = 0;
};
