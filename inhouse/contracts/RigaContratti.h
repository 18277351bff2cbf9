#pragma once
// How a row of the contracts grid of the invoices window is shown: its total,
// the percentages of the renewal proposals and their colours, which cells may
// be changed, the revaluation's percentage, the row's background and the
// installation mark of a maintenance line. The grid asks for each row it shows.

#include "common/values/Amount.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <optional>

namespace Interna {

// The row's cells as the grid holds them (empty cells: no value).
struct CelleContratto {
    QString Stato;  // the customer's state
    QString TipoPrestazione;
    Amount Prezzo, Rivalutazione;
    std::optional<Amount> PropPrezzo1, PropPrezzo2;
    QDate DataContratto, DataInizio, DataFine, DataInstallazione;
    bool FlIstat = false;
    std::optional<int> GGScadenza;  // days to the contract's end
};

// The named appearances of the common grid layout a cell takes.
enum class Aspetto { Nessuno, Dare, Avere, Reverse };

struct RigaContratto {
    Amount Totale;  // Prezzo + Rivalutazione, appearance "Avere"
    // Each proposal's percentage over Prezzo (none when the proposal is empty
    // or 0), "Avere" when the proposal is below the price, else "Dare".
    std::optional<Amount> PropPerc1, PropPerc2;
    Aspetto AspettoPerc1 = Aspetto::Nessuno, AspettoPerc2 = Aspetto::Nessuno;
    // Customers in negotiation (or with no state) may have their proposals
    // changed, shown "Reverse"; the others not.
    bool ProposteModificabili = false;
    bool RivalutazioneModificabile = false;
    std::optional<Amount> PercIstat;  // only where the revaluation may be changed
    QColor Sfondo;                    // invalid: left as it is
    // A maintenance line's installation: the date cell's colour and the year
    // shown (or "Mai"); both empty when nothing is marked.
    QColor ColoreInstallazione;
    QString AnnoInstallazione;
};

RigaContratto InizializzaRigaContratto(const CelleContratto& c, int annoLavoro);

}  // namespace Interna
