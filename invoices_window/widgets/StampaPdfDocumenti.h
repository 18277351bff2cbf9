#pragma once
// The customer documents of table Ricevute printed to PDF files for the mail
// sender: invoices and credit notes with the invoice layout of their year,
// receipts with the receipts' layout.

#include "common/report/LavoroStampa.h"
#include "common/run/ServiziFatture.h"

namespace StampaPdfDocumenti {
// The print job of one document: the layout, the heading of its kind and its
// printed number (where the layout has those formulas), the document's key.
LavoroStampa Lavoro(bool ricevuta, const QString& tipo, int ivaReg, int numReg, const QDate& data);
}  // namespace StampaPdfDocumenti

class ServiziStampaFatture : public ServiziFatture {
  public:
    bool StampaDocumentoPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                            const QString& file) override;
    bool StampaRicevutaPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                           const QString& file) override;
};
