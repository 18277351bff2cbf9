#pragma once
// Merges PDF documents into one: the pages of each source, in the order given,
// one document after the other. The merged file is written beside its
// destination and put in place only once complete, so a failed merge leaves
// the destination as it was (or absent) and says which source failed.

#include <QString>
#include <QStringList>

namespace UnionePdf {

// True when `destinazione` holds the pages of `sorgenti` in order; false with
// `errore` naming the source that could not be read, or the write that failed.
bool Unisci(const QStringList& sorgenti, const QString& destinazione, QString& errore);

}  // namespace UnionePdf
