#pragma once
// What the in-house utilities read from and show in the customer-invoices
// window, which hands itself to them: the period and number range typed in its
// search tab, the documents and export statements of its last search, the
// refresh of the listed documents' exchange-system outcomes and its log tab.

#include <QString>
#include <QVariantList>

class QPlainTextEdit;

class FinestraUtilitaInterne {
  public:
    virtual ~FinestraUtilitaInterne() = default;

    // The period (a date, or Null when the box is empty) and the number range
    // (the texts typed) of the search tab.
    struct CampiRicerca {
        QVariant DataDal, DataAl;
        QString NumReg, NumRegFin;
    };
    virtual CampiRicerca CampiUtilita() const = 0;

    // A statement with its bound values; for the listed documents, the FROM part
    // and the condition without WHERE.
    struct Istruzione {
        QString from, condizione;
        QVariantList valori;
    };
    virtual Istruzione DocumentiSelezionati() const = 0;
    // The export statement of the menu key ("ExportR", "ExportS1") in `from`;
    // empty before any search and while the list has no rows.
    virtual Istruzione EsportazioneElenco(const QString& chiave) const = 0;

    // Refreshes the exchange-system outcome of the listed documents.
    virtual void AggiornaEsitiSdI() = 0;
    // The log box of the ERP exports, and making its tab visible.
    virtual QPlainTextEdit* LogInvio() = 0;
    virtual void MostraLogInvio() = 0;
};
