/*
 * Builds the bracketed hints that tell the user in which menu, window and field a value is
 * entered. Each function hands Riga an action and a place, so that all hints share one form. The
 * places are plain text tied to no window, so renaming a menu, tab or column means changing it
 * here too.
 */
#include "common/run/DoveSiImposta.h"

using namespace Qt::StringLiterals;

namespace DoveSiImposta {

// Riga("si impostano", "Tabelle") gives "(si impostano in Tabelle)"; a space before the bracket is
// left to the caller.
QString Riga(const QString& cosaSiFa, const QString& dove) {
    return u'(' + cosaSiFa + u" in "_s + dove + u')';
}

QString SerieMandatiReversali() {
    return Riga(u"le serie si inseriscono"_s,
                u"Tabelle ▸ Numerazioni Mandati/Reversali, colonna \"Codice\""_s);
}

QString CausaliCompetenza() {
    return Riga(u"le causali si inseriscono"_s,
                u"Tabelle ▸ Tabella Causali Contabili, con la colonna \"Competenza\" spuntata"_s);
}

QString CategorieAnagrafiche() {
    return Riga(u"le categorie si inseriscono"_s,
                u"Tabelle ▸ Categorie Clienti e Fornitori, colonna \"Codice\", con \"Attiva le Categorie "
                u"Anagrafiche\" spuntata in Tabelle ▸ Anagrafica Ente, scheda \"Opzioni\""_s);
}

QString Prestazioni() {
    return Riga(u"le prestazioni si inseriscono"_s,
                u"Tabelle, \"Tabella Prestazioni per Ricevute/Fatture\", colonna \"Codice\""_s);
}

QString ContiIvaVendite() {
    // No subject here or in ContiIvaAcquisti, so the text before the hint has to name the
    // accounts.
    return Riga(u"si impostano"_s,
                u"Tabelle, Anagrafica Ente, scheda \"Dati Generali\", riquadro \"Gestione IVA\": \"Conto "
                u"Patrimoniale IVA vendite\" e \"Conto Finanziario IVA vendite\""_s);
}

QString ContiIvaAcquisti() {
    return Riga(u"si impostano"_s,
                u"Tabelle, Anagrafica Ente, scheda \"Dati Generali\", riquadro \"Gestione IVA\": \"Conto "
                u"Patrimoniale IVA acquisti\" e \"Conto Finanziario IVA acquisti\""_s);
}

QString ProgressiviIva() {
    return Riga(
        u"i progressivi IVA dell'anno si creano"_s,
        u"Gestione ▸ IVA ▸ Totali per periodo, all'apertura della finestra \"Totale Progressivi IVA\""_s);
}

}  // namespace DoveSiImposta
