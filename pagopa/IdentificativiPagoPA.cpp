/*
 * Hands out blocks of new identifiers for the PagoPA tables by turning the enumeration value into
 * a table and column, then asking the counter table with a key and a seed query made from them.
 */
#include "pagopa/IdentificativiPagoPA.h"

#include "common/run/RunState.h"
#include "common/run/TabelleFisse.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

struct ColonnaIdentificativo {
    QString tabella, colonna;
};

ColonnaIdentificativo colonnaDi(Identificativo id) {
    switch (id) {
        case Identificativo::IdPagoPA:
            // The column is part of the counter key, so IdPagoPaRiga and IdPagoPaRata count
            // separately although both live in PagoPaRighe.
            return {u"PagoPA"_s, u"IdPagoPA"_s};
        case Identificativo::IdPagoPaRiga:
            return {u"PagoPaRighe"_s, u"IdPagoPaRiga"_s};
        case Identificativo::IdPagoPaRata:
            return {u"PagoPaRighe"_s, u"IdPagoPaRata"_s};
        case Identificativo::IdPagoPaVersamento:
            return {u"PagoPaVersamenti"_s, u"IdPagoPaVersamento"_s};
    }
    return {};
}

}  // namespace

int NuovoId(db::Connection& c, Identificativo id, int quanti) {
    const ColonnaIdentificativo k = colonnaDi(id);
    QString seme = u"SELECT MAX("_s + k.colonna + u") FROM "_s + k.tabella;
    if (Condivisa::FlBrenvik()) {
        // The year's floor joins the column's highest value: the greater is the seed.
        const qint64 soglia = qint64(Globale::Run().AnnoCorrente) * 1000000;
        // MAX skips nulls, so an empty table yields the floor: for 2025 the seed is 2025000000,
        // one below the first identifier of the year.
        seme = u"SELECT MAX(m) FROM (SELECT MAX("_s + k.colonna + u") AS m FROM "_s + k.tabella +
               u" UNION ALL SELECT "_s + QString::number(soglia) + u" AS m) t"_s;
    }
    return static_cast<int>(db::NextNumber(c, k.tabella + u'/' + k.colonna, seme, {}, db::Counter::HighWater,
                                           std::max(quanti, 1)));
}

}  // namespace PagoPA
