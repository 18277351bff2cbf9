/*
 * Fills a combo with the codes and descriptions of a table named by the caller. Apri picks the
 * query for that name and hands it to carica; ListCodice then reads codes back by row.
 */
#include "lookups/ucoCod.h"

#include "body/claEsercizio.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"

using namespace Qt::StringLiterals;

ucoCod::ucoCod(QWidget* parent) : ComboRicerca(u"cmbCod"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoCod"_s);
}

void ucoCod::Apri(const QString& tabella) {
    const bool separata = tabella == u"TabSep"_s || tabella == u"TabSepIva"_s;
    // With the activities switched off the gate stops here, before any query.
    if (separata && !cancello(Globale::Esercizio().GestSep, false)) return;
    protetto([&] {
        Lista l;
        if (tabella == u"TabSep"_s) {
            l = ComboRicerca::tabella(u"TabSep"_s, {u"Codice"_s, u"Descrizione"_s}, true);
        } else if (tabella == u"TabSepIva"_s) {
            l.colonne = {u"Codice"_s, u"Descrizione"_s};
            // DISTINCT keeps an activity with several VAT registers to one line; the inner join
            // drops those with none.
            l.sql =
                u"SELECT DISTINCT TabSep.Codice, TabSep.Descrizione FROM TabSep "
                "INNER JOIN TabIvaReg ON TabIvaReg.CodSep = TabSep.Codice ORDER BY TabSep.Codice"_s;
        } else if (tabella == u"TabChOperatori"_s) {
            l.colonne = {u"Codice"_s, u"Descrizione"_s};
            l.sql = u"SELECT Operatore AS Codice, Descrizione FROM TabChOperatori ORDER BY Descrizione"_s;
        } else {
            // Only a code table of the entity, by a checked name.
            const QString nome = Dialect::identifier(tabella);
            const Catalogo::Tabella* t = Catalogo::table(nome, u"Aziende"_s);
            // Thrown before carica is reached, so a refused name leaves the previous list in
            // place.
            if (!t || !t->column(u"Codice"_s) || !t->column(u"Descrizione"_s))
                throw InfrastructureError(u"Tabella non valida"_s, tabella);
            l = ComboRicerca::tabella(t->name, {u"Codice"_s, u"Descrizione"_s}, false);
        }
        carica(l);
    });
}

qint64 ucoCod::ListCodice(int riga) const {
    // A row outside the list gives 0, the same as no code.
    if (riga < 0 || riga >= combo()->righe()) return 0;
    return db::Query::integerFrom(combo()->valore(riga, 0));
}
