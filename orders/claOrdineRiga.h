#pragma once
// One row of a payment or collection order (claMandatoRiga, claReversaleRiga):
// the commitment row or the assessment row it pays or collects (0 = none).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"
#include "orders/TipoOrdine.h"

class claOrdineRiga : public ChiaveUnica {
  public:
    int Anno = 0;
    int Serie = 0;
    int NumReg = 0;
    int Progressivo = 0;
    int AnnoI = 0, Impegno = 0, ProgressivoI = 0;
    int AnnoA = 0, Accertamento = 0, ProgressivoA = 0;
    Amount Importo;

    virtual ~claOrdineRiga();

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the row (empty references as 0). Not found: every field 0. An error
    // is logged and given as Errore, never as not found.
    [[nodiscard]] EsitoCerca Cerca(int Anno, int Serie, int NumReg, int Progressivo);
    void Clear();

  protected:
    explicit claOrdineRiga(TipoOrdine tipo) : tipo_(tipo) {}

  private:
    TipoOrdine tipo_;
};

class claMandatoRiga : public claOrdineRiga {
  public:
    claMandatoRiga() : claOrdineRiga(TipoOrdine::Mandato) {}
};

class claReversaleRiga : public claOrdineRiga {
  public:
    claReversaleRiga() : claOrdineRiga(TipoOrdine::Reversale) {}
};
