#pragma once
// The e-invoicing services with the received-invoice window: the engine's
// services, and the choice of how a received invoice is posted made in the
// window, modally over the posting window.

#include "einvoice/ServiziFatturaPA.h"

class ServiziFinestreFatturaPA : public ServiziFatturaPA {
  public:
    // The received invoice from the web service's list, the certified mailbox's
    // list (option "SdiPec") or, without either or at the user's request, a file.
    bool CercaFattura(claFPA& fattura) override;
    std::optional<ScelteFatturaRicevuta> SceltaFatturaRicevuta(QWidget* parent, claFPA& fattura,
                                                               const ImpostazioniFatturaRicevuta& i) override;
    // The received invoice's print to PDF (StampaFatturaPA.cpp): the work tables
    // are filled from the invoice when they do not hold it yet.
    bool StampaReport(claFPA& fattura, QString& filePdf) override;
};

// Registers them in place of the engine's (the program's registration calls it
// once the main window is there).
void RegistraFinestreFatturaPA();
