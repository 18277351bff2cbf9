#include "orders/widgets/SelezioneImpAcc.h"

#include "body/claEnte.h"
#include "common/run/Seams.h"
#include "journal/VociCollezione.h"
#include "journal/claPNRigheF.h"
#include "lookups/claRicerche.h"

using namespace Qt::StringLiterals;

QString ImpostaRicercaImpAcc(CampiRicerca& f, const OrigineSelezione& o) {
    f = CampiRicerca();
    f.NumReg = o.TestoCella.trimmed().toInt();
    f.CliFor = o.CliFor;
    f.DataMax = o.DataReg.isValid() ? o.DataReg.toString(u"dd/MM/yyyy"_s) : QString();
    f.SelMulti = true;
    const bool impegno = o.Tipo == u"Impegno"_s;
    if (impegno) f.StatoImpegno = u"X"_s;
    const QString prefisso = impegno ? u"Impegni"_s : u"Accertamenti"_s;
    if (!o.FlDettaglioCompetenza && o.TastoF10) return prefisso + u"PN"_s;
    // Liquidations: of the competence rows after a competence choice, else of
    // the carried-over ones.
    f.FlCompetenza = true;
    f.FlagResiduo = o.FlDettaglioCompetenza ? u"N"_s : u"S"_s;
    return prefisso + u"LQ"_s;
}

std::vector<RigaSceltaImpAcc> RigheSceltaImpAcc(const QString& Tipo, claPNRigheF& SelRighe) {
    const bool impegno = Tipo == u"Impegno"_s;
    std::vector<RigaSceltaImpAcc> righe;
    for (claPNRigaF& l : voci(SelRighe)) {
        l.CalcolaImportoLiquidato();
        l.CalcolaImportoSaldato();
        RigaSceltaImpAcc r;
        if (impegno) {
            r.AnnoI = l.AnnoI;
            r.Impegno = l.Impegno;
            r.ProgressivoI = l.ProgressivoI;
        } else {
            r.AnnoA = l.AnnoA;
            r.Accertamento = l.Accertamento;
            r.ProgressivoA = l.ProgressivoA;
            r.Travaso = l.Travaso;
        }
        r.Importo = l.Importo - l.ImportoSaldato;
        if (l.NumRegPN != 0) {
            r.NumRegPN = l.NumRegPN;
            r.AnnoPN = l.AnnoPN;
        }
        righe.push_back(r);
    }
    return righe;
}
