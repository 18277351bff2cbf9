/*
 * Fills a search combo, which reads its codes as text, with four fixed rows, in the order written
 * here, inside the base class's protetto.
 */
#include "inhouse_window/ucoStato.h"

using namespace Qt::StringLiterals;

ucoStato::ucoStato(QWidget* parent) : ComboRicerca(u"cboStato"_s, TipoCodice::Testo, parent) {}

void ucoStato::Apri() {
    (void)protetto([this] {
        Lista l;
        l.colonne = {u"Codice"_s, u"Descrizione"_s};
        caricaRighe(l, {{u"I"_s, u"Inserita"_s},
                        {u"S"_s, u"Sospesa"_s},
                        {u"R"_s, u"Rinviata"_s},
                        {u"C"_s, u"Completata"_s}});
    });
}
