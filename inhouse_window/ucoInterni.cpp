/*
 * Fills a search combo, which reads its codes as numbers, with thirty rows built in a loop, inside
 * the base class's protetto.
 */
#include "inhouse_window/ucoInterni.h"

using namespace Qt::StringLiterals;

ucoInterni::ucoInterni(QWidget* parent) : ComboRicerca(u"cboInterni"_s, TipoCodice::Numero, parent) {}

void ucoInterni::Apri() {
    (void)protetto([this] {
        Lista l;
        l.colonne = {u"Codice"_s, u"Descrizione"_s};
        QList<QVariantList> righe;
        for (int n = 11; n <= 40; ++n) righe.append({n, u"Interno "_s + QString::number(n)});
        caricaRighe(l, righe);
    });
}
