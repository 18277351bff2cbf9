/*
 * Stores the presumed amounts typed in a print window into the fiscal year records. Each list
 * pairs a text box with a claEsercizio member, and Salva copies the boxes through these pairs into
 * the given year and, when filled in, the year before, then into the year held in memory.
 */
#include "reports_financial/ImportiPresunti.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

namespace ImportiPresunti {

std::vector<Campo> Avanzi() {
    return {{u"txtAvanzo"_s, &claEsercizio::AvanzoPresunto},
            {u"txtDisavanzo"_s, &claEsercizio::DisavanzoPresunto},
            {u"txtFondoCassa"_s, &claEsercizio::FondoCassaPresunto}};
}

// Same members as Avanzi but other boxes, because these values go into the record of the preceding
// year.
std::vector<Campo> AvanziPrecedenti() {
    return {{u"txtAvanzoPrec"_s, &claEsercizio::AvanzoPresunto},
            {u"txtDisavanzoPrec"_s, &claEsercizio::DisavanzoPresunto},
            {u"txtFondoCassaPrec"_s, &claEsercizio::FondoCassaPresunto}};
}

std::vector<Campo> Presunte() {
    return {{u"txtEntrate"_s, &claEsercizio::EntratePresunte},
            {u"txtUscite"_s, &claEsercizio::UscitePresunte},
            {u"txtVarAtt"_s, &claEsercizio::VarResAttPresunte},
            {u"txtVarPass"_s, &claEsercizio::VarResPasPresunte}};
}

namespace {

void assegna(claEsercizio& es, const OpzioniStampa& o, const std::vector<Campo>& campi) {
    for (const Campo& k : campi) es.*k.membro = Globale::ImportoDaTesto(o.testo(k.casella));
}

}  // namespace

bool Salva(db::Connection& c, const OpzioniStampa& o, int anno, const std::vector<Campo>& campi,
           const std::vector<Campo>& precedenti) {
    bool conPrec = false;
    // If all the earlier boxes are zero, the preceding year is neither loaded nor overwritten, and
    // its absence raises no warning.
    for (const Campo& k : precedenti)
        conPrec = conPrec || !Globale::ImportoDaTesto(o.testo(k.casella)).isZero();
    claEsercizio corrente, precedente;
    const bool salvaPrec = conPrec && precedente.Load(anno - 1, &c) == claEsercizio::EsitoLoad::Caricato;
    if (conPrec && !salvaPrec)
        Seams::prompt().warning(u"Attenzione, esercizio"_s + QString::number(anno - 1) + u" inesistente!"_s);
    // Both years are written together, before the print is shown.
    db::Transaction t(c);
    if (salvaPrec) {
        assegna(precedente, o, precedenti);
        if (precedente.Save(anno - 1, false, &c) != claEsercizio::EsitoSave::Salvato) return false;
    }
    if (corrente.Load(anno, &c) == claEsercizio::EsitoLoad::Caricato) {
        assegna(corrente, o, campi);
        if (corrente.Save(anno, false, &c) != claEsercizio::EsitoSave::Salvato) return false;
    }
    t.commit();
    // The year in memory changes only after the commit, so a failed save leaves it as it was.
    assegna(Globale::Esercizio(), o, campi);
    return true;
}

bool Salva(db::Connection& c, const OpzioniStampa& o, int anno) {
    return Salva(c, o, anno, Avanzi(), AvanziPrecedenti());
}

}  // namespace ImportiPresunti
