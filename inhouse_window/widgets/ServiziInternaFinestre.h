#pragma once
// The in-house services with their window pieces: the invoices window's
// generation tab gets the invoice-run panel. Registered in place of the
// engine's services by the programs that show windows.

#include "inhouse/ServiziInternaRegistrati.h"

class ServiziInternaFinestre : public ServiziInternaRegistrati {
  public:
    bool PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) override;
    // The usage rows of FattPA still to invoice, by customer, year and month.
    void EsportaFattureDaEmettere(QWidget* finestra) override;
};

void RegistraServiziInternaFinestre();
