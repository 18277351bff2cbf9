#pragma once
// The customer documents of table Ricevute printed to PDF files for the mail
// sender: invoices and credit notes with the invoice layout of their year,
// receipts with the receipts' layout.

#include "common/report/LavoroStampa.h"
#include "common/run/ServiziFatture.h"

#include <optional>

class frmCRV;

namespace StampaPdfDocumenti {
// The print job of one document: the layout, the heading of its kind and its
// printed number (where the layout has those formulas), the document's key.
LavoroStampa Lavoro(bool ricevuta, const QString& tipo, int ivaReg, int numReg, const QDate& data);
// What the invoices and receipts windows put in the print job of the document
// they show or list: its key as filters and parameters, the window's title as
// title and caption, the setting that holds the number of copies (0 counts as one).
void DaFinestra(LavoroStampa& l, int anno, const QString& tipo, int ivaReg, qint64 numReg,
                const QString& titolo, const QString& chiaveCopie);
// A window's job run to the preview (the viewer shown in visore) or to the
// printer; true when it was printed or shown. Nothing without a job.
bool Stampa(const std::optional<LavoroStampa>& l, bool anteprima, frmCRV*& visore);
}  // namespace StampaPdfDocumenti

class ServiziStampaFatture : public ServiziFatture {
  public:
    bool StampaDocumentoPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                            const QString& file) override;
    bool StampaRicevutaPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                           const QString& file) override;
};
