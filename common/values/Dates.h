#pragma once
// Calendar dates as the program reads, shows and stores them.
// Shown and typed in the Italian form dd/MM/yyyy; stored as the text
// "yyyy-MM-dd HH:mm:ss" (SQLite) or a TIMESTAMP (PostgreSQL).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace Date {

// Reads a date typed by a user: d/M/yyyy, d-M-yyyy, d.M.yyyy, d/M/yy (years 00-29
// are 2000-2029, 30-99 are 1930-1999) and the ISO yyyy-MM-dd with an optional time.
// Anything else, or an impossible day, gives nullopt.
std::optional<QDate> parse(const QString& text);
std::optional<QDateTime> parseDateTime(const QString& text);

// dd/MM/yyyy; an invalid date gives the empty text.
QString format(const QDate& d);

// The stored text form, used for bound values on both database kinds.
QString toStored(const QDate& d);
QString toStored(const QDateTime& dt);

// A stored value read back (text, QDate or QDateTime); null or unreadable gives an invalid value.
QDateTime fromStoredDateTime(const QVariant& v);
QDate fromStored(const QVariant& v);

}  // namespace Date
