#include "orders/widgets/StampaOrdine.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/AmbienteStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/report/frmCRV.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumeroFattura.h"
#include "common/widgets/Clessidra.h"
#include "shell/frmMain.h"

using namespace Qt::StringLiterals;

namespace {

void errore(const QString& testo) {
    Seams::prompt().error(u"Si è verificato un errore: 0 "_s + testo);
}

// What tells the two prints apart.
struct DatiStampa {
    QString report;       // layout and the table of the selection
    QString formulaComp;  // the orders' formulas
    QString formulaRes;
    QString copie;  // the copies setting
};

const DatiStampa& dati(TipoOrdine tipo) {
    static const DatiStampa m{NomiLayout::Mandati, u"MandatiComp"_s, u"MandatiRes"_s,
                              u"NumeroCopieMandati"_s};
    static const DatiStampa r{NomiLayout::Reversali, u"ReversaliComp"_s, u"ReversaliRes"_s,
                              u"NumeroCopieReversali"_s};
    return tipo == TipoOrdine::Mandato ? m : r;
}

}  // namespace

bool PreparaStampaOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg, int Nome, const QDate& DataFin) {
    const DatiStampa& s = dati(tipo);
    try {
        bool personalizzato = false;
        const QString percorso = Globale::PercorsoReport(s.report, personalizzato);
        if (percorso.isEmpty()) return false;  // the user has been told
        report::Report& r = Globale::ApriReportCorrente(percorso);
        const std::optional<CifreStampaOrdine> cifre =
            CifreBilancioOrdine(tipo, Anno, Serie, NumReg, DataFin);
        if (!cifre) return false;
        const std::pair<QString, Amount> formule[] = {{u"StanziamentiComp"_s, cifre->StanziamentiComp},
                                                      {s.formulaComp, cifre->OrdiniComp},
                                                      {u"StanziamentiRes"_s, cifre->StanziamentiRes},
                                                      {s.formulaRes, cifre->OrdiniRes},
                                                      {u"StanziamentiCassa"_s, cifre->StanziamentiCassa}};
        for (const auto& [nome, importo] : formule)
            if (r.hasFormula(nome)) r.setFormula(nome, importo.toString());
        // The budget block prints only where its figures are computed: with the
        // single-chapter orders; otherwise they would read 0 and mislead.
        if (r.hasFormula(u"BloccoBilancio"_s))
            r.setFormula(u"BloccoBilancio"_s, Globale::Ente().FlSemplMR ? u"True"_s : u"False"_s);
        const QString t = u'{' + s.report + u'.';
        r.setSelection(t + u"Anno} = "_s + QString::number(Anno) + u" AND "_s + t + u"Serie} = "_s +
                       QString::number(Serie) + u" AND "_s + t + u"NumReg} = "_s + QString::number(NumReg));
        Globale::ScegliFirma(r);
        if (Nome != 0 && !Globale::CreaAmbienteStampa(Nome, NumReg)) return false;
        Globale::ImpostaTabelleReport();
        return true;
    } catch (const report::ReportError& e) {
        errore(e.text());
        return false;
    }
}

namespace {

void stampa(TipoOrdine tipo, int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    Clessidra clessidra;
    if (!PreparaStampaOrdine(tipo, Anno, Serie, NumReg, Nome, DataFin)) return;
    try {
        if (FlStampa)
            report::StampaDiretta(*Globale::ReportCorrente(), dati(tipo).copie, true);
        else
            frmCRV::Mostra(frmMain::Corrente(), false);
    } catch (const report::ReportError& e) {
        errore(e.text());
    }
}

}  // namespace

namespace Globale {

void StampaMandato(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    stampa(TipoOrdine::Mandato, Anno, Serie, NumReg, FlStampa, Nome, DataFin);
}

void StampaReversale(int Anno, int Serie, int NumReg, bool FlStampa, int Nome, const QDate& DataFin) {
    stampa(TipoOrdine::Reversale, Anno, Serie, NumReg, FlStampa, Nome, DataFin);
}

}  // namespace Globale
