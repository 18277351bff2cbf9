/*
 * Turns the groups of documents written by the import into print jobs, and builds the job for the
 * list of processed rows. It only fills LavoroStampa values; frmFPC runs them as previews.
 */
#include "fpc/StampeFPC.h"

#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/values/NumeroFattura.h"
#include "invoices/FiltriSdI.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace StampeFPC {

// Builds one job per group, in the order received; no groups give an empty vector. For receipts of
// series 3 numbered 12 to 20, the filters select Tipo "R", IvaReg 3 and NumReg from 12 to 20,
// while the layout gets NumReg 12 as a parameter and "20" as the formula NumRegAl.
std::vector<LavoroStampa> LavoriDocumenti(const QVector<ImportaFPC::Gruppo>& gruppi) {
    const int anno = Globale::Run().AnnoCorrente;
    std::vector<LavoroStampa> lavori;
    for (const ImportaFPC::Gruppo& g : gruppi) {
        LavoroStampa l;
        // Anything other than "2" counts as a receipt, the same rule as RigaFPC::ricevuta.
        const bool ricevute = g.TipoFatturazione != u"2";
        // Serie carries the receipt series or, for invoices, the VAT register; both are matched on
        // the column IvaReg, so the filter on Tipo keeps the two apart.
        l.filtri = {{u"Ricevute.Anno"_s, anno},
                    {u"Ricevute.Tipo"_s, ricevute ? u"R"_s : u"F"_s},
                    {u"Ricevute.IvaReg"_s, g.Serie},
                    {u"Ricevute.NumReg"_s, g.Dal, FiltroStampa::Confronto::DaIn},
                    {u"Ricevute.NumReg"_s, g.Al, FiltroStampa::Confronto::FinoA}};
        l.parametri = {{u"Anno"_s, anno},
                       {u"IvaReg"_s, g.Serie},
                       {u"NumReg"_s, g.Dal},
                       {u"Tipo"_s, ricevute ? u"R"_s : u"F"_s}};
        l.formule[u"NumRegAl"_s] = QString::number(g.Al);
        if (ricevute) {
            l.layout = NomiLayout::Ricevute;
            l.titolo = u"Stampa Ricevute Serie "_s + u' ' + QString::number(g.Serie);
        } else {
            l.layout = Globale::NomeReportFatture(anno);
            l.formuleFacoltative[u"NumeroFattura"_s] =
                Globale::FormulaNumeroRicevuta(anno, claAbilitazioni().NumerazioneFatture());
            l.titolo = u"Stampa Fatture Registro IVA "_s + u' ' + QString::number(g.Serie);
        }
        l.didascalia = l.titolo;
        lavori.push_back(l);
    }
    return lavori;
}

LavoroStampa LavoroElenco() {
    LavoroStampa l;
    l.layout = NomiLayout::ImportaFPC;
    l.titolo = u"Elenco documenti elaborati da F.P.C."_s;
    l.didascalia = l.titolo;
    return l;
}

}  // namespace StampeFPC
