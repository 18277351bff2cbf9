#pragma once
// One electronic-invoice transmission: its identifier (the name of its file
// without folder and extension), the account of the e-invoicing service it
// came through, the received invoice's record, the supplier chosen for it and
// its document bodies. Plain data: the e-invoicing subsystem reads the file
// into it and the posting windows read it.

#include "einvoice/claFPADocumenti.h"
#include "einvoice/claFPAPAssiva.h"

#include <QString>

class claFPA {
  public:
    int Anno = 0;  // the fiscal year, set by the caller
    QString IDFatturaPA;
    // An entry already holds the identifier in another letter case: the new entry
    // stores it followed by "_".
    bool FlIDFatturaEsistente = false;
    claFPAPAssiva FatturaPA_Passiva;
    bool flFatturaPA_WS = false;  // the invoice came from the e-invoicing service
    // The account of the e-invoicing service. The password is a secret: never
    // written to a log or shown.
    QString FpaWsCliente;
    QString FpaWsPwdS;
    int Mittente_IN_CliFor = 0;  // the supplier chosen in the received-invoice window
    bool flAllegaPN = false;     // the invoice's PDF goes among the entry's attachments
    claFPADocumenti Documenti;
};
