#pragma once
// The amount a grid cell holds: an Amount value as typed, or the stored integer of
// ten-thousandths as read; nullopt for an empty cell.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QVariant>
#include <optional>

namespace Fiscali {
inline std::optional<Amount> ImportoCella(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return db::Query::amountFrom(v);
}
}  // namespace Fiscali
