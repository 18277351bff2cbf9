#include "journal/claPNRigheF.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QString claPNRigheF::AddNew() {
    if (contatore_ >= 99999) throw std::overflow_error("Overflow");
    ++contatore_;
    auto voce = std::make_unique<claPNRigaF>();
    voce->ID(u"R"_s + QString::number(contatore_).rightJustified(5, u'0'));
    voci_.push_back(std::move(voce));
    return voci_.back()->ID();
}

claPNRigaF& claPNRigheF::Item(const QString& chiave) {
    for (const auto& v : voci_)
        if (v->ID() == chiave) return *v;
    throw std::out_of_range("Elemento non trovato nell'insieme");
}

claPNRigaF& claPNRigheF::Item(int indice) {
    return const_cast<claPNRigaF&>(static_cast<const claPNRigheF&>(*this).Item(indice));
}

const claPNRigaF& claPNRigheF::Item(int indice) const {
    if (indice < 1 || indice > Count()) throw std::out_of_range("Indice non compreso nell'intervallo");
    return *voci_[std::size_t(indice - 1)];
}
