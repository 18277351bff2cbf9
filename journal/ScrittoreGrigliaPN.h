#pragma once
// The writer of the journal rows that the ledger windows let the user edit in
// their grids (common/grid/GridSource.h): the due dates of the due-date register
// (PrimaNotaScad: item, due date, closed flag) and the cost-centre rows of the
// cost-centre ledger (PrimaNotaCdC: centre, responsibility centre, budget unit).
// A band over one of these tables names it (GridBand::writer), so that the
// journal engine stays the one writer of its tables. Rows are only changed:
// adding or deleting them, or writing another table, is refused.

#include "common/grid/GridTableWriter.h"

class ScrittoreGrigliaPN : public TableGridWriter {
  public:
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override;
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override;
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override;
};
