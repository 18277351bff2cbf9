/*
 * Keeps a record layout as a vector in record order plus a hash from name to index, so a field is
 * found by name while iteration follows the record. Adding extends both; a deletion shifts the
 * later fields, so the hash is rebuilt from the vector.
 */
#include "treasury/claT2000Campi.h"

#include <stdexcept>

claT2000Campo& claT2000Campi::AddNew(const QString& ID, int Lun, int Tipo, int Dec) {
    claT2000Campo c;
    c.ID(ID);
    c.Lun = Lun;
    c.Tipo = Tipo;
    c.Dec = Dec;
    c.Valore = c.ValoreIniziale();
    campi_.push_back(c);
    // With a repeated name the hash points to the newer field; the older one stays in the record,
    // reachable by position.
    indice_.insert(ID, int(campi_.size()) - 1);
    return campi_.back();
}

claT2000Campo& claT2000Campi::Item(const QString& ID) {
    const auto it = indice_.constFind(ID);
    if (it == indice_.cend()) throw std::out_of_range("campo assente: " + ID.toStdString());
    return campi_[size_t(*it)];
}

const claT2000Campo& claT2000Campi::Item(const QString& ID) const {
    // The shared lookup changes nothing, so the const overload can borrow it.
    return const_cast<claT2000Campi*>(this)->Item(ID);
}

claT2000Campo& claT2000Campi::Item(int posizione) {
    if (posizione < 1 || posizione > Count()) throw std::out_of_range("posizione di campo assente");
    return campi_[size_t(posizione - 1)];
}

void claT2000Campi::Delete(const QString& ID) {
    const auto it = indice_.constFind(ID);
    if (it == indice_.cend()) throw std::out_of_range("campo assente: " + ID.toStdString());
    campi_.erase(campi_.begin() + *it);
    reindicizza();
}

void claT2000Campi::Delete(int posizione) {
    if (posizione < 1 || posizione > Count()) throw std::out_of_range("posizione di campo assente");
    campi_.erase(campi_.begin() + (posizione - 1));
    // Removing position 2 of 4 moves indexes 2 and 3 to 1 and 2.
    reindicizza();
}

void claT2000Campi::RemoveAll() {
    campi_.clear();
    indice_.clear();
}

void claT2000Campi::ClearAll() {
    for (claT2000Campo& c : campi_) c.Valore = c.ValoreIniziale();
}

int claT2000Campi::Lunghezza() const {
    int n = 0;
    for (const claT2000Campo& c : campi_) n += c.Lun;
    return n;
}

void claT2000Campi::reindicizza() {
    indice_.clear();
    for (size_t i = 0; i < campi_.size(); ++i) indice_.insert(campi_[i].ID(), int(i));
}
