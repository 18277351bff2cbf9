/*
 * Drains the OpenSSL error queue into one text and decodes a GMime part into bytes, both handed
 * back as copies the caller owns.
 */
#include "einvoice/BusteFirmate.h"

#include <gmime/gmime.h>
#include <openssl/err.h>

using namespace Qt::StringLiterals;

namespace BusteFirmate {

QString MotiviLibreria(bool* errata) {
    QString testo;
    unsigned long e = 0;
    while ((e = ERR_get_error()) != 0) {
        // errata is only raised here, never cleared, so the caller starts it at false.
        if (errata && ERR_GET_LIB(e) == ERR_LIB_CMS &&
            (ERR_GET_REASON(e) == CMS_R_VERIFICATION_FAILURE ||
             ERR_GET_REASON(e) == CMS_R_CONTENT_VERIFY_ERROR))
            *errata = true;
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        const char* r = ERR_reason_error_string(e);
        if (!testo.isEmpty()) testo += u"; "_s;
        testo += QString::fromLatin1(r ? r : buf);
    }
    return testo;
}

QByteArray ContenutoParte(GMimePart* parte) {
    GMimeDataWrapper* w = g_mime_part_get_content(parte);
    if (!w) return {};
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(w, out);
    GByteArray* b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    // The array belongs to the stream, so it is copied before the unref.
    QByteArray r(reinterpret_cast<const char*>(b->data), qsizetype(b->len));
    g_object_unref(out);
    return r;
}

}  // namespace BusteFirmate
