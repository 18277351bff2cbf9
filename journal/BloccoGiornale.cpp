/*
 * Builds the condition of a journal print and its bound values side by side, then uses both in the
 * update that marks the printed entries. Limits left unset add nothing, while the year is always
 * part of the condition.
 */
#include "journal/BloccoGiornale.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

namespace Giornale {

// Values are appended in the order of their placeholders and valori is not cleared first, so
// whatever it already holds must belong to placeholders placed before this condition.
QString Condizione(const SelezioneGiornale& s, QVariantList& valori) {
    QString w = u"Anno = ?"_s;
    valori << s.Anno;
    if (s.dal.isValid()) {
        w += u" AND DataReg >= ?"_s;
        valori << s.dal;
    }
    if (s.al.isValid()) {
        // The same bound as the print's selection, so that the lock covers
        // exactly the printed entries.
        w += u" AND DataReg <= ?"_s;
        valori << s.al;
    }
    if (s.NumRegDal > 0) {
        w += u" AND NumReg >= ?"_s;
        valori << qlonglong(s.NumRegDal);
    }
    if (s.RegIva != 0) {
        w += u" AND RegIVA = ?"_s;
        valori << s.RegIva;
    }
    return w;
}

int BloccaStampate(db::Connection& c, const SelezioneGiornale& s) {
    QVariantList valori;
    const QString w = Condizione(s, valori);
    db::Transaction t(c);
    // COALESCE lets a null stamp become 1; null + 1 would stay null and the change would not show.
    const int n = c.exec(
        u"UPDATE PrimaNotaTesta SET FlStampa = -1, Revisione = COALESCE(Revisione, 0) + 1 WHERE "_s + w,
        valori);
    t.commit();
    return n;
}

}  // namespace Giornale
