#pragma once
// The posting of a range of customer invoices ("Fatture") or credit notes ("NA")
// of the working year: every document of the range not yet posted becomes one
// journal entry (ScritturaFattura) saved by the journal engine, and the entry's
// number is written back on the document.
//
// Everything that can refuse the run is checked, and every question about a
// customer's account is asked, before the transaction begins; then one
// transaction holds the whole range, its heads locked: either every document
// is posted or none is. A stop inside it rolls back first and then shows its
// message. The window calls it and shows Messaggi() in its message area.

#include "invoices_window/ScritturaFattura.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct ScelteContabilizzaFatture {
    QString Tipo = QStringLiteral("Fatture");  // or "NA"
    int IvaReg = 0;                            // 0 = every register
    QString DallaData, AllaData, DataReg;      // as typed; DataReg may be empty
    QString DalN, AlN;                         // as typed; empty = 0
    std::optional<int> Serie;                  // the series of the collection orders, when chosen
    QString NumRev;                            // "Reversale N." as typed
    int TipPagOI = 0;                          // payment type of the treasury payment-order flow
};

class ContabilizzaFatture {
  public:
    explicit ContabilizzaFatture(ScelteContabilizzaFatture scelte);

    // The run; true when the range was posted and committed.
    bool Esegui();

    // The message area as the run left it; MostraMessaggi (when set) receives it
    // at every change.
    const QString& Messaggi() const { return msg_; }
    std::function<void(const QString&)> MostraMessaggi;
    // The busy pointer: on once the run is confirmed, off while a question waits
    // and at the end.
    std::function<void(bool)> Attesa;
    // The documents posted by the last committed run.
    int Registrate() const { return registrate_; }

  private:
    bool fatture() const { return scelte_.Tipo != QStringLiteral("NA"); }
    bool ControlloInput();
    bool ControlloEnte();
    bool ControlloPrestazioni();
    std::vector<TestaFattura> Teste(bool perAggiornare);
    bool ContiClienti(const std::vector<TestaFattura>& teste);
    void Registra(const std::vector<TestaFattura>& teste);
    void aggiungi(const QString& testo);
    void attesa(bool si) {
        if (Attesa) Attesa(si);
    }

    // The customer's account chosen before the transaction, and whether it is
    // written into the customer's record.
    struct ContoCliente {
        ContoPdcEP conto;
        bool scrivi = false;
        QString RagSoc, CodPag;
    };

    ScelteContabilizzaFatture scelte_;
    QString msg_;
    std::map<int, ContoCliente> clienti_;
    int registrate_ = 0;
};
