#pragma once
// The members-and-fees file of the member-register product and its posting: the
// engine of the fee page of frmImpAlboLumo.
//
// CaricaFileQuote reads the CSV file (one line per fee or detail line of a fee,
// the member's data repeated) into the fee work set: filters, detail lines
// merged into their fee by idPadre, values converted, the journal entries that
// already record each fee looked up by their keys ("LumoQ" + fee id in the
// header's Travaso, or "LumoV" + payment detail id), every row marked valid,
// existing or in error with its messages. The keys of the journal are read once
// per load, in one statement. The load writes only two things, both through the
// journal: a detail line's key added once to its fee's existing entry, and the
// deletions of the option "Elimina PN diversi" (claPN::Cancella, all in one
// transaction, every delete's questions asked first through PreparaCancella).
//
// CreaQuote posts the valid rows (and those marked to rebuild, AggPN): the
// member through AggiornaAnagraficaImportata, then one journal entry per fee,
// each in its own transaction (claPN::Salva); the questions come between
// entries, never inside one. A saved entry marks its row existing, so a stop
// leaves a clean prefix and a second run skips what is posted. A rebuild deletes
// the old entry (its questions asked first) and saves the new one under the old
// entry's own year and number in one transaction.

#include "common/grid/GridBand.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class MemoryGridSource;
class claCliFor;

// The fee page's filters ("Dall'anno", "all'anno", "Dalla data reg.", "alla data reg.").
struct FiltriQuoteAlboLumo {
    int AnnoIni = 0, AnnoFin = 0;  // 0: not set
    QDate DataIni, DataFin;        // invalid: not set
};

// The load's options: the three debug boxes that it reads and the payments
// page's "Non visualizzaare gli incassi già registrati".
struct OpzioniQuoteAlboLumo {
    bool CreaRes = false;  // "Crea le quote residue"
    bool AggPN = false;    // "Aggiorna PN esistenti"
    bool DelPN = false;    // "Elimina PN diversi": unchecked by the load
    bool NoVisAccVers = true;
};

// The posting parameters of the fee page.
struct ParametriQuoteAlboLumo {
    QDate DataReg;                                 // ucoDataReg, invalid when empty
    QDate DataSca;                                 // ucoDataSca, invalid when empty
    int MastroCN = 0, ContoCN = 0, PartitaCN = 0;  // ucoPdcCN, Mastro 0 when empty
    QString Categoria;                             // ucoCatCF
};

// The window's three flags, raised by the grid's row check.
struct SegnalazioniQuote {
    bool CodFisc = false, Conto = false, Prestazione = false;
};

class QuoteAlboLumo {
  public:
    QuoteAlboLumo();
    ~QuoteAlboLumo();
    QuoteAlboLumo(const QuoteAlboLumo&) = delete;
    QuoteAlboLumo& operator=(const QuoteAlboLumo&) = delete;

    // The work set's columns, in order: the fee's 32, then the year of the entry
    // that DelPN or AggPN names (AnnoPN) and the row's key ID.
    static const QStringList& Colonne();
    // A new, empty work set (the grid must be bound again).
    void CreaElencoQuote();
    const std::shared_ptr<MemoryGridSource>& Elenco() const { return elenco_; }
    int Conta() const;
    // The band of dbgQuote over the work set (its layout).
    GridBand Banda() const;

    // The filter check: its message, or empty when the filters are sound.
    static QString ControllaFiltri(const FiltriQuoteAlboLumo& f);

    enum class EsitoCarica {
        Fermato,     // filters, no file chosen, unreadable file, wrong columns: nothing changed
        Interrotto,  // stopped at an orphan detail line or by an error: the new work set unshown
        Caricato,    // the work set filled (the grid is bound again)
    };
    // scegliFile asks for the file (false: cancelled). Messages through the prompt.
    [[nodiscard]] EsitoCarica CaricaFileQuote(const FiltriQuoteAlboLumo& f, OpzioniQuoteAlboLumo& o,
                                              const std::function<bool(QString&)>& scegliFile);
    QString NomeFile;  // the chosen file, empty when cancelled
    int Valide = 0;    // fees valid (a fee with two detail lines counts three)
    Amount Totale;     // their importo
    int Errori = 0;    // error findings
    // "N° Quote valide: " ... of the last complete load.
    QString Conteggio() const;

    // The row check of the grid for a row's cells: what it raises.
    struct ControlloRiga {
        bool codFisc = false;      // missing or wrong fiscal code (Prov "EE" exempt when present)
        bool conto = false;        // the service's accounts not in the chart
        bool prestazione = false;  // no service
    };
    static ControlloRiga ControllaRiga(const QString& CodFisc, const QString& Prov,
                                       const QString& Prestazione);
    // Every row's check: the window's flags of the work set as it stands.
    SegnalazioniQuote ControllaRighe() const;

    enum class EsitoCrea {
        Annullata,   // a pre-check refused or the user said No: nothing written
        Completata,  // no blocking error: the window closes
        ConErrori,   // some rows not posted (their messages shown); the rest posted
        Interrotta,  // stopped (message shown); the entries saved before stay
        Errore,      // an unexpected error ("Errore: ..."): the page is discarded
    };
    [[nodiscard]] EsitoCrea CreaQuote(const ParametriQuoteAlboLumo& p, const SegnalazioniQuote& s);
    int Create = 0;  // entries saved by the last run

    // The progress of a load or a run, in percent (0 at the end); the main
    // window's progress bar when not set.
    std::function<void(int)> Avanzamento;

    // The customer object of the window (left with the last member handled).
    claCliFor& CliFor() { return *cliFor_; }

  private:
    struct Voce;
    struct Lettura;
    void avanzamento(int percento);
    std::shared_ptr<MemoryGridSource> elenco_;
    std::unique_ptr<claCliFor> cliFor_;
};
