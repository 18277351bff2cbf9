/*
 * Reads one row of TabCategorieCF by its code and turns it into the object's text fields. Fetching
 * the row and filling the fields are two separate steps, so a code that is not there gives a
 * result of its own, apart from a database error.
 */
#include "parties/claTabCategorieCF.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

void claTabCategorieCF::Clear() {
    Codice.clear();
    Descrizione.clear();
    DescrizioneBreve.clear();
    DescrizioneSmart.clear();
    TagDescrizioneCatReport.clear();
}

claTabCategorieCF::EsitoCerca claTabCategorieCF::Cerca(const QString& codice, db::Connection* cn) {
    // Declared outside the first try because the second one still reads the columns from it.
    std::optional<db::Query> q;
    try {
        q.emplace(Globale::ConnessioneEnte(cn).query(
            u"SELECT Codice, Descrizione, DescrizioneBreve, DatiXml FROM TabCategorieCF WHERE Codice = ?"_s,
            {codice}));
        if (!q->next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
    } catch (const std::exception&) {
        Clear();
        return EsitoCerca::Errore;
    }
    try {
        Codice = q->text(0).trimmed();
        Descrizione = q->text(1).trimmed();
        DescrizioneBreve = q->text(2).trimmed();
        DatiXml = q->text(3);
        DescrizioneSmart = Condivisa::IsVuoto(DescrizioneBreve) ? Descrizione : DescrizioneBreve;
        // Emptied before the tag is read, whose result is ignored, so a row without the tag cannot
        // show the text of the category loaded before.
        TagDescrizioneCatReport.clear();
        (void)Condivisa::LeggiTag(DatiXml, u"DESCRIZIONE_CAT_REPORT"_s, TagDescrizioneCatReport, true);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoCerca::Errore;
    }
}
