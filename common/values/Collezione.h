#pragma once
// A keyed collection of records, as the program's record lists keep them: items in
// the order they were added, each under a text key equal to its ID, found by key
// or by position (from 1). AddNew adds an empty item under "N" + a running counter
// in five digits ("N00001" first); the counter goes on after RemoveAll.

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

template <class T>
class Collezione {
  public:
    QString AddNew() {
        if (contatore_ >= 32767) throw std::overflow_error("Collezione: troppe voci");
        ++contatore_;
        return aggiungi(QStringLiteral("N") + QString::number(contatore_).rightJustified(5, u'0')).ID();
    }
    void RemoveAll() { voci_.clear(); }
    int Count() const { return int(voci_.size()); }
    // Throws std::out_of_range when absent.
    T& Item(int indice) {
        if (indice < 1 || indice > Count()) throw std::out_of_range("Collezione: posizione inesistente");
        return *voci_[size_t(indice - 1)];
    }
    T& Item(const QString& chiave) {
        for (auto& v : voci_)
            if (v->ID() == chiave) return *v;
        throw std::out_of_range("Collezione: chiave inesistente");
    }
    auto begin() { return voci_.begin(); }
    auto end() { return voci_.end(); }
    auto begin() const { return voci_.begin(); }
    auto end() const { return voci_.end(); }

  protected:
    // Adds an empty item under the key (its ID) and gives it back.
    T& aggiungi(const QString& chiave) {
        voci_.push_back(std::make_unique<T>());
        voci_.back()->ID(chiave);
        return *voci_.back();
    }

  private:
    std::vector<std::unique_ptr<T>> voci_;
    int contatore_ = 0;
};
