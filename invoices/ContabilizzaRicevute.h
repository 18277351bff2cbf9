#pragma once
// The posting of a range of receipts ("R", each with its collection order) or
// of passive receipts ("P", each with its payment order) of the working year, as
// the window chooses it: the shared posting run (ContabilizzaDocumenti) on the
// side of receipts or of passive receipts.

#include "invoices/ContabilizzaDocumenti.h"

struct ScelteContabilizzaRicevute {
    bool RicevutePassive = false;
    QString DallaData, AllaData, DataReg;  // as typed; DataReg may be empty
    QString DalN, AlN;                     // as typed; empty = 0
    QString SerieRicevute;                 // the receipts' series; empty = every series
    std::optional<int> Serie;              // the series of the orders, when chosen
    QString NumOrd;                        // "Reversale N." / "Mandato N." as typed
    int TipPagOI = 0;
    QString CodBollo;
};

class ContabilizzaRicevute : public ContabilizzaDocumenti {
  public:
    explicit ContabilizzaRicevute(const ScelteContabilizzaRicevute& s)
        : ContabilizzaDocumenti(DatiLato(s.RicevutePassive ? TipoContabilizzazione::RicevutePassive
                                                           : TipoContabilizzazione::Ricevute),
                                {s.DallaData, s.AllaData, s.DataReg, s.DalN, s.AlN, s.SerieRicevute, s.Serie,
                                 s.NumOrd, s.TipPagOI, s.CodBollo}) {}
};
