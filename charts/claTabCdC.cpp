/*
 * Loads one row of TabCdC by its three-part code and keeps it with a display text. Cerca answers
 * true when nothing was loaded, whether no row matches or the read failed; both empty the fields,
 * so the result does not tell them apart.
 */
#include "charts/claTabCdC.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

bool claTabCdC::Cerca(qint16 iCdC1, qint16 iCdC2, qint16 iCdC3, db::Connection* cn) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(
            u"SELECT CdC1, CdC2, CdC3, Descrizione FROM TabCdC WHERE CdC1 = ? AND CdC2 = ? AND CdC3 = ?"_s,
            {int(iCdC1), int(iCdC2), int(iCdC3)});
        if (!q.next()) {
            Clear();
            return true;
        }
        CdC1 = qint16(q.value(0).toInt());
        CdC2 = qint16(q.value(1).toInt());
        CdC3 = qint16(q.value(2).toInt());
        Descrizione = q.value(3).isNull() ? QString() : q.value(3).toString();
        // Built from the fields just read: 1, 2, 3 and Sede give "1.2.3 - Sede".
        DescrizioneExt = Testo(CdC1, CdC2, CdC3, Descrizione);
        return false;
    } catch (const std::exception&) {
        Clear();
        return true;
    }
}

void claTabCdC::Clear() {
    CdC1 = CdC2 = CdC3 = 0;
    Descrizione.clear();
    DescrizioneExt.clear();
}

QVariantMap claTabCdC::Valori() const {
    return {{u"CdC1"_s, int(CdC1)},
            {u"CdC2"_s, int(CdC2)},
            {u"CdC3"_s, int(CdC3)},
            {u"Descrizione"_s, Descrizione},
            {u"DescrizioneExt"_s, DescrizioneExt}};
}

QString claTabCdC::Testo(int cdc1, int cdc2, int cdc3, const QString& descrizione) {
    // The description is appended after the numbers are placed, so a % in it stays as it is.
    return u"%1.%2.%3 - "_s.arg(cdc1).arg(cdc2).arg(cdc3) + descrizione;
}
