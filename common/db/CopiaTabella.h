#pragma once
// The copy of one table's rows from another entity's database into the same
// table of this one (the master tables and the previous year's movements taken
// from another entity; the engines copy their own tables through it): each column of this table takes the
// source column of the same name (a column missing in the source is an error naming table and column, and
// nothing of the table is written). With a key, a row whose key is already here is overwritten and any other
// is added; without one every row is added. Values are bound as read, so a key keeps its type and any quote
// in it. The writes join the caller's transaction on `a`.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db {
class Connection;
}

struct CondizioneCopia {
    QString sql;  // the source's WHERE condition with "?" for its values; empty: every row
    QVariantList valori;
};

// Changes a row's values (in the order of `colonne`, this table's columns) before
// it is written: the account transcoding of rows taken from another entity.
using TranscodificaCopia = std::function<void(const QStringList& colonne, QVariantList& valori)>;

// The rows copied.
int CopiaTabella(db::Connection& da, db::Connection& a, const QString& Tabella,
                 const CondizioneCopia& Condizione = {}, const QStringList& Chiave = {},
                 const TranscodificaCopia& Transcodifica = {});
