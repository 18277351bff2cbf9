/*
 * Keeps the payees in two structures that must change together: the vector owns them and gives
 * their order, the hash finds them by key through plain pointers. Since the vector holds pointers,
 * a reference from Item stays good while payees are added, until that payee is deleted.
 */
#include "withholding/claCUDettagli.h"

#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

QString claCUDettagli::AddNew() {
    if (contatore_ == std::numeric_limits<qint32>::max())
        throw std::overflow_error("claCUDettagli: no key left in the collection");
    // The first key is "R00001"; past 99999 the number is not cut, so the key just grows longer.
    const QString chiave = u"R"_s + QString::number(contatore_ + 1).rightJustified(5, u'0');
    auto d = std::make_unique<claCUDettaglio>();
    d->setID(chiave);
    perChiave_.insert(chiave, d.get());
    dettagli_.push_back(std::move(d));
    ++contatore_;
    return chiave;
}

void claCUDettagli::RemoveAll() {
    dettagli_.clear();
    perChiave_.clear();
}

qsizetype claCUDettagli::indice(const QString& chiave) const {
    const claCUDettaglio* d = perChiave_.value(chiave);
    if (d)
        for (size_t i = 0; i < dettagli_.size(); ++i)
            if (dettagli_[i].get() == d) return qsizetype(i);
    throw std::out_of_range("claCUDettagli: no detail under the key " + chiave.toStdString());
}

qsizetype claCUDettagli::indice(int posizione) const {
    if (posizione < 1 || posizione > Count())
        throw std::out_of_range("claCUDettagli: no detail at position " + std::to_string(posizione));
    return posizione - 1;
}

void claCUDettagli::Delete(const QString& chiave) {
    const qsizetype i = indice(chiave);
    perChiave_.remove(chiave);
    dettagli_.erase(dettagli_.begin() + i);
}

void claCUDettagli::Delete(int posizione) {
    const qsizetype i = indice(posizione);
    // The key is read from the payee itself, so the hash entry goes before erase destroys it.
    // Later payees move down one position but keep their keys.
    perChiave_.remove(dettagli_[size_t(i)]->ID());
    dettagli_.erase(dettagli_.begin() + i);
}

claCUDettaglio& claCUDettagli::Item(const QString& chiave) {
    claCUDettaglio* d = perChiave_.value(chiave);
    if (!d) throw std::out_of_range("claCUDettagli: no detail under the key " + chiave.toStdString());
    return *d;
}

claCUDettaglio& claCUDettagli::Item(int posizione) {
    return *dettagli_[size_t(indice(posizione))];
}

const claCUDettaglio& claCUDettagli::Item(int posizione) const {
    return *dettagli_[size_t(indice(posizione))];
}
