#pragma once
// Text pieces the billing routines share.

#include <QDate>
#include <QString>

// The line end of the billing's messages, reports and exported files.
inline const QString kCrLf = QStringLiteral("\r\n");

// A day as dd/MM/yyyy; empty for no date.
inline QString testoGiorno(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
