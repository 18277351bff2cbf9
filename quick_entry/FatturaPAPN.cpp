// A received e-invoice loaded into the quick entry: the header and document data,
// one detail row per kind, account, VAT code and commitment row of its lines, the
// non-deductible VAT, VAT, withholding and split-payment rows, and the totals.
// Nothing is written to the database: the user checks the document and saves it.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/FineRigaPN.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/claPdcF.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/Dates.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"
#include "journal_window/FatturaRicevutaPN.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "shell/claAbilitazioni.h"

#include <QHash>
#include <QScopeGuard>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::importo;
using ValoriRigaPN::intero;
using ValoriRigaPN::testo;

namespace Fattura = FatturaRicevutaPN;

Amount conSegno(const Amount& a, int s) {
    return s < 0 ? -a : a;
}

struct Conto {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

// "U 1.2.3.4": the type letter, then title, category, chapter and item; a missing
// part is 0.
Conto contoLinea(const QString& testo) {
    Conto c;
    c.Tipo = testo.left(1);
    const QStringList p = testo.mid(2).split(u'.');
    int* v[] = {&c.Titolo, &c.Categoria, &c.Capitolo, &c.Voce};
    for (int i = 0; i < 4; ++i) *v[i] = p.value(i).trimmed().toInt();
    return c;
}

}  // namespace

// The invoice being loaded and the figures its steps pass on.
struct DocumentoPNFatt::LetturaFPA {
    claFPA& f;
    claFPADocumento& d;
    const ScelteFatturaRicevuta& s;
    bool testata;
    bool iva = false, nc = false;
    int sDoc = 1, t = 1;  // the signs of the summary and of the document total
    Amount totImp = {}, totIVA = {}, speseAccessorie = {}, totDocCalc = {};
    bool calcolato = false;  // the withholding computed the totals
};

// The quick entry's reading of a received invoice: the sign of its lines, the
// last contract references, the accessory expenses after the contributions and
// the inconsistent split payment told for each summary row.
static FatturaRicevutaPN::Regole regoleRapida(const ScelteFatturaRicevuta& s) {
    FatturaRicevutaPN::Regole r;
    r.segno = FatturaRicevutaPN::Segno::Linea;
    r.contratti = FatturaRicevutaPN::Riferimento::Ultimo;
    r.spese = FatturaRicevutaPN::SpeseAccessorie::DopoIContributi;
    r.avvisoSplitPerRiga = true;
    r.righe = !s.flRegMan;
    return r;
}

bool DocumentoPNFatt::CaricaFatturaPA(claFPA& f, const ScelteFatturaRicevuta& s, bool testata) {
    if (f.Documenti.Count() == 0) {
        Seams::prompt().warning(
            u"Attenzione, la fattura non contiene alcun documento: nessun dato caricato."_s);
        return false;
    }
    // Each VAT code read once for the whole load.
    codiciIVA_.emplace();
    const auto letti = qScopeGuard([this] { codiciIVA_.reset(); });
    LetturaFPA L{f, f.Documenti.Item(1), s, testata};  // the first body of a batch
    try {
        LeggiFPA(L);
        RigheIvaFPA(L);
        RitenutaFPA(L);
        SplitPaymentFPA(L);
        TotaliFPA(L);
    } catch (const AmountOverflow&) {
        CreaDettaglioImpAcc();
        AzzeraTotali();
        Seams::prompt().warning(
            u"Attenzione, la fattura contiene importi fuori dai limiti consentiti: nessun dato caricato."_s);
        return false;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"FatturaPA"_s);
        return false;
    }
    // The rows the invoice made are stored as made (no row checks, no follow-up:
    // the totals are already computed), so the detail is not left in editing and
    // the user can save it or change any row as typed.
    GridEvents& ev = ImpAcc.events();
    const auto controlli = std::exchange(ev.beforeRowUpdate, {});
    seguitoSospeso_ = true;
    // A VAT row without an account (the body's VAT account on purchases is not
    // set) is kept and shows what it lacks and where that account is set; the
    // save refuses it until the user completes it.
    for (GridRow r : ImpAcc.topRows()) {
        if (!r.hasChanges()) continue;
        (void)ImpAcc.updateRow(r);
        if (r.mark(u"Tipo"_s, kMarcaRigaIVA).toBool() &&
            (testo(r, u"Tipo"_s).isEmpty() || intero(r.value(u"Capitolo"_s)) == 0))
            scriviErrori(r, u"conto finanziario non selezionato "_s + kCRLF +
                                DoveSiImposta::ContiIvaAcquisti() + kCRLF);
    }
    seguitoSospeso_ = false;
    ev.beforeRowUpdate = controlli;
    return true;
}

// The detail rows the lines made, by kind, account, new or commitment row, and
// the chart items read (one read per account).
struct DocumentoPNFatt::RigheDaLinee {
    QHash<QString, claPdcF> conti;
    QHash<QString, QVector<GridRow>> perChiave;
};

// The invoice read through the received invoices' builder: the header, the VAT
// summary with split payment, one detail row per kind, account, VAT code and
// commitment row of the lines, and the document total.
void DocumentoPNFatt::LeggiFPA(LetturaFPA& L) {
    const ScelteFatturaRicevuta& s = L.s;
    if (L.testata) {
        CodCausale = s.Causale;
        DataReg = Date::format(s.DataReg);
        FlIVA = Tot.FlIVA = s.FlIva;
        Descrizione = s.Descrizione;
        (void)ImpostaCausale();
        CliFor = L.f.Mittente_IN_CliFor;
        RagSocCliFor = ImpostaAnagrafica().RagSoc;
    }
    L.iva = FlIVA;
    RigheDaLinee righe;
    Fattura::Destinazione dest;
    dest.testata = [&](const Fattura::Documento& x) { TestataFPA(L, x); };
    dest.split = [&](const claFPADettaglioIVA&) {
        flSplitPayment = true;
        if (TestataCambiata) TestataCambiata(u"SplitPayment"_s);
    };
    dest.linea = [&](claFPADettaglio& l, const Fattura::ImportiLinea& importi) {
        RigaDaLinea(L, righe, l, importi);
    };
    const Fattura::Documento x = Fattura::Costruisci(L.f, s, regoleRapida(s), dest);
    L.totImp = x.TotImponibile;
    L.totIVA = x.TotIVA;
    L.speseAccessorie = x.SpeseAccessorie;
    L.totDocCalc = x.TotDocCalc;
    L.t = L.nc ? -1 : 1;
    Tot.TotDocFPA = x.TotDoc;
}

// The document data, the invoice identifier and the contract references; the
// signs of the document.
void DocumentoPNFatt::TestataFPA(LetturaFPA& L, const FatturaRicevutaPN::Documento& x) {
    claFPADocumento& d = L.d;
    FlRegFat = d.IN_flRegFat;
    if (d.DettagliIVA.Count() > 0) FlRegFatIVA = true;
    NumDoc = x.NumDoc;
    DataDoc = Date::format(x.DataDoc);
    NumProtFat = d.IN_NumProt;
    if (x.DataSca.isValid()) DataSca = Date::format(x.DataSca);
    Tot.IDFatturaPA = x.IDFatturaPA;
    CIG = x.contratto.CIG;
    CUP = x.contratto.CUP;
    L.nc = x.notaCredito;
    L.sDoc = x.segno;
}

// A line onto the detail row of its kind, account, VAT code and commitment row,
// or onto a new one.
void DocumentoPNFatt::RigaDaLinea(LetturaFPA& L, RigheDaLinee& righe, const claFPADettaglio& l,
                                  const FatturaRicevutaPN::ImportiLinea& importi) {
    const claEsercizio& es = Globale::Esercizio();
    const bool iva = L.iva;
    const auto [netto, lordo] = importi;
    auto chiave = [](const QString& lato, const Conto& k, bool nuovo, int prog) {
        return lato + u'|' + k.Tipo + u'|' + QString::number(k.Titolo) + u'.' + QString::number(k.Categoria) +
               u'.' + QString::number(k.Capitolo) + u'.' + QString::number(k.Voce) + u'|' +
               (nuovo ? u"N"_s : QString::number(prog));
    };
    auto contoRiga = [](const GridRow& r) {
        return Conto{testo(r, u"Tipo"_s), intero(r.value(u"Titolo"_s)), intero(r.value(u"Categoria"_s)),
                     intero(r.value(u"Capitolo"_s)), intero(r.value(u"Voce"_s))};
    };
    auto aggiungiImporto = [](GridRow& r, const QString& col, const Amount& a) {
        (void)r.write(col, QVariant::fromValue(importo(r, col) + a), GridWrite::WithEvents);
    };
    const int prog = l.IN_ImpAcc.mid(2).toInt();
    const Conto conto = contoLinea(l.IN_Conto);
    const QString colonna = l.IN_flNuovo                    ? u"ImpegnatoAccertato"_s
                            : l.IN_ImpAcc.startsWith(u"DL") ? u"DaLiquidareRegistrare"_s
                                                            : u"DaPagareRiscuotere"_s;
    for (GridRow& r : righe.perChiave[chiave(l.IN_TipoImpAcc, conto, l.IN_flNuovo, prog)]) {
        if (!iva) {
            aggiungiImporto(r, colonna, lordo);
        } else if (testo(r, u"CodIVA"_s) == l.IN_CodIva.trimmed()) {
            aggiungiImporto(r, colonna, netto);
        } else {
            continue;
        }
        return;
    }
    GridRow r = NuovaRigaImpAcc();
    ImpostaTipoImpAcc(r, l.IN_TipoImpAcc);
    r.setValue(u"Nuovo"_s, l.IN_flNuovo);
    r.setValue(u"FlPdG"_s, false);
    if (l.IN_flNuovo) {
        const QString k = l.IN_Conto.trimmed();
        if (!righe.conti.contains(k)) {
            claPdcF p;
            if (p.Cerca(conto.Tipo, conto.Titolo, conto.Categoria, conto.Capitolo, conto.Voce) !=
                claPdcF::EsitoCerca::Trovato)
                p.Clear();
            righe.conti.insert(k, p);
        }
        const claPdcF& p = righe.conti[k];
        if (!p.Tipo.isEmpty()) {
            ImpostaCapitolo(r, p);
            // The cost account that comes with the item, as when the
            // user picks it; the invoice's activity is kept over it.
            ImpostaContiDaPdcF(r);
        }
        if (es.GestSep) r.setValue(u"CodSep"_s, l.IN_Separata);
    } else {
        ImpostaTipoImpAcc(r, l.IN_TipoImpAcc == u"I" ? u"L"_s : u"R"_s);
        if (!l.IN_Ricerca.isEmpty()) (void)CaricaImpAcc(r, l.IN_Ricerca);
    }
    // The new row's amount is the line's: a row of an existing commitment comes
    // with its open amount from the pick, which the line replaces (it does not
    // add to it); only a line merged into an earlier row adds, above.
    const auto importoRiga = [&](const Amount& a) {
        (void)r.write(colonna, QVariant::fromValue(a), GridWrite::WithEvents);
    };
    if (iva) {
        r.setValue(u"CodIVA"_s, l.IN_CodIva.trimmed());
        importoRiga(netto);
    } else if (!(EntePEW() && colonna == u"DaPagareRiscuotere")) {
        importoRiga(lordo);
    }
    r.setValue(u"CIG"_s, CIG);
    r.setValue(u"CUP"_s, CUP);
    righe.perChiave[chiave(l.IN_TipoImpAcc, l.IN_flNuovo ? contoRiga(r) : conto, l.IN_flNuovo, prog)] << r;
    if (l.IN_flNuovo && !(contoRiga(r).Tipo == conto.Tipo && contoRiga(r).Titolo == conto.Titolo &&
                          contoRiga(r).Categoria == conto.Categoria &&
                          contoRiga(r).Capitolo == conto.Capitolo && contoRiga(r).Voce == conto.Voce))
        righe.perChiave[chiave(l.IN_TipoImpAcc, conto, l.IN_flNuovo, prog)] << r;
}

// The non-deductible VAT and the VAT rows.
void DocumentoPNFatt::RigheIvaFPA(LetturaFPA& L) {
    const ScelteFatturaRicevuta& s = L.s;
    const claEnte& ente = Globale::Ente();
    bool& iva = L.iva;
    bool& nc = L.nc;
    Amount& totIVA = L.totIVA;
    if (!s.flRegMan && iva) {
        Amount totND;
        const QVector<GridRow> righe = ImpAcc.topRows();
        for (const GridRow& r : righe) {
            const QString cod = testo(r, u"CodIVA"_s);
            if (cod.isEmpty()) continue;
            const CodiceIVALetto c = CodiceIVA(cod);
            if (!(c.Indetraibile > Amount())) continue;
            const Amount nd =
                Fattura::IvaIndetraibile(importo(r, u"ImpegnatoAccertato"_s), c.Aliquota, c.Indetraibile);
            if (nd.isZero()) continue;
            totND += nc ? nd.abs() : nd;
            GridRow n = NuovaRigaImpAcc();
            ImpostaTipoImpAcc(n, testo(r, u"TipoImpAcc"_s));
            n.setValue(u"Nuovo"_s, true);
            n.setValue(u"FlPdG"_s, false);
            for (const char16_t* k :
                 {u"Tipo", u"Titolo", u"Categoria", u"Capitolo", u"Voce", u"Natura", u"CIG", u"CUP"})
                n.setValue(QString::fromUtf16(k), r.value(QString::fromUtf16(k)));
            ImpostaContiDaPdcF(n);
            (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(nd), GridWrite::WithEvents);
        }
        NotaCredito = nc;
        // A credit note's VAT row is a reversal of the deductible VAT, whichever side
        // its lines are on.
        const Amount importoIVA = nc ? -(totIVA.abs() - totND) : totIVA - totND;
        if (!importoIVA.isZero()) {
            GridRow n = NuovaRigaImpAcc();
            ImpostaTipoImpAcc(n, u"I"_s);
            n.setValue(u"Nuovo"_s, true);
            n.setValue(u"FlPdG"_s, false);
            n.setValue(u"Tipo"_s, ente.TipoPdcIVAa);
            n.setValue(u"Titolo"_s, ente.TitoloPdcIVAa);
            n.setValue(u"Categoria"_s, ente.CategoriaPdcIVAa);
            n.setValue(u"Capitolo"_s, ente.CapitoloPdcIVAa);
            n.setValue(u"Voce"_s, ente.VocePdcIVAa);
            // The row of the deductible VAT: told apart when the body's account is
            // missing, so that its check says where that account is set.
            n.setMark(u"Tipo"_s, kMarcaRigaIVA, true);
            ImpostaContiDaPdcF(n);
            (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(importoIVA), GridWrite::WithEvents);
        }
    }
    Tot.TotIVA = Tot.TotIvaFPA = totIVA;
}

// Withholding and contributions, and the withholding assessment row.
void DocumentoPNFatt::RitenutaFPA(LetturaFPA& L) {
    claFPADocumento& d = L.d;
    int& t = L.t;
    Amount& totImp = L.totImp;
    Amount& totIVA = L.totIVA;
    Amount& speseAccessorie = L.speseAccessorie;
    Amount& totDocCalc = L.totDocCalc;
    bool& calcolato = L.calcolato;
    if (!d.RA_ImportoRitenuta.isZero() || !d.CP_ImportoContributoCassa.isZero() ||
        !d.CP_ImportoContributoCassaINPS.isZero() || !d.RA_NonSoggetto.isZero()) {
        Tot.FlRitenuta = true;
        SchedaAggiuntiva = true;
        if (TestataCambiata) TestataCambiata(u"Ritenuta"_s);
        if (!speseAccessorie.isZero() && !Fattura::SpeseAnalitiche()) speseAccessorie = Amount();
        if (!d.RA_CausalePagamento.trimmed().isEmpty()) {
            CausaleRitenuta = d.RA_CausalePagamento.trimmed();
            if (TestataCambiata) TestataCambiata(u"CausaleRitenuta"_s);
        }
        if (d.RA_AliquotaRitenuta > Amount()) Tot.PercRitenuta = d.RA_AliquotaRitenuta;
        const bool comeINPS =
            d.CP_Ritenuta.trimmed().toUpper() == u"SI" && !d.CP_AlCassa.isZero() && d.CP_AlCassaINPS.isZero();
        if (comeINPS) {
            Tot.PercINPS = d.CP_AlCassa;
            Tot.PercCassaPrevidenza = Amount();
            Seams::prompt().warning(
                u"Attenzione, dato non corretto: nel documento è presente la cassa di previdenza non "
                u"INPS "
                u"assoggettata a RA! Per quadrare gli importi la somma è stata equiparata al contributo INPS."_s);
        } else {
            if (!d.CP_AlCassa.isZero()) Tot.PercCassaPrevidenza = d.CP_AlCassa;
            if (!d.CP_AlCassaINPS.isZero()) Tot.PercINPS = d.CP_AlCassaINPS;
        }
        if (conSegno(totDocCalc, t) == totImp + totIVA) {
            if (totIVA.isZero() && d.RA_ImportoRitenuta.isZero()) Tot.Minimi = true;
            Tot.TotImp =
                totImp -
                conSegno(d.CP_ImportoContributoCassa + d.CP_ImportoContributoCassaINPS + d.RA_NonSoggetto, t);
            Tot.TotIVA = totIVA;
            if (comeINPS) {
                Tot.ImpINPS = conSegno(d.CP_ImportoContributoCassa, t);
                Tot.ImpCassaPrevidenza = Amount();
            } else {
                Tot.ImpINPS = conSegno(d.CP_ImportoContributoCassaINPS, t);
                Tot.ImpCassaPrevidenza = conSegno(d.CP_ImportoContributoCassa, t);
            }
            Tot.SpeseAnalitiche = speseAccessorie;
            Tot.TotNS = conSegno(d.RA_NonSoggetto, t);
            (void)CalcolaImporti(false);
            calcolato = true;
            if (Tot.TotRA != conSegno(d.RA_ImportoRitenuta, t)) {
                Seams::prompt().error(
                    u"Attenzione, il totale della ritenuta d'acconto calcolato non corrisponde "
                    u"all'importo "
                    u"indicato sulla fattura!"_s);
                SchedaDaSelezionare = 1;
                Tot.TotRA = conSegno(d.RA_ImportoRitenuta, t);
            }
            if (!comeINPS && Tot.ImpCassaPrevidenza != conSegno(d.CP_ImportoContributoCassa, t)) {
                Seams::prompt().error(
                    u"Attenzione, il totale della cassa di previdenza calcolato non corrisponde "
                    u"all'importo "
                    u"indicato sulla fattura!"_s);
                SchedaDaSelezionare = 1;
                Tot.ImpCassaPrevidenza = conSegno(d.CP_ImportoContributoCassa, t);
            }
        }
        if (causale.FlMandato) {
            Amount sommaRA, sommaLiq;
            for (const GridRow& r : ImpAcc.topRows()) {
                if (r.mark(u"ImpegnatoAccertato"_s, kMarcaTipo).toString() == u"RA")
                    sommaRA += importo(r, u"ImpegnatoAccertato"_s);
                if (testo(r, u"TipoImpAcc"_s) == u"I") sommaLiq += importo(r, u"DaLiquidareRegistrare"_s);
            }
            if ((!sommaLiq.isZero() || sommaRA.isZero()) && sommaRA < Tot.TotRA) {
                GridRow n = NuovaRigaImpAcc();
                ImpostaTipoImpAcc(n, u"A"_s);
                n.setValue(u"Nuovo"_s, true);
                n.setValue(u"FlPdG"_s, false);
                if (ContoRitenuta.Capitolo != 0) {
                    ImpostaCapitolo(n, ContoRitenuta);
                    ImpostaContiDaPdcF(n);
                }
                n.setMark(u"ImpegnatoAccertato"_s, kMarcaTipo, u"RA"_s);
                (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(Tot.TotRA - sommaRA),
                              GridWrite::WithEvents);
            } else if (sommaLiq.isZero() && !sommaRA.isZero()) {
                Tot.FlRitenuta = false;
                FlRegFat = false;
            }
        }
    }
}

// The split-payment VAT assessment row.
void DocumentoPNFatt::SplitPaymentFPA(LetturaFPA& L) {
    if (flSplitPayment && causale.FlMandato) {
        Amount sommaSP;
        for (const GridRow& r : ImpAcc.topRows())
            if (r.mark(u"ImpegnatoAccertato"_s, kMarcaTipo).toString() == u"SP")
                sommaSP += importo(r, u"ImpegnatoAccertato"_s);
        if (sommaSP < Tot.TotIvaFPA) {
            GridRow n = NuovaRigaImpAcc();
            ImpostaTipoImpAcc(n, u"A"_s);
            n.setValue(u"Nuovo"_s, true);
            n.setValue(u"FlPdG"_s, false);
            claPdcF p;
            if (p.Decodifica(Globale::Abilitazioni().SplitPayment()) == claPdcF::EsitoDecodifica::Valido &&
                p.Cerca(p.Tipo, p.Titolo, p.Categoria, p.Capitolo, p.Voce) == claPdcF::EsitoCerca::Trovato) {
                ImpostaCapitolo(n, p);
                ImpostaContiDaPdcF(n);
            }
            n.setMark(u"ImpegnatoAccertato"_s, kMarcaTipo, u"SP"_s);
            n.setMark(u"Nuovo"_s, u"Sorgente"_s, u"00"_s);
            (void)n.write(u"ImpegnatoAccertato"_s, QVariant::fromValue(Tot.TotIvaFPA - sommaSP),
                          GridWrite::WithEvents);
        }
    }
}

// The totals computed, unless the withholding already did, keeping the invoice's.
void DocumentoPNFatt::TotaliFPA(LetturaFPA& L) {
    bool& calcolato = L.calcolato;
    if (!calcolato) {
        const Amount docFPA = Tot.TotDocFPA, ivaFPA = Tot.TotIvaFPA;
        (void)CalcolaImporti(false);
        Tot.TotDocFPA = docFPA;
        Tot.TotIvaFPA = ivaFPA;
    }
}

void DocumentoPNFatt::AggiornaRiferimentiFPA(claPN& pn, claFPA& fattura) {
    try {
        claFPAPAssiva& f = fattura.FatturaPA_Passiva;
        (void)FatturaPassiva::SalvaFattura(fattura);
        if (!fattura.flFatturaPA_WS || f.StatoArchiviazione != u"0"_s) return;
        if (!Seams::prompt().yes(u"Vuoi aggiornare i riferimenti della registrazione contabile per la "
                                 u"conservazione sostitutiva?"_s))
            return;
        f.NumReg = u"PN"_s + QString::number(pn.Testa().NumReg);
        f.DataReg = pn.Testa().DataReg;
        if (f.NumProt.isEmpty()) {
            f.NumProt = NumProtFat;
            if (fattura.Documenti.Count() > 0 && fattura.Documenti.Item(1).IN_DataProt.isValid())
                f.DataProt = fattura.Documenti.Item(1).IN_DataProt;
        }
        // The service's client is made with the body's credentials by the service itself.
        if (!FatturaPassiva::SetProtocollo(fattura))
            Seams::prompt().error(u"Attenzione, aggiornamento riferimenti contabili non riuscito!"_s);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"AggiornaRiferimentiFPA"_s);
    }
}
