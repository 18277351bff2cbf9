#pragma once
// What the readers of signed files and certified-mail envelopes share: the
// library's objects freed on leaving the scope, the library's reasons as text,
// and the content of a message part.

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <QByteArray>
#include <QString>
#include <memory>

typedef struct _GMimePart GMimePart;

namespace BusteFirmate {

struct LiberaCms {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct LiberaBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Cms = std::unique_ptr<CMS_ContentInfo, LiberaCms>;
using Bio = std::unique_ptr<BIO, LiberaBio>;

// The reasons queued by the library since the last call, oldest first; with
// errata set when one of them proves the content or the signature wrong.
QString MotiviLibreria(bool* errata = nullptr);

// The decoded content of a message part (empty when it has none).
QByteArray ContenutoParte(GMimePart* parte);

}  // namespace BusteFirmate
