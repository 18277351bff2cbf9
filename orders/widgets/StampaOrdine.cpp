/*
 * Builds the print job of a single order and runs it. LavoroStampaOrdine picks the names for the
 * kind of order, has the budget figures computed and fills the job without printing, while stampa
 * runs that job to the printer or the preview; the two functions in Globale only fix the kind.
 */
#include "orders/widgets/StampaOrdine.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "shell/frmMain.h"

using namespace Qt::StringLiterals;

namespace {

// What tells the two prints apart.
struct DatiStampa {
    // The filters join this name to the field names, as in report + ".Anno", so the layout and its
    // table have to be called the same.
    QString report;       // layout and the table of the selection
    QString formulaComp;  // the orders' formulas
    QString formulaRes;
    QString copie;  // the copies setting
};

// Both sets are built once, each on the first call, and stay for the whole run, so callers may
// keep the reference.
const DatiStampa& dati(TipoOrdine tipo) {
    static const DatiStampa m{NomiLayout::Mandati, u"MandatiComp"_s, u"MandatiRes"_s,
                              u"NumeroCopieMandati"_s};
    static const DatiStampa r{NomiLayout::Reversali, u"ReversaliComp"_s, u"ReversaliRes"_s,
                              u"NumeroCopieReversali"_s};
    return tipo == TipoOrdine::Mandato ? m : r;
}

}  // namespace

std::optional<LavoroStampa> LavoroStampaOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg, int Nome,
                                               const QDate& DataFin) {
    const DatiStampa& s = dati(tipo);
    const std::optional<CifreStampaOrdine> cifre = CifreBilancioOrdine(tipo, Anno, Serie, NumReg, DataFin);
    // Without the figures there is no job at all, even where the budget block would not be
    // printed.
    if (!cifre) return std::nullopt;
    LavoroStampa l;
    l.layout = s.report;
    // A user's layout may leave the budget block out.
    l.formuleFacoltative = {{u"StanziamentiComp"_s, cifre->StanziamentiComp.toString()},
                            {s.formulaComp, cifre->OrdiniComp.toString()},
                            {u"StanziamentiRes"_s, cifre->StanziamentiRes.toString()},
                            {s.formulaRes, cifre->OrdiniRes.toString()},
                            {u"StanziamentiCassa"_s, cifre->StanziamentiCassa.toString()},
                            // The budget block prints only where its figures are computed: with
                            // the single-chapter orders; otherwise they would read 0 and mislead.
                            {u"BloccoBilancio"_s, Globale::Ente().FlSemplMR ? u"True"_s : u"False"_s}};
    // The number is filtered together with year and series, the same key the figures were computed
    // for.
    l.filtri = {
        {s.report + u".Anno"_s, Anno}, {s.report + u".Serie"_s, Serie}, {s.report + u".NumReg"_s, NumReg}};
    l.firma = true;
    l.tabelle = Nome;
    l.documento = NumReg;
    l.chiaveCopie = s.copie;
    l.copieOrdine = true;
    l.prefissoErrore = u"Si è verificato un errore: "_s;
    return l;
}

namespace {

void stampa(TipoOrdine tipo, int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    // Declared first so that it lives through both the computing of the figures and the print.
    Clessidra clessidra;
    const std::optional<LavoroStampa> lavoro = LavoroStampaOrdine(tipo, Anno, Serie, NumReg, Nome, DataFin);
    if (!lavoro) return;
    (void)Stampe::EseguiStampa(*lavoro,
                               FlStampa ? Stampe::Destinazione::Stampante : Stampe::Destinazione::Anteprima,
                               {}, frmMain::Corrente(), false);
}

}  // namespace

namespace Globale {

// The outcome of the print is not handed back: the caller cannot tell a finished print from one
// that never started.
void StampaMandato(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    stampa(TipoOrdine::Mandato, Anno, Serie, NumReg, FlStampa, Nome, DataFin);
}

void StampaReversale(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    stampa(TipoOrdine::Reversale, Anno, Serie, NumReg, FlStampa, Nome, DataFin);
}

}  // namespace Globale
