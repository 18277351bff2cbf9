#pragma once
// One payment detail of an electronic invoice: how, when and how much, and the
// bank account to pay into.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

class claFPAPagamento : public ChiaveUnica {
  public:
    QString ModalitaPagamento;  // "MP01" ...
    QDate DataScadenza;         // null: none
    Amount ImportoPagamento;
    QString IstitutoFinanziario;
    QString IBAN;
    QString ABI;
    QString CAB;
};
