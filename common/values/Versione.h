#pragma once
// Versions of the program, of a database (VersioneDB) and of a patch: one split
// for the accounting program and both updaters.

#include <QString>
#include <QVariant>

namespace Versione {

// Splits a version given as text ("1.7.10", "1.06.40") or as its stored number
// (1070010) into major, minor and build, and gives its number. In a text the
// pieces are the text before the first dot, between the first two dots and after
// the second; a piece that is a number counts as its whole value (halves to the
// even number), any other piece as far as its leading digits go (0 without any).
// A text without two dots, or with a piece beyond 16 bits, shows "Attenzione,
// versione dell'aggiornamento non trovata o non corretta!" and gives -1; a value
// that is neither text nor a whole number gives 0. The parts are left unchanged
// then.
int ScomponiVersione(const QVariant& versione, int& major, int& minor, int& build);
// The number of a version (major x 1,000,000 + minor x 10,000 + build).
inline int Numero(int major, int minor, int build) {
    return major * 1000000 + minor * 10000 + build;
}
// The version of this program, as text.
QString Programma();

}  // namespace Versione

namespace Globale {
using Versione::ScomponiVersione;
}  // namespace Globale
