#pragma once
// What the fee sources share in the texts they read and write: the line break of
// their messages, the shared column and appearance names, a date or a field cut
// from an imported text, and the report of an error caught by an import.

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <QDate>
#include <QString>
#include <exception>

namespace TestiQuote {

inline const QString kCR = QStringLiteral("\r\n");
inline const QString kID = QStringLiteral("ID");
// The grid's shared appearance of debit amounts.
inline const QString kDare = QStringLiteral("Dare");

// A date written in an imported text, an invalid date when it is not one.
inline QDate dataTesto(const QString& testo) {
    const auto d = Date::parse(testo.trimmed());
    return d ? *d : QDate();
}

// A text without its outer blanks, cut to the width of its field.
inline QString taglia(const QString& testo, int larghezza) {
    return testo.trimmed().left(larghezza);
}

// The text of an error: an infrastructure error's own, else what it says.
inline QString testoErrore(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    return inf ? inf->text() : QString::fromUtf8(e.what());
}

// An error caught by an import, shown to the user.
inline void MostraErroreImportazione(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                          (inf ? inf->text() : QString::fromLocal8Bit(e.what())));
}

}  // namespace TestiQuote
