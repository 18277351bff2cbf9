// Fuzz target of the .xlsx reader: zip container, parts and cells.
#include "Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    return LeggiInput(dati, n, QByteArrayLiteral("PK\x03\x04"));
}
