#pragma once
// The PagoPA services the accounting calls (ServiziPagoPA), over claPagoPA: one
// instance per call, inside the caller's transaction. The window's own entries
// (the PagoPA window and the unattended run) are the window tier's
// (pagopa_window/widgets/ServiziPagoPAFinestra.h, which replaces this
// registration); without it they say that the window is not in this build.

#include "common/run/ServiziSottosistemi.h"

class ServiziPagoPARegistrati : public ServiziPagoPA {
  public:
    void AggiornamentiAutomatici(const QStringList& argomenti) override;
    void ImpostaPagoPA() override;
    bool ControllaPagoPaRiga(int IdPagoPaRiga, bool Marca) override;
    bool AggiornaPagoPaVersamenti(int IdPagoPaVersamento) override;
    int TrovaIdPagoPaVersamento(const QString& NumeroAvviso, const QString& IUV) override;
    bool PosizioneCancellata(int IdPagoPaRiga, int IdPagoPaRata) override;
    // The upload of a queued flow (kind PagoPaFlusso).
    EsitoChiamata EseguiChiamata(const QString& tipo, const QJsonObject& dati, QString& testo) override;
};

// Registers the PagoPA services of this build and its outbox kinds (called by
// the program's start-up).
void RegistraServiziPagoPA();
