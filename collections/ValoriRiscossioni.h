#pragma once
// What the collections runs share in their sources: the line break of the notes
// and messages they compose, the work table of the F24 flows, an amount as the
// value of a work table column, and the message that ends an elaboration.

#include "common/run/Seams.h"
#include "common/values/Amount.h"

#include <QString>
#include <QVariant>

namespace Riscossioni {

inline const QString kCR = QStringLiteral("\r\n");

// The work table the F24 flows are read into and posted from.
inline const QString kTabellaF24 = QStringLiteral("TmpAccRiscF24");

inline QVariant importo(const Amount& a) {
    return QVariant::fromValue(a);
}

// The message an elaboration stops with, and the icon it is shown with.
struct Errore {
    QString testo;
    Icon icona = Icon::Warning;
};

}  // namespace Riscossioni
