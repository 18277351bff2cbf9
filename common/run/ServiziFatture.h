#pragma once
// The services of the customer invoices to the subsystems before them
// (docs/SERVICES.md): a document of table Ricevute printed to a PDF file, for
// the mail sender. Implemented by the invoices window and registered at
// start-up; until then Servizi::di<ServiziFatture>() is null and callers say the
// function is not available.

#include <QDate>
#include <QString>

class ServiziFatture {
  public:
    virtual ~ServiziFatture() = default;
    // The invoice ("F") or credit note ("N") tipo of register ivaReg, number
    // numReg and date data (its year is the document's year), printed with the
    // invoice layout of that year into the PDF file. True when the file was
    // written; false after the user has been told why.
    virtual bool StampaDocumentoPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                                    const QString& file) = 0;
    // The same document printed with the receipts' layout.
    virtual bool StampaRicevutaPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                                   const QString& file) = 0;
};
