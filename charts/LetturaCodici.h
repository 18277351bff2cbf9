#pragma once
// Reading of typed account codes ("U 4.1.120.3", "12.3.7 - Banca"): where the
// next dot is and the number a piece of text begins with.

#include <QString>
#include <QStringView>
#include <optional>

namespace LetturaCodici {

// 1-based position of the first "." at or after position da (1-based; below 1
// counts as 1); 0 when there is none.
int Punto(const QString& testo, int da);

// The piece of text from position da (1-based) for lunghezza characters (all the
// rest when negative).
QStringView Parte(const QString& testo, int da, int lunghezza = -1);

// The number a text begins with: blanks, tabs and line feeds are ignored anywhere,
// a sign, digits, a decimal point and an exponent are read, reading stops at the
// first character that cannot continue the number; no number gives 0.
double NumeroIniziale(QStringView testo);

// The number rounded to a whole one (halves to even); nullopt outside 0..255.
std::optional<int> InByte(double v);

// The message shown for a code level that does not fit its byte.
QString MessaggioOverflow();

// Reads the levels that dots close, from position da on: each level is the number
// before its dot; a missing dot leaves its level 0 and the search for the next dot
// starts again from the beginning of the text. ultimoPunto gets the position of
// the last dot searched for (0 when missing), so the last level is read from
// ultimoPunto + 1. A level that does not fit a byte shows MessaggioOverflow() and
// gives false.
bool LeggiLivelli(const QString& testo, int da, int* livelli, int quanti, int& ultimoPunto);

}  // namespace LetturaCodici
