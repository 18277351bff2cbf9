#pragma once
// The keyed collections of the commitment records: items kept in the order
// added, found by their text key or by position (from 1), each owned by the
// collection. A key is given once and never changes.

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// The write-once text key of an item: the first assignment sets it, later ones
// are ignored.
class ChiaveUnica {
  public:
    QString ID() const { return id_; }
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

  private:
    QString id_;
};

template <class T>
class Collezione {
  public:
    int Count() const { return int(voci_.size()); }
    // By position (1-based) or key; throws std::out_of_range when absent.
    T& Item(int posizione) { return *voci_[indice(posizione)]; }
    T& Item(const QString& chiave) { return *voci_[indice(chiave)]; }
    void Delete(int posizione) { voci_.erase(voci_.begin() + std::ptrdiff_t(indice(posizione))); }
    void Delete(const QString& chiave) { voci_.erase(voci_.begin() + std::ptrdiff_t(indice(chiave))); }
    // The enumeration: every item in the order added.
    auto begin() { return voci_.begin(); }
    auto end() { return voci_.end(); }
    auto begin() const { return voci_.begin(); }
    auto end() const { return voci_.end(); }

  protected:
    // Adds the item under its ID; a key already present is refused.
    T& aggiungi(std::unique_ptr<T> voce) {
        for (const auto& v : voci_)
            if (v->ID() == voce->ID()) throw std::invalid_argument("chiave già presente nella collezione");
        voci_.push_back(std::move(voce));
        return *voci_.back();
    }
    // Removes every item, one by one (the callers' counters go on).
    void svuota() {
        while (!voci_.empty()) voci_.pop_back();
    }

  private:
    size_t indice(int posizione) const {
        if (posizione < 1 || posizione > Count())
            throw std::out_of_range("posizione inesistente nella collezione");
        return size_t(posizione - 1);
    }
    size_t indice(const QString& chiave) const {
        for (size_t i = 0; i < voci_.size(); ++i)
            if (voci_[i]->ID() == chiave) return i;
        throw std::out_of_range("chiave inesistente nella collezione");
    }

    std::vector<std::unique_ptr<T>> voci_;
};
