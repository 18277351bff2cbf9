#pragma once
// What the posting run's kinds share with their windows: the check of the typed
// dates and the selection's filter of the range.

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace Contabilizzazione {

// The lines of the errors in the typed dates of the range and of the
// registration date (may be empty) for the working year; empty when right.
QString ControllaDate(const QString& dallaData, const QString& allaData, const QString& dataReg, int anno);

// The range as typed: dates, numbers (empty or 0 = open) and register or series
// (none = every one).
struct Intervallo {
    QString DallaData, AllaData;
    QString DalN, AlN;
    std::optional<int> IvaReg;
};

// " WHERE …" over the unposted documents of type `tipo` of the year within the
// range, its values appended to binds in order; `alias` qualifies the columns.
QString Filtro(const Intervallo& i, int anno, const QString& tipo, const QString& alias, QVariantList& binds);

}  // namespace Contabilizzazione
