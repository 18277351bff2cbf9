#pragma once
// Cell values of the budget windows' grids read as the windows check and show
// them, and the year and entity they work on.

#include "common/db/Db.h"
#include "common/run/RunState.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace valori_celle {

inline int anno() {
    return Globale::Run().AnnoCorrente;
}

inline db::Connection& ente() {
    return Globale::ConnessioneEnte();
}

inline bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

inline int intero(const QVariant& v) {
    return vuoto(v) ? 0 : v.toString().trimmed().toInt();
}

// A date cell as dd/MM/yyyy; a cell that holds no date, as it is.
inline QString testoData(const QVariant& v) {
    if (vuoto(v)) return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

}  // namespace valori_celle
