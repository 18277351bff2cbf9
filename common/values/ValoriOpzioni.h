#pragma once
// Readers of the values of the per-user "Options" settings, shared by the
// global initialisation and the grid's look.

#include <QString>
#include <optional>

namespace Globale {

// A colour ("&H" hexadecimal, eight digits being a signed 32-bit value, else
// decimal), a style (0..255). Nullopt when invalid.
std::optional<qint32> LeggiColore(const QString& testo);
std::optional<int> LeggiStile(const QString& testo);

}  // namespace Globale
