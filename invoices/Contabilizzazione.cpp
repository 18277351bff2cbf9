/*
 * Checks the typed dates of a posting range and turns the range into a WHERE clause with bound
 * values. Filtro drops a date or number that does not parse instead of reporting it, so
 * ControllaDate has to come first.
 */
#include "invoices/Contabilizzazione.h"

#include "common/values/Dates.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

namespace Contabilizzazione {

QString ControllaDate(const QString& dallaData, const QString& allaData, const QString& dataReg, int anno) {
    const bool conDataReg = Date::parse(dataReg).has_value();
    QString errori = Globale::ControllaData(dallaData, u"la data iniziale"_s, anno, {}, allaData);
    errori += Globale::ControllaData(allaData, u"la data finale"_s, anno, dallaData,
                                     conDataReg ? dataReg : QString());
    // An empty registration date is accepted; text that is typed but is not a date gets its own
    // error line.
    if (!dataReg.trimmed().isEmpty() && !conDataReg)
        errori += Globale::ControllaData(dataReg, u"la data di registrazione"_s, anno);
    return errori;
}

QString Filtro(const Intervallo& i, int anno, const QString& tipo, const QString& alias,
               QVariantList& binds) {
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    QString w = u" WHERE (%1NumPN = 0 OR %1NumPN IS NULL) AND %1Anno = ? AND %1Tipo = ?"_s.arg(a);
    binds << anno << tipo;
    if (const auto d = Date::parse(i.DallaData)) {
        w += u" AND %1DataReg >= ?"_s.arg(a);
        binds << *d;
    }
    if (const auto d = Date::parse(i.AllaData)) {
        w += u" AND %1DataReg <= ?"_s.arg(a);
        binds << *d;
    }
    // Empty or non-numeric text converts to 0 and adds no condition: from "5" to empty selects
    // number 5 and all that follow.
    if (const int dal = i.DalN.trimmed().toInt(); dal > 0) {
        w += u" AND %1NumReg >= ?"_s.arg(a);
        binds << dal;
    }
    if (const int al = i.AlN.trimmed().toInt(); al > 0) {
        w += u" AND %1NumReg <= ?"_s.arg(a);
        binds << al;
    }
    if (i.IvaReg) {
        w += u" AND %1IvaReg = ?"_s.arg(a);
        binds << *i.IvaReg;
    }
    return w;
}

}  // namespace Contabilizzazione
