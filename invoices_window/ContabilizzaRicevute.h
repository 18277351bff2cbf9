#pragma once
// The posting of a range of receipts ("R", each with its collection order) or
// of passive receipts ("P", each with its payment order) of the working year:
// every unposted receipt of the range becomes one journal entry
// (ScritturaRicevuta) saved by the journal engine, its number written back on
// the receipt.
//
// The input, every row of the range (services, the assessment rows collected)
// and the customers' accounts, with their questions, are dealt with before the
// transaction begins; then one transaction holds the whole run, the receipts
// locked: every receipt is posted or none is. A stop rolls back first and then
// shows its message.

#include "invoices_window/ScritturaRicevuta.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct ScelteContabilizzaRicevute {
    bool RicevutePassive = false;
    QString DallaData, AllaData, DataReg;  // as typed; DataReg may be empty
    QString DalN, AlN;                     // as typed; empty = 0
    QString SerieRicevute;                 // the receipts' series; empty = every series
    std::optional<int> Serie;              // the series of the orders, when chosen
    QString NumOrd;                        // "Reversale N." / "Mandato N." as typed
    int TipPagOI = 0;
    QString CodBollo;
};

class ContabilizzaRicevute {
  public:
    explicit ContabilizzaRicevute(ScelteContabilizzaRicevute scelte);

    // The run; true when the range was posted and committed.
    bool Esegui();

    const QString& Messaggi() const { return msg_; }
    std::function<void(const QString&)> MostraMessaggi;
    std::function<void(bool)> Attesa;
    int Registrate() const { return registrate_; }

  private:
    bool ControlloInput();
    std::vector<Ricevuta> Selezione(bool perAggiornare);
    bool Controllo(const std::vector<Ricevuta>& ricevute);
    bool ContiClienti(std::vector<Ricevuta>& ricevute);
    void Registra(std::vector<Ricevuta>& ricevute);
    void aggiungi(const QString& testo);
    void attesa(bool si) {
        if (Attesa) Attesa(si);
    }

    ScelteContabilizzaRicevute scelte_;
    QString msg_;
    // The account chosen for each customer and account found (question asked once).
    std::map<std::pair<int, std::tuple<int, int, int>>, ContoPdcEP> scelti_;
    int registrate_ = 0;
};
