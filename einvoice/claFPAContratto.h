#pragma once
// A linked document of an electronic invoice: a purchase order, a linked
// invoice or a contract (agreement, receipt), with its tender code (CIG) and
// project code (CUP), either possibly empty.

#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

class claFPAContratto : public ChiaveUnica {
  public:
    // 1 purchase order, 2 linked invoice, any other value a contract.
    int TipoContratto = 0;
    QString RifContratto;  // the document's identifier (at most 20 characters)
    QDate DataContratto;   // null: none
    QString CUP;
    QString CIG;
    QString CodiceCommessaConvenzione;  // at most 100 characters
    // The kind read from a file: "Contratto", "OrdineAcquisto", "Convenzione" or
    // "Ricezione".
    QString IN_Tipo;
};
