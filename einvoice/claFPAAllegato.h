#pragma once
// One attachment of an electronic invoice: the name it carries in the invoice,
// its description, the local file holding its content and the identifier a
// document-protocol service gave it.

#include "common/values/Collezione.h"

#include <QString>

class claFPAAllegato : public ChiaveUnica {
  public:
    QString NomeAllegato;
    QString Descrizione;
    QString PathName;
    QString Extra;
};
