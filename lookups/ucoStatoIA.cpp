/*
 * Builds the states in memory, with the codes hidden behind the descriptions; a tipo other than 0
 * gets just the first two rows.
 */
#include "lookups/ucoStatoIA.h"

using namespace Qt::StringLiterals;

ucoStatoIA::ucoStatoIA(QWidget* parent) : ComboRicerca(u"cmbStato"_s, TipoCodice::Testo, parent) {
    setObjectName(u"ucoStatoIA"_s);
}

void ucoStatoIA::Apri(int tipo) {
    Lista l;
    l.colonne = {u"Codice"_s, u"Descrizione"_s};
    l.nascoste = {u"Codice"_s};
    QList<QVariantList> righe{{QString(), u"Prenotato"_s}, {u"P"_s, u"Perfezionato"_s}};
    if (tipo == 0) righe << QVariantList{u"V"_s, u"Vincolato"_s} << QVariantList{u"X"_s, u"Provvisorio"_s};
    caricaRighe(l, righe);
}
