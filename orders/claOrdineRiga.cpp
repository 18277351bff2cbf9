/*
 * Reads a single order row by its full key from the table of its kind, always on the open entity's
 * connection. Unlike the header record, it logs an error and shows no message, so the caller has
 * to look at the result.
 */
#include "orders/claOrdineRiga.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

claOrdineRiga::~claOrdineRiga() = default;

void claOrdineRiga::Clear() {
    Anno = Serie = NumReg = Progressivo = 0;
    AnnoI = Impegno = ProgressivoI = AnnoA = Accertamento = ProgressivoA = 0;
    Importo = Amount();
}

claOrdineRiga::EsitoCerca claOrdineRiga::Cerca(int iAnno, int bSerie, int lNumReg, int lProgressivo) {
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            u"SELECT Anno, Serie, NumReg, Progressivo, AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, "
            u"ProgressivoA, Importo FROM "_s +
                DatiOrdine(tipo_).righe +
                u" WHERE Anno = ? AND Serie = ? AND NumReg = ? AND Progressivo = ?"_s,
            {iAnno, bSerie, lNumReg, lProgressivo});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        // The pointers follow the column order of the SELECT, and the loop reads by index: 0 to 9
        // are the integers, 10 is Importo. A column added or moved there must be added or moved
        // here too.
        int* campi[] = {&Anno,    &Serie,        &NumReg, &Progressivo,  &AnnoI,
                        &Impegno, &ProgressivoI, &AnnoA,  &Accertamento, &ProgressivoA};
        for (int i = 0; i < 10; ++i) *campi[i] = int(q.integer(i));
        Importo = q.amount(10);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Clear();
        Errori::Registra(e, DatiOrdine(tipo_).righe + u".Cerca"_s);
        return EsitoCerca::Errore;
    }
}
