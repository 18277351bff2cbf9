#pragma once
// The main menu's check and repair tools of the links between the journal and
// the financial accounting: the check of the financial movements of every entry
// of the year (a report, nothing written), and the three repairs of the
// financial rows (their party, the order rows' liquidation references, the
// settled amounts). Each asks first and tells its outcome itself; each repair
// runs in one transaction, so that a failure leaves the rows as they were.

#include <functional>

namespace StrumentiPN {

// The progress of a long tool: its start, the share done (0..100), its end.
struct Progresso {
    std::function<void()> Before;
    std::function<void(float Percento)> In;
    std::function<void()> After;
};

void ControllaMovFin();
void AggiornaPnFinCliFor();
void AggiornaPnFinRif();
void AggiornaPnFinImportoSaldato(const Progresso& progresso);

}  // namespace StrumentiPN
