#pragma once
// A due-date row of a customer's or supplier's open item in a journal entry
// (table PrimaNotaScad).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QDate>
#include <QString>

class claPNRigaEC : public ChiaveUnica {
  public:
    int CliFor = 0;
    int Anno = 0;
    int Partita = 0;  // the open item's number for the customer/supplier
    int Riga = 0;     // given by the database to the stored row; never written
    QDate DataSca;
    int NumReg = 0;  // the save writes the entry's own number
    Amount Importo;
    QString Segno;  // "D" or "A"
    bool FlChiuso = false;
    int CodChiuso = 0;  // shared by the rows closed together
    QString CodPag;     // payment terms, "" = none (stored as Null)
    Amount ImpDoc;      // document amount, for the journal window (not stored)
    QString FlagPag;    // payment mark of the account row, for the journal window (not stored)
};
