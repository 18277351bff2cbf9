#pragma once
// The save's effects on the financial accounting, each called by SalvataggioPN
// at its place in the sequence and refusing through SalvataggioPN::Rifiuta:
// the contract check of the header's CIG, the new commitments and assessments,
// the new collection and payment orders with the member registers, the link
// rows and their reconciliation with the account rows, the refresh of the
// documents the stored version named, the payment of the member-register web
// service. Until those effects are built each step does nothing: the links of
// RigheF are then refreshed (claPN::AggiornaImpAcc) but not written.

class SalvataggioPN;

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

  private:
    SalvataggioPN& s_;
};
