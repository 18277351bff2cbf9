#pragma once
// The movements of the previous year taken from another entity after its
// residues were carried here (mode 20): the commitments, assessments, order
// lists, orders and journal entries with their financial rows of that year,
// and on request its register of contracts by CIG. Every earlier year of those
// tables here is emptied first. The questions are asked before anything is
// written; the step is one transaction, so a failure leaves every table as it
// was (the residues, committed before, stay).

#include "common/db/CopiaTabella.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

class MovimentiEnte {
  public:
    bool Riporta = false;         // "Vuoi riportare anche i riferimenti ai movimenti contabili ...?"
    bool SostituisciCIG = false;  // both contracts questions answered Yes

    // The three questions for the current year; false when nothing is to be carried.
    bool Chiedi(int Anno);
    // Empties the earlier years and copies year Anno - 1 of origine into c, in
    // one transaction; the commitment and assessment rows' accounts through
    // Transcodifica. Throws on any failure, nothing kept.
    void Esegui(db::Connection& origine, db::Connection& c, int Anno,
                const TranscodificaCopia& Transcodifica);

    // Called inside the transaction after each table is copied, with its name; a
    // throw undoes the step. Tests stop a run with it.
    std::function<void(const QString& tabella)> dopoTabella;
};
