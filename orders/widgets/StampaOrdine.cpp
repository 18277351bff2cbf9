#include "orders/widgets/StampaOrdine.h"

#include "body/claEnte.h"
#include "budget/claGestFin.h"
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
    QString copie;               // the copies setting
    QString righeDoc, testaDoc;  // the document rows and headers the sums match on
    QString annoDoc, numDoc, progDoc;
};

const DatiStampa& dati(TipoOrdine tipo) {
    static const DatiStampa m{NomiLayout::Mandati, u"MandatiComp"_s, u"MandatiRes"_s, u"NumeroCopieMandati"_s,
                              u"ImpegniRighe"_s,   u"Impegni"_s,     u"AnnoI"_s,      u"Impegno"_s,
                              u"ProgressivoI"_s};
    static const DatiStampa r{
        NomiLayout::Reversali,  u"ReversaliComp"_s, u"ReversaliRes"_s, u"NumeroCopieReversali"_s,
        u"AccertamentiRighe"_s, u"Accertamenti"_s,  u"AnnoA"_s,        u"Accertamento"_s,
        u"ProgressivoA"_s};
    return tipo == TipoOrdine::Mandato ? m : r;
}

struct Capitolo {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

}  // namespace

std::optional<CifreStampaOrdine> CifreBilancioOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                     const QDate& DataFin) {
    CifreStampaOrdine cifre;
    if (!Globale::Ente().FlSemplMR) return cifre;
    const DatiStampa& s = dati(tipo);
    const QString righe = DatiOrdine(tipo).righe;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The chapter of the order's first row: its commitment row's, replaced by
        // its assessment row's.
        std::optional<Capitolo> cap;
        {
            db::Query q = c.query(
                u"SELECT IR.Tipo AS ITipo, IR.Titolo AS ITitolo, IR.Categoria AS ICategoria, IR.Capitolo AS "
                u"ICapitolo, IR.Voce AS IVoce, IR.NumReg AS INumReg, AR.Tipo AS ATipo, AR.Titolo AS ATitolo, "
                u"AR.Categoria AS ACategoria, AR.Capitolo AS ACapitolo, AR.Voce AS AVoce, AR.NumReg AS "
                u"ANumReg "
                u"FROM "_s +
                    righe +
                    u" R LEFT JOIN ImpegniRighe IR ON IR.Anno = R.AnnoI AND IR.NumReg = R.Impegno AND "
                    u"IR.Progressivo = R.ProgressivoI LEFT JOIN AccertamentiRighe AR ON AR.Anno = R.AnnoA "
                    u"AND "
                    u"AR.NumReg = R.Accertamento AND AR.Progressivo = R.ProgressivoA "
                    u"WHERE R.Anno = ? AND R.Serie = ? AND R.NumReg = ? ORDER BY R.Progressivo"_s,
                {Anno, Serie, NumReg});
            if (q.next()) {
                for (const QString& p : {u"I"_s, u"A"_s})
                    if (q.integer(p + u"NumReg"_s) != 0)
                        cap = Capitolo{q.text(p + u"Tipo"_s), q.toInt(p + u"Titolo"_s),
                                       q.toInt(p + u"Categoria"_s), q.toInt(p + u"Capitolo"_s),
                                       q.toInt(p + u"Voce"_s)};
            }
        }
        if (!cap) return cifre;
        claGestFin gestione;
        if (gestione.ElaboraVoce(Anno, cap->Tipo, cap->Titolo, cap->Categoria, cap->Capitolo, cap->Voce, 0, 0,
                                 QDate(), DataFin, false, false) == claGestFin::Esito::Errore)
            return std::nullopt;
        cifre.StanziamentiComp = gestione.PrevisioneTotale;
        cifre.StanziamentiRes = gestione.ResiduiIniziale;
        cifre.StanziamentiCassa = gestione.PrevisioneCassa;

        // The series' orders up to this one on the same chapter, split by the
        // residue flag of their commitment (assessment).
        const Dialect& d = c.dialect();
        db::Query q = c.query(
            u"SELECT "_s + d.sumExact(u"CASE WHEN D.FlResiduo <> 0 THEN 0 ELSE R.Importo END"_s) + u", "_s +
                d.sumExact(u"CASE WHEN D.FlResiduo <> 0 THEN R.Importo ELSE 0 END"_s) + u" FROM "_s + righe +
                u" R INNER JOIN "_s + s.righeDoc + u" DR ON DR.Anno = R."_s + s.annoDoc +
                u" AND DR.NumReg = R."_s + s.numDoc + u" AND DR.Progressivo = R."_s + s.progDoc +
                u" INNER JOIN "_s + s.testaDoc +
                u" D ON D.Anno = DR.Anno AND D.NumReg = DR.NumReg WHERE R.Anno = ? AND R.Serie = ? AND "
                u"R.NumReg <= ? AND DR.Tipo = ? AND DR.Titolo = ? AND DR.Categoria = ? AND DR.Capitolo = ? "
                u"AND DR.Voce = ?"_s,
            {Anno, Serie, NumReg, cap->Tipo, cap->Titolo, cap->Categoria, cap->Capitolo, cap->Voce});
        if (q.next()) {
            cifre.OrdiniComp = q.amount(0);
            cifre.OrdiniRes = q.amount(1);
        }
        return cifre;
    } catch (const std::exception& e) {
        errore(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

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
