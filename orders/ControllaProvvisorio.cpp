/*
 * Searches the orders of one kind for a provisional number already in use and reports a clash as
 * text. It reads without writing, and a failed search is kept apart from a free number.
 */
#include "orders/ControllaProvvisorio.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/TabelleFisse.h"
#include "orders/TipoOrdine.h"

using namespace Qt::StringLiterals;

namespace Condivisa {

EsitoProvvisorio ControllaProvvisorio(const QString& Tipo, qint32 Provvisorio, int NumReg, int Serie,
                                      QString& Msg) {
    const DescrizioneOrdine& o = DatiOrdine(TipoDaSigla(Tipo));
    const QString numero = QString::number(Provvisorio);
    try {
        // The bar closes the number: for 45 the patterns are "45|%" and "%\r\n45|%", so a line
        // beginning with 145| or 450| does not match.
        QString sql = u"SELECT NumReg, Serie FROM "_s + o.testa +
                      u" WHERE (Provvisorio = ? OR Provvisorio LIKE ? OR Provvisorio LIKE ?) "
                      u"AND NOT (NumReg = ? AND Serie = ?)"_s;
        QVariantList valori{numero, numero + u"|%"_s, u"%\r\n"_s + numero + u"|%"_s, NumReg, Serie};
        if (!FlBrenvik()) {
            sql += u" AND Anno = ?"_s;
            valori << Globale::Run().AnnoCorrente;
        }
        db::Query q = Globale::ConnessioneEnte().query(sql + u" ORDER BY Anno, Serie, NumReg"_s, valori);
        QString elenco;
        while (q.next())
            elenco += QString::number(q.integer(0)) + u" Serie "_s + QString::number(q.integer(1)) + u"  "_s;
        if (elenco.isEmpty()) return EsitoProvvisorio::Libero;
        // Msg is replaced, not appended to, and stays as it was when the number is free.
        Msg = u"Attenzione, il provvisorio "_s + numero + u" è già presente "_s + o.provvisorio + u": "_s +
              elenco;
        return EsitoProvvisorio::Presente;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Condivisa.ControllaProvvisorio"_s);
        return EsitoProvvisorio::Errore;
    }
}

}  // namespace Condivisa
