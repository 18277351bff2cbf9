/*
 * Loads the activities if cancello lets the year's GestSep pass, then selects the default row.
 */
#include "lookups/ucoSep.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"

using namespace Qt::StringLiterals;

ucoSep::ucoSep(QWidget* parent) : ComboRicerca(u"cmbSep"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoSep"_s);
}

void ucoSep::Apri() {
    if (!cancello(Globale::Esercizio().GestSep)) return;
    protetto([&] {
        Lista l = tabella(u"TabSep"_s, {u"Codice"_s, u"Descrizione"_s, u"FlDefault"_s}, true);
        l.nascoste = {u"FlDefault"_s};
        carica(l);
        // The loop runs to the end, so a later flagged row replaces an earlier one: flags 1, 0, 1
        // leave row 2 chosen.
        for (int r = 0; r < combo()->righe(); ++r)
            if (db::Query::integerFrom(combo()->valore(r, 2)) != 0) combo()->setCurrentIndex(r);
    });
}
