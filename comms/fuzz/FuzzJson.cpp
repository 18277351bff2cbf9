// Fuzz target of the JSON readers: the bag's reader (both number modes) and the
// text conversion; what they read is written again. Every failure must be our
// error, never a crash.
#include "comms/JsonBag.h"
#include "comms/JsonConverter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    for (bool decimali : {false, true}) {
        JsonBag b;
        b.setDecimalMode(decimali);
        try {
            b.setJSON(testo);
        } catch (const ErroreComms& e) {
            if (e.descrizione().isEmpty()) abort();
        }
        // What was read, whole or in part, is written.
        (void)b.JSON();
    }
    try {
        const QVariant radice = JsonConverter::LeggiTestoJson(testo);
        (void)JsonConverter::ScriviTestoJson(radice, 2);
    } catch (const ErroreComms& e) {
        if (e.descrizione().isEmpty()) abort();
    }
    return 0;
}
