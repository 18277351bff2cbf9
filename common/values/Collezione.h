#pragma once
// The keyed collections of records, as the program's record lists keep them: items
// in the order they were added, each owned by the collection under a text key equal
// to its ID, found by key or by position (from 1). AddNew adds an empty item under
// the collection's letter ("N" unless it names another, none when it names the null
// character) + a running counter in five digits ("N00001" first); the counter goes
// on after RemoveAll and Delete, and the 32,768th AddNew of one collection fails
// without adding.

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
    Collezione() = default;
    QString AddNew() {
        if (contatore_ < 32767) return aggiungi(chiave(++contatore_)).ID();
        // The counter ran out (the keys go on after RemoveAll): the first number no
        // item holds is taken, so that an object loaded again and again keeps loading.
        std::vector<bool> preso(32768);
        for (const auto& v : voci_) {
            const QString id = v->ID();
            bool ok = false;
            const qsizetype lettera = prefisso_.isNull() ? 0 : 1;
            const int n = id.size() == 5 + lettera && (lettera == 0 || id.at(0) == prefisso_)
                              ? QStringView(id).mid(lettera).toInt(&ok)
                              : 0;
            if (ok && n > 0 && n <= 32767) preso[size_t(n)] = true;
        }
        for (int n = 1; n <= 32767; ++n)
            if (!preso[size_t(n)]) return aggiungi(chiave(n)).ID();
        throw std::overflow_error("Collezione: troppe voci");
    }
    void RemoveAll() { voci_.clear(); }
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
    // A collection whose keys begin with another letter.
    explicit Collezione(QChar prefisso) : prefisso_(prefisso) {}
    // Adds an empty item under the key (its ID) and gives it back.
    T& aggiungi(const QString& chiave) {
        voci_.push_back(std::make_unique<T>());
        voci_.back()->ID(chiave);
        return *voci_.back();
    }
    // Adds the item under its ID; a key already present is refused.
    T& aggiungi(std::unique_ptr<T> voce) {
        for (const auto& v : voci_)
            if (v->ID() == voce->ID()) throw std::invalid_argument("chiave già presente nella collezione");
        voci_.push_back(std::move(voce));
        return *voci_.back();
    }
    // Removes every item (the callers' own counters go on).
    void svuota() { voci_.clear(); }

  private:
    QString chiave(int n) const {
        const QString cifre = QString::number(n).rightJustified(5, u'0');
        return prefisso_.isNull() ? cifre : QString(prefisso_) + cifre;
    }
    size_t indice(int posizione) const {
        if (posizione < 1 || posizione > Count())
            throw std::out_of_range("Collezione: posizione inesistente");
        return size_t(posizione - 1);
    }
    size_t indice(const QString& chiave) const {
        for (size_t i = 0; i < voci_.size(); ++i)
            if (voci_[i]->ID() == chiave) return i;
        throw std::out_of_range("Collezione: chiave inesistente");
    }

    std::vector<std::unique_ptr<T>> voci_;
    int contatore_ = 0;
    QChar prefisso_ = u'N';
};
