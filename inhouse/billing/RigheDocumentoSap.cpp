// The documents, their lines and their services as the ERP exports read them.

#include "inhouse/billing/RigheDocumentoSap.h"

#include "common/db/Db.h"

using namespace Qt::StringLiterals;

// Each column named here is one LeggiDocumentoSap reads by its bare name, so a field added there
// needs its column here too. The Ricevute prefix lets a query join tables with columns of the same
// name, and requires that Ricevute is not aliased in it.
const QString kColonneDocumentoSap =
    u"Ricevute.Anno, Ricevute.Tipo, Ricevute.IvaReg, Ricevute.NumReg, Ricevute.DataReg, "
    u"Ricevute.CliFor, Ricevute.CodFisc, Ricevute.Piva, Ricevute.CodPag, Ricevute.Totale, "
    u"Ricevute.Imponibile, Ricevute.ImportoIVA, Ricevute.ImportoIVASP, Ricevute.Travaso"_s;

namespace {

// Keeps a NULL column apart from a stored zero: NULL gives nullopt, 0 gives an Amount of zero.
std::optional<Amount> importo(const db::Query& q, const QString& colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.amount(colonna);
}

}  // namespace

DocumentoSap LeggiDocumentoSap(const db::Query& q) {
    DocumentoSap d;
    d.Anno = q.toInt(u"Anno"_s);
    d.Tipo = q.text(u"Tipo"_s);
    d.IvaReg = q.toInt(u"IvaReg"_s);
    d.NumReg = q.integer(u"NumReg"_s);
    d.DataReg = q.date(u"DataReg"_s);
    d.CliFor = q.toInt(u"CliFor"_s);
    d.CodFisc = q.text(u"CodFisc"_s).trimmed();
    d.Piva = q.text(u"Piva"_s).trimmed();
    d.CodPag = q.text(u"CodPag"_s);
    d.Travaso = q.text(u"Travaso"_s);
    d.Totale = importo(q, u"Totale"_s);
    d.Imponibile = importo(q, u"Imponibile"_s);
    d.ImportoIVA = importo(q, u"ImportoIVA"_s);
    d.ImportoIVASP = importo(q, u"ImportoIVASP"_s);
    return d;
}

std::vector<RigaDocumentoSap> LeggiRigheDocumentoSap(db::Connection& c, int anno, const QString& tipo,
                                                     qint64 numReg, int ivaReg) {
    std::vector<RigaDocumentoSap> righe;
    // The four values together pick one document. In SQL a comparison with NULL is not true, so
    // "Importo <> 0" leaves out lines without an amount as well as those at zero.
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
        // A failed lookup is stored too, as nullopt, so an unknown code met on many lines goes to
        // Cerca once.
        it = lette_.emplace(codice, trovata ? std::optional<claTabPrestazione>(s) : std::nullopt).first;
    }
    // The pointer leads into the map's own node: later insertions do not move it, and it stays
    // valid as long as this object lives.
    return it->second ? &*it->second : nullptr;
}
