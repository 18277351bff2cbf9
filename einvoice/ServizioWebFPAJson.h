#pragma once
// The e-invoicing web service over HTTPS with JSON (the form is written down in
// docs/SERVIZIO_WEB_FPA.md). The service's address is the installation's setting
// "FatturaPA/IndirizzoServizio" of its settings file (Rete.h), read when a client
// is made; peers are verified like every HTTPS peer of the program.

#include "einvoice/ServizioWebFPA.h"

class ServizioWebFPAJson : public ServizioWebFPA {
  public:
    // indirizzo empty: the installation's setting, read when a client is made.
    explicit ServizioWebFPAJson(QString indirizzo = {}) : indirizzo_(std::move(indirizzo)) {}
    std::unique_ptr<ClienteServizioWebFPA> NuovoClienteServizio() override;
    std::unique_ptr<ClienteInvioWebFPA> NuovoClienteInvio() override;

    // The installation's setting (empty when none).
    static QString IndirizzoImpostato();

  private:
    QString indirizzo() const;
    QString indirizzo_;
};
