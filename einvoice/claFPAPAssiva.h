#pragma once
// A received electronic invoice: where it stands in its file, the supplier's
// number, and the registration data of the journal entry that records it.

#include <QDate>
#include <QString>

class claFPAPAssiva {
  public:
    int Lotto = 0;    // position in a file of several invoices; 0 or less when alone
    QString NumFat;   // the supplier's invoice number
    QString NumReg;   // the journal reference: "PN" and the entry number
    QDate DataReg;    // registration date of that entry
    QString NumProt;  // protocol number
};
