#pragma once
// The bookkeeping of the PagoPA tables that the accounting and the PagoPA window
// call: what has been posted for a payment and collected on a position, the
// states of payments and flows, the finders by notice number, IUV or reference,
// whether a position linked to an assessment may be marked for cancellation, and
// the date from which the web service's payments are read.
//
// Every member works on the run's entity connection inside whatever transaction
// the caller has open there, so that it sees the rows the caller wrote; every
// value reaches its statement bound. A refusal or an error leaves its text in
// MsgErr and returns false, 0 or an empty value; the text is shown (after the
// caller's transaction has ended, never while rows are locked) unless
// flAggiornamentiAutomatici is set.

#include "common/db/Db.h"

#include <QDate>
#include <QString>

class claPagoPA {
  public:
    bool flAggiornamentiAutomatici = false;
    bool flAlboLumoManuale = false;
    QString CodiceCliente;
    QString MsgErr;

    // The payment's posted amount is the sum of the collection-order rows naming
    // it (0 in the PagoPA-only edition); its state becomes "R" when that covers the
    // amount paid, else "E"; then its position and its flow follow. Refused, and
    // the payment left as it was, when the rows exceed the amount paid.
    bool AggiornaPagoPaVersamenti(int IdPagoPaVersamento);
    // The reporting flow is "C" when every payment of it is "R", else "E".
    bool AggiornaStatoPagoPaVersamenti(int IdPagoPA);
    // A web-service flow without positions is deleted (false); otherwise "P" when
    // every position is published, else "E".
    bool AggiornaStatoPagoPaRighe(int IdPagoPA);
    // The position's collected and posted amounts are the sums over its payments;
    // fully collected it loses its cancellation mark.
    bool AggiornaPagoPaRiscosso(int IdPagoPaRiga);
    // The one position of that notice number (0 when none or several).
    int TrovaIdPagoPaRiga(const QString& NumeroAvviso, bool& flRiscosso);
    // The one payment of that notice number, or of that IUV when the notice number
    // is empty (0 when none or several).
    int TrovaIdPagoPaVersamento(const QString& NumeroAvviso, const QString& IUV);
    // Whether a position already has the reference (trimmed).
    bool TrovaCodiceRiferimento(const QString& CodiceRiferimento);
    // Whether a new position may take the reference: at most 35 characters
    // (what is stored is what is compared) and not used yet; else the refusal in
    // MsgErr.
    bool ControllaCodiceRiferimento(const QString& CodiceRiferimento);
    // Whether the position may be marked for cancellation: its flow is published,
    // it is not marked, reversed or cancelled and has collected less than its
    // amount. With flDaCancellare it is then marked.
    bool ControllaPagoPaRiga(int IdPagoPaRiga, bool flDaCancellare);
    // The date from which the payments of one service are read through the web
    // service: the stored one when it is not after the year, else the latest
    // registration date of the year's payments of that service; invalid when none.
    QDate GetDataRegistrazione(int Anno, const QString& IdGestionale);
    bool SetDataRegistrazione(const QDate& DataRegistrazione, const QString& IdGestionale);
    // Every position's collected and posted amounts from its payments.
    bool AggiornaPD(bool flProgressBar);
    // Links the payments without a position to the one position of their IUV, then
    // updates every payment. The first failure is the result (named in MsgErr);
    // the rest of the run goes on.
    bool AggiornaVersamenti();
    // Whether the position (or the one position of the instalment group) is
    // withdrawn: reversed, or cancelled on the node.
    bool PosizioneCancellata(int IdPagoPaRiga, int IdPagoPaRata);
    // The entity's PagoPA folder (and its subfolder Cartella), made when missing:
    // the installation's root, "PagoPA/", the open entity's code. Empty when the
    // code is.
    QString GetPathName(const QString& CodAzienda, const QString& Cartella = {});

  private:
    db::Connection& cn() const;
    // Sets MsgErr and shows it (unless unattended) once the transaction ends.
    void rifiuta(const QString& testo);
    void errore(const std::exception& e);
    bool nonDisponibile();
};
