/*
 * Builds the yearly customer and supplier VAT list by reading a year's journal documents with one
 * grouped SELECT and handing them one by one to the list builder. The SQL text fixes the column
 * order, DocumentiElencoIvaCF turns each result row into a struct by position, and
 * CaricaElencoIvaCF routes it by FlagCF and adds it to the totals. Nothing is kept here between
 * calls: builder and totals belong to the caller, who must load first and pass the filled totals
 * on to LavoroElencoIvaCF.
 */
#include "elaborations/ElencoIvaCF.h"

#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "vat/ElenchiIva.h"
#include "vat/claElencoIVA.h"

#include <QCoreApplication>
#include <QDate>

using namespace Qt::StringLiterals;

namespace ElencoIva {

namespace {

// The amounts of a document by one pass of the database over its VAT rows. A
// row goes to exactly one amount: a code flagged FlOIINE first; then, on a
// supplier document of a year before 2008, a code flagged FlOICIA; then the
// code's kind "N", "E" or "I"; any other kind counts nowhere.
QString selezioneDocumenti(int Anno) {
    // A VAT row whose code is not in TabIvaCod arrives here with nulls from the LEFT JOIN.
    // COALESCE makes its flags 0, and its null Tipo matches no kind, so it adds 0 to every sum.
    const QString oiine = u"COALESCE(K.FlOIINE, 0) <> 0"_s;
    // The supplier rows without separate indication count apart before 2008 only.
    const QString ocia = Anno < 2008 ? u"(COALESCE(K.FlOICIA, 0) <> 0 AND T.FlagCF = 'F')"_s : u"1 = 0"_s;
    const QString imp = u"COALESCE(I.Imponibile, 0)"_s;
    // Not wrapped in parentheses: it fits after THEN or a plus sign, but a product or a
    // subtraction around it would need them.
    const QString iva = u"COALESCE(I.Imposta, 0) + COALESCE(I.Indetraibile, 0)"_s;
    // Both flag tests come before the kind, so that a flagged row is not summed twice. A FlOIINE
    // row of kind "N" with 100 taxable and 22 tax gives 0 to both "N" sums and 122 to the flagged
    // sum. The text ends with a comma, so another column must follow.
    const auto perTipo = [&](const QString& tipo, const QString& valore) {
        return u"SUM(CASE WHEN "_s + oiine + u" OR "_s + ocia + u" THEN 0 WHEN K.Tipo = '"_s + tipo +
               u"' THEN "_s + valore + u" ELSE 0 END), "_s;
    };
    // DocumentiElencoIvaCF reads these columns by position, so a change of order here must be made
    // there too. The LEFT JOINs keep entries without a party, which the loading must report, and
    // entries without VAT rows, whose sums are 0.
    return u"SELECT T.Anno, T.NumReg, T.FlagCF, T.CliFor, C.Codice, C.CodFisc, C.PIVA, T.AnnoRif, "_s +
           perTipo(u"N"_s, imp) + perTipo(u"N"_s, iva) + perTipo(u"I"_s, imp) + perTipo(u"E"_s, imp) +
           u"SUM(CASE WHEN "_s + oiine + u" THEN "_s + imp + u" + "_s + iva + u" ELSE 0 END), "_s +
           u"SUM(CASE WHEN "_s + oiine + u" THEN 0 WHEN "_s + ocia + u" THEN "_s + imp + u" + "_s + iva +
           u" ELSE 0 END) "_s
           u"FROM (((PrimaNotaTesta T INNER JOIN TabIvaReg R ON R.Codice = T.RegIVA) "
           u"LEFT JOIN CliFor C ON C.Codice = T.CliFor) "
           u"LEFT JOIN PrimaNotaIVA I ON I.Anno = T.Anno AND I.NumReg = T.NumReg) "
           u"LEFT JOIN TabIvaCod K ON K.Codice = I.CodIVA "
           u"WHERE T.Anno >= ? AND T.Anno <= ? AND T.DataDoc >= ? AND T.DataDoc < ? "
           u"AND COALESCE(R.FlElencoCF, 0) <> 0 "
           u"GROUP BY T.Anno, T.NumReg, T.FlagCF, T.CliFor, C.Codice, C.CodFisc, C.PIVA, T.AnnoRif "
           u"ORDER BY T.Anno, T.NumReg"_s;
}

// The two flagged amounts stay out of the totals. A document with Imponibile 100, Esente 20,
// NonImponibile 30 and Imposta 22 adds 150 and 22.
void somma(Amount& imponibile, Amount& imposta, const DocumentoElencoIvaCF& d) {
    imponibile += d.Imponibile + d.Esente + d.NonImponibile;
    imposta += d.Imposta;
}

}  // namespace

std::vector<DocumentoElencoIvaCF> DocumentiElencoIvaCF(int Anno) {
    std::vector<DocumentoElencoIvaCF> documenti;
    // For 2007 this takes entries of 2007 and 2008 dated from 1 January 2007 up to, but not
    // including, 1 January 2008. An invoice of 31 December registered in January therefore still
    // counts.
    db::Query q = Globale::ConnessioneEnte().query(
        selezioneDocumenti(Anno), {Anno, Anno + 1, QDate(Anno, 1, 1), QDate(Anno + 1, 1, 1)});
    while (q.next()) {
        DocumentoElencoIvaCF d;
        d.Anno = qint32(q.integer(0));
        d.NumReg = qint32(q.integer(1));
        d.FlagCF = q.text(2);
        d.CliFor = qint32(q.integer(3));
        // C.Codice is the join key, so it is null only when no party matched.
        d.anagrafica = !q.value(4).isNull();
        d.CodFisc = q.text(5);
        d.Piva = q.text(6);
        const qint64 annoRif = q.integer(7);
        // For the 2007 list a reference year of 2006 sets the flag; 0 or 2007 does not.
        d.flAnniPrecedenti = annoRif > 0 && annoRif < Anno;
        d.Imponibile = q.amount(8);
        d.Imposta = q.amount(9);
        d.NonImponibile = q.amount(10);
        d.Esente = q.amount(11);
        d.ImponibileIvaNonEsposta = q.amount(12);
        d.ImportoSenzaSeparataIndicazioneImponibileImposta = q.amount(13);
        documenti.push_back(std::move(d));
    }
    return documenti;
}

// On false, the documents before the stop are already in the builder and in the totals, so the
// caller may use both only after true.
bool CaricaElencoIvaCF(claElencoIVA& elenco, int Anno, TotaliElencoIvaCF& totali) {
    totali = {};
    try {
        // The whole result is in memory before the first document is handed over, so no query is
        // open while processEvents runs other handlers.
        const std::vector<DocumentoElencoIvaCF> documenti = DocumentiElencoIvaCF(Anno);
        int n = 0;
        for (const DocumentoElencoIvaCF& d : documenti) {
            if (++n % 256 == 0) QCoreApplication::processEvents();
            // Tested before FlagCF, so a missing party stops the run for an entry of any kind.
            if (!d.anagrafica) {
                Seams::prompt().error(u"Attenzione, anagrafica mancante sul movimento di PrimaNota n. "_s +
                                      QString::number(d.NumReg));
                return false;
            }
            // A number made only of blanks counts as none for the totals, while the builder gets
            // the text untrimmed.
            const bool conPartitaIva = !d.Piva.trimmed().isEmpty();
            if (d.FlagCF == u"C"_s) {
                if (!elenco.AddDocCL(d.CliFor, d.CodFisc, d.Piva, d.flAnniPrecedenti, d.Imponibile, d.Imposta,
                                     d.NonImponibile, d.Esente, d.ImponibileIvaNonEsposta))
                    return false;
                // Reached only once the builder has accepted the document, so a refused one never
                // enters the totals.
                if (conPartitaIva)
                    somma(totali.ImponibileIvaSI_C, totali.ImportoIvaSI_C, d);
                else
                    somma(totali.ImponibileIvaSP_C, totali.ImportoIvaSP_C, d);
            } else if (d.FlagCF == u"F"_s) {
                // Only suppliers pass the amount without separate indication; for customers the
                // SELECT always gives 0, as its test asks for FlagCF 'F'.
                if (!elenco.AddDocFR(d.CliFor, d.CodFisc, d.Piva, d.flAnniPrecedenti, d.Imponibile, d.Imposta,
                                     d.NonImponibile, d.Esente, d.ImponibileIvaNonEsposta,
                                     d.ImportoSenzaSeparataIndicazioneImponibileImposta))
                    return false;
                if (conPartitaIva)
                    somma(totali.ImponibileIvaSI_F, totali.ImportoIvaSI_F, d);
                else
                    somma(totali.ImponibileIvaSP_F, totali.ImportoIvaSP_F, d);
            }
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"CaricaElencoIvaCF"_s);
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().message(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())), Buttons::Ok,
                                Icon::None);
        return false;
    }
    return true;
}

LavoroStampa LavoroElencoIvaCF(const TotaliElencoIvaCF& t, bool conClientiSenzaPartitaIva) {
    LavoroStampa l;
    l.layout = NomiLayout::ElencoIvaCF;
    l.titolo = u"Stampa Elenco IVA Clienti e Fornitori"_s;
    l.didascalia = l.titolo;
    Iva::IntestazioneStampa(l);
    const std::pair<const char16_t*, const Amount*> totali[] = {
        {u"ImponibileIvaSP_C", &t.ImponibileIvaSP_C}, {u"ImportoIvaSP_C", &t.ImportoIvaSP_C},
        {u"ImponibileIvaSI_C", &t.ImponibileIvaSI_C}, {u"ImportoIvaSI_C", &t.ImportoIvaSI_C},
        {u"ImponibileIvaSP_F", &t.ImponibileIvaSP_F}, {u"ImportoIvaSP_F", &t.ImportoIvaSP_F},
        {u"ImponibileIvaSI_F", &t.ImponibileIvaSI_F}, {u"ImportoIvaSI_F", &t.ImportoIvaSI_F},
    };
    // Each formula is filled by name, so the order of the table does not matter, but the names
    // must match those in the layout.
    for (const auto& [nome, importo] : totali) l.formule[QString::fromUtf16(nome)] = importo->toPlain(2);
    if (!conClientiSenzaPartitaIva) {
        // A customer without VAT number is left out; suppliers and the totals stay.
        l.filtri.push_back({u"TmpECF.PartitaIVA"_s, {}, FiltroStampa::Confronto::NonVuoto, 1});
        l.filtri.push_back({u"TmpECF.TipoRecord"_s, u"1"_s, FiltroStampa::Confronto::Diverso, 1});
    }
    return l;
}

// Gives only the text: LavoroElencoIvaCF does not ask, it expects the answer as its second
// argument.
QString DomandaClientiSenzaPartitaIva() {
    return u"Vuoi stampare anche i Clienti che non hanno Partita IVA?\r\nAttenzione! I Clienti senza Partita "
           u"IVA "
           u"saranno esclusi dall'elenco telematico."_s;
}

}  // namespace ElencoIva
