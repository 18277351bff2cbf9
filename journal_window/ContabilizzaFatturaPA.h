#pragma once
// The posting of a received e-invoice from the journal entry window: from the
// invoice (claFPA) and the choices of the received-invoice window, the invoice
// entry on the purchases register and, for a self-invoice (reverse charge), the
// self-invoice entry on the sales register and the clearing entry that moves its
// VAT and revenues back onto the supplier.
//
// Every question and warning comes while the entries are built, before anything
// is written; then the entries are saved in one transaction, their protocol
// numbers taken inside it, and committed together (a refusal of any of them
// leaves nothing). After the commit come the success message, the copy of the
// received file and the accounting references sent to the e-invoicing service;
// a failure there is told and the entries stay.

#include "common/run/ServiziSottosistemi.h"
#include "common/values/Amount.h"
#include "journal_window/FatturaRicevutaPN.h"

#include <QString>
#include <memory>
#include <vector>

class claFPA;
class claFPADocumento;
class claFPADettaglio;
class claPN;
class claPNRiga;
class claPNRigaCdC;

class ContabilizzaFatturaPA {
  public:
    ContabilizzaFatturaPA(claFPA& fattura, const ScelteFatturaRicevuta& scelte);
    ~ContabilizzaFatturaPA();
    ContabilizzaFatturaPA(const ContabilizzaFatturaPA&) = delete;
    ContabilizzaFatturaPA& operator=(const ContabilizzaFatturaPA&) = delete;

    enum class Esito { Registrata, Annullata };
    // Builds, saves and commits the entries, then the file copy and references.
    [[nodiscard]] Esito Esegui();

    // The numbers of the saved entries (0 until committed).
    int NumRegFattura() const { return numFattura_; }
    int NumRegAutofattura() const { return numAutofattura_; }
    int NumRegCompensazione() const { return numCompensazione_; }
    // The self-invoice and clearing entries were saved with the invoice entry.
    bool ConAutofattura() const { return numAutofattura_ != 0; }

    // In a closed fiscal year nothing is posted: says so and answers true.
    static bool EsercizioChiuso();

  private:
    // The working totals of one entry.
    struct Totali {
        int s = 1;  // -1 for a credit note whose total is not negative
        Amount TotImponibile, TotIVA, SplitIVA, SpeseAccessorie, TotDocCalc, IVACalcolata, IVAIndetraibile;
        bool contoSplit = false;  // the split-payment account was decoded
        int splitMastro = 0, splitConto = 0, splitPartita = 0;
    };

    bool Costruisci(claPN& pn, Totali& t, bool autofattura);
    void ContoSplit(claPN& pn, Totali& t);
    void Dettaglio(claPN& pn, const claFPADettaglio& l, const FatturaRicevutaPN::ImportiLinea& importi,
                   bool autofattura);
    bool Iva(claPN& pn, Totali& t, bool autofattura);
    void IndetraibileCdC(const claPNRiga& riga, Amount nd);
    bool Ritenuta(claPN& pn, Totali& t);
    bool Fornitore(claPN& pn, Totali& t, bool autofattura);
    void Compensazione();
    bool Salva(QString& msg);
    void Riferimenti();

    // What each cost row gave to each cost-centre row (with the sign it was
    // applied with), so that its non-deductible VAT follows in proportion.
    struct QuotaCdC {
        claPNRigaCdC* cdc;
        const claPNRiga* riga;
        Amount importo;
    };
    std::vector<QuotaCdC> quote_;

    claFPA& fpa_;
    ScelteFatturaRicevuta scelte_;
    claFPADocumento* doc_ = nullptr;
    std::unique_ptr<claPN> fattura_, autofattura_, compensazione_;
    Totali totAutofattura_;
    bool splitAvvisato_ = false, contoSplitLetto_ = false;
    int anaMastro_ = 0, anaConto_ = 0, anaPartita_ = 0;  // the supplier's account in the registry
    int numFattura_ = 0, numAutofattura_ = 0, numCompensazione_ = 0;
    // The user asked, before the save, for the references on the e-invoicing
    // service; the call the save queued for them (0 none).
    bool inviaRiferimenti_ = false;
    qint64 chiamataRiferimenti_ = 0;
};
