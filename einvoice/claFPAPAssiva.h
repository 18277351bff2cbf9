#pragma once
// A received electronic invoice as a list names it: its identifier in the list,
// sender, protocol, the states of its outcomes and archiving, its local file
// and exchange-system identifier, where it stands in its file, the supplier's
// number and the registration data of the journal entry that records it (the
// references sent back to the e-invoicing service).

#include "common/values/Amount.h"

#include <QDate>
#include <QString>

class claFPAPAssiva {
  public:
    int IdDoc = 0;
    QString Mittente;  // the sender's name as listed
    QString NumProt;   // protocol number
    QString Descrizione;
    QString StatoEsiti;
    QString StatoArchiviazione;  // "0" = not yet archived
    QString StatoEsitiLotto;
    QString NomeFile;       // the local file of the invoice; empty = nothing to load
    QString CodiceUfficio;  // the body's office code the invoice was addressed to
    QString NumFat;         // the supplier's invoice number
    QString NumReg;         // the journal reference: "PN" and the entry number
    // The account of the e-invoicing service it was listed under. The password
    // is a secret: never written to a log or shown.
    QString FpaWsCliente;
    QString FpaWsPwdS;
    qint64 IdSdi = 0;  // exchange-system identifier; 0 for an invoice read from a file
    Amount Importo;
    QDate DataFat;
    QDate DataSdi;
    QDate DataReg;   // registration date of that entry
    QDate DataProt;  // protocol date
    int Lotto = 0;   // position in a file of several invoices; 0 or less when unknown
};
