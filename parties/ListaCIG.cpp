/*
 * Reads a party's open contracts from the body's database into a grid's value list and a parallel
 * vector with the contract keys. A contract whose flag is Null counts as open.
 */
#include "parties/ListaCIG.h"

#include "body/ModoInterno.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace Globale {

// The CASE terms put undated rows last whatever place the database gives Null, and the key settles
// equal dates.
QString OrdineContrattiCIG() {
    return ModoInterno() ? u"CASE WHEN DataSca IS NULL THEN 1 ELSE 0 END, DataSca DESC, IdCIG DESC"_s
                         : u"CASE WHEN DataCon IS NULL THEN 1 ELSE 0 END, DataCon DESC, "
                           u"CASE WHEN DataCIG IS NULL THEN 1 ELSE 0 END, DataCIG DESC, IdCIG DESC"_s;
}

QVector<VoceCIG> CaricaListaCIG(GridValueList& lista, int CliFor, bool ModoCUP, db::Connection* cn) {
    lista.clear();
    QVector<VoceCIG> voci;
    const QString colonna = ModoCUP ? u"CUP"_s : u"CIG"_s;
    db::Query q =
        ConnessioneEnte(cn).query(u"SELECT IdCIG, "_s + colonna +
                                      u" FROM ContrattiCIG WHERE CliFor = ? AND (FlChiuso IS NULL OR "
                                      u"FlChiuso = 0) ORDER BY "_s +
                                      OrdineContrattiCIG(),
                                  {CliFor});
    while (q.next()) {
        const QString codice = q.value(1).toString().trimmed();
        // Skips codes that are Null or blank, so list and vector keep the same items in the same
        // order.
        if (codice.isEmpty()) continue;
        voci.push_back({codice, q.value(0).toInt()});
        lista.add(codice, codice);
    }
    return voci;
}

}  // namespace Globale
