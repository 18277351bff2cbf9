#include "journal_window/FatturaRicevutaPN.h"

#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "einvoice/claFPA.h"

using namespace Qt::StringLiterals;

namespace FatturaRicevutaPN {

const QString kSplitIncoerente =
    u"Attenzione, il documento contiene importi IVA con esigibilità non coerente con la scissione dei "
    u"pagamenti (split payment)!"_s;

Amount Percento(Amount a, Amount aliquota) {
    return a.mulDiv(aliquota, Amount::fromUnits(100), Rounding::HalfEven);
}

Amount Centesimi(Amount a) {
    return Arrotondamenti::MezzoLontanoDaZero(a);
}

int SegnoDocumento(const claFPADocumento& d) {
    return d.TipoDocumento == u"TD04"_s && d.ImportoTotale >= Amount() ? -1 : 1;
}

int SegnoLinea(const claFPADocumento& d, const claFPADettaglio& l) {
    return d.TipoDocumento == u"TD04"_s && l.IN_TipoImpAcc == u"I"_s ? -1 : 1;
}

int SegnoPrimaLinea(const claFPADocumento& d) {
    // The first line (a const collection gives it through its iterator).
    return d.Dettagli.Count() > 0 ? SegnoLinea(d, **d.Dettagli.begin()) : 1;
}

QString IDFatturaPA(const claFPA& f) {
    return f.IDFatturaPA + (f.FlIDFatturaEsistente ? u"_"_s : QString());
}

bool ConContributi(const claFPADocumento& d) {
    return !d.RA_ImportoRitenuta.isZero() || !d.CP_ImportoContributoCassa.isZero() ||
           !d.CP_ImportoContributoCassaINPS.isZero();
}

void AggiungiContributi(const claFPADocumento& d, claFPADettaglio& l) {
    const Amount contributi = d.CP_ImportoContributoCassa + d.CP_ImportoContributoCassaINPS;
    l.PrezzoTotale += contributi;
    l.TotaleCalcolato += contributi + Centesimi(Percento(contributi, d.CP_AliquotaIVA) + d.RestoIVA);
}

bool SplitPayment(const claFPADettaglioIVA& r) {
    return r.Esigibilita == u"S"_s && !r.Imposta.isZero();
}

bool SplitIncoerente(const claFPADocumento& d, const claFPADettaglioIVA& r) {
    if (r.Imposta.isZero() || r.Esigibilita == u"S"_s) return false;
    // Withholding or pension funds relax the rule from 14/07/2018.
    const bool esente = (!d.RA_ImportoRitenuta.isZero() || !d.CP_ImportoContributoCassa.isZero()) &&
                        d.DataDocumento >= QDate(2018, 7, 14);
    return d.DataDocumento >= QDate(2017, 7, 1) && !esente;
}

bool SpesaAccessoria(const claFPADettaglio& l, int anno) {
    return anno > 2024 && l.TipoCessionePrestazione == u"AC"_s && l.AliquotaIVA > Amount();
}

bool SpeseAnalitiche() {
    return Seams::prompt().message(
               u"Il documento contiene spese accessorie. Vuoi considerare queste spese con la disciplina "
               u"delle "
               u"spese analitiche ex. art. 54, c. 2, lett. b) del TUIR?"_s,
               Buttons::YesNo, Icon::Information) == Answer::Yes;
}

ImportiLinea Importi(const claFPADettaglio& l, int segno, bool totale, Amount totImponibile, Amount totIVA) {
    if (totale) return {totImponibile, totImponibile + totIVA};
    if (segno < 0) return {-l.PrezzoTotale, -l.TotaleCalcolato};
    return {l.PrezzoTotale, l.TotaleCalcolato};
}

Amount IvaIndetraibile(Amount importo, Amount aliquota, Amount indetraibile) {
    return Centesimi(Percento(Percento(importo, aliquota), indetraibile));
}

Contratto Contratti(const claFPADocumento& d, Riferimento quale) {
    Contratto c;
    for (const auto& x : d.Contratti) {
        const QString cig = x->CIG.trimmed(), cup = x->CUP.trimmed();
        const bool primo = quale == Riferimento::Primo;
        if (!cig.isEmpty() && (!primo || c.CIG.isEmpty())) c.CIG = cig.toUpper();
        if (!cup.isEmpty() && (!primo || c.CUP.isEmpty())) c.CUP = cup.toUpper();
    }
    return c;
}

}  // namespace FatturaRicevutaPN
