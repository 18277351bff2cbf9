/*
 * Composes the cost-centre account in one of two forms: the economic one filters the journal's
 * rows directly, the commitments one first totals its amounts into TmpImpegniCdC and then prints
 * from there. Both check that a side is ticked and share the same centre range, whose bounds are
 * converted to the key used by the layout.
 */
#include "reports_financial/StampaContoDelBilancioCDC.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "reports_financial/ComposizioneStampa.h"

using namespace Qt::StringLiterals;

namespace StampeFinanziarie {

namespace {

using C = FiltroStampa::Confronto;

// The centre range on the layout's formula ChiaveCdC (15 digits).
void intervalloCentri(const OpzioniStampa& o, LavoroStampa& l) {
    // An empty choice gives an empty key and so no filter: either bound can be left open without
    // the other.
    const QString da = ChiaveCentroCdC(o.scelta(u"ucoCdCDa"_s).toString());
    const QString a = ChiaveCentroCdC(o.scelta(u"ucoCdCA"_s).toString());
    if (!da.isEmpty()) l.filtri.push_back({u"@ChiaveCdC"_s, da, C::DaIn});
    if (!a.isEmpty()) l.filtri.push_back({u"@ChiaveCdC"_s, a, C::FinoA});
}

// True means that the print must stop; the user has been told by then, so callers just refuse.
bool nessunLato(const OpzioniStampa& o) {
    if (o.spunta(u"chkProventiCdC"_s) || o.spunta(u"chkCostiCdC"_s)) return false;
    Seams::prompt().info(u"Occorre selezionare almeno uno tra Proventi e Costi"_s);
    return true;
}

}  // namespace

QString ChiaveCentroCdC(const QString& k) {
    if (k.isEmpty()) return {};
    QString t;
    // Each group passes through a number, which drops its old zeros before padding to five:
    // "012003000" gives "00012", "00003", "00000". A key shorter than nine digits still yields
    // fifteen, since a missing group reads as 0.
    for (int i = 0; i < 3; ++i) t += QString::number(k.mid(i * 3, 3).toInt()).rightJustified(5, u'0');
    return t;
}

bool ElaboraImpegniCdC(int anno) {
    db::Connection& c = Globale::ConnessioneEnte();
    try {
        // Grouping on the COALESCE expressions puts an empty level and a level stored as 0 in the
        // same total; grouping on the bare columns would give two rows for one centre.
        db::creaTabellaLavoro(c, u"TmpImpegniCdC"_s);
        c.exec(
            u"INSERT INTO TmpImpegniCdC (CodCdC1, CodCdC2, CodCdC3, Importo) SELECT COALESCE(C.CodCdC1, 0), "
            u"COALESCE(C.CodCdC2, 0), COALESCE(C.CodCdC3, 0), SUM(COALESCE(C.Importo, 0)) FROM "
            u"ImpegniRigheCdC C "
            u"INNER JOIN ImpegniRighe R ON R.Progressivo = C.Progressivo AND R.NumReg = C.NumReg AND R.Anno "
            u"= "
            u"C.Anno WHERE C.Anno = ? GROUP BY COALESCE(C.CodCdC1, 0), COALESCE(C.CodCdC2, 0), "
            u"COALESCE(C.CodCdC3, 0)"_s,
            {anno});
        return true;
    } catch (const std::exception& e) {
        try {
            // A failure while dropping the table is swallowed, so that the message shown is the
            // one of the first error.
            db::eliminaTabellaTemporanea(c, u"TmpImpegniCdC"_s);
        } catch (const std::exception&) {
        }
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

EsitoCostruttore StampaContoDelBilancioCDC(const OpzioniStampa& o, ModoCostruttore modo) {
    if (nessunLato(o)) return EsitoCostruttore::Rifiutato();
    // The tick alone is not enough: with FlCoGe set the economic form is printed even if
    // commitments were asked for.
    if (o.spunta(u"chkImpegniCdC"_s) && !Globale::Run().FlCoGe) return StampaContoDelBilancioCDCFin(o, modo);
    LavoroStampa l;
    l.layout = NomiLayout::ContoDelBilancioCDC;
    // The years kept are two, 2024 and 2025 for a print of 2025. The date further down is only an
    // upper bound, so it cuts the later year and leaves the earlier one whole.
    l.filtri.push_back({u"PrimaNotaCdC.Anno"_s, o.Anno, C::FinoA});
    l.filtri.push_back({u"PrimaNotaCdC.Anno"_s, o.Anno - 1, C::DaIn});
    // An unticked side is left out by asking for the other one. The two equalities would match
    // nothing together, which nessunLato has already ruled out.
    if (!o.spunta(u"chkProventiCdC"_s)) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"C"_s, C::Uguale});
    if (!o.spunta(u"chkCostiCdC"_s)) l.filtri.push_back({u"PianoDeiContiEP.Flag"_s, u"R"_s, C::Uguale});
    intervalloCentri(o, l);
    if (const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataCdCA"_s)); al.isValid())
        l.filtri.push_back({u"PrimaNotaTesta.DataReg"_s, al, C::FinoA});
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    return EsitoCostruttore::Stampa(std::move(l));
}

EsitoCostruttore StampaContoDelBilancioCDCFin(const OpzioniStampa& o, ModoCostruttore) {
    if (nessunLato(o)) return EsitoCostruttore::Rifiutato();
    // The table must be rebuilt before the job is returned, as the layout would otherwise find the
    // totals of an earlier run.
    if (!ElaboraImpegniCdC(o.Anno)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::ContoDelBilancioCDCFin;
    intervalloCentri(o, l);
    l.formule[u"Anno"_s] = QString::number(o.Anno);
    // The totals are made for the whole year, so the date reaches the layout only as formula text,
    // such as DateValue("30/06/2025").
    if (const QDate al = ComposizioneStampa::DataDaTesto(o.testo(u"ucoDataCdCA"_s)); al.isValid())
        l.formule[u"MaxDataReg"_s] = u" DateValue(\""_s + al.toString(u"dd/MM/yyyy"_s) + u"\")"_s;
    if (!o.spunta(u"chkProventiCdC"_s)) l.formule[u"FlgRicavi"_s] = u"False"_s;
    if (!o.spunta(u"chkCostiCdC"_s)) l.formule[u"FlgCosti"_s] = u"False"_s;
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeFinanziarie
