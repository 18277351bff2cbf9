/*
 * Fills the work tables TmpTempiMediPagamento and TmpSplitPayment from the payment orders of the
 * year, then builds the jobs that print them. LeggiPagamenti supplies the payments,
 * RisolviDocumento leads each one to a journal entry, and leggiRegistrazione copies that entry's
 * columns. A set of year, entry number and party keeps one row per document and party, taken from
 * the first payment that reaches it. Payments without a document are gathered as text and shown
 * once the table is ready. Each print builder runs its filling step first and refuses when that
 * returns false.
 */
#include "reports_general/StampaTempiPagamento.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "parties/claCliFor.h"
#include "reports_financial/ComposizioneStampa.h"
#include "reports_general/DocumentiPagati.h"
#include "shell/claAbilitazioni.h"

#include <map>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// The entry's columns the two reports copy.
struct Registrazione {
    QString numDoc, descrizione;
    QDate dataDoc, dataReg, dataSca;
    Amount totDoc, totIva, totRa;
    // Left unset when one of its four addends is null, so that an unknown taxable amount is not
    // printed as zero.
    std::optional<Amount> imponibile;
    bool splitPayment = false, iva = false;
};

// The pair of year and entry number selects the entry. When there is none, the result is a default
// record with invalid dates and empty texts, not an error.
Registrazione leggiRegistrazione(db::Connection& c, int anno, int numReg) {
    db::Query q = c.query(
        u"SELECT NumDoc, DataDoc, Descrizione, DataReg, DataSca, TotDoc, TotIVA, TotRA, TotCassa, TotNS, "
        u"RegIVA, "
        u"FlSplitPayment FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
        {anno, numReg});
    Registrazione r;
    if (!q.next()) return r;
    r.numDoc = q.text(u"NumDoc"_s);
    r.descrizione = q.text(u"Descrizione"_s);
    r.dataDoc = q.date(u"DataDoc"_s);
    r.dataReg = q.date(u"DataReg"_s);
    r.dataSca = q.date(u"DataSca"_s);
    r.totDoc = q.amount(u"TotDoc"_s);
    r.totIva = q.amount(u"TotIVA"_s);
    r.totRa = q.amount(u"TotRA"_s);
    // Read a second time through amountOrNull, because the subtraction must tell a null from a
    // zero. With 1220 of total, 220 of VAT and zeros for the rest, the taxable amount is 1000.
    const auto doc = q.amountOrNull(u"TotDoc"_s), iva = q.amountOrNull(u"TotIVA"_s),
               cassa = q.amountOrNull(u"TotCassa"_s), ns = q.amountOrNull(u"TotNS"_s);
    if (doc && iva && cassa && ns) r.imponibile = *doc - *iva - *cassa - *ns;
    r.iva = q.integer(u"RegIVA"_s) != 0;
    r.splitPayment = q.flag(u"FlSplitPayment"_s);
    return r;
}

// An invalid QDate becomes a database null, so optional dates can be passed without a check at the
// call.
void scriviData(db::BulkInsert& b, const QDate& d) {
    if (d.isValid())
        b.value(d);
    else
        b.null();
}

// Drops the half-filled table before telling the user. A failure of the drop itself is swallowed,
// so the message shows the first error and not the later one. It always returns false, so a catch
// block can return its result directly.
bool fallita(db::Connection& c, const QString& tabella, const std::exception& e) {
    try {
        db::eliminaTabellaTemporanea(c, tabella);
    } catch (const std::exception&) {
    }
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    return false;
}

void mostraNonTrovati(const QString& testo) {
    if (!testo.isEmpty()) FinestraTesto::mostra(testo, true);
}

}  // namespace

// Works in two stages: the loop over the payments collects rows in memory, and scrivi writes them
// at the end.
bool ElaboraTempiPagamento(db::Connection& c, const OpzioniStampa& o, QString& nonTrovati) {
    try {
        db::creaTabellaLavoro(c, u"TmpTempiMediPagamento"_s);
        FiltriPagamenti f;
        f.parolaOrdine = u"ESCLUDI"_s;
        f.parolaParte = u"NOELENCOPAGAMENTI"_s;
        f.cliFor = o.scelta(u"ucoCliForFin"_s).toLongLong();
        // Only the end date limits the payments read. The start is applied while writing, because
        // filtering early would hide a document's first payment: with payments in January and
        // March and a start in February, the March one would wrongly look like the first.
        f.al = o.data(u"ucoDataFinAl"_s);
        f.categorie = o.scelta(u"lstCatCF"_s).toList();
        const QDate dal = o.data(u"ucoDataFinDal"_s);
        RegoleDocumento r;
        r.anno = o.Anno;
        r.escludiPartiteDiGiro = o.spunta(u"chkEscludiPdG"_s);
        r.soloFattPA = o.spunta(u"chkSoloFattPA"_s);
        r.soloRegFat = o.spunta(u"chkSoloRegFat"_s);
        const bool dataValuta = o.spunta(u"chkDataValPagamenti"_s);
        const bool nettoSP = o.spunta(u"chkCalcolaNettoIvaSP"_s);
        const bool pew = Globale::Ente().CodCliente.compare(u"PEW"_s, Qt::CaseInsensitive) == 0;
        struct Riga {
            int anno, numReg;
            qint64 cliFor;
            QString numDoc;
            QDate dataDoc;
            Amount importo;
            QDate dataImp, dataLiq, dataSca, dataPag;
        };
        std::vector<Riga> righe;
        std::set<std::tuple<int, int, qint64>> scritte;
        qint64 parte = 0;
        // Captures parte by reference, so the loop must set parte before calling RisolviDocumento;
        // otherwise the answer would concern the previous payment's party.
        r.giaScritto = [&](int anno, int numReg) { return scritte.count({anno, numReg, parte}) > 0; };
        const auto scrivi = [&] {
            // The order of the values written below must match this column list exactly. A row
            // without a valid payment date is not dropped by the start date.
            db::BulkInsert b(c, u"TmpTempiMediPagamento"_s,
                             {u"Anno"_s, u"NumReg"_s, u"CliFor"_s, u"NumDoc"_s, u"DataDoc"_s, u"Importo"_s,
                              u"DataImp"_s, u"DataLiq"_s, u"DataSca"_s, u"DataPag"_s});
            for (const Riga& x : righe) {
                // The period's start judges a document by its first payment read.
                if (dal.isValid() && x.dataPag.isValid() && x.dataPag < dal) continue;
                b.integer(x.anno).integer(x.numReg).integer(x.cliFor).text(x.numDoc);
                scriviData(b, x.dataDoc);
                b.amount(x.importo);
                for (const QDate& d : {x.dataImp, x.dataLiq, x.dataSca, x.dataPag}) scriviData(b, d);
                b.endRow();
            }
            b.finish();
        };
        for (const PagamentoOrdine& p : LeggiPagamenti(c, o.Anno, f)) {
            parte = p.cliFor;
            EsitoDocumento d;
            try {
                d = RisolviDocumento(c, p, r);
            } catch (const ImpegnoNonTrovato&) {
                // The rows collected so far are still written and the table is kept; the false
                // result then stops the print. Other errors go through fallita, which drops the
                // table.
                scrivi();
                Seams::prompt().error(u"Impegno non trovato!"_s);
                return false;
            }
            if (d.tipo == EsitoDocumento::Tipo::NonTrovato) {
                // Not an error: the payment is added to the list for the user and the loop goes
                // on.
                nonTrovati += DocumentoNonTrovato(p);
                continue;
            }
            // The insert does two jobs, recording the triple and telling whether it was new. Later
            // payments of the same document and party are therefore skipped, and an excluded
            // document is never recorded.
            if (d.tipo == EsitoDocumento::Tipo::Escluso ||
                !scritte.insert({d.anno, d.numReg, p.cliFor}).second)
                continue;
            const Registrazione e = leggiRegistrazione(c, d.anno, d.numReg);
            // Filled by position: DataImp and DataPag come from the payment, while DataLiq takes
            // the entry's registration date.
            Riga x{d.anno,   d.numReg,  p.cliFor,  e.numDoc,  e.dataDoc,
                   e.totDoc, p.dataImp, e.dataReg, e.dataSca, p.dataPag};
            // On a split-payment entry of 1220 with 220 of VAT the amount becomes 1000; other
            // entries keep their full total.
            if (e.splitPayment && nettoSP) x.importo = e.totDoc - e.totIva;
            if (dataValuta) {
                // For the entity code tested here, the value date goes into DataLiq and the
                // payment date is kept; the print builder relies on this. For the others it
                // replaces DataPag, but only when valid, and the start date is then compared with
                // it.
                if (pew)
                    x.dataLiq = p.dataVal;
                else if (p.dataVal.isValid())
                    x.dataPag = p.dataVal;
            }
            righe.push_back(std::move(x));
        }
        scrivi();
        return true;
    } catch (const std::exception& e) {
        return fallita(c, u"TmpTempiMediPagamento"_s, e);
    }
}

// Checks the calculation method before any work, so a missing choice costs no table rebuild.
EsitoCostruttore StampaTempiPagamento(const OpzioniStampa& o, ModoCostruttore) {
    QString metodo;
    // Turns the ticked option into the one-letter code the layout receives as CodGG. If several
    // were ticked, the last in the list would win.
    for (const auto& [opzione, codice] :
         {std::pair{u"optCalcGG_0"_s, u"L"_s}, std::pair{u"optCalcGG_1"_s, u"I"_s},
          std::pair{u"optCalcGG_2"_s, u"S"_s}})
        if (o.spunta(opzione)) metodo = codice;
    if (metodo.isEmpty()) {
        Seams::prompt().error(u"Occorre selezionare una metodologia di calcolo!"_s);
        return EsitoCostruttore::Rifiutato();
    }
    QString nonTrovati;
    // The reference to the connection comes from the run state. On failure the user has already
    // been told, so the builder only refuses.
    if (!ElaboraTempiPagamento(*Globale::Run().cnAzienda, o, nonTrovati))
        return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::TempiPagamento;
    l.titolo = u"Stampa Tempi Medi di Pagamento"_s;
    l.formule[u"Periodo"_s] = Stampe::Letterale(ComposizioneStampa::TestoPeriodo(
        QString::number(o.Anno), u" - Pag. dal "_s, o.data(u"ucoDataFinDal"_s), u" - Pag. al "_s,
        o.data(u"ucoDataFinAl"_s)));
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    l.formule[u"flTutti"_s] = o.spunta(u"chkStampaTutto"_s) ? u"True"_s : u"False"_s;
    l.formule[u"CodGG"_s] = Stampe::Letterale(metodo);
    // Must use the same two conditions as ElaboraTempiPagamento, since only then does DataLiq hold
    // a value date. The heading is renamed, and DataPag shows that date when its year is after
    // 1900, otherwise the payment date.
    if (Globale::Ente().CodCliente.compare(u"PEW"_s, Qt::CaseInsensitive) == 0 &&
        o.spunta(u"chkDataValPagamenti"_s)) {
        l.formule[u"HDataLiq"_s] = Stampe::Letterale(u"Data Val."_s);
        l.formule[u"DataPag"_s] =
            u"IIf(Year({TmpTempiMediPagamento.DataLiq}) > 1900, {TmpTempiMediPagamento.DataLiq}, "
            u"{TmpTempiMediPagamento.DataPag})"_s;
    }
    // Shown only after a successful filling; when the filling fails, the list collected so far is
    // not displayed.
    mostraNonTrovati(nonTrovati);
    return EsitoCostruttore::Stampa(std::move(l));
}

// Has two sources for the same table. In the registered mode the rows are the split-payment
// entries of the year; in the paid mode they are the documents reached from the payments.
bool ElaboraSplitPayment(db::Connection& c, const OpzioniStampa& o, bool sulRegistrato, QString& nonTrovati) {
    try {
        db::creaTabellaLavoro(c, u"TmpSplitPayment"_s);
        db::BulkInsert b(c, u"TmpSplitPayment"_s,
                         {u"Anno"_s, u"NumReg"_s, u"CliFor"_s, u"NumDoc"_s, u"DataDoc"_s, u"Descrizione"_s,
                          u"FlIVA"_s, u"Importo"_s, u"Imponibile"_s, u"ImportoIVA"_s, u"ImportoRA"_s,
                          u"DataReg"_s, u"DataSca"_s, u"DataPag"_s, u"ManRev"_s});
        // Shared by both modes, and the values must follow the column order given to the
        // BulkInsert above. Unlike the payment-times table, rows are written as they are found.
        const auto riga = [&b](int anno, int numReg, qint64 cliFor, const Registrazione& e,
                               const QDate& pagamento, const QString& manRev) {
            b.integer(anno).integer(numReg).integer(cliFor).text(e.numDoc);
            scriviData(b, e.dataDoc);
            b.text(e.descrizione).flag(e.iva).amount(e.totDoc);
            if (e.imponibile)
                b.amount(*e.imponibile);
            else
                b.null();
            b.amount(e.totIva).amount(e.totRa);
            scriviData(b, e.dataReg);
            scriviData(b, e.dataSca);
            scriviData(b, pagamento);
            b.text(manRev.isEmpty() ? QString() : manRev);
            b.endRow();
        };
        if (sulRegistrato) {
            QString sql =
                u"SELECT Anno, NumReg, CliFor FROM PrimaNotaTesta WHERE Anno = ? AND FlSplitPayment <> 0"_s;
            QVariantList v{o.Anno};
            // In the registered mode the dates select on the registration date, and each condition
            // is added together with its parameter so that the placeholders and values stay
            // aligned.
            if (const QDate d = o.data(u"ucoDataFinDal"_s); d.isValid()) {
                sql += u" AND DataReg >= ?"_s;
                v << d;
            }
            if (const QDate d = o.data(u"ucoDataFinAl"_s); d.isValid()) {
                sql += u" AND DataReg <= ?"_s;
                v << d;
            }
            // The keys are collected first, so this query is finished before leggiRegistrazione
            // runs its own on the same connection.
            std::vector<std::tuple<int, int, qint64>> voci;
            for (db::Query q = c.query(sql + u" ORDER BY Anno, NumReg"_s, v); q.next();)
                voci.emplace_back(int(q.integer(0)), int(q.integer(1)), q.integer(2));
            // No payment is involved here, so the payment date is written as null and the order
            // number is left empty.
            for (const auto& [anno, numReg, cliFor] : voci)
                riga(anno, numReg, cliFor, leggiRegistrazione(c, anno, numReg), QDate(), QString());
            b.finish();
            return true;
        }
        RegoleDocumento r;
        r.anno = o.Anno;
        r.tempiPagamento = false;
        std::set<std::tuple<int, int, qint64>> scritte;
        qint64 parte = 0;
        r.giaScritto = [&](int anno, int numReg) { return scritte.count({anno, numReg, parte}) > 0; };
        std::map<qint64, bool> partiEscluse;
        // Read with default filters: neither dates nor party are passed. A document first paid
        // before the period therefore keeps its true first date, and StampaSplitPayment leaves it
        // out through a print filter.
        for (const PagamentoOrdine& p : LeggiPagamenti(c, o.Anno, FiltriPagamenti{})) {
            parte = p.cliFor;
            // The word in the payment's notes excludes that payment alone; the same word in the
            // party's notes, tested below, excludes all of that party's payments.
            if (p.note.contains(u"NOSPLITPAYMENT"_s, Qt::CaseInsensitive)) continue;
            // Remembers the answer per party, so the registry is searched once however many
            // payments a party has. A party that is not found counts as not excluded.
            auto [escl, nuova] = partiEscluse.try_emplace(p.cliFor, false);
            if (nuova) {
                claCliFor cf;
                escl->second = cf.Cerca(int(p.cliFor)) == claCliFor::EsitoCerca::Trovato &&
                               cf.Note.contains(u"NOSPLITPAYMENT"_s, Qt::CaseInsensitive);
            }
            if (escl->second) continue;
            EsitoDocumento d;
            try {
                d = RisolviDocumento(c, p, r);
            } catch (const ImpegnoNonTrovato&) {
                // Completes the rows already handed to the BulkInsert before the print is refused;
                // the table is not dropped on this path.
                b.finish();
                Seams::prompt().error(u"Impegno non trovato!"_s);
                return false;
            }
            if (d.tipo != EsitoDocumento::Tipo::Trovato) {
                nonTrovati += DocumentoNonTrovato(p);
                continue;
            }
            const Registrazione e = leggiRegistrazione(c, d.anno, d.numReg);
            // An entry without the split-payment flag is passed over silently. It was found, so it
            // does not belong in the list of missing documents.
            if (!e.splitPayment) continue;
            // A document of another party: its commitment rows of that party are
            // invoice-register rows or make up the whole document.
            bool altraParte = false;
            for (db::Query q = c.query(u"SELECT CliFor, FlRegFat, SUM(Importo) AS Totale FROM PrimaNotaFin "
                                       u"WHERE Anno = ? AND NumReg = ? "
                                       u"AND Impegno IS NOT NULL GROUP BY CliFor, FlRegFat"_s,
                                       {d.anno, d.numReg});
                 q.next() && !altraParte;) {
                // Take a payment to party 7 on a document of 1220. Rows of party 9 adding up to
                // 1220 make it another party's document, while rows of 500 do so only if flagged
                // FlRegFat. Party code 0 never counts.
                const qint64 cf = q.integer(u"CliFor"_s);
                altraParte =
                    cf != 0 && cf != p.cliFor && (q.flag(u"FlRegFat"_s) || q.amount(u"Totale"_s) == e.totDoc);
            }
            // The test for another party comes first, so a document rejected for it is not
            // recorded as written for this one.
            if (altraParte || !scritte.insert({d.anno, d.numReg, p.cliFor}).second) continue;
            // First letter of the type, order number, then the series in brackets when above zero:
            // type "M", number 125 and series 2 give "M125(2)", and without a series "M125".
            QString manRev = p.tipo.left(1) + QString::number(p.numReg);
            if (p.serie > 0) manRev += u'(' + QString::number(p.serie) + u')';
            riga(d.anno, d.numReg, p.cliFor, e, p.dataPag, manRev);
        }
        b.finish();
        return true;
    } catch (const std::exception& e) {
        return fallita(c, u"TmpSplitPayment"_s, e);
    }
}

// The authorisation notes decide between the registered and the paid mode, and the same flag must
// reach both the filling and the filters below.
EsitoCostruttore StampaSplitPayment(const OpzioniStampa& o, ModoCostruttore) {
    claAbilitazioni& a = Globale::Abilitazioni();
    (void)a.SplitPayment();
    // Read after the SplitPayment() call, whose own result is ignored. The word is matched in any
    // letter case.
    const bool sulRegistrato = a.Note.contains(u"SplitReg"_s, Qt::CaseInsensitive);
    QString nonTrovati;
    if (!ElaboraSplitPayment(*Globale::Run().cnAzienda, o, sulRegistrato, nonTrovati))
        return EsitoCostruttore::Rifiutato();
    using C = FiltroStampa::Confronto;
    LavoroStampa l;
    l.layout = NomiLayout::SplitPayment;
    l.titolo = u"Stampa Fatture Passive Split Payment"_s;
    const QDate dal = o.data(u"ucoDataFinDal"_s), al = o.data(u"ucoDataFinAl"_s);
    // The paid mode prints the documents first paid within the dates.
    if (!sulRegistrato) {
        // In the registered mode these filters would compare against a payment date that is null
        // on the rows, and the dates have already been applied to DataReg while filling.
        if (dal.isValid()) l.filtri.push_back({u"TmpSplitPayment.DataPag"_s, dal, C::DaIn});
        if (al.isValid()) l.filtri.push_back({u"TmpSplitPayment.DataPag"_s, al, C::FinoA});
    }
    const QString periodo = ComposizioneStampa::TestoPeriodo(u"Anno "_s + QString::number(o.Anno), u" Dal "_s,
                                                             dal, u" Al "_s, al);
    // Applies in both modes and only to the print: the work table itself holds the documents of
    // all parties.
    if (const int cliFor = o.scelta(u"ucoCliForFin"_s).toInt(); cliFor != 0)
        l.filtri.push_back({u"TmpSplitPayment.CliFor"_s, cliFor, C::Uguale});
    l.formule[u"Periodo"_s] = Stampe::Letterale(periodo);
    l.formule[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    mostraNonTrovati(nonTrovati);
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
