#pragma once
// The fee work set: the member fees to post, one row per fee, held in memory
// (no table of the database). Every source of fees fills it — the computation
// from the registry (CalcolaQuote), the register database, the member-register
// service, a spreadsheet — after InizializzaQuote has made it empty; the fee
// grid dbgQuote shows and edits it, and the posting (ContabilizzazioneQuote)
// reads it row by row.
//
// Its fourteen columns, in this order, each Null where a source does not fill
// it: CliFor (integer), DesCliFor, Causale (texts), FlOrdine (yes/no), Iscritti
// (integer), Importo, ImportoCN, ImportoAgg (amounts), DataSca, DataAbb
// (dates), Progressivo (integer), Travaso, Riferimento (texts), Accertamento
// (integer); and the row's key ID, hidden.
//
// The running total is the sum of Importo and ImportoCN of the rows, kept as
// each row is added; its label reads "Totale Quote " and the number of rows.

#include "common/grid/GridBand.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class MemoryGridSource;
class GridBuffer;
namespace db {
class Connection;
}

// One row of the work set; an empty optional is a Null cell.
struct RigaQuota {
    std::optional<int> CliFor;
    std::optional<QString> DesCliFor;
    std::optional<QString> Causale;
    std::optional<bool> FlOrdine;
    std::optional<int> Iscritti;
    std::optional<Amount> Importo;
    std::optional<Amount> ImportoCN;
    std::optional<Amount> ImportoAgg;
    std::optional<QDate> DataSca;
    std::optional<QDate> DataAbb;
    std::optional<int> Progressivo;
    std::optional<QString> Travaso;
    std::optional<QString> Riferimento;
    std::optional<int> Accertamento;
};

// What "Calcola" reads from the window: the category filter (empty: every
// category), the fee per member and the national-council share as typed (a
// non-numeric text counts 0), and the box "Quota al Consiglio Nazionale".
struct ParametriCalcoloQuote {
    QString Categoria;
    QString Quota;
    bool QuotaCN = false;
    QString ImportoQuotaCN;
};

class InsiemeQuote {
  public:
    InsiemeQuote();
    ~InsiemeQuote();
    InsiemeQuote(const InsiemeQuote&) = delete;
    InsiemeQuote& operator=(const InsiemeQuote&) = delete;

    // The column names, in the work set's order (without the key ID).
    static const QStringList& Colonne();

    // The running total 0, its box empty and its label "Totale Quote".
    void AzzeraTotale();
    // A new empty work set (and the total reset); every source starts here.
    void InizializzaQuote();
    // Adds a fee row and its Importo + ImportoCN to the running total.
    void AggiungiRiga(const RigaQuota& r);

    // "Calcola": one fee row for every order, college or member of the registry
    // (the four flags, the category when one is chosen), read in one statement.
    // An order or college is billed per enrolled member (none known: 0); a
    // member pays the fee and, with the box ticked, the council's share. A
    // failure is shown ("Si è verificato un errore: " and its text) and gives
    // false, the rows computed before it kept.
    bool CalcolaQuote(const ParametriCalcoloQuote& p, db::Connection* cn = nullptr);

    // The rows as they stand (edits confirmed in the grid included), in order.
    std::vector<RigaQuota> Righe() const;
    int Conta() const;
    bool Vuoto() const { return Conta() == 0; }

    // The running total and the texts its box and label show: the box empty
    // and the label "Totale Quote" after AzzeraTotale, else the total in euro
    // and "Totale Quote " + the number of rows.
    Amount Totale() const { return totale_; }
    QString TestoTotale() const;
    QString EtichettaTotale() const;
    // The label with the number of rows now (the grid sets it as rows are shown).
    void MostraTotale();
    // The running total again from the rows, after amounts were edited or rows
    // deleted in the grid.
    void RicalcolaTotale();

    // The band of the fee grid over the work set: its columns with the grid's
    // captions, widths, formats and the columns hidden at start. A new work set
    // gives a new band (the grid is bound again).
    GridBand Banda() const;
    // Whether a row can have its Iscritti edited: only an order or college.
    static bool IscrittiModificabili(const RigaQuota& r) { return r.FlOrdine.value_or(false); }

    // The posting ends with the work set released.
    void Rilascia();
    // The first n rows taken out (posted by a run that then stopped), the
    // total recomputed; the grid is bound again.
    void TogliPrime(int n);

  private:
    std::shared_ptr<MemoryGridSource> sorgente_;
    Amount totale_;
    bool mostrato_ = false;  // the label shows the number of rows
};

// The row of the grid's band as a fee row, and back.
RigaQuota RigaQuotaDa(const QVariantList& valori);
QVariantList ValoriRigaQuota(const RigaQuota& r);
