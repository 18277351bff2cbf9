#pragma once
// The in-house billing of the vendor's contracts: the yearly revaluation by the
// ISTAT index and the renewal-price proposals (the window that runs them makes
// one instance per run). Each run asks its questions first, then holds one
// transaction; the result is empty when stored, else the message to show.

#include "common/values/Amount.h"

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

class claFendriFatt {
  public:
    explicit claFendriFatt(db::Connection* cn = nullptr) : cn_(cn) {}

    // Revaluation of the ISTAT contracts of index year AnnoISTAT: the computing
    // pass writes Rivalutazione (the yearly price raised by Perc percent and
    // rounded up to ten, less the price); the applying pass (AggPrezzo) adds it
    // to Prezzo and moves AnnoIstat to the next year.
    QString AggiornaISTAT(int AnnoISTAT, Amount Perc, bool AggPrezzo);
    // The three- and five-year renewal prices of the maintenance contracts
    // ending within six months of the control date (today when it is no date)
    // or open-ended, rounded up to five.
    QString AggiornaProposteFendri(Amount Perc1, Amount Perc2, const QVariant& DataCtrl = {});
    // Rounds up to a multiple of the step (0 for a step of 0).
    static Amount ArrotondaX(Amount dNumero, Amount dArrot);

    qint32 NrCliFor() const { return nrCliFor_; }
    qint32 NrContratti() const { return nrContratti_; }
    Amount IstatImp() const { return istatImp_; }
    Amount IstatArr() const { return istatArr_; }

  private:
    db::Connection* connessione() const;

    db::Connection* cn_;
    qint32 nrCliFor_ = 0, nrContratti_ = 0;
    Amount istatImp_, istatArr_;
};
