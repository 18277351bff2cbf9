#pragma once
// The master tables of another entity of the catalogue taken over by this one
// (to set up a new entity from an existing one): the two charts of accounts,
// the customers and suppliers with their categories, payment terms and
// professional categories, the movable assets with their depreciation and
// categories (a year of those assets missing here is created invisible). Every table is replaced inside one
// transaction on this entity's connection: a failure anywhere leaves all of them as they were. The questions
// are asked before the transaction opens.

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
}

class ImportaTabelleEnte {
  public:
    bool PianoDeiConti = false;  // "Importa Piano dei Conti"
    bool Anagrafiche = false;    // "Importa Anagrafiche Clienti e Fornitori"
    bool BeniMobili = false;     // "Importa Beni Mobili"
    int EnteOrigine = 0;         // 0 = none chosen

    // Whether "Importa Piano dei Conti" may be ticked for this body.
    static bool PianoAbilitato();

    // True when the import committed.
    bool ImportaTabelle();

    // Opens the other entity's database read-only; by default the catalogue's.
    std::function<bool(int codice, std::unique_ptr<db::Connection>& cn)> ApriOrigine;
    // Called inside the transaction after each table is copied, with its name; a
    // throw undoes the run. Tests stop a run with it.
    std::function<void(const QString& tabella)> dopoTabella;
};
