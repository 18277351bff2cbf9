#pragma once
// The posting of member fees ("Crea" of the fee window): every row of the fee
// work set becomes one journal entry that debits the member (order, college)
// and credits the revenue, saved through claPN, whose save creates the fee's
// assessment (one assessment of up to three rows: fee, council share,
// additional fee) with its open items or instalments. Write-offs reverse the
// fee's amount and add a negative row to the fee's existing assessment.
//
// The fee is then marked in its source as a call of the queue of calls to
// other systems, written in the entry's transaction and made after its commit:
// the register database's fl_travaso of the fee ("Albo" + Progressivo), or the
// service's accounted mark of the fee or write-off.
//
// Transactions. Every question is asked, and every entry prepared
// (claPN::PreparaSalva), before a transaction opens; nothing is shown while one
// is open.
// - Computed fees, the register database and a spreadsheet: one transaction for
//   the whole run; a stop before its commit leaves no entry and no mark. A mark
//   that fails after the commit stays among the calls in suspense and is named
//   in the closing message.
// - The service: each row's entry and its mark's call are committed together,
//   the mark is made right after; a mark refused stops the run, earlier rows
//   stay posted and marked.
// - Computed fees carry no mark: a member who already has an assessment of the
//   year with the same description and resolution is listed and, when the user
//   goes on, left out.

#include "fees/InsiemeQuote.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class claPN;

// An account of the economic chart, and a chapter of the financial chart.
struct ContoQuote {
    int Mastro = 0, Conto = 0, Partita = 0;
};
struct CapitoloQuote {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

// The posting parameters of the window's page "Parametri".
struct ParametriContabilizzazioneQuote {
    ContoQuote ContoCliente;                    // ucoPdcEPCli
    ContoQuote ContoRicavo;                     // ucoPdcEP
    CapitoloQuote CapitoloRicavo;               // ucoPdcF
    int CodCdR = 0;                             // ucoCdR
    int CodCdC1 = 0, CodCdC2 = 0, CodCdC3 = 0;  // ucoCdC
    int CodSep = 0;                             // ucoSep
    int CodUPB = 0;                             // ucoUPB
    QString Descrizione;                        // txtDescrizione
    QDate DataReg;                              // ucoDataReg
    QString Delibera;                           // cmbDelibera's text
    QString CodPag;                             // cmbPagamento's code
    QDate DataSca;                              // ucoDataSca; invalid: none
    ContoQuote ContoCN;                         // ucoPdcEpCN
    CapitoloQuote CapitoloCN;                   // ucoPdcfCN
    ContoQuote ContoAgg;                        // ucoPdcEpAgg
    CapitoloQuote CapitoloAgg;                  // ucoPdcfAgg
};

// Where the work set's rows come from.
enum class SorgenteQuote {
    Calcolate,  // "Calcola", from the registry: no mark
    Albo,       // the register database: its own transaction over the run
    Vendamo,    // the member-register service: row by row
    Foglio,     // a spreadsheet (Progressivo 0: no mark)
};

class ContabilizzazioneQuote {
  public:
    ContabilizzazioneQuote(InsiemeQuote& quote, ParametriContabilizzazioneQuote parametri,
                           SorgenteQuote sorgente, bool abbuoni = false);
    ~ContabilizzazioneQuote();

    enum class Esito {
        Annullata,   // the user said No: nothing done
        Completata,  // every row posted; the work set released
        Interrotta,  // stopped (its message shown); see the transactions above
    };
    // Asks, posts and tells its outcome through the prompt.
    [[nodiscard]] Esito CreaAccertamentiPN();

    // The entry of one fee row (header, account rows, cost-centre share,
    // financial rows, open items); false when its total is 0 (no entry).
    bool CostruisciPN(const RigaQuota& r, claPN& pn);

    // Of the register's fees given (their Progressivo), those an assessment row
    // already carries as "Albo" + Progressivo: posted before, whether or not
    // the register took the mark. An import of the register refuses them.
    static std::vector<int> QuoteAlboContabilizzate(const std::vector<int>& progressivi,
                                                    db::Connection* cn = nullptr);

    // The closing message of the last run, as shown.
    QString Messaggio;
    // The calls in suspense the last run left (their ids in the queue).
    std::vector<qint64> ChiamateFallite;
    // Set while the run posts: the window refuses to close.
    bool InCorso = false;

  private:
    struct Importi;
    Importi importi(const RigaQuota& r) const;
    QString descrizione(const RigaQuota& r) const;
    // The members of the rows with an assessment of the year posted already
    // with the same description and resolution (computed fees only).
    std::vector<int> giaContabilizzate(const std::vector<RigaQuota>& righe) const;
    void leggiConti();

    InsiemeQuote& quote_;
    ParametriContabilizzazioneQuote p_;
    SorgenteQuote sorgente_;
    bool abbuoni_;
    int anno_ = 0;
    bool ricavoCdC_ = false;  // the revenue account takes a cost-centre share
    bool ricavoSep_ = false;  // ... a separate activity
};
