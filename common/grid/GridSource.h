#pragma once
// Where a band of a grid reads its rows and writes its changes: a select on a
// connection (tables and work tables alike) or rows held in memory.
//
// This is the one place the row buffer reads through: the row count and keys of
// the top band, pages of it, the child rows of one parent and the stored totals.
// Rows come back as value lists in the order of columns(); a source on a
// connection leaves a null empty (an invalid QVariant).

#include "common/values/Amount.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

class GridSource {
  public:
    using Rows = QVector<QVariantList>;
    virtual ~GridSource() = default;

    // Names of the columns the source gives.
    virtual QStringList columns() = 0;
    // Keys (values of `keyColumns`) of every row, in the band's order.
    virtual std::vector<QVariantList> keys(const QStringList& keyColumns) = 0;
    virtual int count() = 0;
    // Sums of amount columns over every row.
    virtual QVector<Amount> sums(const QStringList& columns) = 0;
    // The rows with these keys (any order).
    virtual Rows rowsByKeys(const QStringList& keyColumns, const std::vector<QVariantList>& keys) = 0;
    // Rows `first` .. `first + n - 1` in the band's order.
    virtual Rows rowsAt(int first, int n) = 0;
    // The rows whose `columns` equal `values`, in the band's order.
    virtual Rows rowsWhere(const QStringList& columns, const QVariantList& values) = 0;
    // The rows whose `columns` equal one of the value lists, in the band's order.
    virtual Rows rowsWhereAny(const QStringList& columns, const std::vector<QVariantList>& values);
    // The sum of an amount column over the first `n` rows in the band's order.
    virtual Amount sumFirst(const QString& column, int n);
    // Rows `first` .. `first + n - 1` of those rowsWhere gives, and how many it gives.
    virtual Rows rowsWhereAt(const QStringList& columns, const QVariantList& values, int first, int n);
    virtual int countWhere(const QStringList& columns, const QVariantList& values);

    // Keyset paging. The columns a page is continued from: those of the band's order,
    // then the key columns not among them; empty when the source cannot page by key
    // (the band is then read by its keys or by position).
    virtual QStringList pagingColumns(const QStringList& /*keyColumns*/) { return {}; }
    // Up to `n` rows that follow the row whose paging columns hold `after`, in the
    // band's order (from the first row when `after` is empty); `backward` gives the
    // rows that precede it, nearest first (from the last row when `after` is empty).
    virtual Rows pageAfter(const QStringList& /*keyColumns*/, const QVariantList& /*after*/, int /*n*/,
                           bool /*backward*/) {
        return {};
    }

    // Rows read from here on hold room for `n` values: the reader adds its own
    // columns after the source's without moving the row.
    virtual void setRowWidth(int /*n*/) {}
    // Emptied rows whose room a source may take for the rows it reads.
    virtual void setSpareRows(std::shared_ptr<std::vector<QVariantList>> /*spare*/) {}

    // Writing. The connection whose transaction covers the writes (null in memory).
    virtual db::Connection* connection() const = 0;
    // Adds a row; returns the new identity value when `identity` names one.
    virtual qint64 insert(const QVariantMap& values, const QString& identity) = 0;
    // Changes the one row with these keys; throws when it is gone.
    // Updates the one row with the keys (a Null key matched as Null); no such row
    // raises InfrastructureError with recordNonPresente().
    virtual void update(const QVariantMap& keys, const QVariantMap& values) = 0;
    static QString recordNonPresente();
    virtual void remove(const QVariantMap& keys) = 0;
};

// The writer of a band's table when the table has an owner: the document engine
// that keeps its rules and is its one writer. A band naming one (GridBand::writer)
// is still read through its select; each row it adds, changes or deletes is handed
// here, on the grid's connection and inside the transaction of the row's write.
class GridWriter {
  public:
    virtual ~GridWriter() = default;
    // Adds a row to `table`; returns the new identity value when `identity` names one.
    virtual qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                          const QString& identity) = 0;
    // Changes the one row with these keys (a Null key matched as Null); no such row
    // raises InfrastructureError with GridSource::recordNonPresente().
    virtual void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                        const QVariantMap& values) = 0;
    virtual void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) = 0;
};

// A select (without ORDER BY) on a connection, written into `table` (through
// `writer` when one is given).
class SqlGridSource : public GridSource {
  public:
    SqlGridSource(db::Connection& conn, QString select, QVariantList binds, QString orderBy, QString table,
                  std::shared_ptr<GridWriter> writer = {});
    QStringList columns() override;
    std::vector<QVariantList> keys(const QStringList& keyColumns) override;
    int count() override;
    QVector<Amount> sums(const QStringList& columns) override;
    Rows rowsByKeys(const QStringList& keyColumns, const std::vector<QVariantList>& keys) override;
    Rows rowsAt(int first, int n) override;
    Rows rowsWhere(const QStringList& columns, const QVariantList& values) override;
    Rows rowsWhereAt(const QStringList& columns, const QVariantList& values, int first, int n) override;
    int countWhere(const QStringList& columns, const QVariantList& values) override;
    Rows rowsWhereAny(const QStringList& columns, const std::vector<QVariantList>& values) override;
    Amount sumFirst(const QString& column, int n) override;
    QStringList pagingColumns(const QStringList& keyColumns) override;
    Rows pageAfter(const QStringList& keyColumns, const QVariantList& after, int n, bool backward) override;
    db::Connection* connection() const override { return &conn_; }
    void setRowWidth(int n) override { rowWidth_ = n; }
    void setSpareRows(std::shared_ptr<std::vector<QVariantList>> spare) override {
        spare_ = std::move(spare);
    }
    // Takes the statement's column names as known (from an earlier reading of the
    // same statement): columns() does not ask the database, and the first reading
    // of whole rows fails when its names differ.
    void assumeColumns(QStringList names);
    qint64 insert(const QVariantMap& values, const QString& identity) override;
    void update(const QVariantMap& keys, const QVariantMap& values) override;
    void remove(const QVariantMap& keys) override;

  private:
    struct Term {
        QString name;
        bool desc = false;
        bool key = false;  // key columns hold no null
    };
    std::vector<Term> terms(const QStringList& keyColumns);
    QString wrapped() const;
    QString order() const;
    Rows read(const QString& sql, const QVariantList& binds, bool wholeRows = true);
    db::Connection& conn_;
    QString select_, orderBy_, table_;
    std::shared_ptr<GridWriter> writer_;
    QVariantList binds_;
    QStringList columns_;
    bool checkNames_ = false;
    int rowWidth_ = 0;
    std::shared_ptr<std::vector<QVariantList>> spare_;
};

// Rows held in memory; the order is the order rows were given and added.
class MemoryGridSource : public GridSource {
  public:
    MemoryGridSource(QStringList columns, Rows rows);
    QStringList columns() override { return columns_; }
    std::vector<QVariantList> keys(const QStringList& keyColumns) override;
    int count() override { return int(rows_.size()); }
    QVector<Amount> sums(const QStringList& columns) override;
    Rows rowsByKeys(const QStringList& keyColumns, const std::vector<QVariantList>& keys) override;
    Rows rowsAt(int first, int n) override;
    Rows rowsWhere(const QStringList& columns, const QVariantList& values) override;
    db::Connection* connection() const override { return nullptr; }
    qint64 insert(const QVariantMap& values, const QString& identity) override;
    void update(const QVariantMap& keys, const QVariantMap& values) override;
    void remove(const QVariantMap& keys) override;
    const Rows& rows() const { return rows_; }
    // Rows in place of the present ones, under the same columns.
    void setRows(Rows rows);

  private:
    int col(const QString& name) const;
    bool matches(const QVariantList& row, const QVariantMap& keys) const;
    QStringList columns_;
    Rows rows_;
    qint64 nextId_ = 1;
};
