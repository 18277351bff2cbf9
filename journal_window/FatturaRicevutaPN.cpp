/*
 * Turns the first document of a received e-invoice into the figures a journal entry needs.
 * Costruisci runs Testata, Riepilogo and Linee in that order over one Documento: the first fixes
 * the sign, the second applies it to the VAT totals, and the third may use those totals in place
 * of a line's own amounts. Results leave through the Destinazione callbacks along the way and
 * through the returned Documento. Linee also writes the contributions into the invoice's first
 * line, so a second run over the same claFPA adds them again unless Regole turns them off.
 */
#include "journal_window/FatturaRicevutaPN.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "einvoice/claFPA.h"

using namespace Qt::StringLiterals;

namespace FatturaRicevutaPN {

const QString kSplitIncoerente =
    u"Attenzione, il documento contiene importi IVA con esigibilità non coerente con la scissione dei "
    u"pagamenti (split payment)!"_s;

// Half-even rounding acts on the fourth decimal: 0.0050 at 1% is 0.00005 and gives 0.0000, while
// 0.0150 at 1% is 0.00015 and gives 0.0002.
Amount Percento(Amount a, Amount aliquota) {
    return a.mulDiv(aliquota, Amount::fromUnits(100), Rounding::HalfEven);
}

Amount Centesimi(Amount a) {
    return Arrotondamenti::MezzoLontanoDaZero(a);
}

// A TD04 whose total is already negative keeps +1, since turning its sign again would make it
// positive: 50 becomes -50, while -50 stays as it is.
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
    // The VAT remainder joins before the rounding, so the VAT added is in whole cents:
    // contributions of 100.00 at 22% with a remainder of 0.004 give 22.004, rounded to 22.00, and
    // the gross rises by 122.00.
    l.TotaleCalcolato += contributi + Centesimi(Percento(contributi, d.CP_AliquotaIVA) + d.RestoIVA);
}

bool SplitPayment(const claFPADettaglioIVA& r) {
    return r.Esigibilita == u"S"_s && !r.Imposta.isZero();
}

// Both dates include the day itself: with withholding tax, a row that has VAT but no S is reported
// on 13/07/2018 and let through on 14/07/2018.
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
    // The totals arrive already signed by Riepilogo, so segno isn't applied to them a second time.
    if (totale) return {totImponibile, totImponibile + totIVA};
    if (segno < 0) return {-l.PrezzoTotale, -l.TotaleCalcolato};
    return {l.PrezzoTotale, l.TotaleCalcolato};
}

Amount IvaIndetraibile(Amount importo, Amount aliquota, Amount indetraibile) {
    // Cents are rounded once, at the end: 33.33 at 22% is 7.3326, 40% of that is 2.9330, and the
    // result is 2.93.
    return Centesimi(Percento(Percento(importo, aliquota), indetraibile));
}

// CIG and CUP are chosen independently and may come from different entries. With a1 and no CUP,
// then b2 and c3, Primo gives A1 and C3, Ultimo gives B2 and C3; a blank value doesn't replace one
// already found.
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

namespace {

int segnoDi(const Regole& r, const claFPADocumento& d, const claFPADettaglio& l) {
    return r.segno == Segno::Documento ? SegnoDocumento(d) : SegnoLinea(d, l);
}

// The header figures and the document's signs.
void Testata(Documento& x, const claFPA& f, const claFPADocumento& d, const Regole& r) {
    x.NumDoc = d.NumeroDocumento;
    x.DataDoc = d.DataDocumento;
    x.DataSca = d.IN_DataSca;
    x.IDFatturaPA = IDFatturaPA(f);
    x.contratto = Contratti(d, r.contratti);
    x.notaCredito = d.TipoDocumento == u"TD04"_s;
    x.segno = r.segno == Segno::Documento ? SegnoDocumento(d) : SegnoPrimaLinea(d);
}

// The VAT summary: its totals, split payment and the inconsistent-VAT warning.
void Riepilogo(Documento& x, const claFPADocumento& d, const Regole& r, const Destinazione& dest) {
    bool avvisato = false;
    for (const auto& p : d.DettagliIVA) {
        const claFPADettaglioIVA& v = *p;
        x.TotImponibile += x.segno < 0 ? -v.ImponibileImporto : v.ImponibileImporto;
        x.TotIVA += x.segno < 0 ? -v.Imposta : v.Imposta;
        if (!r.splitPayment) continue;
        if (SplitPayment(v)) {
            x.SplitIVA += x.segno < 0 ? -v.Imposta : v.Imposta;
            x.SplitPayment = true;
            if (dest.split) dest.split(v);
        } else if (SplitIncoerente(d, v) && (r.avvisoSplitPerRiga || !avvisato)) {
            avvisato = true;
            Seams::prompt().error(kSplitIncoerente);
        }
    }
}

// The lines: contributions, accessory expenses, amounts handed to the route, and
// the document total.
void Linee(Documento& x, claFPADocumento& d, const ScelteFatturaRicevuta& s, const Regole& r,
           const Destinazione& dest) {
    const int anno = Globale::Run().AnnoCorrente;
    bool contributo = r.contributi && ConContributi(d);
    auto spesa = [&](const claFPADettaglio& l, int segno) {
        if (SpesaAccessoria(l, anno)) x.SpeseAccessorie += segno < 0 ? -l.PrezzoTotale : l.PrezzoTotale;
    };
    for (const auto& p : d.Dettagli) {
        claFPADettaglio& l = *p;
        const int segno = segnoDi(r, d, l);
        if (r.spese == SpeseAccessorie::PrimaDeiContributi) spesa(l, segno);
        if (contributo) {
            AggiungiContributi(d, l);
            // Cleared after the first line, so the contributions enter the document once.
            contributo = false;
        }
        if (r.spese == SpeseAccessorie::DopoIContributi) spesa(l, segno);
        const ImportiLinea importi = Importi(l, segno, s.flContabilizzaTotale, x.TotImponibile, x.TotIVA);
        if (r.righe) {
            if (dest.linea) dest.linea(l, importi);
            if (s.flContabilizzaTotale) {
                // The gross carries the first line's sign, the same one Riepilogo applied, so
                // negating it gives back the summary's own total. The break keeps the other lines
                // from being added to a figure that already covers them.
                x.TotDocCalc = segno < 0 ? -importi.lordo : importi.lordo;
                break;
            }
        }
        x.TotDocCalc += l.TotaleCalcolato;
    }
    // Under Segno::Linea a credit note is negative here even when its first line isn't charged to
    // a commitment and x.segno is therefore +1.
    const int segnoTotale = r.segno == Segno::Documento ? x.segno : (x.notaCredito ? -1 : 1);
    x.TotDoc = segnoTotale < 0 ? -x.TotDocCalc : x.TotDocCalc;
}

}  // namespace

Documento Costruisci(claFPA& f, const ScelteFatturaRicevuta& s, const Regole& r, const Destinazione& dest) {
    claFPADocumento& d = f.Documenti.Item(1);
    Documento x;
    Testata(x, f, d, r);
    if (dest.testata) dest.testata(x);
    Riepilogo(x, d, r, dest);
    Linee(x, d, s, r, dest);
    return x;
}

}  // namespace FatturaRicevutaPN
