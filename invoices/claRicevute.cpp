#include "invoices/claRicevute.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"

#include <exception>

using namespace Qt::StringLiterals;

int claRicevute::MaxNumReg(const QString& tipo, int serie) const {
    try {
        return int(Globale::ConnessioneEnte(cn_).scalarInt(
            u"SELECT MAX(NumReg) FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ?"_s,
            {Globale::Run().AnnoCorrente, tipo, serie}));
    } catch (const std::exception&) {
        return 0;
    }
}

QDate claRicevute::MaxDataReg(const QString& tipo, int serie) const {
    const int anno = Globale::Run().AnnoCorrente;
    QString sql = u"SELECT MAX(DataReg) FROM Ricevute WHERE Anno = ?"_s;
    QVariantList valori{anno};
    if (!tipo.isEmpty()) {
        sql += u" AND Tipo = ?"_s;
        valori << tipo;
    }
    if (serie != 0) {
        sql += u" AND IvaReg = ?"_s;
        valori << serie;
    }
    const QVariant v = Globale::ConnessioneEnte(cn_).scalar(sql, valori);
    const QDate d = v.toDate();
    return d.isValid() ? d : QDate(anno, 1, 1);
}
