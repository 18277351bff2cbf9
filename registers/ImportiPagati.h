#pragma once
// The paid amounts of the contracts register: for each listed contract whose paid
// amount is not entered by hand, the amount paid net of VAT computed from what the
// accounting recorded under its CIG (the commitments carrying it and the payment and
// collection orders on them or, with CIG on liquidations, the journal entries
// carrying it), with the start and completion dates optionally filled. The amounts
// of every kind are read once for all the listed contracts; the writes run in one
// transaction that asks nothing. The window shows the result.

#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

struct OpzioniImportiPagati {
    int Anno = 0;                            // the window's year (the active-contracts filter)
    int AnnoCorrente = 0;                    // the working year: no row of a later year counts
    QDate DataAl;                            // cut-off date of the orders, invalid for none
    bool AggiornaDate = false;               // fill DataInizio and DataUltimazione
    bool Attivi = false, AttiviBis = false;  // count only the contracts active in the year
};

// What one contract received: its grid's payments list and marks.
struct PagatoContratto {
    int IdCIG = 0;
    QString CIG;
    bool Calcolato = false;  // false: entered by hand, or skipped for a missing amount
    Amount ImportoLiquidato;
    QString Pagamenti;        // "Mandato n/serie/anno per € ..." one line each
    QString NotaLordo;        // "Importo pagato lordo € ..." when the net cannot be derived
    bool Attenzione = false;  // the ImportoLiquidato cell's mark
    QDate DataInizio, DataUltimazione;
};

struct EsitoImportiPagati {
    QString ErroriBloccanti, Anomalie;
    bool CIGMultipli = false;              // some contract's CIG belongs to several suppliers
    QHash<QString, QString> Segnalazioni;  // per CIG, the lines of its contracts
    QVector<PagatoContratto> Contratti;    // in the order given
    bool bloccante() const { return !ErroriBloccanti.isEmpty(); }
};

class CalcolaImportiPagati {
  public:
    // Computes and writes the contracts IdCIG in that order; a database error rolls
    // everything back and is thrown with the contract's CIG named.
    static EsitoImportiPagati Calcola(db::Connection& c, const QVector<int>& IdCIG,
                                      const OpzioniImportiPagati& o);
};
