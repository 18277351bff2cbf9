#pragma once
// The movements file of the member-register product (receipts for fees
// collected, invoices and credit notes) and its two postings: the engine of the
// payments and invoices pages of frmImpAlboLumo.
//
// CaricaFileMovimenti reads the CSV file (one line per detail row of a
// document, the header's columns repeated) into the page's work set: line
// checks that stop the load, values converted, the mappings of payment types
// and VAT signs looked up through claAlboLumo (a key without mapping is added
// as "-"), what is already registered looked up (journal entries by their
// "LumoQ"/"LumoR"/"LumoV" keys for payments, documents for invoices), and every
// row marked valid, existing or in error with its messages. The journal's keys
// are read once per load, in one statement.
//
// CreaVersamenti posts the valid receipts: for a current-year fee without
// entry (FlNewReg) the fee entry first, then one "GP" collection entry per
// receipt (cash in debit for the sum, one credit row per payment keyed "LumoV"
// + payment id, a payment reference raising the fee entry's TotPag).
// CreaFatture writes the valid invoices and credit notes through claRicevute,
// finding, creating or updating their members.
//
// Both postings commit per subject (one receipt with its fee entries, one
// document with its member): every question of a subject is asked before its
// transaction opens, so a stop keeps the subjects written before it, each
// whole, and never the current one. A second run passes by what is posted.

#include "common/grid/GridBand.h"
#include "common/values/Amount.h"
#include "fees/QuoteAlboLumo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MemoryGridSource;
class claCliFor;

// The filters of the movements pages ("Dalla data vers.", "alla data vers.").
struct FiltriMovimentiAlboLumo {
    QDate DataIni, DataFin;  // invalid: not set
};

class MovimentiAlboLumo {
  public:
    enum class Pagina { Versamenti = 0, Fatture = -1 };
    explicit MovimentiAlboLumo(Pagina pagina);
    ~MovimentiAlboLumo();
    MovimentiAlboLumo(const MovimentiAlboLumo&) = delete;
    MovimentiAlboLumo& operator=(const MovimentiAlboLumo&) = delete;

    // The work set's columns, in order.
    static const QStringList& Colonne();
    // A new, empty work set (the grid must be bound again).
    void CreaElencoMovimenti();
    const std::shared_ptr<MemoryGridSource>& Elenco() const { return elenco_; }
    int Conta() const;
    // The band of dbgVersamenti / dbgFatture over the work set.
    GridBand Banda() const;

    enum class EsitoCarica {
        Fermato,     // no file chosen, unreadable file, wrong columns: nothing changed
        Interrotto,  // a line check stopped the load (message shown): the grid stays as it was
        Caricato,    // the work set filled and sorted (the grid is bound again)
    };
    // ivaReg: the code chosen in ucoIvaReg (invoices page; 0 for none).
    [[nodiscard]] EsitoCarica CaricaFileMovimenti(const FiltriMovimentiAlboLumo& f, int ivaReg,
                                                  const std::function<bool(QString&)>& scegliFile);
    QString NomeFile;
    int Valide = 0;
    Amount Totale;
    // "N° Righe valide: " ... of the last complete load.
    QString Conteggio() const;

    // The grid's row checks over the whole work set: the page's three flags.
    SegnalazioniQuote ControllaRighe() const;

    enum class EsitoCrea {
        Annullata,   // a pre-check refused or the user said No: nothing written
        Completata,  // every valid subject written ("Nessun documento elaborato!" when none)
        Interrotta,  // stopped (message shown): the subjects written before stay
    };
    // dataVers: "Data riscossione (opzionale)", invalid when empty; debug: the
    // per-user option that lets rows without service through.
    [[nodiscard]] EsitoCrea CreaVersamenti(const QDate& dataVers, const SegnalazioniQuote& s,
                                           bool debug = false);
    // ivaReg: the VAT register of the page; aggCliFor: "Aggiorna anagrafiche
    // esistenti"; codiceCliente: the body's customer code.
    [[nodiscard]] EsitoCrea CreaFatture(int ivaReg, const SegnalazioniQuote& s, bool aggCliFor,
                                        const QString& codiceCliente);
    int Documenti = 0;  // subjects written by the last run
    QString Log;        // CreaFatture: one line per document

    // The progress of a load or a run, in percent (0 at the end).
    std::function<void(int)> Avanzamento;

  private:
    struct Lettura;
    struct Posta;
    struct Fatturazione;
    void avanzamento(int percento);
    Pagina pagina_;
    std::shared_ptr<MemoryGridSource> elenco_;
    std::unique_ptr<claCliFor> cliFor_;
};
