#include "journal_window/RicercaPN.h"

#include "common/run/RunState.h"
#include "common/values/Valori.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace RicercaPN {

Interrogazione Componi(const CriteriRicercaPN& c, int anno, const Dialect& d) {
    Interrogazione q{u"SELECT * FROM PrimaNotaTesta WHERE Anno = ?"_s, {anno}};
    auto condizione = [&q](const QString& testo, const QVariant& valore) {
        q.select += testo;
        q.valori << valore;
    };
    if (c.DataDal.isValid()) condizione(u" AND DataReg >= ?"_s, c.DataDal);
    // The whole last day, whatever time a registration date carries.
    if (c.DataAl.isValid()) condizione(u" AND DataReg < ?"_s, c.DataAl.addDays(1));
    if (c.NumReg > 0) condizione(u" AND NumReg = ?"_s, c.NumReg);
    if (!c.Causale.isEmpty()) condizione(u" AND Causale = ?"_s, c.Causale);
    if (!c.Descrizione.isEmpty())
        condizione(u" AND "_s + d.likeNoCase(u"Descrizione"_s, u"?"_s) + Dialect::likeEscape(),
                   u"%"_s + Dialect::likeLiteral(c.Descrizione) + u"%"_s);
    if (c.SplitPayment) q.select += u" AND FlSplitPayment <> 0"_s;
    if (c.RegIVA != 0) condizione(u" AND RegIVA = ?"_s, c.RegIVA);
    if (c.RegFat == 1) q.select += u" AND FlRegFat <> 0"_s;
    // The passive documents: entries with a financial row on a commitment.
    if (c.RegFat == 2)
        condizione(
            u" AND NumReg IN (SELECT NumReg FROM PrimaNotaFin WHERE Anno = ? AND Impegno IS NOT NULL AND "
            u"Impegno <> 0)"_s,
            anno);
    return q;
}

QHash<int, Anagrafica> Anagrafiche(const QSet<int>& codici, db::Connection& c) {
    QHash<int, Anagrafica> out;
    if (codici.isEmpty()) return out;
    QVariantList valori;
    QStringList segnaposti;
    for (int k : codici) {
        valori << k;
        segnaposti << u"?"_s;
    }
    db::Query q = c.query(
        u"SELECT Codice, RagSoc, Categoria, Progressivo, CodiceIscrizione, CodFisc, PIVA, IdPaese, CodPag, "
        u"Mastro, Conto, Partita FROM CliFor WHERE Codice IN ("_s +
            segnaposti.join(u", "_s) + u")"_s,
        valori);
    while (q.next()) {
        Anagrafica a;
        const int codice = q.value(0).toInt();
        a.RagSocExt = claCliFor::RagSocEstesa(codice, q.value(2).toString().trimmed(), q.value(3).toInt(),
                                              q.value(1).toString(), q.value(4).toString(), false);
        a.CodFisc = q.value(5).toString().trimmed();
        a.Piva = q.value(6).toString().trimmed();
        a.IdPaese = q.value(7).toString().trimmed();
        a.CodPag = q.value(8).toString().trimmed();
        a.Mastro = q.value(9).toInt();
        a.Conto = q.value(10).toInt();
        a.Partita = q.value(11).toInt();
        out.insert(codice, a);
    }
    return out;
}

bool ControllaPagamentoDocumento(int anno, int numReg, db::Connection* cn) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(
            u"SELECT PrimaNotaTesta.TotPag FROM PrimaNotaTesta INNER JOIN PrimaNotaRigheRif ON "
            u"(PrimaNotaTesta.NumReg = PrimaNotaRigheRif.NumRegPN) AND (PrimaNotaTesta.Anno = "
            u"PrimaNotaRigheRif.AnnoPN) WHERE PrimaNotaRigheRif.Anno = ? AND PrimaNotaRigheRif.NumReg = ?"_s,
            {anno, numReg});
        if (!q.next()) return false;
        return !Amount::fromRaw(q.value(0).toLongLong()).isZero();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace RicercaPN
