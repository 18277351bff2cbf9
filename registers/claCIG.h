#pragma once
// The contracts register's checks of a CIG, with no state of their own: how much
// the accounting committed or liquidated on a CIG against its registered contract
// (ControllaCIG, run inside a journal save, so it shows nothing and returns its
// warning), and how many contracts of the register carry a CIG (ContaContrattiCIG).

#include <QString>

namespace db {
class Connection;
}

class claCIG {
  public:
    explicit claCIG(db::Connection* cn = nullptr) : cn_(cn) {}

    // The warning on the contract of CIG for the supplier CliFor (0: any): the
    // committed amount, or the liquidated one, above the contract's amount or at
    // 90 % of it or more; several contracts found; with DL190_Appalti on, a CIG
    // not in the register. Empty when all is well. A database error is logged and
    // ends the text with its line.
    QString ControllaCIG(const QString& CIG, int CliFor);

    // The rows of the register with this CIG: -1 as soon as a second row of the
    // supplier CliFor is met, else their number; a blank CIG gives 0.
    int ContaContrattiCIG(const QString& CIG, int CliFor);

  private:
    db::Connection* cn_;
};
