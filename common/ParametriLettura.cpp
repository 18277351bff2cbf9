/*
 * Each reading starts from the text Valore fetches, and NumeroIniziale turns its leading number
 * into the integer or the switch.
 */
#include "common/ParametriLettura.h"

#include <QRegularExpression>
#include <cmath>

namespace ParametriLettura {

QString Valore(db::Connection& c, const QString& parametro) {
    if (!c.tableExists(QStringLiteral("Abilitazioni"))) return {};
    db::Query q = c.query(QStringLiteral("SELECT Valore FROM Abilitazioni WHERE Parametro = ?"), {parametro});
    QString valore;
    int righe = 0;
    while (q.next()) {
        if (++righe > 1) return {};
        valore = q.text(QStringLiteral("Valore"));
    }
    return valore;
}

double NumeroIniziale(const QString& testo) {
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const auto m = re.match(testo);
    if (!m.hasMatch()) return 0.0;
    return m.captured(1).toDouble();
}

int Intero(db::Connection& c, const QString& parametro) {
    // Under the default rounding mode "2.5" gives 2 and "3.5" gives 4, while "0.4" gives 0 here
    // yet still counts as on in Interruttore.
    return static_cast<int>(std::nearbyint(NumeroIniziale(Valore(c, parametro))));
}

bool Interruttore(db::Connection& c, const QString& parametro) {
    return NumeroIniziale(Valore(c, parametro)) != 0.0;
}

}  // namespace ParametriLettura
