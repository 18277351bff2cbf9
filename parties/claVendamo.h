#pragma once
// The member-register web service as the postings of fees use it: a caller makes
// a claVendamo for one posting, sets CFEnte to the body's fiscal code and calls
// the operations; each gives True when done and False after its own message,
// and a False makes its caller abandon.
//
// The calls go to this subsystem's services (ServiziCliFor), where the
// web-service client answers them. Until it does, and where no services are
// registered, every call says that the function is not available in this
// version and gives False; tests register a fake of the services for the length
// of a test (testing_servizi::ClientiFornitori).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

// One fee share of a payment.
class claVendamoPagamentoDettaglio {
  public:
    QString IdQuota;  // the fee's identifier on the service
    qint32 TipoContributo = 0;
    Amount Importo;

    // Its key in the collection.
    QString ID() const { return id_; }
    void ID(const QString& v) { id_ = v; }

  private:
    QString id_;
};

// The fee shares of a payment.
class claVendamoPagamentoDettagli : public Collezione<claVendamoPagamentoDettaglio> {};

// One payment posted to the service.
struct claVendamoPagamento {
    QDate DataPagamento;
    QDate DataAccredito;
    QString Descrizione;
    qint32 MetodoPagamento = 0;
    Amount ImportoTotale;
    claVendamoPagamentoDettagli Dettagli;
    QString PnMR;  // "M" or "R": the kind of order that collected it
    int PnSerie = 0;
    qint32 PnNumReg = 0;
    // The request's key: the id of the call's row in the queue of calls to other
    // systems, so that the service records one payment however often it is sent.
    QString ChiaveRichiesta;
};

class claVendamo {
  public:
    // The body's fiscal code, set before any call.
    QString CFEnte;

    // Posts the payment with its fee shares for the member named by the payer's
    // reference; IdPagamento receives the new payment's identifier.
    bool InserisciPagamento(const claVendamoPagamento& Pagamento, const QString& Travaso,
                            QString& IdPagamento);
    // Marks a payment ("VendmP...") or, with FlAbbuono, a write-off as accounted.
    bool AggiornaPagamentoContabilizzato(const QString& Travaso, bool FlAbbuono);
    // Deletes a payment ("VendmP...") or write-off ("VendmA...") whose total is the amount.
    bool EliminaPagamento(const QString& Travaso, Amount Importo);
    // Removes the accounted mark of a fee ("VendmQ...") of the subject's member.
    bool EliminaQuotaContabilizzata(const QString& Travaso, qint32 CliFor);

    // What the service answered to the last call that gave False (empty when it
    // gave no text): the service sets it before giving False, the queue of calls
    // keeps it with the failed call.
    static QString UltimaRisposta();
    static void ImpostaUltimaRisposta(const QString& risposta);

    // Says that the call is not available in this version; gives False.
    static bool NonDisponibile(const char* operazione);
};
