#pragma once
// The writer of the lists of positions and payments (PagoPaRighe, PagoPaVersamenti):
// their grids change the editable columns of stored rows (a position's marks and
// notes, a payment's closing mark), by key, as a grid writes a table of its own.
// No row is added or deleted through them: the positions and payments are made
// and removed by their flows.

#include "common/grid/GridTableWriter.h"

#include <memory>

class ScrittoreElenchiPagoPA : public TableGridWriter {
  public:
    // Raise InfrastructureError: a list never adds or deletes a row.
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override;
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override;

    // The one writer the lists' grids share.
    static std::shared_ptr<GridWriter> Griglia();
};
