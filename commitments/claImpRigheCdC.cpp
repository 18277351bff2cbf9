/*
 * Loads the shares by adding an empty numbered one for each record read and filling it in place.
 */
#include "commitments/claImpRigheCdC.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

QString claImpRigheCdC::AddNew() {
    // Raised before use, so the first key is 1.
    ++contatore_;
    auto v = std::make_unique<claImpRigaCdC>();
    v->ID(QString::number(contatore_));
    return aggiungi(std::move(v)).ID();
}

claImpRigheCdC::EsitoCerca claImpRigheCdC::Cerca(int iAnno, int lNumReg, int lProgressivo) {
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT CodCdC1, CodCdC2, CodCdC3, Importo FROM ImpegniRigheCdC WHERE Anno = ? AND NumReg = ? "
            u"AND "
            "Progressivo = ?"_s,
            {iAnno, lNumReg, lProgressivo});
        // An exception part way leaves the shares added so far in the collection: after Errore its
        // content may be partial, and a new attempt needs a new collection.
        while (q.next()) {
            // A code left empty reads as 0.
            claImpRigaCdC& v = Item(AddNew());
            v.CodCdC1 = int(q.integer(0));
            v.CodCdC2 = int(q.integer(1));
            v.CodCdC3 = int(q.integer(2));
            v.Importo = q.amount(3);
        }
        return EsitoCerca::Letto;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"ImpegniRigheCdC.Cerca"_s);
        return EsitoCerca::Errore;
    }
}
