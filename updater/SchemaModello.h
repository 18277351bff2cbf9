#pragma once
// The small in-memory schema model: the fields, indexes and relations that the
// file-kind engine remembers around a field rebuild. Plain values stored
// unchanged; the collections keep insertion order and may give an item a key.

#include "common/run/Errors.h"

#include <QString>
#include <memory>
#include <vector>

namespace Modello {

class Campo {
  public:
    QString Key;
    short OrdinalPosition = 0;
    bool Required = false;
    QString ForeignName;
    int Tipo = 0;
    int Attributes = 0;
    int Size = 0;
    QString Name;
};

// Ordered collection of shared items, each optionally under a collection key.
template <class T>
class Collezione {
  public:
    // A new item whose Key is key, appended under the collection key sKey when it
    // is not empty. A collection key already present is refused.
    std::shared_ptr<T> Add(const QString& key, const QString& sKey = {}) {
        if (!sKey.isEmpty())
            for (const auto& e : items_)
                if (e.chiave == sKey)
                    throw InfrastructureError(QStringLiteral("Chiave già presente nella collezione"), sKey);
        auto item = std::make_shared<T>();
        item->Key = key;
        items_.push_back({sKey, item});
        return item;
    }
    // By 1-based position.
    std::shared_ptr<T> Item(int posizione) const { return items_.at(indice(posizione)).item; }
    // By collection key.
    std::shared_ptr<T> Item(const QString& sKey) const { return items_.at(indice(sKey)).item; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Remove(int posizione) { items_.erase(items_.begin() + indice(posizione)); }
    void Remove(const QString& sKey) { items_.erase(items_.begin() + indice(sKey)); }

  private:
    struct Elemento {
        QString chiave;
        std::shared_ptr<T> item;
    };

  public:
    // Enumeration in insertion order.
    struct Iter {
        typename std::vector<Elemento>::const_iterator it;
        std::shared_ptr<T> operator*() const { return it->item; }
        Iter& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const Iter& o) const { return it != o.it; }
    };
    Iter begin() const { return Iter{items_.begin()}; }
    Iter end() const { return Iter{items_.end()}; }

  private:
    size_t indice(int posizione) const {
        if (posizione < 1 || posizione > Count())
            throw InfrastructureError(QStringLiteral("Elemento inesistente nella collezione"),
                                      QString::number(posizione));
        return static_cast<size_t>(posizione - 1);
    }
    size_t indice(const QString& sKey) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (!sKey.isEmpty() && items_[i].chiave == sKey) return i;
        throw InfrastructureError(QStringLiteral("Elemento inesistente nella collezione"), sKey);
    }
    std::vector<Elemento> items_;
};

class Campi : public Collezione<Campo> {};

class Indice {
  public:
    QString Key;
    short DistinctCount = 0;
    bool Unique = false;
    bool IgnoreNulls = false;
    bool Primary = false;
    QString Name;
    std::shared_ptr<Modello::Campi> Campi = std::make_shared<Modello::Campi>();
};

class Relazione {
  public:
    QString Key;
    int Attributes = 0;
    QString ForeignTable;
    QString Table;
    QString Name;
    std::shared_ptr<Modello::Campi> Campi = std::make_shared<Modello::Campi>();
};

class Indici : public Collezione<Indice> {};
class Relazioni : public Collezione<Relazione> {};

}  // namespace Modello
