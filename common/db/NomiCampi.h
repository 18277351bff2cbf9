#pragma once
// The written form of column names. The server kind folds unquoted names to
// lower case, so a row read there names its columns "importo", "clifor"; texts
// that list column names for people (the change log of records) take the
// written form back from here. The schema definitions register their names at
// start-up; a name also found in the statement's own text is taken from there.

#include <QString>
#include <QStringList>

namespace NomiCampi {
void registra(const QStringList& nomi);
// The written form of a column name: as registered, else as written in sql
// (a whole word, without case), else as given.
QString proprio(const QString& nome, const QString& sql = {});
}  // namespace NomiCampi
