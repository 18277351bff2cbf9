// Fuzz target of the .xls reader: the walk of the compound file (here, where a
// fault shows), then the whole read with its child process and what the parent
// makes of the child's records.
#include "Fuzz.h"

#include "common/excel/DichiaratoXls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArray firma = QByteArray::fromHex("D0CF11E0A1B11AE1");
    const QByteArray in(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    DichiaratoXls::Dichiarato d;
    // The child process costs much more than the walk: only inputs whose
    // container can be followed go on to the whole read.
    if (!DichiaratoXls::Leggi(in.startsWith(firma) ? in : firma + in, d)) return 0;
    return LeggiInput(dati, n, firma);
}
