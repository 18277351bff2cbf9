#pragma once
// The plain write of a band's rows into its table, as a grid whose table has no
// owner writes them (SqlGridSource without a writer): an added row with the
// values it holds, a changed one by its keys (a Null key matched as Null; no such
// row raises InfrastructureError with GridSource::recordNonPresente()), a deleted
// one by its keys. A table's own writer that adds one step to these (a number
// taken for a new row) derives from it.

#include "common/grid/GridSource.h"

class TableGridWriter : public GridWriter {
  public:
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override;
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override;
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override;
};
