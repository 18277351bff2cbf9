#include "body/UtilizzoCodici.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace Tabelle {

bool CodiceUtilizzato(const QVector<Utilizzo>& usi, const QVariant& codice) {
    if (codice.isNull()) return false;
    for (const Utilizzo& u : usi)
        if (CodiceUtilizzato({u.tabella}, {u.colonna}, {codice})) return true;
    return false;
}

bool CodiceUtilizzato(const QStringList& tabelle, const QStringList& colonne, const QVariantList& codice) {
    if (!Globale::Run().cnAzienda || colonne.isEmpty() || colonne.size() != codice.size()) return false;
    db::Connection& c = *Globale::Run().cnAzienda;
    // Names come from the windows' own lists, never from the user.
    QStringList condizioni;
    for (const QString& col : colonne) condizioni << col + u" = ?"_s;
    const QString dove = u" WHERE "_s + condizioni.join(u" AND "_s);
    for (const QString& t : tabelle) {
        auto q = c.query(u"SELECT 1 FROM "_s + t + dove, codice);
        if (q.next()) return true;
    }
    return false;
}

}  // namespace Tabelle
