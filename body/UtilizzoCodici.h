#pragma once
// Whether a code of a table is in use elsewhere: the check the table windows make
// before a row is deleted.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Tabelle {

// A column of another table that holds codes of the table being edited.
struct Utilizzo {
    QString tabella;
    QString colonna;
};

// True when a row of one of the tables holds the code in its column. The tables
// are searched in order, on the entity connection, and the search stops at the
// first that has one. The code goes into the statement as a bound value, text
// codes as text and numeric codes as numbers. Database errors reach the caller.
[[nodiscard]] bool CodiceUtilizzato(const QVector<Utilizzo>& usi, const QVariant& codice);

// The same for a code of several columns (an account's levels, a centre's three
// codes): true when a row of one of the tables holds every value of the code in
// the columns of the same names.
[[nodiscard]] bool CodiceUtilizzato(const QStringList& tabelle, const QStringList& colonne,
                                    const QVariantList& codice);

}  // namespace Tabelle
