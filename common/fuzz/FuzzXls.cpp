// Fuzz target of the .xls reader: the compound-file walk, the child process and
// what the parent makes of the child's records.
#include "Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    return LeggiInput(dati, n, QByteArray::fromHex("D0CF11E0A1B11AE1"));
}
