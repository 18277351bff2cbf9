#include "journal_window/ContabilizzaFatturaPA.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claUtility.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "einvoice/ChiamateFatturaPA.h"
#include "einvoice/claFPA.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "journal_window/FatturaRicevutaPN.h"
#include "journal_window/FineRiga.h"
#include "journal_window/ServiziFatturaPassiva.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

const QString kDecodifica = u"Errore durante la decodifica del conto patrimoniale/economico! (1)"_s;

struct ContoEP {
    int Mastro = 0, Conto = 0, Partita = 0;
    bool operator==(const ContoEP&) const = default;
};

// "Mastro.Conto.Partita" as its three levels; a zero Partita is told (the
// caller then falls back on another account or goes on with it).
ContoEP decodifica(const QString& testo) {
    claUtility u;
    u.ScomponiPdcEP(testo);
    if (u.Partita == 0) Seams::prompt().error(kDecodifica);
    return {u.Mastro, u.Conto, u.Partita};
}

ContoEP contoDi(const claPNRiga& r) {
    return {r.Mastro, r.Conto, r.Partita};
}

void imposta(claPNRiga& r, const ContoEP& k) {
    r.Mastro = k.Mastro;
    r.Conto = k.Conto;
    r.Partita = k.Partita;
}

// A new account row numbered after the last one.
claPNRiga& nuovaRiga(claPN& pn) {
    claPNRighe& righe = pn.righe();
    claPNRiga& r = righe.Item(righe.AddNew());
    r.Anno = Globale::Run().AnnoCorrente;
    r.Riga = righe.Count();
    return r;
}

// The open item of a party's row: item 1 of the year, without payment terms.
void scadenza(claPN& pn, int CliFor, int Riga, const QDate& DataSca, Amount Importo, const QString& Segno) {
    claPNRigaEC& e = pn.RigheEC().Item(pn.RigheEC().AddNew());
    e.CliFor = CliFor;
    e.Anno = Globale::Run().AnnoCorrente;
    e.Partita = 1;
    e.Riga = Riga;
    e.DataSca = DataSca;
    e.Importo = Importo;
    e.Segno = Segno;
}

}  // namespace

ContabilizzaFatturaPA::ContabilizzaFatturaPA(claFPA& fattura, const ScelteFatturaRicevuta& scelte)
    : fpa_(fattura), scelte_(scelte) {}

ContabilizzaFatturaPA::~ContabilizzaFatturaPA() = default;

bool ContabilizzaFatturaPA::EsercizioChiuso() {
    return Globale::EsercizioChiuso();
}

ContabilizzaFatturaPA::Esito ContabilizzaFatturaPA::Esegui() {
    if (EsercizioChiuso()) return Esito::Annullata;
    // Only the first document of a file of several is posted.
    if (fpa_.Documenti.Count() == 0) return Esito::Annullata;
    doc_ = &fpa_.Documenti.Item(1);
    try {
        fattura_ = std::make_unique<claPN>();
        Totali t;
        if (!Costruisci(*fattura_, t, false)) return Esito::Annullata;
        if (scelte_.FlAutofattura &&
            Seams::prompt().yes(u"Confermi la generazione della registrazione dell'autofattura?"_s)) {
            autofattura_ = std::make_unique<claPN>();
            if (!Costruisci(*autofattura_, totAutofattura_, true)) return Esito::Annullata;
            Compensazione();
        }
        // The references are asked for before the save, which queues their call.
        inviaRiferimenti_ = fpa_.flFatturaPA_WS && fpa_.FatturaPA_Passiva.StatoArchiviazione == u"0"_s &&
                            Seams::prompt().yes(
                                u"Vuoi aggiornare i riferimenti della registrazione contabile "
                                u"per la conservazione sostitutiva?"_s);
        QString msg;
        if (!Salva(msg)) return Esito::Annullata;
        Seams::prompt().info(u"Prima Nota inserita correttamente"_s + kCRLF + msg);
    } catch (const std::exception& e) {
        Errori::Confine(e, u"ContabilizzaFatturaPA"_s);
        return Esito::Annullata;
    }
    Riferimenti();
    return Esito::Registrata;
}

// One entry (the invoice's, or with autofattura the self-invoice's) from the
// first document: header, cost or revenue rows, VAT, withholding and the
// party's row. False when the posting is cancelled (the reason shown).
bool ContabilizzaFatturaPA::Costruisci(claPN& pn, Totali& t, bool autofattura) {
    const claFPADocumento& d = *doc_;
    claPNTesta& h = pn.Testa();
    h.flNew = true;
    h.Anno = Globale::Run().AnnoCorrente;
    h.DataReg = scelte_.DataReg;
    h.RegIVA = scelte_.FlIva ? (autofattura ? scelte_.A_IvaReg : scelte_.IvaReg) : 0;
    h.Descrizione = autofattura ? u"Autofattura - "_s + fattura_->Testa().Descrizione : scelte_.Descrizione;
    h.CliFor = fpa_.Mittente_IN_CliFor;
    quote_.clear();

    // The party's row comes first and is filled last.
    nuovaRiga(pn);
    FatturaRicevutaPN::Regole regole;
    regole.contributi = regole.splitPayment = !autofattura;
    FatturaRicevutaPN::Destinazione dest;
    dest.split = [&](const claFPADettaglioIVA&) { ContoSplit(pn, t); };
    dest.linea = [&](claFPADettaglio& l, const FatturaRicevutaPN::ImportiLinea& importi) {
        Dettaglio(pn, l, importi, autofattura);
    };
    const FatturaRicevutaPN::Documento x = FatturaRicevutaPN::Costruisci(fpa_, scelte_, regole, dest);
    h.NumDoc = x.NumDoc;
    h.DataDoc = x.DataDoc;
    if (x.DataSca.isValid()) h.DataSca = x.DataSca;
    if (!autofattura) h.IDFatturaPA = x.IDFatturaPA;
    h.CIG = x.contratto.CIG;
    h.CUP = x.contratto.CUP;
    t.s = x.segno;
    t.TotImponibile = x.TotImponibile;
    t.TotIVA = x.TotIVA;
    t.SplitIVA = x.SplitIVA;
    t.SpeseAccessorie = x.SpeseAccessorie;
    t.TotDocCalc = x.TotDocCalc;
    h.TotDoc = x.TotDoc;
    if (scelte_.FlIva && !Iva(pn, t, autofattura)) return false;
    h.TotIVA = t.TotIVA;
    if (!autofattura && FatturaRicevutaPN::ConContributi(d) && !Ritenuta(pn, t)) return false;
    return Fornitore(pn, t, autofattura);
}

// A split-payment summary row of the invoice: the entry is marked, and the
// account (the same for every row) read and told once.
void ContabilizzaFatturaPA::ContoSplit(claPN& pn, Totali& t) {
    pn.Testa().FlSplitPayment = true;
    if (contoSplitLetto_) return;
    contoSplitLetto_ = true;
    const QString codice = Globale::Abilitazioni().SplitPayment();
    if (codice.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, conto IVA Split Payment non configurato!"_s);
        return;
    }
    claPdcEP pdc;
    if (pdc.Decodifica(codice) != claPdcEP::EsitoDecodifica::Valido) return;
    t.contoSplit = true;
    if (pdc.Cerca(pdc.Mastro, pdc.Conto, pdc.Partita) != claPdcEP::EsitoCerca::Trovato) {
        // The cleared (empty) account stays: the journal engine refuses it.
        Seams::prompt().warning(u"Attenzione, conto IVA Split Payment non codificato correttamente!"_s);
        pdc.Clear();
    }
    t.splitMastro = pdc.Mastro;
    t.splitConto = pdc.Conto;
    t.splitPartita = pdc.Partita;
}

// A line onto the cost row (revenue row for the self-invoice) of its account and
// VAT code, and its cost-centre share.
void ContabilizzaFatturaPA::Dettaglio(claPN& pn, const claFPADettaglio& l,
                                      const FatturaRicevutaPN::ImportiLinea& importi, bool autofattura) {
    const claEsercizio& es = Globale::Esercizio();
    const int anno = Globale::Run().AnnoCorrente;
    const ContoEP k = decodifica(autofattura ? scelte_.A_ContoRicavo : l.IN_Conto);
    const Amount importo = scelte_.FlIva ? importi.netto : importi.lordo;
    const QString codice = autofattura ? l.IN_CodIvaA : l.IN_CodIva;

    // Lines on the same account and VAT code share one row (never the party's).
    claPNRiga* riga = nullptr;
    for (claPNRiga& r : voci(pn.righe()))
        if (r.Riga != 1 && contoDi(r) == k && r.CodIVA == codice) {
            riga = &r;
            break;
        }
    if (riga) {
        riga->Importo += importo;
    } else {
        riga = &nuovaRiga(pn);
        imposta(*riga, k);
        riga->Segno = autofattura ? u"A"_s : u"D"_s;
        riga->Importo = importo;
        if (scelte_.FlIva) riga->CodIVA = codice;
        if (es.GestSep) riga->CodSep = l.IN_Separata;
    }

    claPdcEP pdc;
    if (!(es.GestCdC && pdc.Cerca(k.Mastro, k.Conto, k.Partita) == claPdcEP::EsitoCerca::Trovato &&
          pdc.FlMovCdC))
        return;
    claUtility cdc;
    cdc.ScomponiCdC(l.IN_CdC);
    claPNRigaCdC* quota = nullptr;
    for (claPNRigaCdC& c : voci(pn.RigheCdC()))
        if (ContoEP{c.Mastro, c.Conto, c.Partita} == k && c.CodCdC1 == cdc.CdC1 && c.CodCdC2 == cdc.CdC2 &&
            c.CodCdC3 == cdc.CdC3) {
            quota = &c;
            break;
        }
    if (quota) {
        const Amount parte = quota->Segno == riga->Segno ? importo : -importo;
        quota->Importo += parte;
        quote_.push_back({quota, riga, parte});
    } else {
        claPNRigheCdC& quote = pn.RigheCdC();
        claPNRigaCdC& c = quote.Item(quote.AddNew());
        c.Anno = anno;
        c.Riga = quote.Count();
        c.Mastro = k.Mastro, c.Conto = k.Conto, c.Partita = k.Partita;
        c.CodCdC1 = cdc.CdC1, c.CodCdC2 = cdc.CdC2, c.CodCdC3 = cdc.CdC3;
        c.Importo = importo;
        c.Segno = riga->Segno;
        quote_.push_back({&c, riga, importo});
    }
}

// The VAT of a VAT registration: the VAT summary rows, the non-deductible rows,
// the protocol and the VAT account's row.
bool ContabilizzaFatturaPA::Iva(claPN& pn, Totali& t, bool autofattura) {
    const claFPADocumento& d = *doc_;
    const claEsercizio& es = Globale::Esercizio();
    const claEnte& ente = Globale::Ente();
    const int anno = Globale::Run().AnnoCorrente;
    claPNTesta& h = pn.Testa();

    std::vector<claPNRiga*> conIva;
    for (claPNRiga& r : voci(pn.righe()))
        if (!r.CodIVA.isEmpty()) conIva.push_back(&r);
    for (claPNRiga* r : conIva) {
        claTabIvaCod cod;
        if (cod.Cerca(r->CodIVA) != claTabIvaCod::EsitoCerca::Trovato) {
            Seams::prompt().error(u"Attenzione, codice IVA non trovato! - "_s + r->CodIVA);
            return false;
        }
        const Amount iva =
            FatturaRicevutaPN::Centesimi(FatturaRicevutaPN::Percento(r->Importo, cod.Aliquota));
        t.IVACalcolata += iva;
        Amount nd;
        if (cod.Indetraibile > Amount()) {
            if (autofattura) {
                Seams::prompt().error(
                    u"Non è possibile indicare una codice IVA indetraibile per l'autofattura!"_s);
                return false;
            }
            // Credit notes keep the sign: the VAT row is the total less what the
            // cost accounts took.
            nd = FatturaRicevutaPN::IvaIndetraibile(r->Importo, cod.Aliquota, cod.Indetraibile);
            t.IVAIndetraibile += nd;
            claPNRiga& n = nuovaRiga(pn);
            imposta(n, contoDi(*r));
            n.Segno = u"D"_s;
            n.Importo = nd;
            if (es.GestSep) n.CodSep = r->CodSep;
            if (es.GestCdC) IndetraibileCdC(*r, nd);
        }
        claPNRigaIVA* riep = nullptr;
        for (claPNRigaIVA& x : voci(pn.RigheIVA()))
            if (x.CodIVA == r->CodIVA) {
                riep = &x;
                break;
            }
        if (!riep) {
            riep = &pn.RigheIVA().Item(pn.RigheIVA().AddNew());
            riep->Anno = anno;
            riep->CodIVA = r->CodIVA;
            riep->Aliquota = cod.Aliquota;
        }
        riep->Imponibile += r->Importo;
        riep->Imposta += iva - nd;
        riep->Indetraibile += nd;
    }

    h.TipProt = u"F"_s;
    if (d.TipoDocumento == u"TD04"_s) {
        h.TipProt = u"N"_s;
        if (h.TotDoc > Amount()) {
            Seams::prompt().error(
                u"Attenzione, non è consentito contabilizzare automaticamente la nota di credito con importo positivo!"_s);
            return false;
        }
    }
    // The protocol number is taken when the entry is saved.
    h.DataProt = h.DataReg;
    h.AnnoRif = anno;
    h.FlagCF = autofattura ? u"C"_s : u"F"_s;

    if (!(t.TotIVA - t.IVAIndetraibile).isZero()) {
        claPNRiga& r = nuovaRiga(pn);
        if (autofattura) {
            imposta(r, {ente.MastroPdcIva, ente.ContoPdcIva, ente.PartitaPdcIva});
            r.Segno = u"A"_s;
            r.Importo = t.TotIVA;
        } else {
            imposta(r, {ente.MastroPdcIVAa, ente.ContoPdcIVAa, ente.PartitaPdcIVAa});
            r.Segno = u"D"_s;
            r.Importo = t.TotIVA - t.IVAIndetraibile;
        }
    }
    if (t.IVACalcolata != t.TotIVA) {
        Seams::prompt().error(
            u"Attenzione, il totale IVA non corrisponde fra dettagli e riepilogo IVA per "_s +
            Globale::TestoEuro(t.IVACalcolata - t.TotIVA));
        // The summary wins.
        for (claPNRigaIVA& x : voci(pn.RigheIVA()))
            if (!x.Imposta.isZero()) {
                x.Imposta += t.TotIVA - t.IVACalcolata;
                break;
            }
    }
    return true;
}

// The non-deductible VAT of a cost row goes to the cost centres its lines went
// to, in proportion to what each took (the last one takes the rounding), so that
// the centres still add up to their account.
void ContabilizzaFatturaPA::IndetraibileCdC(const claPNRiga& riga, Amount nd) {
    std::vector<QuotaCdC*> parti;
    Amount totale;
    for (QuotaCdC& q : quote_)
        if (q.riga == &riga) {
            parti.push_back(&q);
            totale += q.importo;
        }
    Amount resto = nd;
    for (size_t i = 0; i < parti.size(); ++i) {
        Amount parte = resto;
        if (i + 1 < parti.size())
            parte = totale.isZero()
                        ? Amount()
                        : Arrotondamenti::MezzoLontanoDaZero(nd, parti[i]->importo.raw(), totale.raw());
        parti[i]->cdc->Importo += parte;
        resto -= parte;
    }
}

// The withholding tax and pension-fund data of the invoice entry's header.
bool ContabilizzaFatturaPA::Ritenuta(claPN& pn, Totali& t) {
    const claFPADocumento& d = *doc_;
    claPNTesta& h = pn.Testa();
    if (!t.SpeseAccessorie.isZero() && !FatturaRicevutaPN::SpeseAnalitiche()) t.SpeseAccessorie = Amount();

    db::Query q = Globale::ConnessioneEnte().query(u"SELECT Codice FROM TabCollProf WHERE Causale = ?"_s,
                                                   {d.RA_CausalePagamento});
    if (q.next()) h.CollProf = int(q.integer(0));
    h.FlRitenuta = true;
    h.Ritenuta = d.RA_AliquotaRitenuta;
    h.CassaPrevidenza = d.CP_AlCassa;
    h.INPS = d.CP_AlCassaINPS;
    h.TotNS = d.RA_NonSoggetto * t.s;
    h.TotSpeseAnalitiche = t.SpeseAccessorie;
    h.TotCassa = d.CP_ImportoContributoCassa * t.s;
    h.TotINPS = d.CP_ImportoContributoCassaINPS * t.s;
    if (d.CP_AlCassaINPS > Amount::fromUnits(20)) h.TotINPSEnte = d.CP_ImportoContributoCassaINPS * (2 * t.s);
    h.TotSpese = Amount();
    h.TotImpRA = t.TotImponibile - (d.CP_ImportoContributoCassa + d.RA_NonSoggetto) * t.s - t.SpeseAccessorie;
    h.TotRA = d.RA_ImportoRitenuta * t.s;
    if (h.Ritenuta > Amount() &&
        FatturaRicevutaPN::Centesimi(FatturaRicevutaPN::Percento(h.TotImpRA, h.Ritenuta)) != h.TotRA &&
        !Seams::prompt().yes(
            u"Attenzione: il totale della ritenuta d'acconto calcolato non corrisponde a quello "
            u"presente sul documento; continuo?"_s))
        return false;
    return true;
}

// The party's row (row 1), its open item and the split-payment row.
bool ContabilizzaFatturaPA::Fornitore(claPN& pn, Totali& t, bool autofattura) {
    const claEsercizio& es = Globale::Esercizio();
    claPNTesta& h = pn.Testa();
    claCliFor cf;
    if (cf.Cerca(h.CliFor) != claCliFor::EsitoCerca::Trovato) {
        Seams::prompt().error(u"Attenzione, fornitore non trovato durante la registrazione delle righe!"_s);
        return false;
    }
    ContoEP k = decodifica(autofattura ? scelte_.A_ContoCF : scelte_.ContoCF);
    if (k.Partita == 0) k = {cf.Mastro, cf.Conto, cf.Partita};
    anaMastro_ = cf.Mastro, anaConto_ = cf.Conto, anaPartita_ = cf.Partita;

    claPNRiga& r = pn.righe().Item(1);
    r.CliFor = h.CliFor;
    imposta(r, k);
    if (!autofattura) {
        claPdcEP pdc;
        (void)pdc.Cerca(k.Mastro, k.Conto, k.Partita);
        if (pdc.FlagCF != u"F"_s)
            Seams::prompt().warning(u"Attenzione, il conto selezionato ("_s + pdc.DescrizioneExt +
                                    u") non è un conto fornitore!"_s);
    }
    r.Segno = autofattura ? u"D"_s : u"A"_s;
    r.Importo = t.TotDocCalc * t.s - (!autofattura && t.contoSplit ? t.SplitIVA : Amount());
    if (es.GestPag)
        r.FlagPag = autofattura ? u"D"_s : u"A"_s;
    else if (!autofattura && es.GestEC)
        scadenza(pn, h.CliFor, 1, h.DataSca, r.Importo, u"A"_s);

    if (!autofattura && t.contoSplit) {
        claPNRiga& sp = nuovaRiga(pn);
        imposta(sp, {t.splitMastro, t.splitConto, t.splitPartita});
        sp.Segno = u"A"_s;
        sp.Importo = t.SplitIVA;
    }
    return true;
}

// The clearing entry of a self-invoice: the VAT and the revenues of the
// self-invoice moved back onto the supplier.
void ContabilizzaFatturaPA::Compensazione() {
    const claEsercizio& es = Globale::Esercizio();
    const claPNTesta& a = autofattura_->Testa();
    const int fornitore = a.CliFor;
    compensazione_ = std::make_unique<claPN>();
    claPN& pn = *compensazione_;
    claPNTesta& h = pn.Testa();
    h.flNew = true;
    h.Anno = Globale::Run().AnnoCorrente;
    h.DataReg = a.DataReg;
    h.NumDoc = a.NumDoc;
    h.DataDoc = a.DataDoc;
    h.Descrizione = u"Compensazione - "_s + a.Descrizione;

    auto conto = [&](const QString& testo) {
        const ContoEP k = decodifica(testo);
        return k.Partita == 0 ? ContoEP{anaMastro_, anaConto_, anaPartita_} : k;
    };
    // Without a VAT registration the revenues hold their VAT: there is no VAT to
    // move apart, and every revenue row is copied.
    if (scelte_.FlIva) {
        claPNRiga& r = nuovaRiga(pn);
        r.CliFor = fornitore;
        imposta(r, conto(scelte_.ContoCF));
        r.Segno = u"D"_s;
        r.Importo = totAutofattura_.TotIVA;
        if (es.GestPag) r.FlagPag = u"D"_s;
    }
    claPNRiga& r = nuovaRiga(pn);
    r.CliFor = fornitore;
    imposta(r, conto(scelte_.A_ContoCF));
    r.Segno = u"A"_s;
    r.Importo = totAutofattura_.TotDocCalc * totAutofattura_.s;
    if (es.GestPag)
        r.FlagPag = u"D"_s;
    else if (es.GestEC)
        scadenza(pn, fornitore, 2, a.DataSca, r.Importo, u"D"_s);

    const ContoEP ricavo = decodifica(scelte_.A_ContoRicavo);
    for (const claPNRiga& x : voci(autofattura_->righe())) {
        if (x.CliFor != 0 || (scelte_.FlIva && x.CodIVA.isEmpty())) continue;
        claPNRiga& n = nuovaRiga(pn);
        imposta(n, ricavo);
        n.Segno = u"D"_s;
        n.Importo = x.Importo;
        if (es.GestSep) n.CodSep = x.CodSep;
    }
}

// The entries in one transaction, each protocol number taken inside it; a
// refusal of any entry undoes them all.
bool ContabilizzaFatturaPA::Salva(QString& msg) {
    db::Connection& c = Globale::ConnessioneEnte();
    const int anno = Globale::Run().AnnoCorrente;
    claIvaReg reg(&c);
    db::Transaction tr(c);
    for (claPN* pn : {fattura_.get(), autofattura_.get(), compensazione_.get()}) {
        if (!pn) continue;
        claPNTesta& h = pn->Testa();
        if (h.RegIVA != 0) h.NumProt = int(reg.ProssimoNumProt(anno, h.RegIVA));
        if (pn->Salva(msg, true) == EsitoPN::Fallito) {
            tr.rollback();
            Seams::prompt().error(u"Aggiornamento Prima Nota interrotto"_s +
                                  (msg.isEmpty() ? QString() : kCRLF + msg));
            return false;
        }
    }
    numFattura_ = fattura_->Testa().NumReg;
    chiamataRiferimenti_ = 0;
    if (inviaRiferimenti_) {
        // Written with the entries; made after their commit (Riferimenti).
        const claPNTesta& h = fattura_->Testa();
        chiamataRiferimenti_ = Chiamate::Accoda(
            c, Chiamate::kFpaProtocollo,
            Chiamate::DatiProtocolloFPA(fpa_.FatturaPA_Passiva, u"PN"_s + QString::number(numFattura_),
                                        scelte_.DataReg, doc_->IN_NumProt, doc_->IN_DataProt),
            {u"PN"_s, h.Anno != 0 ? h.Anno : anno, 0, numFattura_});
    }
    tr.commit();
    if (autofattura_) {
        numAutofattura_ = autofattura_->Testa().NumReg;
        numCompensazione_ = compensazione_->Testa().NumReg;
    }
    return true;
}

// After the commit: the copy of the received file, then the call of the
// accounting references the save queued. A failure of either is told; the
// entries stay, and a failed call stays in the list of the calls in suspense.
// Inside a caller's transaction the call waits for its commit.
void ContabilizzaFatturaPA::Riferimenti() {
    claFPAPAssiva& f = fpa_.FatturaPA_Passiva;
    if (!FatturaPassiva::SalvaFattura(fpa_))
        Seams::prompt().warning(u"Attenzione, copia della fattura ricevuta non riuscita: "_s + f.NomeFile);
    if (chiamataRiferimenti_ == 0) return;
    f.NumReg = u"PN"_s + QString::number(numFattura_);
    f.DataReg = scelte_.DataReg;
    f.NumProt = doc_->IN_NumProt;
    f.DataProt = doc_->IN_DataProt;
    const std::vector<Chiamate::Esito> esiti =
        EseguiCodaChiamate(Globale::ConnessioneEnte(), {chiamataRiferimenti_});
    for (const Chiamate::Esito& e : esiti)
        if (e.stato != Chiamate::Stato::Eseguita)
            Seams::prompt().error(u"Attenzione, aggiornamento riferimenti contabili non riuscito!"_s + kCRLF +
                                  e.errore);
}
