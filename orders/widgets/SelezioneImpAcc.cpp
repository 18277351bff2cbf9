/*
 * Prepares the search for commitments or assessments and turns the chosen results into order rows.
 * The first function picks the list and its filters from the cell and the key used; the second
 * asks the journal service, row by row, how much of each item is left to order.
 */
#include "orders/widgets/SelezioneImpAcc.h"

#include "body/claEnte.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "lookups/claRicerche.h"

using namespace Qt::StringLiterals;

QString ImpostaRicercaImpAcc(CampiRicerca& f, const OrigineSelezione& o) {
    f = CampiRicerca();
    // Text that is no number gives 0: " 125 " becomes 125, "abc" becomes 0.
    f.NumReg = o.TestoCella.trimmed().toInt();
    f.CliFor = o.CliFor;
    f.DataMax = o.DataReg.isValid() ? o.DataReg.toString(u"dd/MM/yyyy"_s) : QString();
    f.SelMulti = true;
    const bool impegno = o.Tipo == u"Impegno"_s;
    if (impegno) f.StatoImpegno = u"X"_s;
    const QString prefisso = impegno ? u"Impegni"_s : u"Accertamenti"_s;
    // F10 counts only when the last choice was not a competence row; this way out leaves
    // FlCompetenza and FlagResiduo as cleared above.
    if (!o.FlDettaglioCompetenza && o.TastoF10) return prefisso + u"PN"_s;
    // Liquidations: of the competence rows after a competence choice, else of
    // the carried-over ones.
    f.FlCompetenza = true;
    f.FlagResiduo = o.FlDettaglioCompetenza ? u"N"_s : u"S"_s;
    return prefisso + u"LQ"_s;
}

std::vector<RigaSceltaImpAcc> RigheSceltaImpAcc(const QString& Tipo, bool Liquidazioni,
                                                const QVector<RigaSceltaRicerca>& SelRighe) {
    const bool impegno = Tipo == u"Impegno"_s;
    std::vector<RigaSceltaImpAcc> righe;
    // The amounts still to order come from the journal's links.
    ServiziPrimaNota* giornale = Servizi::di<ServiziPrimaNota>();
    if (!giornale) {
        if (!SelRighe.isEmpty())
            Seams::prompt().warning(u"Importi da ordinare: funzione non disponibile in questa versione."_s);
        return righe;
    }
    for (const RigaSceltaRicerca& s : SelRighe) {
        const CampiRicerca& c = s.Campi;
        // l is what the journal is asked with, r the row given back, so the two are filled side by
        // side.
        RigaFinCollegata l;
        RigaSceltaImpAcc r;
        if (impegno) {
            l.AnnoI = r.AnnoI = s.Anno;
            l.Impegno = r.Impegno = c.NumReg;
            l.ProgressivoI = r.ProgressivoI = c.Progressivo;
        } else {
            l.AnnoA = r.AnnoA = s.Anno;
            l.Accertamento = r.Accertamento = c.NumReg;
            l.ProgressivoA = r.ProgressivoA = c.Progressivo;
            r.Travaso = c.Travaso;
        }
        // The liquidating (registering) entry: the liquidation lists name it.
        if (Liquidazioni) {
            l.AnnoPN = c.AnnoPN;
            l.NumRegPN = c.NumRegPN;
        }
        // ImportoSaldato is read after this call has worked on l, so the two lines keep their
        // order; 1000.00 liquidated with 400.00 settled leaves 600.00.
        giornale->CalcolaImportoSaldato(l);
        r.Importo = giornale->ImportoLiquidato(l) - l.ImportoSaldato;
        if (l.NumRegPN != 0) {
            r.NumRegPN = l.NumRegPN;
            r.AnnoPN = l.AnnoPN;
        }
        righe.push_back(r);
    }
    return righe;
}
