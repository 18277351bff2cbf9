#pragma once
// The column catalogue: every table and column of the schema definitions built
// into the program (schema/*.txt), with type, size, required, default and key,
// read once and kept for the run. Engines, grids, report fields, exports and
// record mappings ask it instead of restating a column's type: an amount column
// is an amount wherever it is shown. No database is opened for it.

#include "common/db/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Catalogo {

struct Colonna {
    QString table;
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters of a text column
    bool required = false;
    QVariant defaultValue;  // the value of the definitions' default (null when none)
    bool key = false;       // part of the table's primary key
    bool autoIncrement = false;
    bool allowEmpty = false;  // an empty text is allowed

    bool isAmount() const { return type == FieldType::Currency; }
    bool isDate() const { return type == FieldType::DateTime; }
};

struct Tabella {
    QString name;
    QString kind;  // "Ditte", "Aziende" or "Lavoro" (a work table)
    QVector<Colonna> columns;
    QStringList key;  // columns of the primary key, in key order

    const Colonna* column(const QString& name) const;  // without case
    bool isWorkTable() const;
};

// A table by name, without case: entity tables first, then work tables, then the
// catalogue database's. Null when the definitions have no such table.
const Tabella* table(const QString& name);
// A table of one kind of database.
const Tabella* table(const QString& name, const QString& kind);
// A column of a table; null when either is unknown.
const Colonna* column(const QString& table, const QString& column);
// The work tables of a run, in definition order.
QVector<const Tabella*> workTables();
// Every table of every kind.
QVector<const Tabella*> tables();

}  // namespace Catalogo
