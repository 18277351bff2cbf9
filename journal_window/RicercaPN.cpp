/*
 * Turns the search fields into one SELECT with its bound values, then wraps that query in a
 * read-only grid band. Componi runs first and Banda takes its result, so the text and the values
 * travel together and must stay in step. The parties of the listed rows are read separately:
 * AnagraficheRicerca collects the codes it has not met, Anagrafiche reads them in one statement,
 * and the outcome is kept until Clear. The check on paid documents stands apart and shares no
 * state with the search.
 */
#include "journal_window/RicercaPN.h"

#include "body/claEnte.h"
#include "common/db/TestoRicerca.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Valori.h"
#include "parties/claCliFor.h"

using namespace Qt::StringLiterals;

namespace RicercaPN {

// Starts from the year and appends one AND for each criterion that is set, so empty criteria give
// all the entries of the year. The year is bound first; each later value must be appended in the
// same step as its placeholder, because the binding goes by position.
Interrogazione Componi(const CriteriRicercaPN& c, int anno, const Dialect& d) {
    // The typed texts, before any statement.
    db::VerificaTestoRicerca(u"PrimaNotaTesta"_s, u"Causale"_s, c.Causale);
    db::VerificaTestoRicerca(u"PrimaNotaTesta"_s, u"Descrizione"_s, c.Descrizione);
    Interrogazione q{u"SELECT * FROM PrimaNotaTesta WHERE Anno = ?"_s, {anno}};
    // Keeps a condition and its value together. Conditions without a placeholder, such as the
    // split payment flag, are added to the text directly: passing them here would leave a value
    // too many.
    auto condizione = [&q](const QString& testo, const QVariant& valore) {
        q.select += testo;
        q.valori << valore;
    };
    if (c.DataDal.isValid()) condizione(u" AND DataReg >= ?"_s, c.DataDal);
    // The whole last day, whatever time a registration date carries.
    if (c.DataAl.isValid()) condizione(u" AND DataReg < ?"_s, c.DataAl.addDays(1));
    if (c.NumReg > 0) condizione(u" AND NumReg = ?"_s, c.NumReg);
    if (!c.Causale.isEmpty()) condizione(u" AND Causale = ?"_s, c.Causale);
    // The escape clause must follow the pattern, since likeLiteral marks the user's own wildcards
    // with it. Only the two outer "%" act as wildcards: a typed "50%" finds texts that contain
    // exactly "50%".
    if (!c.Descrizione.isEmpty())
        condizione(u" AND "_s + d.likeNoCase(u"Descrizione"_s, u"?"_s) + Dialect::likeEscape(),
                   u"%"_s + Dialect::likeLiteral(c.Descrizione) + u"%"_s);
    if (c.SplitPayment) q.select += u" AND FlSplitPayment <> 0"_s;
    if (c.RegIVA != 0) condizione(u" AND RegIVA = ?"_s, c.RegIVA);
    // The values -1 and 0 both add no condition.
    if (c.RegFat == 1) q.select += u" AND FlRegFat <> 0"_s;
    // The passive documents: entries with a financial row on a commitment.
    if (c.RegFat == 2)
        condizione(
            u" AND NumReg IN (SELECT NumReg FROM PrimaNotaFin WHERE Anno = ? AND Impegno IS NOT NULL AND "
            u"Impegno <> 0)"_s,
            anno);
    return q;
}

// The band takes the text and the values of the query unchanged; the order is given apart because
// the select carries none.
GridBand Banda(const Interrogazione& q, bool admin) {
    const claEnte& ente = Globale::Ente();
    const bool senzaIVA = ente.GestIVA == u"N";
    const Qt::Alignment centro = Qt::AlignCenter;
    GridBand b;
    b.key = u"PrimaNotaTesta"_s;
    b.select = q.select;
    b.binds = q.valori;
    // The year is fixed by the search: the number alone tells a row and continues the order.
    b.keyColumns = {u"NumReg"_s};
    // The number comes last in the order, so entries registered on the same date still have a
    // definite sequence from which reading can continue.
    b.orderBy = QString::fromUtf16(kOrdine);
    b.allowAdd = b.allowUpdate = b.allowDelete = false;
    // Hidden columns remain in the band so that their values can be read and a search can show
    // them later. Without VAT management the protocol date is hidden, while the protocol number
    // stays visible if the body's own flag asks for it.
    b.columns = {
        GridColumn(u"NumReg"_s, u"N. Reg."_s, 8).intero().alignment(Qt::AlignLeft | Qt::AlignVCenter),
        GridColumn(u"DataReg"_s, u"Data Reg."_s, 10).data(),
        GridColumn(u"NumDoc"_s, u"N. Doc."_s, 20),
        GridColumn(u"DataDoc"_s, u"Data Doc."_s, 10).data(),
        GridColumn(u"NumProtFat"_s, u"Protocollo"_s, 10).hide(),
        GridColumn(u"DataSca"_s, u"Data Sca."_s, 10).data().hide(),
        GridColumn(u"FlRegFat"_s, u"Reg. Fat."_s, 10).flag().hide(),
        GridColumn(u"NumRegFat"_s, u"Progr."_s, 8).intero().hide(),
        GridColumn(u"FlRegFatIVA"_s, u"Con IVA"_s, 10).flag().hide(),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 38),
        GridColumn(u"NumProt"_s, u"N. Prot."_s, 10).intero().hide(senzaIVA && !ente.FlNumProt),
        GridColumn(u"DataProt"_s, u"Data Prot."_s, 10).data().hide(senzaIVA),
        GridColumn(u"DesCliFor"_s, u"Anagrafica"_s, 25),
        GridColumn(u"FlSplitPayment"_s, u"Split Pay."_s, 10).flag().hide(),
        GridColumn(u"TotDoc"_s, u"Tot. Doc."_s, 12).importo(),
        GridColumn(u"TotIVA"_s, u"Tot. IVA"_s, 12).importo().hide(),
        GridColumn(u"FlProvvis"_s, u"Provvisorio"_s, 10).flag(),
        GridColumn(u"InsData"_s, u"Data Inserimento"_s, 16).dataOra().alignment(centro).hide(!admin),
        GridColumn(u"InsUtente"_s, u"Utente Inserimento"_s, 20).alignment(centro).hide(!admin),
        GridColumn(u"InsComputer"_s, u"Computer Inserimento"_s, 20).alignment(centro).hide(!admin),
        GridColumn(u"ModData"_s, u"Data Modifica"_s, 16).dataOra().alignment(centro).hide(!admin),
        GridColumn(u"ModUtente"_s, u"Utente Modifica"_s, 20).alignment(centro).hide(!admin),
        GridColumn(u"ModComputer"_s, u"Computer Modifica"_s, 20).alignment(centro).hide(!admin),
    };
    // The position follows the order of the list above, so moving a column there is enough to move
    // it in the grid.
    for (int i = 0; i < b.columns.size(); ++i) b.columns[i].readOnly().position(i);
    return b;
}

const QStringList& ColonneRegistroFatture() {
    static const QStringList c{u"NumProtFat"_s, u"DataSca"_s, u"FlRegFat"_s, u"NumRegFat"_s,
                               u"FlRegFatIVA"_s};
    return c;
}

// Can be called again for each new page: codes already in nomi_ are skipped, and so is 0, which
// stands for no party.
void AnagraficheRicerca::Leggi(const QVector<GridRow>& righe, db::Connection& c) {
    QSet<int> nuovi;
    for (const GridRow& r : righe) {
        const int cf = r.value(u"CliFor"_s).toInt();
        if (cf != 0 && !nomi_.contains(cf)) nuovi.insert(cf);
    }
    if (nuovi.isEmpty()) return;
    try {
        const QHash<int, Anagrafica> a = Anagrafiche(nuovi, c);
        // Goes through the codes asked for, not those found. A code without a party gets an empty
        // name and counts as lacking a valid fiscal code, and being in nomi_ it is not looked up
        // again. After a failed reading nothing is stored, so the next call tries the same codes
        // once more.
        for (int cf : std::as_const(nuovi)) {
            const Anagrafica v = a.value(cf);
            nomi_.insert(cf, v.RagSocExt);
            if (v.CodFisc.isEmpty() || !Globale::ControllaCodiceFiscale(v.CodFisc)) errati_.insert(cf);
        }
    } catch (const std::exception&) {
        // The names of these rows stay empty.
    }
}

void AnagraficheRicerca::Clear() {
    nomi_.clear();
    errati_.clear();
}

// Errors are left to the caller; Leggi catches them.
QHash<int, Anagrafica> Anagrafiche(const QSet<int>& codici, db::Connection& c) {
    QHash<int, Anagrafica> out;
    // An empty list would produce "IN ()", which is not valid standard SQL.
    if (codici.isEmpty()) return out;
    QVariantList valori;
    QStringList segnaposti;
    // One placeholder for each code, three codes giving "?, ?, ?". The set's order does not
    // matter, as the results are keyed by Codice.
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
        // The indexes follow the order of the column list in the select: inserting a column there
        // shifts all those after it.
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

// The link goes from the reference rows of the paying entry to the header of the entry they name,
// by year and number together. An entry without reference rows answers false.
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
