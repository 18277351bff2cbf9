/*
 * Clears the commitments and assessments of earlier years and copies one year of them from another
 * database, table by table, with no commit of its own.
 */
#include "commitments/AnniPrecedentiImpAcc.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace AnniPrecedentiImpAcc {

void Elimina(db::Connection& c, int Anno) {
    // The limit is strict: with Anno 2024, year 2023 goes and 2024 stays.
    for (const char* t : {"ImpegniRighe", "Impegni", "AccertamentiRighe", "Accertamenti"})
        c.exec(u"DELETE FROM "_s + QString::fromLatin1(t) + u" WHERE Anno < ?"_s, {Anno});
}

void Copia(db::Connection& da, db::Connection& a, int Anno, const TranscodificaCopia& Transcodifica) {
    const CondizioneCopia anno{u"Anno = ?"_s, {Anno}};
    for (const char* t : {"Impegni", "ImpegniRighe", "Accertamenti", "AccertamentiRighe"}) {
        const QString tabella = QString::fromLatin1(t);
        // Header tables get an empty translation, so Transcodifica touches the rows alone.
        CopiaTabella(da, a, tabella, anno, {},
                     tabella.endsWith(u"Righe"_s) ? Transcodifica : TranscodificaCopia());
    }
}

void SvuotaIdCIG(db::Connection& c) {
    c.exec(u"UPDATE Impegni SET IdCIG = NULL"_s);
}

}  // namespace AnniPrecedentiImpAcc
