#pragma once
// The statements of the due-date register, headless: the open-item listing (the
// due dates of customers and suppliers with the commitment, assessment and order
// rows of their journal entry below them) and the payment listing (documents whose
// party row is to be paid, with the later entries that paid them), each with the
// statement of its total. Every filter reaches the statements bound; each
// statement is one text for both database kinds.

#include "common/grid/GridBand.h"

#include <QDate>
#include <QVector>

namespace Scadenzario {

struct Filtro {
    int CliFor = 0;                   // 0: every party
    QDate Dal, Al;                    // invalid: no bound
    bool DataScadenza = false;        // the dates bound the due date, else the registration date
    qint64 Partita = 0;               // open-item listing only; 0: every item
    bool Tutte = false;               // closed items and settled documents too
    bool ChiusoModificabile = false;  // "Rateizzazioni": the closed flag can be changed
    bool GestCdR = false, GestUPB = false;
};

// Band 0 `Scadenzario` (rows of PrimaNotaScad, written back there) and the child
// bands `ImpegniSCA`, `AccertamentiSCA`, `MandatiSCA`, `ReversaliSCA`, related to
// the due dates by the journal entry.
QVector<GridBand> BandeScadenzario(const Filtro& f);
// Band 0 "Documenti" (the documents to be paid) and its child band
// `PrimaNotaRigheRif` (the payments of each document).
QVector<GridBand> BandePagamenti(const Filtro& f);

// The statement of the listing's total over the same rows: open items less the
// closed ones (credit rows subtracted), or the documents' balances (the payable
// ones subtracted). One row, one column "Totale".
struct Statement {
    QString sql;
    QVariantList valori;
};
Statement TotaleScadenzario(const Filtro& f);
Statement TotalePagamenti(const Filtro& f);

}  // namespace Scadenzario
