#pragma once
// The save's effects on the financial accounting, each called by SalvataggioPN
// at its place in the sequence and refusing through SalvataggioPN::Rifiuta:
// the contract check of the header's CIG, the new commitments and assessments,
// the new collection and payment orders with the member registers, the link
// rows and their reconciliation with the account rows, the refresh of the
// documents the stored version named, the payment of the member-register web
// service.
//
// The member register and the web service are other systems, outside the
// entity transaction: what a save recorded there is undone by AnnullaEsterni
// when the save then fails (what cannot be undone is named in Msg).

#include "parties/claVendamo.h"

#include <QString>
#include <QStringList>

class SalvataggioPN;
class claPNRigaF;

class EffettiFinanziari {
  public:
    explicit EffettiFinanziari(SalvataggioPN& s) : s_(s) {}

    void ControllaCIG();                 // after the header is written
    void NuoviImpegniAccertamenti();     // after the row tables
    void NuoveReversali();               // with their member-register and PagoPA work
    void NuoviMandati();                 //
    void ScriviCollegamenti();           // PrimaNotaFin and the reconciliation
    void AggiornaDocumentiPrecedenti();  // the documents of SalvataggioPN::RigheFPrec
    void PagamentoServizioWeb();         // after the refresh, before the commit
    // The save failed: the collections recorded in the member register and the
    // payment posted to the web service are taken back.
    void AnnullaEsterni();

  private:
    void nuoviOrdini(bool reversali);
    // The member-register, web-service and PagoPA work of an order row on an
    // assessment row (reversale: a collection order), filling the row's Travaso.
    QString registri(claPNRigaF& l, bool reversale, int serie, int numero);
    void pagoPA(const claPNRigaF& l);

    SalvataggioPN& s_;
    // The web-service payment of the save and its payer.
    claVendamoPagamento pagamento_;
    int pagante_ = 0;
    QString pagamentoPostato_;  // "VendmP<ID>..." once posted
    QStringList quoteAlbo_;     // the register's answers kept ("Albo" + n)
};
