#pragma once
// The rows of one simple code table: those valid in the current fiscal year, or
// all of them, in the table's order; for the activities of separate accounting
// also the default activity. Items are keyed "R" + the code in five digits.

#include "lookups/claTabCod.h"

#include <QString>
#include <memory>
#include <vector>

class claTabCods {
  public:
    // After a Load of TabSep: the code of the row flagged FlDefault (the last one
    // read when several are), else 0.
    int CodiceDefault = 0;

    // A new empty item keyed "R" + the running counter in five digits.
    QString AddNew();

    // Replaces the items with the rows of Tabella (a code table, or the pseudo-names
    // TabTipPagOIM / TabTipPagOIR: the payment methods of the electronic treasury
    // flow for payment or collection orders). FlTutti: every row instead of those
    // valid in the current year, where the table has validity years. An unknown
    // name shows "Attenzione: la tabella specificata non esiste!" and keeps the
    // items; an error shows "Errore: " and its description and keeps the rows read
    // before it (a row without description is such an error).
    void Load(const QString& Tabella, bool FlTutti = false, db::Connection* cn = nullptr);

    void RemoveAll() { voci_.clear(); }
    int Count() const { return int(voci_.size()); }
    // By position (1-based) or key; throws std::out_of_range when absent.
    claTabCod& Item(int indice);
    claTabCod& Item(const QString& chiave);
    auto begin() { return voci_.begin(); }
    auto end() { return voci_.end(); }

  private:
    void aggiungi(std::unique_ptr<claTabCod> voce);
    std::vector<std::unique_ptr<claTabCod>> voci_;
    int contatore_ = 0;
};
