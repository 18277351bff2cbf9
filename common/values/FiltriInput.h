#pragma once
// Key filters of the input fields and two whole-text filters.
//
// A field's key handler passes each typed character (its Windows-1252 code, 8 for
// backspace) with the field's text, caret and selection to Globale::ControllaTasto,
// which lets it through, changes it (lower to upper case, point to comma, date
// separators to "/") or swallows it (code 0, with a beep).

#include <QString>
#include <functional>

namespace Globale {

// Filters one typed key. tasto is the key's code in Windows-1252; it becomes 0 when
// the key is swallowed, or another code when the character is replaced. posizione
// counts the characters before the caret; selezione is the selected length.
// Modes: "A", ">A", "C", ">C", "NP", "NNP", "NV", "NVNP", "D", "T" (any case).
// Returns the current text, or the empty text for an unknown mode (which is
// reported through the prompt and lets the key through unchanged).
QString ControllaTasto(int& tasto, const QString& testo, const QString& modo, int cifreIntere,
                       int cifreDecimali, int posizione, int selezione = 0);

// The sound of a swallowed key. Engines have no sound of their own: the windows
// install the desktop's beep; the default is silent.
void ImpostaSegnaleAcustico(std::function<void()> segnale);

}  // namespace Globale

namespace Condivisa {

// Keeps only the characters of a class: "AN" letters and digits, "FN" also ". - _",
// "ASCII" codes 32..127, "ASCII2" those and the accented Latin letters, "TS" all
// but the blank; any other class (also empty) drops the control characters.
QString FiltraCaratteri(const QString& testo, const QString& classe);

// True when the trimmed text is non-empty and made of digits 0-9 only.
bool SoloCifre(const QString& testo);

}  // namespace Condivisa
