/*
 * Loads the registers, then works out which row is the default and selects it. The row is
 * remembered in predefinito_, so SetDefault can return to it later without another query.
 */
#include "lookups/ucoIvaReg.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

ucoIvaReg::ucoIvaReg(QWidget* parent) : ComboRicerca(u"cmbIvaReg"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoIvaReg"_s);
}

void ucoIvaReg::Apri() {
    Enabled(true);
    const bool caricato = protetto([&] {
        Lista l;
        l.colonne = {u"Codice"_s, u"Descrizione"_s, u"FlagCF"_s, u"FlDefault"_s};
        l.sql = u"SELECT Codice, Descrizione, FlagCF, FlDefault FROM TabIvaReg"_s;
        if (!FlagCF.isEmpty()) l.sql += u" WHERE FlagCF = 'C'"_s;
        l.sql += u" ORDER BY Codice"_s;
        l.nascoste = {u"Codice"_s, u"FlagCF"_s, u"FlDefault"_s};
        l.intestazioni = false;
        carica(l);
    });
    if (!caricato) return;
    predefinito_ = -1;
    if (combo()->righe() == 1) {
        predefinito_ = 0;
    } else {
        // With flags 0, 1, 1 the search stops at row 1. Index 3 is FlDefault in the column order
        // above.
        for (int r = 0; r < combo()->righe() && predefinito_ < 0; ++r)
            if (db::Query::integerFrom(combo()->valore(r, 3)) != 0) predefinito_ = r;
    }
    SetDefault();
}

void ucoIvaReg::SetDefault() {
    // Without a default, -1 passes the test and clears the choice.
    combo()->setCurrentIndex(predefinito_ < combo()->righe() ? predefinito_ : -1);
}
