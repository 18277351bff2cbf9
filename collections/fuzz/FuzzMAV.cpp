// Hands a fuzz input to the reader of a bank's CBI MAV file, as bytes of a file.
#include "collections/LettoreMAV.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArray in(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    const Riscossioni::LetturaCBI l = Riscossioni::LeggiDatiCBI(in, QStringLiteral("fuzz.txt"));
    // A refused file keeps nothing of it, and says where.
    if (!l.ok() && (!l.pagamenti.empty() || !l.errore.contains(QStringLiteral("fuzz.txt")))) abort();
    return 0;
}
