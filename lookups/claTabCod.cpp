/*
 * Looks up one row by code in a named table, loads it through the shared field map and reports the
 * outcome as a value, so that callers need no exception handling.
 */
#include "lookups/claTabCod.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "lookups/TabelleCodici.h"

using namespace Qt::StringLiterals;

bool claTabCod::TabellaAmmessa(const QString& Tabella) {
    static const QStringList kAmmesse{u"TabCdR"_s,    u"TabUPB"_s,         u"TabFO"_s,   u"TabSerie"_s,
                                      u"TabTipPag"_s, u"TabCollProf"_s,    u"TabNote"_s, u"TabIvaCod"_s,
                                      u"TabPag"_s,    u"TabResponsabili"_s};
    return kAmmesse.contains(Tabella);
}

claTabCod::EsitoCerca claTabCod::Cerca(const QString& Tabella, int Codice, db::Connection* cn) {
    if (!TabellaAmmessa(Tabella)) {
        Seams::prompt().error(TabelleCodici::kTabellaInesistente);
        return EsitoCerca::TabellaSconosciuta;
    }
    try {
        // The name comes from the closed list above; the code is a bound value.
        db::Query q = Globale::ConnessioneEnte(cn).query(
            u"SELECT * FROM "_s + Tabella + u" WHERE Codice = ?"_s, {Codice});
        if (!q.next()) {
            // The mapped fields are reset, so an object reused for several searches does not keep
            // the values of the row found before.
            TabelleCodici::mappa().azzera(*this);
            return EsitoCerca::NonTrovato;
        }
        (void)TabelleCodici::mappa().leggi(q, *this);
        return EsitoCerca::Trovato;
    } catch (const std::exception&) {
        // The exception ends here without a message: only this result tells a failed search from a
        // code that has no row.
        return EsitoCerca::Errore;
    }
}
