#include "reports_financial/ImportiPresunti.h"

#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"

using namespace Qt::StringLiterals;

namespace ImportiPresunti {

bool Salva(db::Connection& c, const OpzioniStampa& o, int anno) {
    const Amount av = Globale::ImportoDaTesto(o.testo(u"txtAvanzo"_s)),
                 dis = Globale::ImportoDaTesto(o.testo(u"txtDisavanzo"_s)),
                 fc = Globale::ImportoDaTesto(o.testo(u"txtFondoCassa"_s)),
                 avP = Globale::ImportoDaTesto(o.testo(u"txtAvanzoPrec"_s)),
                 disP = Globale::ImportoDaTesto(o.testo(u"txtDisavanzoPrec"_s)),
                 fcP = Globale::ImportoDaTesto(o.testo(u"txtFondoCassaPrec"_s));
    claEsercizio corrente, precedente;
    const bool conPrec = !avP.isZero() || !disP.isZero() || !fcP.isZero();
    const bool salvaPrec = conPrec && precedente.Load(anno - 1, &c) == claEsercizio::EsitoLoad::Caricato;
    if (conPrec && !salvaPrec)
        Seams::prompt().warning(u"Attenzione, esercizio"_s + QString::number(anno - 1) + u" inesistente!"_s);
    // Both years are written together, before the print is shown.
    db::Transaction t(c);
    if (salvaPrec) {
        precedente.AvanzoPresunto = avP;
        precedente.DisavanzoPresunto = disP;
        precedente.FondoCassaPresunto = fcP;
        if (precedente.Save(anno - 1, false, &c) != claEsercizio::EsitoSave::Salvato) return false;
    }
    if (corrente.Load(anno, &c) == claEsercizio::EsitoLoad::Caricato) {
        corrente.AvanzoPresunto = av;
        corrente.DisavanzoPresunto = dis;
        corrente.FondoCassaPresunto = fc;
        if (corrente.Save(anno, false, &c) != claEsercizio::EsitoSave::Salvato) return false;
    }
    t.commit();
    claEsercizio& es = Globale::Esercizio();
    es.AvanzoPresunto = av;
    es.DisavanzoPresunto = dis;
    es.FondoCassaPresunto = fc;
    return true;
}

}  // namespace ImportiPresunti
