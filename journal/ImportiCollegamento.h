#pragma once
// The amounts of a financial link that liquidates a commitment row or registers
// an assessment row: what the liquidating journal entry liquidated on it, the
// part of that already settled by payment- and collection-order rows, and the
// settled amount written back onto the entry's financial rows. The link names
// the row (AnnoI/Impegno/ProgressivoI, else AnnoA/Accertamento/ProgressivoA)
// and the liquidating entry (AnnoPN/NumRegPN). When that entry is of another
// year than the run's, the commitment is followed through its residue records.
//
// A sum that cannot be read raises InfrastructureError: a failed reading is
// never taken for an amount.

#include "common/run/ServiziSottosistemi.h"

#include <map>
#include <tuple>
#include <vector>

namespace ImportiCollegamento {

// The amount the liquidating entry liquidated (registered) on the link's
// commitment (assessment): for an entry of another year, every row of it on that
// commitment or one of its residue records, each row once.
Amount ImportoLiquidato(const RigaFinCollegata& link);

// The order rows (payment and collection alike) that settle the liquidation.
Amount ImportoSaldato(const RigaFinCollegata& link);

// Writes link.ImportoSaldato onto the liquidating entry's financial rows for
// the same commitment (assessment), spread over them when there are several; a
// withholding-tax entry liquidated whole by one row, with nothing settled any
// more, loses its withholding payment date.
void AggiornaImportoSaldato(const RigaFinCollegata& link);

// The settled amounts of the links of one liquidating entry, read at once: the
// order rows of both kinds that settle that entry's liquidations, summed by the
// commitment (assessment) row they settle. Di gives what ImportoSaldato gives
// for a link of that entry, as the order rows stood when this was made; a link
// of another entry, or of an entry of another year than the run's, is read on
// its own.
class SaldatiRegistrazione {
  public:
    SaldatiRegistrazione(int AnnoPN, int NumRegPN);
    Amount Di(const RigaFinCollegata& link) const;

  private:
    int annoPN_, numRegPN_;
    std::map<std::tuple<int, int, int>, Amount> impegni_, accertamenti_;
};

// ImportoSaldato and AggiornaImportoSaldato for many links: each link's
// ImportoSaldato computed and written back as those two would, reading each
// liquidating entry of the run's year once; a row already holding its amount is
// not written again.
void AggiornaImportiSaldati(std::vector<RigaFinCollegata>& links);

}  // namespace ImportiCollegamento
