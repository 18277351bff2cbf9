/*
 * Turns a stored invoice or credit note into one journal entry: header, account, VAT, cost-centre,
 * open-item and financial rows. A builder created for a single call writes the customer side
 * first, then reads the document rows, then derives the VAT from what those rows left in its
 * members, and last scales the collection rows to a down payment. That order is needed because the
 * VAT and the scaling work on data gathered by the earlier stages. An exception part-way leaves
 * the entry partly filled, so it must not be used after one.
 */
#include "invoices/ScritturaFattura.h"

#include "invoices/ScritturaComune.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/ScritturaContabile.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/NumeroFattura.h"
#include "shell/claAbilitazioni.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kNuovoA = u"NuovoA"_s;
// Also the mark by which ripartisciAcconto recognises the collection rows, so no other row may
// carry it in NuovoR.
const QString kMultiplo = u"Multiplo"_s;
// Limits the distinct services gathered under one VAT code, not the rows of the document.
const int kMaxQuote = 100;

// One row of the document.
struct RigaDoc {
    QString Codice, CodIVA, Descrizione;
    Amount Importo, StornoImporto;
    bool FlEditoria = false;
    int EditoriaCV = 0;
    Amount EditoriaImporto;
};

// A non-deductible share gathered by service.
struct Quota {
    QString Codice;
    Amount Importo;
};

// The order by Progressivo fixes the numbering of the entry's rows and decides which service is
// the last one read.
std::vector<RigaDoc> righeDocumento(const TestaFattura& t) {
    std::vector<RigaDoc> out;
    // Read whole before any other statement runs on the connection.
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, Importo, StornoImporto, CodIVA, Descrizione, FlEditoria, EditoriaCV, "
        u"EditoriaImporto "
        u"FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ? ORDER BY Progressivo"_s,
        {t.Anno, t.Tipo, t.IvaReg, t.NumReg});
    while (q.next()) {
        RigaDoc r;
        r.Codice = q.text(u"Codice"_s);
        r.Importo = q.amount(u"Importo"_s);
        r.StornoImporto = q.amount(u"StornoImporto"_s);
        // Trimmed because the code is both the grouping key and the lookup key: a padded and an
        // unpadded value would form two VAT groups.
        r.CodIVA = q.text(u"CodIVA"_s).trimmed();
        r.Descrizione = q.text(u"Descrizione"_s);
        r.FlEditoria = q.flag(u"FlEditoria"_s);
        r.EditoriaCV = q.toInt(u"EditoriaCV"_s);
        r.EditoriaImporto = q.amount(u"EditoriaImporto"_s);
        out.push_back(std::move(r));
    }
    return out;
}

// The builder of one entry: its counters and the working values of the document.
class CostruttoreScritturaFattura {
  public:
    // Document and parameters are kept by reference and must outlive the builder. When the
    // parameters bring no shared cache, letture_ is bound to proprie_, which is declared before it
    // and so already constructed.
    CostruttoreScritturaFattura(Scrittura::Registrazione& pn, const TestaFattura& t,
                                const ParametriScrittura& p)
        : pn_(pn),
          t_(t),
          p_(p),
          anno_(Globale::Run().AnnoCorrente),
          completa_(!Globale::Run().FlCoGe),
          es_(Globale::Esercizio()),
          ente_(Globale::Ente()),
          incassa_(t.conIncasso && (!t.FlPagamenti || t.Acconto > Amount())),
          letture_(p.Letture ? *p.Letture : proprie_) {}

    void esegui();

  private:
    Scrittura::Riga& riga(const ContoPdcEP& k, const QString& segno, Amount importo);
    void finanziaria(const claTabPrestazione& s, Scrittura::Riga& r);
    // A row of VAT in the financial accounting: on the body's VAT chapter.
    void capitoloIva(Scrittura::Riga& r) {
        if (completa_)
            ScritturaVendite::Capitolo(r, ente_.TipoPdcIva, ente_.TitoloPdcIva, ente_.CategoriaPdcIva,
                                       ente_.CapitoloPdcIva, ente_.VocePdcIva);
    }
    void rigaCdC(const claTabPrestazione& s, int numero, Amount importo);
    Scrittura::RigaF& nuovaF();
    void accertamento(Amount importo, const claTabPrestazione* s, bool ricavo,
                      const QString& descrizioneRiga);
    Scrittura::RigaF& incasso(Amount importo, bool ricavo);
    void accertamentoIva(Amount iva, bool split);
    void scadenze();
    void righeDoc();
    void iva();
    void ripartisciAcconto();

    Scrittura::Registrazione& pn_;
    const TestaFattura& t_;
    const ParametriScrittura& p_;
    const int anno_;
    // Financial rows and chapters are made only when this is true; account, VAT and cost-centre
    // rows do not depend on it.
    const bool completa_;
    const claEsercizio& es_;
    const claEnte& ente_;
    // Something reaches the collection account at posting: the whole document, or
    // the down payment of a document collected in instalments.
    const bool incassa_;
    std::vector<RigaDoc> righe_;
    // Filled by righeDoc; iva corrects the rounding and turns each share into rows.
    std::map<QString, std::vector<Quota>> quote_;  // by VAT code
    // Taken out of the revenue row by row in righeDoc, then posted once as a sum by iva.
    Amount ivaEditoria_;
    claTabPrestazione ultima_;  // the service read last, for the VAT's financial rows
    LettureScrittura proprie_;  // the entry's own records, when the run keeps none
    LettureScrittura& letture_;
};

Scrittura::Riga& CostruttoreScritturaFattura::riga(const ContoPdcEP& k, const QString& segno,
                                                   Amount importo) {
    Scrittura::Riga& r = ScritturaVendite::NuovaRiga(pn_, k, segno);
    r.Importo = importo;
    return r;
}

// A row that counts in the financial accounting on the service's account.
void CostruttoreScritturaFattura::finanziaria(const claTabPrestazione& s, Scrittura::Riga& r) {
    if (completa_) ScritturaVendite::Capitolo(r, s);
}

Scrittura::RigaF& CostruttoreScritturaFattura::nuovaF() {
    Scrittura::RigaF& l = pn_.RigheF.emplace_back();
    l.Anno = anno_;
    l.Riga = int(pn_.RigheF.size());
    l.DataReg = p_.DataReg;
    l.CliFor = t_.CliFor;
    l.MastroCF = p_.Cliente.Mastro;
    l.ContoCF = p_.Cliente.Conto;
    l.PartitaCF = p_.Cliente.Partita;
    return l;
}

// The assessment row of a revenue (s its service, ricavo true), of a
// non-deductible share (s the share's service) or of VAT (s null: the body's
// VAT account, the centre and unit of the service read last).
void CostruttoreScritturaFattura::accertamento(Amount importo, const claTabPrestazione* s, bool ricavo,
                                               const QString& descrizioneRiga) {
    Scrittura::RigaF& l = nuovaF();
    l.Richiesta.NuovoA = kNuovoA;
    l.Importo = importo;
    l.ImpegnatoAccertato = importo;
    l.Accertamento.Anno = anno_;
    // VAT has no service of its own, so ultima_ must be set before the first VAT assessment.
    // righeDoc sets it, and iva moves it on to the service of each non-deductible share it posts.
    const claTabPrestazione& c = s ? *s : ultima_;
    if (s) {
        ScritturaVendite::Capitolo(l, *s);
    } else {
        l.Tipo = ente_.TipoPdcIva;
        l.Titolo = ente_.TitoloPdcIva;
        l.Categoria = ente_.CategoriaPdcIva;
        l.Capitolo = ente_.CapitoloPdcIva;
        l.Voce = ente_.VocePdcIva;
    }
    if (es_.GestCdR) l.CodCdR = c.CodCdR;
    if (es_.GestUPB) l.CodUPB = c.CodUPB;
    if (ricavo) {
        l.Descrizione = t_.Descrizione;
        l.DescrizioneRiga = descrizioneRiga;
    }
}

// The collection row that follows an assessment row, when the document was
// collected; the first row of a revenue carries the order's number and the
// treasury and PagoPA details.
Scrittura::RigaF& CostruttoreScritturaFattura::incasso(Amount importo, bool ricavo) {
    Scrittura::RigaF& l = nuovaF();
    l.Richiesta.NuovoR = kMultiplo;
    l.Richiesta.AccMR = kNuovoA;
    l.Accertamento.Anno = anno_;
    l.Reversale.Anno = anno_;
    l.Reversale.Serie = p_.Serie;
    l.Importo = importo;
    l.Descrizione = t_.Descrizione;
    l.Mastro = t_.ContoIncasso.Mastro;
    l.Conto = t_.ContoIncasso.Conto;
    l.Partita = t_.ContoIncasso.Partita;
    // Shares and VAT stop here: the order number, the treasury fields and the PagoPA payment are
    // set on revenue rows only.
    if (!ricavo) return l;
    l.Reversale.Numero = p_.NumOrd;
    ScritturaVendite::FlussoTesoreria(l, t_.ContoIncasso, p_.TipPagOI, u"1"_s, t_.Provvisorio);
    // A blank IUV means there is no PagoPA payment; a filled one must be found or the posting
    // stops.
    if (const QString iuv = t_.IUV.trimmed(); !iuv.isEmpty())
        l.IdPagoPaVersamento = ScritturaVendite::VersamentoPagoPA(iuv);
    return l;
}

void CostruttoreScritturaFattura::esegui() {
    Scrittura::Testa& h = pn_.testa;
    db::Connection& c = Globale::ConnessioneEnte();
    h.Anno = anno_;
    h.NumDoc = Globale::NumeroFattura(c, t_.Anno, t_.NumReg, t_.IvaReg,
                                      Globale::Abilitazioni().NumerazioneFatture());
    h.NumProt = t_.NumReg;
    h.NumFat = t_.NumReg;
    h.DataReg = p_.DataReg;
    h.DataDoc = t_.DataReg;
    h.DataProt = t_.DataReg;
    // Taken from the document's date and not from the working year: a document dated December 2022
    // and posted in 2023 keeps 2022 here.
    h.AnnoRif = t_.DataReg.year();
    h.RegIVA = t_.IvaReg;
    h.TipProt = t_.Tipo == u"N"_s ? u"N"_s : u"F"_s;
    h.CliFor = t_.CliFor;
    // Split VAT is not due from the customer: with a total of 122 and split VAT of 22, TotDoc is
    // 100, TotIVA is 0 and TotIVASP holds the 22.
    h.TotDoc = t_.Totale - t_.ImportoIVASP;
    h.TotIVA = t_.ImportoIVA - t_.ImportoIVASP;
    h.TotIVASP = t_.ImportoIVASP;
    h.FlagCF = u"C"_s;
    h.Descrizione = p_.RagSoc + u" - "_s + t_.Descrizione;
    h.FlIvaSospesa = t_.FlIvaSospesa;

    // The customer owes the document.
    Scrittura::Riga& cliente = riga(p_.Cliente, u"D"_s, t_.Totale);
    cliente.CliFor = t_.CliFor;
    if (es_.GestPag) cliente.FlagPag = t_.FlPagamenti ? u"D"_s : u"A"_s;

    // Collected on a cash or bank account: the customer pays at once.
    if (incassa_) {
        // With instalments only the down payment reaches the cash account, otherwise the total
        // without split VAT. For 122 with 22 split, the customer is debited 122, credited 100 here
        // and 22 by the last row of iva, so the account closes at zero.
        const Amount incassato = t_.FlPagamenti ? t_.Acconto : t_.Totale - t_.ImportoIVASP;
        Scrittura::Riga& a = riga(p_.Cliente, u"A"_s, incassato);
        a.CliFor = t_.CliFor;
        if (t_.FlPagamenti && es_.GestPag) a.FlagPag = u"D"_s;
        (void)riga(t_.ContoIncasso, u"D"_s, incassato);
        // A document paid at once is matched within this same entry, whose number is still -1. The
        // amount is the full total, split VAT included, because iva credits that part too.
        if (es_.GestPag && !t_.FlPagamenti) {
            Scrittura::RigaRif& rif = pn_.RigheRif.emplace_back();
            rif.Anno = anno_;
            rif.NumReg = -1;
            rif.Riga = 1;
            rif.CliFor = t_.CliFor;
            rif.Importo = t_.Totale;
            rif.AnnoPN = anno_;
            rif.NumRegPN = -1;
        }
    }
    scadenze();
    righeDoc();
    iva();
    // Must come last: a collection row added afterwards would keep its full amount.
    if (incassa_ && t_.FlPagamenti) ripartisciAcconto();
}

// A document collected in instalments puts only its down payment on the
// collection account, so its collection order covers that much: the collection
// rows, made for the whole revenue and VAT, are brought down to their share of
// the down payment. The instalments are collected when they are paid, as any
// open item; the assessment keeps the whole document.
void CostruttoreScritturaFattura::ripartisciAcconto() {
    std::vector<Scrittura::RigaF*> righe;
    std::vector<Amount> importi;
    for (Scrittura::RigaF& l : pn_.RigheF)
        if (l.Richiesta.NuovoR == kMultiplo) {
            // The pointers hold only as long as no financial row is added, so nothing may be
            // appended before the amounts are written back.
            righe.push_back(&l);
            importi.push_back(l.Importo);
        }
    // Shares come back in the order the amounts went in. Rows of 100, 22 and -22 total 100, so a
    // down payment of 50 turns them into 50, 11 and -11, and the split pair still cancels.
    const std::vector<Amount> quote = ScritturaFattura::RipartisciAcconto(t_.Acconto, importi);
    for (std::size_t i = 0; i < righe.size(); ++i) righe[i]->Importo = quote[i];
}

// The open items: the document's own instalments when it has them, else the
// customer's payment terms (both would make the customer owe twice).
void CostruttoreScritturaFattura::scadenze() {
    // voce captures the counter by reference, so it must be advanced before each call.
    int n = 0;
    auto voce = [&](const QDate& data, Amount importo, const QString& segno, const QString& codPag) {
        Scrittura::RigaEC& e = pn_.RigheEC.emplace_back();
        e.CliFor = t_.CliFor;
        e.Anno = anno_;
        e.Partita = t_.NumReg;
        e.Riga = n;
        e.DataSca = data;
        e.Importo = importo;
        e.Segno = segno;
        e.CodPag = codPag;
    };
    if (t_.FlPagamenti) {
        for (int i = 0; i < 5; ++i) {
            // Slots that are zero or negative use up no number: amounts of 100, 0 and 50 give
            // items 1 and 2.
            if (!(t_.ImportoR[size_t(i)] > Amount())) continue;
            ++n;
            voce(t_.ScadenzaR[size_t(i)], t_.ImportoR[size_t(i)], u"D"_s, QString());
        }
        return;
    }
    // This switch governs only the payment terms; the document's own instalments above are written
    // regardless of it.
    if (!es_.GestEC) return;
    claTabPag tp;
    // The terms are worked out without the split VAT, which the customer does not pay.
    if (tp.CalcolaRate(p_.CodPag, p_.DataReg, t_.Imponibile, t_.ImportoIVA - t_.ImportoIVASP) ==
        claTabPag::EsitoCalcolo::Errore)
        throw Interruzione{
            u"Attenzione, calcolo delle scadenze non riuscito per il codice di pagamento "_s + p_.CodPag,
            Interruzione::Dove::Errore};
    for (const claTabPagRiga& r : tp) {
        ++n;
        voce(r.Scadenza, r.Importo, u"D"_s, p_.CodPag);
        // The credit repeats the number, date and amount of the debit, so a collected document
        // leaves no instalment open.
        if (t_.conIncasso) voce(r.Scadenza, r.Importo, u"A"_s, p_.CodPag);
    }
}

void CostruttoreScritturaFattura::righeDoc() {
    righe_ = righeDocumento(t_);
    if (righe_.empty())
        throw Interruzione{
            (t_.Tipo == u"N"_s ? u"Attenzione, la Nota di Credito "_s : u"Attenzione, la Fattura "_s) +
                QString::number(t_.NumReg) + u" non contiene prestazioni!"_s,
            Interruzione::Dove::Avviso};
    int cdc = 0;
    for (const RigaDoc& d : righe_) {
        const claTabPrestazione s = letture_.Prestazione(d.Codice);
        ultima_ = s;
        const claPdcEP k = letture_.Conto(s.Mastro, s.Conto, s.Partita);
        const ContoPdcEP conto{s.Mastro, s.Conto, s.Partita};
        // Revenue is net of the write-off: a row of 100 with 10 written off posts 90.
        const Amount r = d.Importo - d.StornoImporto;
        const bool separata = es_.GestSep && (k.Flag == u"C"_s || k.Flag == u"R"_s);

        Scrittura::Riga& ricavo = riga(conto, u"A"_s, r);
        ricavo.CodIVA = d.CodIVA;
        if (!k.FlagCF.isEmpty()) {
            ricavo.CliFor = t_.CliFor;
            ricavo.FlagPag = u"D"_s;
        }
        finanziaria(s, ricavo);
        if (separata) ricavo.CodSep = s.CodSep;
        // A copy and not the reference, because adding the correction row to the entry may
        // invalidate the latter.
        const Scrittura::Riga modello = ricavo;

        const claTabIvaCod iva = letture_.CodiceIva(d.CodIVA);
        if (iva.Indetraibile > Amount()) {
            // Rate first, then the non-deductible percentage, and cents only at the end: 200 at
            // 22% is 44, and 40% of that gives a share of 17.60.
            const Amount quota = ScritturaFattura::Centesimi(
                r.mulDiv(iva.Aliquota, Amount::fromUnits(100), Rounding::HalfEven)
                    .mulDiv(iva.Indetraibile, Amount::fromUnits(100), Rounding::HalfEven));
            std::vector<Quota>& q = quote_[d.CodIVA];
            // Rows with the same service and VAT code add up in one share, so iva posts one
            // account row per service and code.
            auto it = std::find_if(q.begin(), q.end(), [&](const Quota& x) { return x.Codice == d.Codice; });
            if (it != q.end()) {
                it->Importo += quota;
            } else {
                if (int(q.size()) >= kMaxQuote)
                    throw Interruzione{u"Raggiunto il massimo righe di indetraibilità"_s,
                                       Interruzione::Dove::Errore};
                q.push_back({d.Codice, quota});
            }
        }

        Amount v;
        if (d.FlEditoria) {
            // The publishing VAT is contained in the revenue. If a row of 2000 contains 76.92, the
            // account gets 2000 and -76.92, iva later posts the 76.92 on a VAT account, and the
            // cost-centre and financial rows carry 1923.08.
            v = ScritturaFattura::IvaEditoria(d.EditoriaCV, d.EditoriaImporto, iva.EditoriaRF,
                                              iva.EditoriaAliquota);
            ivaEditoria_ += v;
            if (!v.isZero()) {
                Scrittura::Riga& rettifica = riga(conto, u"A"_s, -v);
                rettifica.CliFor = modello.CliFor;
                rettifica.FlagPag = modello.FlagPag;
                rettifica.CodSep = modello.CodSep;
                finanziaria(s, rettifica);
            }
        }

        if (es_.GestCdC && k.FlMovCdC) {
            // Cost-centre rows have their own count, which advances only when the account takes
            // part in it.
            rigaCdC(s, ++cdc, r - v);
        }

        if (completa_) {
            accertamento(r - v, &s, true, d.Descrizione);
            if (incassa_) (void)incasso(r - v, true);
        }
    }
}

// A cost-centre row on the revenue side: the service's account and centres, numbered by the caller.
void CostruttoreScritturaFattura::rigaCdC(const claTabPrestazione& s, int numero, Amount importo) {
    ScritturaVendite::NuovaRigaCdC(pn_, numero, s, u"A"_s).Importo = importo;
}

void CostruttoreScritturaFattura::iva() {
    // The groups by VAT code: the base is the rows' amount, the write-offs apart.
    struct Gruppo {
        Amount Imponibile, Storno;
    };
    // Sorted by code, which fixes the order of the VAT rows and the code left in ultimo: with "10"
    // and "22" it is "22".
    std::map<QString, Gruppo> gruppi;
    for (const RigaDoc& d : righe_) {
        Gruppo& g = gruppi[d.CodIVA];
        g.Imponibile += d.Importo;
        g.Storno += d.StornoImporto;
    }
    claTabIvaCod ultimo;
    // Continues the numbering where righeDoc stopped, for the rows of the non-deductible shares.
    int cdc = int(pn_.RigheCdC.size());
    for (const auto& [codice, g] : gruppi) {
        const claTabIvaCod k = letture_.CodiceIva(codice);
        ultimo = k;
        Amount iva = ScritturaFattura::Centesimi(
            g.Imponibile.mulDiv(k.Aliquota, Amount::fromUnits(100), Rounding::HalfEven));
        Amount nd;
        if (k.Indetraibile > Amount()) {
            // Only the deductible part is rounded and the rest is found by subtraction, so the two
            // always add up to the VAT: 44 with 40% non-deductible gives 26.40 and 17.60.
            const Amount d = ScritturaFattura::Centesimi(iva.mulDiv(
                Amount::fromUnits(100) - k.Indetraibile, Amount::fromUnits(100), Rounding::HalfEven));
            nd = iva - d;
            iva = d;
            std::vector<Quota>& quote = quote_[codice];
            if (!nd.isZero() && !quote.empty()) {
                Amount somma;
                for (const Quota& q : quote) somma += q.Importo;
                // The shares were rounded one by one, the group as a whole, and the first share
                // absorbs the difference. Two services of 10.25 at 22%, half non-deductible, have
                // shares of 1.13 each, 2.26 in all, but the group gives 4.51 - 2.26 = 2.25, so the
                // first becomes 1.12.
                if (somma != nd) quote[0].Importo += nd - somma;
                for (const Quota& q : quote) {
                    const claTabPrestazione s = letture_.Prestazione(q.Codice);
                    ultima_ = s;
                    const claPdcEP conto = letture_.Conto(s.Mastro, s.Conto, s.Partita);
                    Scrittura::Riga& r = riga({s.Mastro, s.Conto, s.Partita}, u"A"_s, q.Importo);
                    finanziaria(s, r);
                    if (es_.GestSep && (conto.Flag == u"C"_s || conto.Flag == u"R"_s)) r.CodSep = s.CodSep;
                    if (es_.GestCdC && conto.FlMovCdC) {
                        rigaCdC(s, ++cdc, q.Importo);
                    }
                    if (completa_) {
                        accertamento(q.Importo, &s, false, QString());
                        if (incassa_) (void)incasso(q.Importo, false);
                    }
                }
            }
        }
        // VAT of type P is posted on both sides of its account, and in the financial accounting
        // once positive and once negative. Its net effect there is zero, while the VAT row keeps
        // the amount in ImpostaSP.
        const bool split = k.Tipo == u"P"_s;
        Scrittura::RigaIVA& ri = pn_.RigheIVA.emplace_back();
        ri.Anno = anno_;
        ri.CodIVA = codice;
        ri.Aliquota = k.Aliquota;
        ri.Imponibile = g.Imponibile - g.Storno;
        (split ? ri.ImpostaSP : ri.Imposta) = iva;
        ri.Indetraibile = nd;

        // A zero-rate or wholly non-deductible code keeps its VAT row above but has no amount to
        // post on the VAT account. The skip must stay after that row is added.
        if (k.Aliquota.isZero() || iva.isZero()) continue;
        // Partita alone tells whether the code has an account of its own; at 0 the body's VAT
        // account is used, whatever Mastro and Conto hold.
        const ContoPdcEP conto = k.Partita != 0
                                     ? ContoPdcEP{k.Mastro, k.Conto, k.Partita}
                                     : ContoPdcEP{ente_.MastroPdcIva, ente_.ContoPdcIva, ente_.PartitaPdcIva};
        Scrittura::Riga& r = riga(conto, u"A"_s, iva);
        capitoloIva(r);
        if (split) {
            Scrittura::Riga& m = riga(conto, u"D"_s, iva);
            capitoloIva(m);
        }
        if (completa_) {
            accertamento(iva, nullptr, false, QString());
            if (split) accertamento(-iva, nullptr, false, QString());
            if (incassa_) {
                (void)incasso(iva, false);
                if (split) (void)incasso(-iva, false);
            }
        }
    }

    // The publishing VAT on the account of the code read last (the body's VAT
    // account when that code has none of its own, as for the VAT rows). It is
    // assessed and collected on the body's VAT chapter like the VAT: the revenue
    // rows are assessed and collected without it.
    if (!ivaEditoria_.isZero()) {
        const ContoPdcEP conto = ultimo.Partita != 0
                                     ? ContoPdcEP{ultimo.Mastro, ultimo.Conto, ultimo.Partita}
                                     : ContoPdcEP{ente_.MastroPdcIva, ente_.ContoPdcIva, ente_.PartitaPdcIva};
        Scrittura::Riga& r = riga(conto, u"A"_s, ivaEditoria_);
        if (completa_) {
            capitoloIva(r);
            accertamento(ivaEditoria_, nullptr, false, QString());
            if (incassa_) (void)incasso(ivaEditoria_, false);
        }
    }
    // Posted whether or not the document was collected: of a total of 122 with 22 split, the
    // customer is left owing 100.
    if (!t_.ImportoIVASP.isZero()) {
        Scrittura::Riga& r = riga(p_.Cliente, u"A"_s, t_.ImportoIVASP);
        r.CliFor = t_.CliFor;
        if (es_.GestPag) r.FlagPag = t_.FlPagamenti ? u"D"_s : u"A"_s;
    }
}

}  // namespace

void ScritturaFattura::Costruisci(Scrittura::Registrazione& pn, const TestaFattura& t,
                                  const ParametriScrittura& p) {
    // The builder only appends, and it numbers account and financial rows from the current size of
    // their lists, so pn should arrive without rows.
    CostruttoreScritturaFattura(pn, t, p).esegui();
}

std::vector<Amount> ScritturaFattura::RipartisciAcconto(Amount acconto, const std::vector<Amount>& importi) {
    Amount totale;
    for (const Amount& a : importi) totale += a;
    // Amounts that cancel out give no proportion to follow, and dividing by their total would
    // fail, so they are returned unchanged. An empty list ends here too.
    if (totale.isZero()) return importi;
    std::vector<Amount> quote;
    Amount ripartito;
    std::size_t maggiore = 0;
    for (std::size_t i = 0; i < importi.size(); ++i) {
        quote.push_back(Arrotondamenti::MezzoLontanoDaZero(acconto, importi[i].raw(), totale.raw()));
        ripartito += quote.back();
        // Compared without sign, so a large negative row can be chosen; among equal amounts the
        // first one stays.
        if (importi[i].abs() > importi[maggiore].abs()) maggiore = i;
    }
    // Makes the shares add up exactly to the down payment: 100 over three equal rows gives 33.33
    // three times, and the missing 0.01 goes to the first, which becomes 33.34.
    if (!quote.empty()) quote[maggiore] += acconto - ripartito;
    return quote;
}

Amount ScritturaFattura::Centesimi(Amount a) {
    return Arrotondamenti::MezzoLontanoDaZero(a);
}

// The price includes VAT and resaForfettaria is the percentage deducted for returns. 1000 copies
// at 10.00 are 10000; 80% off leaves 2000, which at 4% contains a base of 2000 * 100 / 104 =
// 1923.08 and VAT of 76.92.
Amount ScritturaFattura::IvaEditoria(int copie, Amount prezzo, Amount resaForfettaria, Amount aliquota) {
    const Amount cento = Amount::fromUnits(100);
    const Amount lordo = prezzo * copie;
    const Amount netto =
        lordo - Globale::ArrotondaCentesimi(lordo.mulDiv(resaForfettaria, cento, Rounding::HalfEven));
    const Amount imponibile =
        Globale::ArrotondaCentesimi(netto.mulDiv(cento, cento + aliquota, Rounding::HalfEven));
    // Found by subtraction, so base and VAT give back the net amount to the cent.
    return netto - imponibile;
}
