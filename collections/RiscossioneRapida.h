#pragma once
// The quick collection of the body's own assessments (mode 8 of the collections
// page): the open assessment rows of a year read into the work table TmpAccRisc,
// and the rules of a collection row shared by every mode's grid.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace Riscossioni {

struct FiltriAccertamenti {
    QString Categoria;  // registry category of the payer; empty: any
    QDate Dal, Al;      // registration dates of the assessments; invalid: no bound
};

// Drops and makes again TmpAccRisc and fills it with one statement: every row of
// the year's assessments that has a payer and something still to collect
// (Registrato - Riscosso > 0), residues included, not chosen. The rows written.
int CalcolaRiscossioniAccertamenti(db::Connection& c, int anno, const FiltriAccertamenti& filtri);

// A payer account (Mastro, Conto, Partita).
struct Conto {
    int Mastro = 0, Conto = 0, Partita = 0;
    bool valido() const { return Partita != 0; }
};

// The registry entry of a payer: its name and account (invalid when it has none).
struct Pagatore {
    QString RagSoc;
    Conto conto;
};
// Nullopt for 0 or a code the registry lacks.
std::optional<Pagatore> LeggiPagatore(db::Connection& c, int codice);

// The key of the assessment row a collection row collects.
struct ChiaveAccertamento {
    int CliFor = 0;
    int AnnoDataReg = 0;  // the year of the assessment's registration date
    std::optional<int> NumReg;
    std::optional<int> NumRegRes;  // a residue's number in the year that made it
    int Progressivo = 0;
};
// The payer account of the journal entry that recorded the assessment: its first
// row for the payer among the entry rows linked to the assessment (by its residue
// number when there is one, else by number and row). Invalid when there is none.
Conto ContoDellaRegistrazione(db::Connection& c, const ChiaveAccertamento& k);

// What choosing and releasing a collection row does, by mode: the grid has one
// routine for every mode and reads the mode's rule from here. `abbuoni`: mode 14
// reads write-offs ("Importa abbuoni").
struct RegolaScelta {
    // Choosing writes the collection's text from the payer and the source (the
    // F24 readings, modes 11 and 16, wrote it already).
    bool descrizione = true;
    // A chosen row shows its payer and account reversed (not a receipt, mode 13).
    bool evidenzia = true;
    // Choosing puts what is due in Riscosso, releasing empties it. Otherwise the
    // amount the source gave stays when the row is chosen: a receipt (mode 13)
    // and a write-off are posted for what they hold, an F24 share as its reading
    // split it.
    bool importoDovuto = true;
    // The amount the source gave stays when the row is released too, so that the
    // row chosen again has it back (receipts, write-offs; nothing else holds it).
    bool conservaAlRilascio = false;
    // The running total counts the amount kept while the row is chosen
    // (write-offs). A receipt is posted whole, and an F24 flow's total is the
    // flow's: choosing leaves their total alone.
    bool contaImportoConservato = false;
};
RegolaScelta RegolaDiScelta(int modo, bool abbuoni);

// The values of a collection row the row check reads.
struct ValoriRiga {
    bool scelta = false;
    std::optional<Amount> Riscosso;
    Amount DaRiscuotere;
    int Partita = 0;  // the payer account chosen (0: none)
    int CliFor = 0;
};
// The messages of the row check of a chosen row, in their order; empty when the
// row may be written (a row not chosen always may).
QStringList ControllaRiga(const ValoriRiga& r);
// The first message of the row check.
QString ImportoSuperiore();

// The split of a row: the amount asked for a new row is refused when it is not
// above 0 or is above what the source paid.
enum class EsitoDivisione { Nulla, Errato, Valido };
EsitoDivisione ControllaDivisione(const std::optional<Amount>& importo, const Amount& incassato);
// The identifier of a row made by a split.
inline qint64 IdDivisa(qint64 id) {
    return id + 1000000;
}

}  // namespace Riscossioni
