/*
 * Applies the same year-based operation to Mandati and Reversali. With Anno 2024, Elimina removes
 * 2023 and earlier, while Copia takes 2024 alone.
 */
#include "orders/AnniPrecedentiOrdini.h"

#include "common/db/CopiaTabella.h"
#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace AnniPrecedentiOrdini {

void Elimina(db::Connection& c, int Anno) {
    for (const char* t : {"Mandati", "Reversali"})
        c.exec(u"DELETE FROM "_s + QString::fromLatin1(t) + u" WHERE Anno < ?"_s, {Anno});
}

void Copia(db::Connection& da, db::Connection& a, int Anno) {
    for (const char* t : {"Mandati", "Reversali"})
        CopiaTabella(da, a, QString::fromLatin1(t), {u"Anno = ?"_s, {Anno}});
}

}  // namespace AnniPrecedentiOrdini
