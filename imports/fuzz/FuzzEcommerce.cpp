// Fuzz target of the splitting of the e-commerce portal's invoice flow: any
// bytes are split or refused with a reason, every line kept has at least the
// fields the import reads, and the fields hold no more than the file.
#include "imports/ImportaFattureEcommerce.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArray in(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    QVector<QStringList> righe;
    QString errore;
    if (!ImportaFattureEcommerce::Dividi(in, righe, errore)) {
        if (errore.isEmpty()) abort();  // a refusal always says why
        return 0;
    }
    qsizetype totale = 0;
    for (const QStringList& r : righe) {
        if (r.size() < ImportaFattureEcommerce::kCampi) abort();
        for (const QString& c : r) totale += c.size();
    }
    if (totale > 4 * qsizetype(n) + 16) abort();
    return 0;
}
