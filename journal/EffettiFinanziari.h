#pragma once
// The save's effects on the financial accounting, each called by SalvataggioPN
// at its place in the sequence and refusing through SalvataggioPN::Rifiuta:
// the contract check of the header's CIG, the new commitments and assessments,
// the new collection and payment orders with the member registers, the link
// rows and their reconciliation with the account rows, the refresh of the
// documents the stored version named, the payment of the member-register web
// service.
//
// The member register and the web service are other systems: the save writes
// their calls in the queue of calls (common/run/CodaChiamate.h) inside its
// transaction, and the runner makes them after the commit and stores their
// answers in the order rows' Travaso. The register's question on a fee missing
// or paid already is asked before the transaction opens (DomandeAlbo).

#include "parties/claVendamo.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class SalvataggioPN;
class claPNRigaF;
class claPNRigheF;
struct RichiestaDocumento;
struct RigaRichiesta;

class EffettiFinanziari {
  public:
    explicit EffettiFinanziari(SalvataggioPN& s) : s_(s) {}

    // Before the transaction: the member register's question on each collection
    // whose fee is missing or paid already; No refuses the save, Yes makes the
    // link's Travaso "Albo0", stored as it is on its order row with no call.
    void DomandeAlbo();
    void ControllaCIG();                 // after the header is written
    void NuoviImpegniAccertamenti();     // after the row tables
    void NuoveReversali();               // with their member-register and PagoPA work
    void NuoviMandati();                 //
    void ScriviCollegamenti();           // PrimaNotaFin and the reconciliation
    void AggiornaDocumentiPrecedenti();  // the documents of SalvataggioPN::RigheFPrec
    void PagamentoServizioWeb();         // after the refresh, before the commit
    // The save failed: the calls it queued went with its transaction.
    void AnnullaEsterni();
    // The calls the save queued, in their order.
    const std::vector<qint64>& Chiamate() const { return chiamate_; }

  private:
    void nuoviOrdini(bool reversali);
    RichiestaDocumento richiestaOrdine(claPNRigheF& righe, const claPNRigaF& l, bool rev, int serie,
                                       int numLink, bool pagoPAattivo);
    void riferimentoNuovo(claPNRigheF& righe, claPNRigaF& l, bool impegno, const QString& sulNuovo);
    RigaRichiesta rigaOrdine(claPNRigaF& l, bool rev, int serie, const QString& sulNuovo, bool& albo);
    // The member-register and web-service work of an order row on an
    // assessment row (reversale: a collection order) of series `serie`: the
    // row's Travaso, and true in `albo` when the register's call is to be
    // queued for the row.
    QString registri(claPNRigaF& l, bool reversale, int serie, bool& albo);
    void pagoPA(const claPNRigaF& l);
    // The web-service setting, read once per save.
    const QString& vendamo();

    SalvataggioPN& s_;
    std::optional<QString> vendamo_;
    // The web-service payment of the save and its payer.
    claVendamoPagamento pagamento_;
    int pagante_ = 0;
    std::vector<qint64> chiamate_;
};
