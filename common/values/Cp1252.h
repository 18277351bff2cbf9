#pragma once
// Windows-1252, the code page of the files the program exchanges with the
// treasurer, the tax authority and older peers. Qt 6 has no codec for it.

#include <QByteArray>
#include <QString>

namespace Cp1252 {
// Characters with no place in the code page become '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// True when every character of the text has a place in the code page.
bool canEncode(const QString& text);
// The code of one character in the code page, or -1.
int code(QChar c);
}  // namespace Cp1252
