/*
 * Loads the numbering series together with the hidden account columns, so that cella can read the
 * account of the chosen series without another query.
 */
#include "lookups/ucoSerie.h"

#include "common/db/Db.h"
#include "common/run/DoveSiImposta.h"
#include "common/widgets/ListaVuota.h"

using namespace Qt::StringLiterals;

ucoSerie::ucoSerie(QWidget* parent) : ComboRicerca(u"cmbSerie"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoSerie"_s);
    setUnicaRigaScelta(true);
}

void ucoSerie::Apri() {
    protetto([&] {
        Lista l = tabella(u"TabSerie"_s,
                          {u"Codice"_s, u"Descrizione"_s, u"Mastro"_s, u"Conto"_s, u"Partita"_s}, true);
        l.nascoste = {u"Mastro"_s, u"Conto"_s, u"Partita"_s};
        carica(l);
    });
    Globale::DiceSeVuota(combo(), DoveSiImposta::SerieMandatiReversali());
}

int ucoSerie::cella(const QString& colonna) const {
    // The value is narrowed to one byte, so the result lies between 0 and 255.
    return int(quint8(db::Query::integerFrom(Globale::ValoreColonnaCombo(combo(), colonna))));
}
