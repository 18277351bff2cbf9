#include "body/UtilizzoCodici.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace Tabelle {

bool CodiceUtilizzato(const QVector<Utilizzo>& usi, const QVariant& codice) {
    if (codice.isNull() || !Globale::Run().cnAzienda) return false;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (const Utilizzo& u : usi) {
        // Names come from the windows' own lists, never from the user.
        auto q = c.query(u"SELECT 1 FROM "_s + u.tabella + u" WHERE "_s + u.colonna + u" = ?"_s, {codice});
        if (q.next()) return true;
    }
    return false;
}

}  // namespace Tabelle
