// Fuzz target of the CSV loader: any bytes, with and without column names, are
// read or refused with a reason, and every cell of what was read can be asked for.
#include "comms/FileCSV.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArray in(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    for (bool nomi : {false, true}) {
        FileCSV csv;
        csv.HasColumnNames = nomi;
        if (!csv.LoadBytes(in, nomi ? QStringLiteral("utf-8") : QString())) {
            if (csv.LastErrorText().isEmpty()) abort();  // a refusal always says why
            continue;
        }
        qsizetype totale = 0;
        for (int r = 0; r < csv.NumRows(); ++r)
            for (int k = 0; k < csv.NumCells(r); ++k) totale += csv.GetCell(r, k).size();
        if (totale > 4 * n + 16) abort();  // the cells hold no more than the file
    }
    return 0;
}
