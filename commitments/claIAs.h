#pragma once
// The commitment and assessment rows already used by a document, keyed "R00001",
// "R00002", ... by a counter of the collection that is never reset, so a key is
// never given twice.

#include "commitments/claIA.h"
#include "common/values/Collezione.h"

class claIAs : public Collezione<claIA> {
  public:
    claIA& Add(const QString& ImpAcc, int Anno, int NumReg, int Progressivo, int AnnoPN, int NumRegPN);
    void RemoveAll() { svuota(); }

  private:
    int contatore_ = 0;
};
