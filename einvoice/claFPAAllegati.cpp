/*
 * Appends attachments under keys built from a running counter and finds them by key or 1-based
 * position, throwing std::out_of_range on a miss.
 */
#include "einvoice/claFPAAllegati.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QString claFPAAllegati::AddNew() {
    ++contatore_;
    auto voce = std::make_unique<claFPAAllegato>();
    voce->ID(u"N"_s + QString::number(contatore_).rightJustified(5, u'0'));
    // Read before the move below, which leaves voce null.
    const QString chiave = voce->ID();
    voci_.push_back(std::move(voce));
    return chiave;
}

claFPAAllegato& claFPAAllegati::Item(const QString& chiave) {
    for (auto& v : voci_)
        if (v->ID() == chiave) return *v;
    throw std::out_of_range("claFPAAllegati: chiave inesistente");
}

claFPAAllegato& claFPAAllegati::Item(int indice) {
    // Checked before the cast: position 0 would otherwise become a huge size_t index.
    if (indice < 1 || indice > Count()) throw std::out_of_range("claFPAAllegati: posizione inesistente");
    return *voci_[size_t(indice - 1)];
}
