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
