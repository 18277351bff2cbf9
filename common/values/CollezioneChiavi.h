#pragma once
// A keyed collection of records in the order they were added: AddNew makes an
// empty item under a key of the collection's own (a letter and a running number
// in five digits), Item finds one by position (1-based) or by key, and the
// collection can be walked. The records that callers fill item by item (fee
// shares of a payment, rows of a document) use it.

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

template <class T>
class CollezioneChiavi {
  public:
    explicit CollezioneChiavi(QChar lettera = u'R') : lettera_(lettera) {}

    // A new empty item; gives its key.
    QString AddNew() {
        if (contatore_ >= 32767) throw std::overflow_error("Overflow");
        ++contatore_;
        voci_.push_back(Voce{lettera_ + QString::number(contatore_).rightJustified(5, u'0'), T{}});
        return voci_.back().chiave;
    }
    int Count() const { return int(voci_.size()); }
    void RemoveAll() { voci_.clear(); }

    // Throw std::out_of_range when absent.
    T& Item(int indice) {
        if (indice < 1 || indice > Count()) throw std::out_of_range("Posizione inesistente nell'insieme");
        return voci_[size_t(indice - 1)].valore;
    }
    T& Item(const QString& chiave) {
        for (Voce& v : voci_)
            if (v.chiave == chiave) return v.valore;
        throw std::out_of_range("Chiave inesistente nell'insieme");
    }
    const T& Item(int indice) const { return const_cast<CollezioneChiavi*>(this)->Item(indice); }
    // The key of the item at a position (1-based).
    QString Chiave(int indice) const {
        if (indice < 1 || indice > Count()) throw std::out_of_range("Posizione inesistente nell'insieme");
        return voci_[size_t(indice - 1)].chiave;
    }

    // Walks the items (the values) in order.
    template <class V, class It>
    class Iteratore {
      public:
        explicit Iteratore(It it) : it_(it) {}
        V& operator*() const { return it_->valore; }
        V* operator->() const { return &it_->valore; }
        Iteratore& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iteratore& o) const { return it_ != o.it_; }
        bool operator==(const Iteratore& o) const { return it_ == o.it_; }

      private:
        It it_;
    };

  private:
    struct Voce {
        QString chiave;
        T valore;
    };
    QChar lettera_;
    std::vector<Voce> voci_;
    int contatore_ = 0;

  public:
    auto begin() { return Iteratore<T, typename std::vector<Voce>::iterator>(voci_.begin()); }
    auto end() { return Iteratore<T, typename std::vector<Voce>::iterator>(voci_.end()); }
    auto begin() const {
        return Iteratore<const T, typename std::vector<Voce>::const_iterator>(voci_.cbegin());
    }
    auto end() const { return Iteratore<const T, typename std::vector<Voce>::const_iterator>(voci_.cend()); }
};
