#pragma once
// The cost-centre shares of commitment rows, keyed "1", "2", ... by a counter
// of the collection that is never reset. Cerca appends: a caller that loads the
// shares of another row uses a new collection.

#include "commitments/claImpRigaCdC.h"
#include "common/values/Collezione.h"

class claImpRigheCdC : public Collezione<claImpRigaCdC> {
  public:
    // Adds an empty share; gives its key.
    QString AddNew();

    enum class EsitoCerca { Letto, Errore };
    // Appends the shares of the commitment row, in the order the database gives them.
    [[nodiscard]] EsitoCerca Cerca(int iAnno, int lNumReg, int lProgressivo);

  private:
    int contatore_ = 0;
};
