/*
 * Turns the search values into a WHERE condition and its bound values. Each filter that is set
 * adds its text and its values in the same step, so marks and values stay paired; unset ones add
 * nothing. Select wraps the condition with no prefix, for a statement on the header table alone.
 */
#include "orders/FiltriOrdini.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

QString FiltriOrdini::Condizione(int anno, const QString& p, QVariantList& valori) const {
    QString w = p + u"Anno = ?"_s;
    valori << anno;
    if (Vuota) w += u" AND 1<>1"_s;
    if (DataDal.isValid()) {
        w += u" AND "_s + p + u"DataReg >= ?"_s;
        valori << DataDal;
    }
    if (DataAl.isValid()) {
        // The whole last day.
        w += u" AND "_s + p + u"DataReg < ?"_s;
        // With DataAl 31 March the bound is before 1 April, so an order dated 31 March at 15:00 is
        // found.
        valori << DataAl.addDays(1);
    }
    if (CliFor != 0) {
        w += u" AND "_s + p + u"CliFor = ?"_s;
        valori << CliFor;
    }
    if (Partita != 0) {
        w += u" AND "_s + p + u"Mastro = ? AND "_s + p + u"Conto = ? AND "_s + p + u"Partita = ?"_s;
        valori << Mastro << Conto << Partita;
    }
    if (!Descrizione.isEmpty()) {
        const Dialect& d = Globale::ConnessioneEnte().dialect();
        w += u" AND "_s + d.likeNoCase(p + u"Descrizione"_s, u"?"_s);
        valori << (u"%"_s + Descrizione + u"%"_s);
    }
    if (NumReg > 0) {
        w += u" AND "_s + p + u"NumReg = ?"_s;
        valori << NumReg;
    }
    // Tested for presence, not for zero, so series 0 can be searched.
    if (Serie) {
        w += u" AND "_s + p + u"Serie = ?"_s;
        valori << *Serie;
    }
    if (!Provvisorio.isEmpty()) {
        const QString c = p + u"Provvisorio"_s;
        w += u" AND ("_s + c + u" = ? OR "_s + c + u" LIKE ? OR "_s + c + u" LIKE ?)"_s;
        // "12" matches "12", "12|x" and a later line "12|x", but not "123|x".
        valori << Provvisorio << (Provvisorio + u"|%"_s) << (u"%\r\n"_s + Provvisorio + u"|%"_s);
    }
    return w;
}

QString FiltriOrdini::Select(const DescrizioneOrdine& tipo, int anno, QVariantList& valori) const {
    return u"SELECT * FROM "_s + tipo.testa + u" WHERE "_s + Condizione(anno, {}, valori) + u" ORDER BY "_s +
           tipo.testa + u".Serie, "_s + tipo.testa + u".NumReg"_s;
}
