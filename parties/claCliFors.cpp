#include "parties/claCliFors.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QString claCliFors::AddNew() {
    if (contatore_ == 32767) throw std::overflow_error("claCliFors: troppe voci");
    ++contatore_;
    auto voce = std::make_unique<claCliFor>();
    voce->ID(u"N"_s + QString::number(contatore_).rightJustified(5, u'0'));
    const QString chiave = voce->ID();
    voci_.push_back(std::move(voce));
    return chiave;
}

void claCliFors::Load(const QString& RagSoc, db::Connection* cn) {
    voci_.clear();
    try {
        const QString sql =
            u"SELECT Codice, Categoria, Progressivo, RagSoc, CodPag, CodiceIscrizione FROM CliFor"_s;
        db::Query q = RagSoc.isEmpty() ? Globale::ConnessioneEnte(cn).query(sql + u" ORDER BY RagSoc"_s)
                                       : Globale::ConnessioneEnte(cn).query(
                                             sql + u" WHERE RagSoc LIKE ? ORDER BY RagSoc"_s, {RagSoc});
        while (q.next()) {
            auto v = std::make_unique<claCliFor>();
            v->Codice = static_cast<int>(q.integer(0));
            v->Categoria = q.text(1);
            v->Progressivo = static_cast<int>(q.integer(2));
            v->RagSoc = q.text(3);
            v->CodPag = q.text(4);
            v->RagSocExt =
                claCliFor::RagSocEstesa(v->Codice, v->Categoria, v->Progressivo, v->RagSoc, q.text(5), true);
            v->ID(u"R"_s + QString::number(v->Codice).rightJustified(9, u'0'));
            voci_.push_back(std::move(v));
        }
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    }
}

claCliFor& claCliFors::Item(const QString& chiave) {
    for (auto& v : voci_)
        if (v->ID() == chiave) return *v;
    throw std::out_of_range("claCliFors: chiave inesistente");
}

claCliFor& claCliFors::Item(int indice) {
    if (indice < 1 || indice > Count()) throw std::out_of_range("claCliFors: posizione inesistente");
    return *voci_[size_t(indice - 1)];
}
