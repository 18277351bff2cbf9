#pragma once
// The identifiers of the PagoPA tables: given by the writer inside its own
// transaction through the counter table (seeded by the column's highest value),
// so two sessions creating rows at once never receive the same one. In the
// sibling product they are never below the working year followed by 000001
// (2025 -> 2025000001), so identifiers of different years never collide.

#include "common/db/Db.h"

namespace PagoPA {

enum class Identificativo { IdPagoPA, IdPagoPaRiga, IdPagoPaRata, IdPagoPaVersamento };

// The first of `quanti` consecutive new identifiers (a run creating many rows
// takes its block once). Must run inside the writer's transaction on c.
int NuovoId(db::Connection& c, Identificativo colonna, int quanti = 1);

}  // namespace PagoPA
