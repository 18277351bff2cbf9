#pragma once
// The reading of the continuing-education database into the work table TmpFPC:
// every enrolment in a service or an event edition with a fee and not yet
// transferred to the accounting becomes one document row, addressed by the
// billing-data look-up, under one group row per service or event and period.
//
// Each source is read by one joined statement and the billing data set-based
// (FonteFPC); the questions (an event without lessons) are asked while the rows
// are made in memory, and the work table is written afterwards: nothing is
// asked while a statement writes.

#include "fpc/RigaFPC.h"

#include <QDate>
#include <QString>

struct OpzioniLetturaFPC {
    bool Servizi = true, Eventi = true;    // "Elabora Servizi", "Elabora Eventi"
    bool Ricevute = true, Fatture = true;  // "Elabora Ricevute", "Elabora Fatture"
    bool DataPagamento = true;             // "Data di pagamento" (else "Data di inserimento")
    QDate Dal, Al;                         // the date bounds, invalid: none
};

class LetturaFPC {
  public:
    enum class Esito { Elaborato, Vuoto, Interrotto };
    // Reads the database file at percorso into TmpFPC (made again) on the entity
    // connection. Interrotto: a message or a No has stopped it (the work table
    // may hold the rows made before a failure of its write, never a half
    // reading); Vuoto: nothing to read ("Nessun documento elaborato!" shown).
    [[nodiscard]] Esito ElaboraDatiFPC(const QString& percorso, const OpzioniLetturaFPC& o);

    // The rows written by the last reading, group rows last.
    const QVector<RigaFPC>& Righe() const { return righe_; }

  private:
    QVector<RigaFPC> righe_;
};
