// The commitments, assessments and cash tabs: what their rows allocate.

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/ImpAccPN.h"

using namespace Qt::StringLiterals;

// ProponiRipartizione calls this and its twin only for an entry that is not new, after it has
// rebuilt the chapters and their amounts to allocate.
void DocumentoPN::CalcolaRipartitoImpegni() {
    CalcolaRipartitoImpAcc(LatoImpAcc::Impegni);
}

void DocumentoPN::CalcolaRipartitoAccertamenti() {
    CalcolaRipartitoImpAcc(LatoImpAcc::Accertamenti);
}

// Each chapter is allocated the amounts of the rows on it. A row that cannot count
// (a chapter of the other side, a new document's date, no party) is reported and
// stops the pass over the chapter, so the balance stays open until it is mended.
void DocumentoPN::CalcolaRipartitoImpAcc(LatoImpAcc lato) {
    const LatoImpAccPN& l = LatoImpAccPN::di(lato);
    const bool impegni = lato == LatoImpAcc::Impegni;
    // A reference, so everything below, the error branch included, writes the balance of the
    // chosen side and leaves the other alone.
    Amount& saldo = impegni ? SaldoImp : SaldoAcc;
    try {
        saldo = Amount();
        // The party totals are only ever added to, so they must restart from zero here or a second
        // computation would double them. Only this side's total is cleared.
        for (auto& c : CliFors) (impegni ? c->Impegni : c->Accertamenti) = Amount();
        GridBuffer& capitoli = BandaRipartizione(l.bandaDaRipartire);
        GridBuffer& righe = BandaRipartizione(l.bandaRighe);
        const int anno = Globale::Run().AnnoCorrente;
        for (GridRow c : capitoli.topRows()) {
            Amount ripartito;
            c.setValue(u"Ripartito"_s, QVariant(ripartito));
            // The checks come before the chapter is compared, so a row that cannot count stops the
            // pass even when it lies on another chapter. Amounts already added from earlier rows
            // remain.
            for (GridRow r : righe.topRows()) {
                if (CellePN::testo(r, u"Tipo"_s) == l.tipoRifiutato) {
                    Seams::prompt().warning(l.capitoloRifiutato);
                    break;
                }
                QString messaggio;
                if (CellePN::flag(r, u"FlNuovo"_s))
                    messaggio = Globale::ControllaData(CellePN::data(r, u"DataReg"_s), l.dataRicalcolo, anno,
                                                       {}, CellePN::data(Testa.DataReg));
                // Replaces a date message if there is one: a row with both faults reports the
                // missing party.
                if (CellePN::vuota(r, u"CliFor"_s))
                    messaggio = l.anagraficaMancante + CellePN::testo(r, u"NumReg"_s);
                if (!messaggio.isEmpty()) {
                    Seams::prompt().warning(messaggio);
                    break;
                }
                if (StessoCapitolo(r, c)) {
                    const Amount importo = CellePN::importo(r, l.importo);
                    ripartito += importo;
                    c.setValue(u"Ripartito"_s, QVariant(ripartito));
                    // The amount's place in the call chooses the party total: third after the code
                    // for commitments, fourth for assessments. The empty arguments are zero and
                    // change nothing.
                    if (impegni)
                        AggiornaTotaliAnagrafica(CellePN::intero(r, u"CliFor"_s), {}, {}, importo);
                    else
                        AggiornaTotaliAnagrafica(CellePN::intero(r, u"CliFor"_s), {}, {}, {}, importo);
                }
            }
            // Reached after an interrupted pass too. With 100 to allocate and rows of 60 and 30,
            // the chapter adds 10 to the balance; an excess would add a negative amount.
            const Amount daRipartire = CellePN::importo(c, u"DaRipartire"_s);
            saldo += daRipartire - ripartito;
            capitoli.updateRow(c);
        }
    } catch (const std::exception& e) {
        // A balance other than zero, so that a failed computation does not look like a completed
        // allocation.
        saldo = Amount::fromUnits(-1);
        Errori::Confine(e, impegni ? u"CalcolaRipartitoImpegni"_s : u"CalcolaRipartitoAccertamenti"_s);
    }
    segnala();
}

// Each cash account is allocated its orders: a payment order lowers it, a
// collection order raises it; an order tied to a document of the other side
// counts with the opposite sign.
void DocumentoPN::CalcolaRipartitoCassa() {
    // The amounts to allocate are net, debit less credit. A cash account credited for 100 has -100
    // to allocate; a payment order of 100 brings the allocated amount to -100 and the balance to
    // zero.
    try {
        SaldoCassa = Amount();
        for (auto& c : CliFors) c->Mandati = c->Reversali = Amount();
        const int anno = Globale::Run().AnnoCorrente;
        for (GridRow c : MR.topRows()) {
            Amount ripartito;
            c.setValue(u"Ripartito"_s, QVariant(ripartito));
            for (GridRow r : RigheMR.topRows()) {
                // Unlike commitments and assessments, where only new documents are checked, here
                // the date of each row met is checked, before its account is compared.
                const QString dataErrata =
                    Globale::ControllaData(CellePN::data(r, u"DataReg"_s), u"La data del Mandato/Reversale"_s,
                                           anno, {}, CellePN::data(Testa.DataReg));
                if (!dataErrata.isEmpty()) {
                    Seams::prompt().warning(dataErrata);
                    break;
                }
                if (!StessoConto(r, c)) continue;
                Amount s = CellePN::importo(r, u"Importo"_s);
                // The other side is recognised by the type or, failing that, by the beginning of
                // the document's number text; either is enough.
                const QString tipoImpAcc = CellePN::testo(r, u"TipoImpAcc"_s),
                              numImpAcc = CellePN::testo(r, u"NumImpAcc"_s);
                const QString tipoMR = CellePN::testo(r, u"TipoMR"_s);
                if (tipoMR == u"M") {
                    // A payment order of 30 tied to an assessment becomes -30: the account rises
                    // by 30 and the party's payment orders fall by 30. The sign is turned once,
                    // before both uses, so the two totals agree.
                    if (tipoImpAcc == u"A" || numImpAcc.startsWith(u"Acc"_s)) s = -s;
                    ripartito -= s;
                    AggiornaTotaliAnagrafica(CellePN::intero(r, u"CliFor"_s), {}, {}, {}, {}, s);
                } else if (tipoMR == u"R") {
                    // The mirror case: a collection order of 30 tied to a commitment lowers both
                    // the account and the party's collection orders by 30. A row of neither order
                    // type changes no total.
                    if (tipoImpAcc == u"I" || numImpAcc.startsWith(u"Imp"_s)) s = -s;
                    ripartito += s;
                    AggiornaTotaliAnagrafica(CellePN::intero(r, u"CliFor"_s), {}, {}, {}, {}, {}, s);
                }
                c.setValue(u"Ripartito"_s, QVariant(ripartito));
            }
            const Amount daRipartire = CellePN::importo(c, u"DaRipartire"_s);
            SaldoCassa += daRipartire - ripartito;
            MR.updateRow(c);
        }
    } catch (const std::exception& e) {
        // Replaces whatever partial sum the loop had reached; the notification below still
        // follows.
        SaldoCassa = Amount::fromUnits(-1);
        Errori::Confine(e, u"CalcolaRipartitoCassa"_s);
    }
    segnala();
}
