#pragma once
// A received electronic invoice: its local file and exchange-system identifier,
// where it stands in its file, the supplier's number, its archiving state and
// the registration data of the journal entry that records it (the references
// sent back to the e-invoicing service).

#include <QDate>
#include <QString>

class claFPAPAssiva {
  public:
    QString NomeFile;            // the local file of the invoice; empty = nothing to load
    qint64 IdSdi = 0;            // exchange-system identifier; 0 for an invoice read from a file
    QString CodiceUfficio;       // the body's office code the invoice was addressed to
    QString StatoArchiviazione;  // "0" = not yet archived
    int Lotto = 0;               // position in a file of several invoices; 0 or less when alone
    QString NumFat;              // the supplier's invoice number
    QString NumReg;              // the journal reference: "PN" and the entry number
    QDate DataReg;               // registration date of that entry
    QString NumProt;             // protocol number
    QDate DataProt;              // protocol date
};
