/*
 * Turns the options of the due-date print into a LavoroStampa of filters, formulas, ordering and
 * section switches, and ties the builders of this print window to their report numbers.
 * StampaScadenzario reads no data itself: it names fields of PrimaNotaScad and CliFor, and the
 * print job carries the selection. The only way it refuses is a date that cannot be read, reported
 * through the shared prompt. RegistraCostruttori fills the CostruttoriStampa registry, which pairs
 * a number with a function of one common signature.
 */
#include "reports_general/StampaScadenzario.h"

#include "reports_general/EsportaImpegniRA.h"
#include "reports_general/StampaBeniMobili.h"
#include "reports_general/StampaBilancio.h"
#include "reports_general/StampaBilancioCEE.h"
#include "reports_general/StampaCIGDettaglio.h"
#include "reports_general/StampaElencoPagamenti.h"
#include "reports_general/StampaGiornale.h"
#include "reports_general/StampaIncassiPagamenti.h"
#include "reports_general/StampaLibroSoci.h"
#include "reports_general/StampaPartitariCdC.h"
#include "reports_general/StampaPrevEC.h"
#include "reports_general/StampaQuote.h"
#include "reports_general/StampaRiconciliazione.h"
#include "reports_general/StampaSchede.h"
#include "reports_general/StampaTabelle.h"
#include "reports_general/StampaTempiPagamento.h"
#include "reports_general/StampeRegistri.h"

#include "common/report/NomiLayout.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "reports_financial/RiepilogoNominativo.h"
#include "reports_financial/StampaContoDelBilancioCDC.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

// A filled date option: nullopt when empty; refused (false) when unreadable.
bool data(const OpzioniStampa& o, const QString& nome, const QString& etichetta, std::optional<QDate>& d) {
    const QString t = o.testo(nome).trimmed();
    // Reset before any return, so an empty field leaves no bound behind. The bare mask
    // "__/__/____" counts as empty, not as a wrong date.
    d.reset();
    if (t.isEmpty() || t == u"__/__/____") return true;
    // Both outcomes of a failed reading are covered: no value at all, and a value that is not a
    // valid day. On false the caller must stop, because d may then hold an invalid date.
    d = Date::parse(t);
    if (d && d->isValid()) return true;
    Seams::prompt().warning(u"La data \""_s + etichetta + u"\" non è corretta: "_s + t);
    return false;
}

}  // namespace

// Each option that is set adds one filter, and the filters narrow the selection together. With no
// party, no dates and chkParAperte off, the filter list stays empty.
EsitoCostruttore StampaScadenzario(const OpzioniStampa& o, ModoCostruttore) {
    LavoroStampa l;
    l.layout = NomiLayout::Scadenzario;
    using C = FiltroStampa::Confronto;
    const int cliFor = o.scelta(u"ucoCliForSca"_s).toInt();
    // Code 0 stands for no party chosen, which is also what toInt gives for an empty choice.
    if (cliFor != 0) l.filtri.push_back({u"CliFor.Codice"_s, cliFor, C::Uguale});
    if (o.spunta(u"chkParAperte"_s)) l.filtri.push_back({u"PrimaNotaScad.FlChiuso"_s, false, C::Uguale});
    std::optional<QDate> dal, al;
    // The test stops at the first unreadable date, so the user gets one warning at a time. The
    // labels passed here serve only to name the field in that warning.
    if (!data(o, u"txtDataDal_2"_s, u"Dal"_s, dal) || !data(o, u"txtDataAl_2"_s, u"al"_s, al))
        return EsitoCostruttore::Rifiutato();
    // The two bounds are independent: a start alone leaves the range open at the end, and an end
    // alone leaves it open at the start.
    if (dal) l.filtri.push_back({u"PrimaNotaScad.DataSca"_s, *dal, C::DaIn});
    if (al) l.filtri.push_back({u"PrimaNotaScad.DataSca"_s, *al, C::FinoA});
    // Ordered by due date unless by item number; the party cards stay as laid out.
    const bool perPartita = o.spunta(u"optPartita"_s);
    // The same flag drives the CodOrd formula and the sort field below. Change them together, or
    // the layout is told one order while the rows arrive in the other.
    l.formule[u"CodOrd"_s] = perPartita ? u"'P'"_s : u"'S'"_s;
    l.ordinamento.push_back(perPartita ? u"PrimaNotaScad.Partita"_s : u"PrimaNotaScad.DataSca"_s);
    const bool info = o.spunta(u"chkInfoScadenzario"_s);
    // The option says what to show and the map says what to suppress, hence the negation. Both
    // sections follow the one checkbox.
    l.sezioniSoppresse[u"GH1c"_s] = !info;
    l.sezioniSoppresse[u"Dc"_s] = !info;
    l.nuovaPagina[u"GF1"_s] = o.spunta(u"chkUnaXPagina"_s);
    return EsitoCostruttore::Stampa(std::move(l));
}

// A new report needs its number, its builder and a line here. The numbers are constants from
// several headers, so check a new one against all of them before adding it.
void RegistraCostruttori() {
    CostruttoriStampa::Registra(kScadenzario, StampaScadenzario);
    CostruttoriStampa::Registra(kAmmortamenti, StampaAmmortamenti);
    CostruttoriStampa::Registra(kInvBeniMobili, StampaInvBeniMobili);
    CostruttoriStampa::Registra(kBeniMobili, StampaBeniMobili);
    CostruttoriStampa::Registra(kGiornaleDiContabilita, StampaGiornaleDiContabilita);
    CostruttoriStampa::Registra(kBilVer, StampaBilVer);
    CostruttoriStampa::Registra(kBudgetBilVer, StampaBudgetBilVer);
    CostruttoriStampa::Registra(kBilVerDiffUE, StampaBilVerDiffUE);
    CostruttoriStampa::Registra(kPrevEC, StampaPrevEC);
    CostruttoriStampa::Registra(kBudgetEco, StampaBudgetEco);
    CostruttoriStampa::Registra(kBudgetEcoCdC, StampaBudgetEcoCdC);
    CostruttoriStampa::Registra(kSchedeContabili, StampaSchedeContabili);
    CostruttoriStampa::Registra(kSchedeContabiliMovFin, StampaSchedeContabiliMovFin);
    CostruttoriStampa::Registra(kCliFor, StampaCliFor);
    CostruttoriStampa::Registra(kTabPag, StampaTabPag);
    CostruttoriStampa::Registra(kTabIvaCod, StampaTabIvaCod);
    CostruttoriStampa::Registra(kCausaliContabili, StampaCausaliContabili);
    CostruttoriStampa::Registra(kPdcEP, StampaPdcEP);
    CostruttoriStampa::Registra(kCdc, StampaCdc);
    CostruttoriStampa::Registra(kPdcF, StampaPdcF);
    CostruttoriStampa::Registra(kPrestazioni, StampaPrestazioni);
    CostruttoriStampa::Registra(kDelibere, StampaDelibere);
    CostruttoriStampa::Registra(kQuote, StampaQuote);
    CostruttoriStampa::Registra(kQuoteResidue, StampaQuoteResidue);
    CostruttoriStampa::Registra(kRiconciliazione, StampaRiconciliazione);
    CostruttoriStampa::Registra(kIncassiPagamenti, StampaIncPag);
    CostruttoriStampa::Registra(kPartitariCdC, StampaPartitariCdC);
    // This builder and the last one come from StampeFinanziarie, so their constants and functions
    // need the qualified name.
    CostruttoriStampa::Registra(StampeFinanziarie::kContoDelBilancioCDC,
                                StampeFinanziarie::StampaContoDelBilancioCDC);
    CostruttoriStampa::Registra(kLibroSoci, StampaLibroSoci);
    CostruttoriStampa::Registra(kCIGDettaglio, StampaCIGDettaglio);
    CostruttoriStampa::Registra(kEsportaImpegniRA, EsportaImpegniRA);
    CostruttoriStampa::Registra(kTempiPagamento, StampaTempiPagamento);
    CostruttoriStampa::Registra(kSplitPayment, StampaSplitPayment);
    CostruttoriStampa::Registra(kElencoPagamenti, StampaElencoPagamenti);
    CostruttoriStampa::Registra(kRegistroFatture, StampaRegistroFatture);
    CostruttoriStampa::Registra(kFatture, StampaFatture);
    CostruttoriStampa::Registra(kRegistrazioniPN, StampaRegistrazionePN);
    CostruttoriStampa::Registra(kCertificatiRA, StampaCertificati);
    CostruttoriStampa::Registra(StampeFinanziarie::kRiepilogoNominativo,
                                StampeFinanziarie::StampaRiepilogoNominativo);
}

}  // namespace StampeGenerali
