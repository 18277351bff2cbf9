#pragma once
// The posting of a range of sales documents of the working year: invoices and
// credit notes (each with its collection order when collected), receipts (with
// their collection order) and passive receipts (with their payment order). One
// run serves the four kinds, told apart by their side (LatoContabilizzazione):
// every unposted document of the range becomes one journal entry (ScritturaFattura
// or ScritturaRicevuta) saved by the journal engine, and the entry's number is
// written back on the document.
//
// The input, every row of the range (services, the assessment rows collected)
// and the customers' accounts, with their questions, are dealt with before the
// transaction begins; then one transaction holds the whole run, the documents
// locked and read again: every document is posted or none is. A document posted
// meanwhile is left out; one that came into the range or changed since it was
// checked stops the run. A stop rolls back first and then shows its message.

#include "invoices/ScritturaFattura.h"
#include "invoices/ScritturaRicevuta.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// What tells the kinds of posting apart.
struct LatoContabilizzazione {
    QString Tipo;          // Ricevute.Tipo of the documents: "F", "N", "R" or "P"
    bool Fatture = false;  // invoices or credit notes (their entry, per-document account), else receipts
    bool Passivo = false;  // payment orders (Mandati) instead of collection orders
    // The registration date may not pass the document's by more than 15 days.
    bool Regola15Giorni = false;
    // The order series must be chosen (full edition).
    bool SerieRichiesta = false;
    // When the number and date of the order are checked (the body checks its
    // orders' dates): never, only for a collected document, or always.
    enum class Ordine { Mai, SeIncassato, Sempre } ControlloOrdine = Ordine::Mai;
    QString Documenti;      // "fatture", "ricevute": the empty range's warning
    QString Insufficienti;  // the error box of the failed service checks
    QString NumeroOrdine;   // the input error of the order number
    QString Interrotto;     // the error box of a failed save
    QString Procedura;      // the name unexpected errors are reported under
};

enum class TipoContabilizzazione { Fatture, NoteAccredito, Ricevute, RicevutePassive };
const LatoContabilizzazione& DatiLato(TipoContabilizzazione tipo);

// The choices of the window, as typed.
struct ScelteContabilizzazione {
    QString DallaData, AllaData, DataReg;  // DataReg may be empty
    QString DalN, AlN;                     // empty = 0
    QString Registro;                      // the VAT register or the receipts' series; empty = every one
    std::optional<int> Serie;              // the series of the orders, when chosen
    QString NumOrd;                        // "Reversale N." / "Mandato N." as typed
    int TipPagOI = 0;                      // payment type of the treasury payment-order flow
    QString CodBollo;                      // stamp-duty code of the receipts' order rows
};

class ContabilizzaDocumenti {
  public:
    ContabilizzaDocumenti(const LatoContabilizzazione& lato, ScelteContabilizzazione scelte);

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
    // One document of the range with its rows, and what the questions decided.
    struct Documento {
        TestaFattura testa;
        std::vector<RigaRicevutaPN> righe;
        ContoPdcEP Cliente;        // invoices: the customer's account of the entry
        bool scriviConto = false;  // invoices: the account goes into the customer's record
        QString RagSoc, CodPag;    // the customer's name and payment terms
    };
    // A customer as the run reads it, once.
    struct Cliente {
        QString RagSoc, CodPag;
        ContoPdcEP conto;
    };

    bool ControlloInput();
    bool ControlloEnte();
    std::vector<Documento> Selezione(bool perAggiornare);
    bool Controllo(const std::vector<Documento>& documenti);
    bool ContiClienti(std::vector<Documento>& documenti);
    std::optional<ContoPdcEP> ContoScelto(int cliFor, const QString& ragSoc, const ContoPdcEP& trovato);
    const Cliente& cliente(int codice);
    void Registra(std::vector<Documento>& documenti);
    void ControllaOrdine(const QDate& dataReg);
    void aggiungi(const QString& testo);
    void attesa(bool si) {
        if (Attesa) Attesa(si);
    }

    const LatoContabilizzazione& lato_;
    ScelteContabilizzazione scelte_;
    QString msg_;
    std::map<int, Cliente> clienti_;
    // The account chosen for each customer and account found (question asked once).
    std::map<std::pair<int, std::tuple<int, int, int>>, ContoPdcEP> scelti_;
    int registrate_ = 0;
};
