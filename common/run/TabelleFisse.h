#pragma once
// Code tables fixed by law or by the national exchange systems, filled once per
// run: procedures for choosing a contractor, roles in a grouping of companies,
// states of a PagoPA position, EU member countries and the kinds of message of
// the electronic-invoice exchange system. Kept in the order given.

#include <QPair>
#include <QString>
#include <QVector>

class Dizionario {
  public:
    void Add(const QString& codice, const QString& descrizione);
    bool Exists(const QString& codice) const;
    QString Item(const QString& codice) const;  // "" when absent
    int Count() const { return voci_.size(); }
    const QVector<QPair<QString, QString>>& voci() const { return voci_; }
    void RemoveAll() { voci_.clear(); }

  private:
    QVector<QPair<QString, QString>> voci_;
};

namespace Condivisa {

Dizionario& DizProcedure();
Dizionario& DizRuoli();
Dizionario& DizStatiPagoPA();
Dizionario& DizPaesiUE();
Dizionario& DizNotificheSdI();

// The program runs as the sibling product (its executable is named BRENVIK): the
// party table's key column is then Cod, and the contract warning is modal.
bool& FlBrenvik();

// Fills the five tables (a table that already holds entries is left as it is)
// and sets FlBrenvik from the executable's name.
void CaricaTabelleFisse();

}  // namespace Condivisa
