#pragma once
// The in-house services with their window pieces: the invoices window's
// generation tab gets the invoice-run panel. Registered in place of the
// engine's services by the programs that show windows.

#include "inhouse/ServiziInternaRegistrati.h"

class ServiziInternaFinestre : public ServiziInternaRegistrati {
  public:
    // The contract tab of the customer window.
    bool PreparaContratti(QWidget* pagina, const claAutorizzazione& diritti) override;
    void CaricaContratti(QWidget* pagina, qint32 CliFor) override;
    bool SalvaContratto(QWidget* pagina) override;
    // Switches the help-desk renewal mode of the contract tab open.
    void RinnovoHD(qint32 CliFor) override;
    bool PreparaFatture(QWidget* pagina, int tab, const claAutorizzazione& diritti) override;
    // The usage rows of FattPA still to invoice, by customer, year and month.
    void EsportaFattureDaEmettere(QWidget* finestra) override;
    // A utility of the window's menu on its period and number range; the ERP
    // cloud exports first refresh the listed documents' outcomes and end with
    // their log in the window's log tab.
    void EseguiUtilita(QWidget* finestra, const QString& comando) override;
    // The rows of the window's export statement in the export window.
    void EsportaQuery(QWidget* finestra, const QString& chiave) override;
    // The unpaid invoices of the ERP's workbook marked as reminders to send; the
    // window's list then shows the pending reminders.
    void ImportaSolleciti(QWidget* finestra) override;
    // The default tagged text of the letter kind chosen in the contracts tab.
    void ImpostaTestoProposta(QWidget* finestra) override;
    // The help-desk call ledger on the customer.
    void ApriPartiTel(qint32 CliFor) override;
};

void RegistraServiziInternaFinestre();
