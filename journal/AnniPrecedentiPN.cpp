/*
 * Empties or copies the header and financial rows table by table, deleting in the reverse of the
 * copying order, and opens no transaction of its own.
 */
#include "journal/AnniPrecedentiPN.h"

#include "common/db/CopiaTabella.h"
#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace AnniPrecedentiPN {

void Elimina(db::Connection& c, int Anno) {
    // The comparison is strict: with Anno 2024 the rows of 2023 and earlier go, those of 2024
    // stay.
    for (const char* t : {"PrimaNotaFin", "PrimaNotaTesta"})
        c.exec(u"DELETE FROM "_s + QString::fromLatin1(t) + u" WHERE Anno < ?"_s, {Anno});
}

void Copia(db::Connection& da, db::Connection& a, int Anno) {
    for (const char* t : {"PrimaNotaTesta", "PrimaNotaFin"})
        CopiaTabella(da, a, QString::fromLatin1(t), {u"Anno = ?"_s, {Anno}});
}

void SvuotaIdCIG(db::Connection& c) {
    c.exec(u"UPDATE PrimaNotaTesta SET IdCIG = NULL"_s);
}

}  // namespace AnniPrecedentiPN
