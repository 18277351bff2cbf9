#pragma once
// "SELECT <the mapped columns> FROM <table>" of a record class: a search reads
// no more columns than the record holds.

#include "common/db/MappaRecord.h"

#include <QStringList>

// The mapped columns, comma-separated.
template <class R>
QString ColonneMappa(const MappaRecord<R>& mappa) {
    QStringList colonne;
    for (const auto& c : mappa.descrizione().colonne) colonne << c.first;
    return colonne.join(QStringLiteral(", "));
}

template <class R>
QString SelezioneMappa(const MappaRecord<R>& mappa) {
    return QStringLiteral("SELECT ") + ColonneMappa(mappa) + QStringLiteral(" FROM ") + mappa.tabella();
}
