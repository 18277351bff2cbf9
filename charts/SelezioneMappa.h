#pragma once
// "SELECT <the mapped columns> FROM <table>" of a record class: a search reads
// no more columns than the record holds.

#include "common/db/MappaRecord.h"

#include <QStringList>

template <class R>
QString SelezioneMappa(const MappaRecord<R>& mappa) {
    QStringList colonne;
    for (const auto& c : mappa.descrizione().colonne) colonne << c.first;
    return QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           mappa.tabella();
}
