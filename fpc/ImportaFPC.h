#pragma once
// The import of the reviewed enrolments (TmpFPC): one party per addressee
// (found or created) and one receipt or invoice per document row, written
// through the party record and the sales-document engine in one transaction on
// the entity connection; each enrolment then marked as transferred in the
// continuing-education database by a call of the outbox, written with the
// documents and made after the commit (the only writer of that database).
//
// Every question is asked before the transaction opens: the confirmations, an
// invoice without a VAT number, a party found with another name. A stop inside
// it rolls the whole import back, so both databases stay as they were. Each
// document carries its enrolment's key in Travaso ("FPC" and the enrolment): an
// enrolment whose document exists already (its mark failed after an earlier
// commit) is only marked again, never billed twice.

#include <QDate>
#include <QString>
#include <QVector>

struct ParametriImportaFPC {
    QString Percorso;                        // the continuing-education database
    QDate DataDocumenti;                     // "Data Documenti (opzionale)"; invalid: none
    int Mastro = 0, Conto = 0, Partita = 0;  // "Conto Anagrafico"
    QString Categoria;                       // "Categoria Anagrafica"
    QString CodPag;                          // "Pagamento"
    bool AggiungiIBAN = false, DocDaIncassare = false, DocIncassati = false;
    bool Alfabetico = false;
    bool DataPagamento = true;  // the option "Data di pagamento" (else "Data di inserimento")
    bool ScorporaIva = false;   // chkScorporaIvaFPC
    bool ElaboraFatture = true;
    QDate UltimaData;  // the latest date of the rows shown
};

class ImportaFPC {
  public:
    // The outbox kind that marks an enrolment as transferred.
    static inline const QString kTipoChiamata = QStringLiteral("FPCContabilizzato");

    // The import (the contract above). True when the documents were committed;
    // false after a stop, its message shown and nothing written.
    [[nodiscard]] bool ImportaDatiFPC(const ParametriImportaFPC& p);

    // One line per document written, when the import ended well.
    QString Log;

    // The documents written, by kind and series or register, for their print.
    struct Gruppo {
        QString TipoFatturazione;  // "1" receipts, "2" invoices
        int Serie = 0;             // the series, or the VAT register
        int Dal = 0, Al = 0;
    };
    QVector<Gruppo> Stampe;
};

// Registers the outbox kind that marks the enrolments.
void RegistraChiamateFPC();
