// The lines of a document and their services as the ERP exports read them.

#include "inhouse/billing/RigheDocumentoSap.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

std::vector<RigaDocumentoSap> LeggiRigheDocumentoSap(db::Connection& c, int anno, const QString& tipo,
                                                     qint64 numReg, int ivaReg) {
    std::vector<RigaDocumentoSap> righe;
    db::Query q = c.query(
        u"SELECT Codice, Descrizione, CodIVA, Tipo, Anno, Importo, DataInizioPeriodo, "
        u"DataFinePeriodo FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND NumReg = ? "
        u"AND IvaReg = ? AND Importo <> 0 ORDER BY Progressivo"_s,
        {anno, tipo, numReg, ivaReg});
    while (q.next())
        righe.push_back({q.text(u"Codice"_s), q.text(u"Descrizione"_s), q.text(u"CodIVA"_s),
                         q.text(u"Tipo"_s), q.toInt(u"Anno"_s), q.amount(u"Importo"_s),
                         q.date(u"DataInizioPeriodo"_s), q.date(u"DataFinePeriodo"_s)});
    return righe;
}

const claTabPrestazione* PrestazioniSap::Trova(const QString& codice) {
    auto it = lette_.find(codice);
    if (it == lette_.end()) {
        claTabPrestazione s(&c_);
        const bool trovata = s.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato;
        it = lette_.emplace(codice, trovata ? std::optional<claTabPrestazione>(s) : std::nullopt).first;
    }
    return it->second ? &*it->second : nullptr;
}
