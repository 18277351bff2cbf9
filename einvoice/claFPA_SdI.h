#pragma once
// Received invoices delivered by the exchange system over certified mail: one
// reading of the body's certified mailbox saves each invoice file and its
// metadata in the entity's exchange folder, records the invoice in table
// FpaSdi and marks the rows with the notices received later; a log of the
// readings (FpaSdI.log) sits in the exchange folder.
//
// Settings: the account (user, password) is the body's certified-mail account;
// the note of parameter FatturaPA_Cfg holds, as tags, the IMAP server
// ("SdiPecServer"), its port ("SdiPecPorta", 993 by default) with TLS from the
// first byte, or with STARTTLS on port 143 or when "SdiPecStartTLS" is 1 (the
// login never goes in the clear), the folder ("SdiPecInbox", default
// "INBOX"), the day reached by the last reading ("SdiPecDataRif") and the
// addresses the exchange system sends from ("SdiPecMittenti", separated by ";",
// "*" standing for any run of characters; default "*@pec.fatturapa.it").
// A message counts as the exchange system's only when it is a certified-mail
// envelope whose provider's signature verifies against the providers'
// certificates (BustaPec) and whose signed certification data names a sender
// of that list (for a delivery receipt, the address delivered to); any other is
// left unread and logged as refused with its sender. A received file never
// replaces one of the same name and other content: the message is refused,
// naming both. A message whose invoice cannot be read gets a row marked
// LetturaFallita, its reason in Avviso (shown in the received-invoice list), and
// the reading goes on; RiprovaLetture reads such messages again.

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

class claFPA_SdI {
  public:
    QString LogAggiornamenti;  // the log lines of an unattended reading
    QString DenominazioneEnte;
    QString PecServer;
    QString PecUser;
    QString PecPassword;
    bool PecSSL = true;
    int PecPorta = 993;

    // The fields from the body's settings and the FatturaPA_Cfg note.
    claFPA_SdI();

    // One reading of the mailbox.
    void LeggiFattureNotifiche();
    // A reading that also takes again, from the day of the first of them, the
    // messages whose invoice could not be read.
    void RiprovaLetture();
    // A log line; shown with MsgStyle (-1: log only), or collected and, for the
    // error style, mailed to support in the unattended run.
    void AggLog(const QString& Testo, int MsgStyle = 16, bool flDisplay = false);
    // The entity's exchange folder, or its subfolder Cartella, made when
    // missing; ends with '/'.
    QString GetPathName(const QString& Cartella = {});
    // Registration references on the row of that identifier. False, after its
    // message, when no single row has it.
    bool AggiornaDatiReg(double IdSdi, const QString& NumReg, const QDate& DataReg);
    // The protocol number (its first 20 characters) and date given to a received
    // invoice, on the row of that identifier, so that it leaves the list of those
    // to protocol. A failure of the database raises.
    static void AggiornaProtocollo(double IdSdi, const QString& NumProt, const QDate& DataProt);
    // Carries the rows of the previous year's database over: rows missing here
    // are added, rows not yet registered take the old values of their empty
    // columns. False without that database.
    bool ImportaAnnoPrec();

    // The previous year's database file that ImportaAnnoPrec reads.
    static QString FileAnnoPrecedente(int anno);
    // True when an address is one the exchange system sends from.
    static bool MittenteAmmesso(const QString& indirizzo, const QString& elenco);
    inline static const QString kMittentiPredefiniti = QStringLiteral("*@pec.fatturapa.it");

  private:
    QString mittenti_ = kMittentiPredefiniti;
    bool riprova_ = false;
};
