#pragma once
// The posting of a range of customer invoices ("Fatture") or credit notes ("NA")
// of the working year, as the window chooses it: the shared posting run
// (ContabilizzaDocumenti) on the side of invoices or of credit notes.

#include "invoices/ContabilizzaDocumenti.h"

struct ScelteContabilizzaFatture {
    QString Tipo = QStringLiteral("Fatture");  // or "NA"
    int IvaReg = 0;                            // 0 = every register
    QString DallaData, AllaData, DataReg;      // as typed; DataReg may be empty
    QString DalN, AlN;                         // as typed; empty = 0
    std::optional<int> Serie;                  // the series of the collection orders, when chosen
    QString NumRev;                            // "Reversale N." as typed
    int TipPagOI = 0;                          // payment type of the treasury payment-order flow
};

class ContabilizzaFatture : public ContabilizzaDocumenti {
  public:
    explicit ContabilizzaFatture(const ScelteContabilizzaFatture& s)
        : ContabilizzaDocumenti(DatiLato(s.Tipo == QStringLiteral("NA") ? TipoContabilizzazione::NoteAccredito
                                                                        : TipoContabilizzazione::Fatture),
                                {s.DallaData, s.AllaData, s.DataReg, s.DalN, s.AlN,
                                 s.IvaReg != 0 ? QString::number(s.IvaReg) : QString(), s.Serie, s.NumRev,
                                 s.TipPagOI, QString()}) {}
};
