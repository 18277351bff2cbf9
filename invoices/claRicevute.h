#pragma once
// The invoices and receipts of the working year (table Ricevute): the numbering
// and the latest date of a kind and series of documents.

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

class claRicevute {
  public:
    // On the given connection, or on the open entity's.
    explicit claRicevute(db::Connection* cn = nullptr) : cn_(cn) {}

    // The highest number of the working year's documents of that kind and series;
    // 0 when there is none or the read fails.
    int MaxNumReg(const QString& tipo, int serie) const;
    // The latest date of the working year's documents, of that kind when it is not
    // empty and of that series when it is not 0; 1 January of the working year when
    // there is none.
    QDate MaxDataReg(const QString& tipo, int serie) const;

  private:
    db::Connection* cn_;
};
