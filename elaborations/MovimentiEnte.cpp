/*
 * Carries the previous year's movements over from another entity. Chiedi records the user's
 * answers, and Esegui then empties and refills the tables in one transaction. Esegui reads
 * SostituisciCIG but not Riporta, so the caller must act on the result of Chiedi.
 */
#include "elaborations/MovimentiEnte.h"

#include "commitments/AnniPrecedentiImpAcc.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/Seams.h"
#include "journal/AnniPrecedentiPN.h"
#include "orders/AnniPrecedentiOrdini.h"

using namespace Qt::StringLiterals;

bool MovimentiEnte::Chiedi(int Anno) {
    Prompt& p = Seams::prompt();
    Riporta = p.yes(u"Vuoi riportare anche i riferimenti ai movimenti contabili dell'anno "_s +
                    QString::number(Anno - 1) + u"?"_s);
    // Reset first, so that a Yes from an earlier call does not survive a No now.
    SostituisciCIG = false;
    if (!Riporta) return false;
    if (p.message(u"Vuoi sostituire la tabella dei 'Contratti CIG' esistente?"_s, Buttons::YesNo,
                  Icon::Question, {}, Answer::No) == Answer::Yes)
        SostituisciCIG =
            p.message(
                u"ATTENZIONE: tutti i dati presenti fra i 'Contratti CIG' saranno sostituiti con "
                u"quelli presenti nell'ente di origine. Confermi?"_s,
                Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
    return true;
}

void MovimentiEnte::Esegui(db::Connection& origine, db::Connection& c, int Anno,
                           const TranscodificaCopia& Transcodifica) {
    const auto fatto = [this](const QString& t) {
        if (dopoTabella) dopoTabella(t);
    };
    db::Transaction t(c);
    // Deletes run from the journal back to the commitments; the copies below go the opposite way.
    AnniPrecedentiPN::Elimina(c, Anno);
    AnniPrecedentiOrdini::Elimina(c, Anno);
    c.exec(u"DELETE FROM Distinte WHERE Anno < ?"_s, {Anno});
    AnniPrecedentiImpAcc::Elimina(c, Anno);
    if (SostituisciCIG) {
        // References to the contracts are cleared in both areas before their table is emptied.
        AnniPrecedentiImpAcc::SvuotaIdCIG(c);
        AnniPrecedentiPN::SvuotaIdCIG(c);
        c.exec(u"DELETE FROM ContrattiCIG"_s);
        CopiaTabella(origine, c, u"ContrattiCIG"_s);
        // The numbers came with the rows: the counter goes past them.
        const QString passa = c.dialect().identityPast(u"ContrattiCIG"_s, u"IdCIG"_s);
        // An empty statement means that this database needs no adjustment.
        if (!passa.isEmpty()) c.scalar(passa);
        fatto(u"ContrattiCIG"_s);
    }
    AnniPrecedentiImpAcc::Copia(origine, c, Anno - 1, Transcodifica);
    fatto(u"AccertamentiRighe"_s);
    // With Anno 2025 the delete above removes 2024 and earlier, and this copies 2024 alone.
    CopiaTabella(origine, c, u"Distinte"_s, {u"Anno = ?"_s, {Anno - 1}});
    fatto(u"Distinte"_s);
    AnniPrecedentiOrdini::Copia(origine, c, Anno - 1);
    fatto(u"Reversali"_s);
    AnniPrecedentiPN::Copia(origine, c, Anno - 1);
    fatto(u"PrimaNotaFin"_s);
    // The rows came and went in bulk: the chapters' totals are rebuilt once.
    TotaliCapitolo::Ricostruisci(c);
    // The rebuilt totals are committed together with the rows they sum.
    t.commit();
}
