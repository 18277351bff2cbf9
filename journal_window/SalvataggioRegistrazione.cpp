/*
 * Takes a journal entry from the window's document to the database in three stages that share the
 * DocumentoPN: the checks, the copy into a claPN, and the save. ControllaSalvataggio reads the
 * grids and balances, talks to the user through the prompt and answers with a state and possibly a
 * tab number. SalvaRegistrazione does not run those checks itself, so its caller has to do so
 * first. It builds the claPN through CompilaRegistrazione, lets it prepare outside the
 * transaction, then stores it inside one. AnagraficheIvaSospesa is a separate lookup on the
 * entry's rows.
 */
#include "journal_window/SalvataggioRegistrazione.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "common/db/Db.h"
#include "common/db/Parametri.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "journal_window/DocumentoPN.h"
#include "shell/claAbilitazioni.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kCR = u"\r\n"_s;

// A null cell reads as 0, which the code below takes as "none" for parties, stored row numbers and
// links.
int intero(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

QString testoValore(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

Amount importo(const QVariant& v) {
    return GridBuffer::amountOf(v);
}

// The number a text begins with, 0 when it begins otherwise.
int numeroDi(const QVariant& v) {
    return Parametri::Intero(testoValore(v));
}

// The tabs that allocate the rows, in the order the checks read them.
struct SchedaRipartizione {
    // Handed back to the caller in EsitoControlliSalva when this tab is the one that fails.
    int indice;
    bool inUso;
    // Points at the balance held by the document, so the value read is the one current when the
    // loop reaches this tab.
    const Amount* saldo;
    QString messaggio;
    GridBuffer* daRipartire;  // checked row by row as well; null: the balance only
};

}  // namespace

// --- checks ------------------------------------------------------------------------------

TotaliRipartizione TotaliDaRipartire(DocumentoPN& doc) {
    // A tab not in use counts as zero even if its grid still holds rows; adding those rows would
    // skew the comparisons that use these totals.
    const auto somma = [](bool inUso, GridBuffer& b) {
        Amount t;
        if (!inUso) return t;
        for (GridRow r : b.topRows()) t += importo(r.value(u"DaRipartire"_s));
        return t;
    };
    return {somma(doc.flImpegni, doc.Impegni), somma(doc.flAccertamenti, doc.Accertamenti),
            somma(doc.flCassa, doc.MR)};
}

bool ImpegnoRegistroFatture(DocumentoPN& doc) {
    // The flag decides before the rows do: marks left in the grid of an unused tab do not count.
    if (!doc.flImpegni) return false;
    for (GridRow r : doc.RigheImp.topRows())
        if (r.value(u"FlRegFat"_s).toBool()) return true;
    return false;
}

// Appends to msg instead of prompting, so that the caller can show this finding together with
// those of the parties in one warning. With assessments 500, commitments 300 and cash 50 still to
// allocate, SaldoResidui must be 150.
void ControllaResidui(DocumentoPN& doc, QString& msg) {
    if (!Globale::Ente().FlQuadraRes) return;
    const TotaliRipartizione t = TotaliDaRipartire(doc);
    if (doc.SaldoResidui != t.Accertamenti - t.Impegni - t.Cassa)
        msg += u"Importi incongruenti sui residui fra gestione patrimoniale e finanziaria"_s + kCR;
}

void ControllaAnagraficheFinanziarie(DocumentoPN& doc, QString& msg) {
    if (!Globale::Ente().FlQuadraCF) return;
    for (const auto& p : doc.CliFors) {
        const claCliFor& cf = *p;
        // Assessments and payment orders count as plus, commitments and collection orders as
        // minus. Assessments of 100 and commitments of 30 give 70, which must equal the party's
        // Importo. A net of zero is accepted whatever Importo is, so a party without financial
        // movements raises no message.
        const Amount netto = cf.Accertamenti + cf.Mandati - cf.Impegni - cf.Reversali;
        if (!netto.isZero() && netto != cf.Importo)
            msg += u"Importi errati sulla gestione finanziaria dell'anagrafica ["_s + cf.RagSocExt + u"]"_s +
                   kCR;
    }
}

EsitoControlliSalva ControllaSalvataggio(DocumentoPN& doc) {
    Prompt& prompt = Seams::prompt();
    // The default of -1 means that the refusal points at no tab; only the balance loop below
    // passes a real index.
    const auto rifiuta = [](int scheda = -1) {
        return EsitoControlliSalva{EsitoControlliSalva::Stato::Rifiutati, scheda};
    };

    // Rows of the tabs in use that were changed and not stored on their tab.
    const std::pair<bool, GridBuffer*> righe[] = {{doc.flScadenze || doc.flPagamenti, &doc.RigheEC},
                                                  {doc.flImpegni, &doc.RigheImp},
                                                  {doc.flAccertamenti, &doc.RigheAcc},
                                                  {doc.flCassa, &doc.RigheMR}};
    // A changed row in an unused tab does not block the save, because CompilaRegistrazione does
    // not copy the rows of such a tab either.
    for (const auto& [inUso, banda] : righe)
        if (inUso && banda->hasChanges()) {
            prompt.warning(u"Occorre confermare le modifiche prima di salvare la registrazione!"_s);
            return rifiuta();
        }

    // The commitments, assessments and cash tabs again from their rows: a
    // duplicate or a broken link left in a grid stops the save, and no balance
    // computed before the last change is taken for good.
    if (doc.RicontrollaSchedeFinanziarie() == DocumentoPN::EsitoControllo::Segnalato) return rifiuta();

    // What is left to allocate on each tab in use. On the cost-centre and
    // due-date tabs each row to allocate must balance too: an excess on one
    // account or party would otherwise offset another's shortfall.
    const SchedaRipartizione schede[] = {
        {3, doc.flCdC, &doc.SaldoCdC, u"Attenzione, i Centri di Costo non quadrano per "_s, &doc.CdC},
        {4, doc.flScadenze || doc.flPagamenti, &doc.SaldoEC,
         doc.flPagamenti ? u"Attenzione, il riferimento del pagamento non quadra per "_s
                         : u"Attenzione, lo Scadenzario non quadra per "_s,
         &doc.EC},
        {5, doc.flImpegni, &doc.SaldoImp, u"Attenzione, gli Impegni non quadrano per "_s, nullptr},
        {6, doc.flAccertamenti, &doc.SaldoAcc, u"Attenzione, gli Accertamenti non quadrano per "_s, nullptr},
        {7, doc.flCassa, &doc.SaldoCassa,
         u"Attenzione, la gestione della Cassa (Mandati/Reversali) non quadra per "_s, nullptr},
    };
    // Tabs are tried in the order of the array and the first that does not balance ends the check,
    // so the user gets one message and one tab to go to.
    for (const SchedaRipartizione& s : schede) {
        if (!s.inUso) continue;
        // Starts from the tab's overall balance; the rows are read only when that is zero. Two
        // rows to allocate of 100 and 50, allocated as 80 and 70, balance overall, yet the first
        // leaves 20 and stops the save.
        Amount resto = *s.saldo;
        if (resto.isZero() && s.daRipartire)
            for (GridRow r : s.daRipartire->topRows()) {
                resto = importo(r.value(u"DaRipartire"_s)) - importo(r.value(u"Ripartito"_s));
                // Stopping at the first open row keeps its remainder in resto, which is the amount
                // shown in the warning.
                if (!resto.isZero()) break;
            }
        if (!resto.isZero()) {
            prompt.warning(s.messaggio + Globale::TestoEuro(resto));
            return rifiuta(s.indice);
        }
    }

    // The sign of a VAT document against the commitments and assessments.
    const claEnte& ente = Globale::Ente();
    // Applies only to a VAT document, when FlCoGe is off and the body's GestIVA is not "N".
    if (!Globale::Run().FlCoGe && doc.FlIVA && ente.GestIVA.trimmed() != u"N") {
        const TotaliRipartizione t = TotaliDaRipartire(doc);
        const bool acquisti = doc.Testa.FlagCF == u"F";
        // Turned so that an invoice is expected to be positive on both sides: commitments lead for
        // purchases, assessments for sales. A purchase invoice with 100 of commitments and 130 of
        // assessments gives -30 and is refused, while the same figures on a credit note pass. A
        // net of zero passes in both cases.
        const Amount netto = acquisti ? t.Impegni - t.Accertamenti : t.Accertamenti - t.Impegni;
        QString m;
        if (doc.FlNotaCredito && netto > Amount())
            m = acquisti
                    ? u"per contabilizzare una nota di credito occorre inserire impegni a storno o accertamenti"_s
                    : u"per contabilizzare una nota di credito occorre inserire accertamenti a storno o impegni"_s;
        else if (!doc.FlNotaCredito && netto < Amount())
            m = acquisti
                    ? u"per contabilizzare una fattura occorre inserire impegni o accertamenti a storno"_s
                    : u"per contabilizzare una fattura occorre inserire accertamenti o impegni a storno"_s;
        if (!m.isEmpty()) {
            prompt.warning(m);
            return rifiuta();
        }
    }

    // The question is put only when the header is marked for the invoice register and no
    // commitment row is. A yes lets the checks go on, so the two below can still refuse the save.
    if (doc.Testa.FlRegFat && !ImpegnoRegistroFatture(doc) &&
        !prompt.yes(
            u"Attenzione: nessun impegno collegato al documento nel registro delle fatture. Confermi?"_s))
        return rifiuta();

    // Both checks add their lines here, and an empty text afterwards means that neither found
    // anything.
    QString msg;
    ControllaResidui(doc, msg);
    ControllaAnagraficheFinanziarie(doc, msg);
    if (!msg.isEmpty()) {
        prompt.warning(msg);
        return rifiuta();
    }
    return {};
}

// --- the new entry ---------------------------------------------------------------------------

void CercaContoCliFor(DocumentoPN& doc, int cliFor, int& mastro, int& conto, int& partita) {
    // Cleared first, so a party that no row names leaves three zeros and not the caller's old
    // values; contoCliFor relies on this. When several rows name the party, the first in grid
    // order gives the account.
    mastro = conto = partita = 0;
    for (GridRow r : doc.Righe.topRows())
        if (intero(r.value(u"CliFor"_s)) == cliFor) {
            mastro = intero(r.value(u"Mastro"_s));
            conto = intero(r.value(u"Conto"_s));
            partita = intero(r.value(u"Partita"_s));
            return;
        }
}

namespace {

// Fields under a condition are left as claPNTesta built them when it does not hold, so data of a
// section that does not apply is not carried into the entry. The party is set by several
// independent sections, any one of which is enough.
void compilaTesta(const DocumentoPN& doc, claPNTesta& t) {
    const claPNTesta& w = doc.Testa;
    const claEnte& ente = Globale::Ente();
    t.Anno = Globale::Run().AnnoCorrente;
    t.flNew = doc.flNuovo;
    t.NumReg = w.NumReg;
    // A new entry starts from 0 whatever the window's header holds; a loaded one keeps its number.
    t.NumRegNew = doc.flNuovo ? 0 : w.NumRegNew;
    t.Revisione = w.Revisione;  // the stamp read when the entry was loaded
    t.DataReg = w.DataReg;
    t.DataComp = w.DataComp;
    t.DataDoc = w.DataDoc;
    t.DataSca = w.DataSca;
    t.NumDoc = w.NumDoc;
    t.NumProtFat = w.NumProtFat;
    t.Descrizione = w.Descrizione;
    t.IDFatturaPA = w.IDFatturaPA;
    t.Causale = w.Causale;
    t.Travaso = w.Travaso;
    // Without the body's FlNumProt, or with no number in the header, NumProt is left alone here.
    // SalvaRegistrazione later tests it for 0 to decide whether to take a number.
    if (ente.FlNumProt && w.NumProt != 0) {
        t.DataProt = w.DataProt;
        t.NumProt = w.NumProt;
    }
    if (w.FlRegFat) {
        t.FlRegFat = true;
        t.NumRegFat = w.NumRegFat;
        t.FlRegFatIVA = w.FlRegFatIVA;
    }
    t.FlSplitPayment = w.FlSplitPayment;
    // Kept from the stored entry: the payment order print's number and the
    // provisional mark are not the window's to change.
    t.NumOrdPag = w.NumOrdPag;
    t.FlProvvis = w.FlProvvis;
    t.IdInvioCF = w.IdInvioCF;
    t.PosInvioCF = w.PosInvioCF;
    t.CodDL78 = w.CodDL78;
    t.Contratto = w.Contratto;
    // The party goes along with the CIG and its id: a header with a blank CIG does not bring the
    // party in from here.
    if (!w.CIG.trimmed().isEmpty()) {
        t.IdCIG = w.IdCIG;
        t.CIG = w.CIG;
        t.CliFor = w.CliFor;
    }
    if (!w.CUP.isEmpty()) t.CUP = w.CUP;
    t.TotIVA = w.TotIVA;
    t.TotIVASP = w.TotIVASP;
    t.TotDoc = w.TotDoc;

    // For a VAT document the protocol number and date are copied whatever FlNumProt says, over
    // anything set above. RegIVA is set only here, so for other entries it does not come from the
    // window.
    if (doc.FlIVA && ente.GestIVA.trimmed() != u"N") {
        t.RegIVA = w.RegIVA;
        t.TipProt = w.TipProt;
        t.FlagCF = w.FlagCF;
        t.DataProt = w.DataProt;
        t.NumProt = w.NumProt;
        t.DataRif = w.DataRif;
        t.NumRif = w.NumRif;
        t.CliFor = w.CliFor;
        t.AnnoRif = w.AnnoRif;
        t.FlIvaSospesa = w.FlIvaSospesa;
        // The date is dropped when the VAT is not suspended, so that one left in the window does
        // not reach the entry.
        t.DataIvaSospesa = w.FlIvaSospesa ? w.DataIvaSospesa : QDate();
        t.CodTipoDoc = w.CodTipoDoc;
    }

    if (w.FlRitenuta) {
        if (w.CollProf != 0) t.CollProf = w.CollProf;
        t.CliFor = w.CliFor;
        t.FlRitenuta = true;
        t.Tributo = w.Tributo;
        t.Ritenuta = w.Ritenuta;
        t.CassaPrevidenza = w.CassaPrevidenza;
        t.INPS = w.INPS;
        t.TotNS = w.TotNS;
        t.TotSpeseAnalitiche = w.TotSpeseAnalitiche;
        t.TotCassa = w.TotCassa;
        t.TotINPS = w.TotINPS;
        t.TotINPSEnte = w.TotINPSEnte;
        t.TotSpese = w.TotSpese;
        t.TotImpRA = w.TotImpRA;
        t.TotRA = w.TotRA;
        t.TotAddReg = w.TotAddReg;
        t.TotAddCom = w.TotAddCom;
        t.DataPagRA = w.DataPagRA;
        t.DataVerRA = w.DataVerRA;
    }
    // These two causali need the party even when there is no CIG, VAT document or withholding to
    // bring it in.
    if (w.Causale == u"ST" || w.Causale == u"GP") t.CliFor = w.CliFor;
}

void compilaRighe(DocumentoPN& doc, claPN& pn, int anno) {
    int n = 0;
    // Copies the rows in grid order, then the VAT rows if the document has any. AddNew gives the
    // position of a fresh item and Item the reference that is filled in place.
    for (GridRow r : doc.Righe.topRows()) {
        claPNRiga& x = pn.righe().Item(pn.righe().AddNew());
        x.Anno = anno;
        x.NumReg = -1;
        // Numbered afresh from 1 on every save, so a row removed from the grid leaves no gap: what
        // were rows 1, 2 and 4 become 1, 2 and 3.
        x.Riga = ++n;
        x.Mastro = intero(r.value(u"Mastro"_s));
        x.Conto = intero(r.value(u"Conto"_s));
        x.Partita = intero(r.value(u"Partita"_s));
        x.Importo = importo(r.value(u"Importo"_s));
        x.Segno = testoValore(r.value(u"Segno"_s));
        x.CliFor = intero(r.value(u"CliFor"_s));
        // Copied only for a VAT document, so a code left in the grid does not reach an entry
        // without VAT.
        if (doc.FlIVA) x.CodIVA = testoValore(r.value(u"CodIVA"_s)).trimmed();
        x.CodSep = intero(r.value(u"CodSep"_s));
        x.FlMovFin = r.value(u"FlMovFin"_s).toBool();
        x.FlVarRes = r.value(u"FlVarRes"_s).toBool();
        // The budget coordinates mean something only together with Tipo; when it is blank the four
        // numbers are not read.
        if (!testoValore(r.value(u"Tipo"_s)).trimmed().isEmpty()) {
            x.Tipo = testoValore(r.value(u"Tipo"_s));
            x.Titolo = intero(r.value(u"Titolo"_s));
            x.Categoria = intero(r.value(u"Categoria"_s));
            x.Capitolo = intero(r.value(u"Capitolo"_s));
            x.Voce = intero(r.value(u"Voce"_s));
        }
        // Tested for null and not for zero: the cell's presence decides whether the three parts of
        // this account are copied.
        if (!r.value(u"ImpMastro"_s).isNull()) {
            x.ImpMastro = intero(r.value(u"ImpMastro"_s));
            x.ImpConto = intero(r.value(u"ImpConto"_s));
            x.ImpPartita = intero(r.value(u"ImpPartita"_s));
        }
        x.FlagPag = testoValore(r.value(u"FlagPag"_s));
        x.Travaso = testoValore(r.value(u"Travaso"_s));
        x.Note = testoValore(r.value(u"Note"_s));
    }

    if (doc.FlIVA)
        for (GridRow r : doc.RigheIVA.topRows()) {
            claPNRigaIVA& x = pn.RigheIVA().Item(pn.RigheIVA().AddNew());
            x.Anno = anno;
            x.CodIVA = testoValore(r.value(u"CodIVA"_s));
            x.Aliquota = importo(r.value(u"Aliquota"_s));
            x.Imponibile = importo(r.value(u"Imponibile"_s));
            x.Imposta = importo(r.value(u"Imposta"_s));
            x.ImpostaSP = importo(r.value(u"ImpostaSP"_s));
            x.Indetraibile = importo(r.value(u"Indetraibile"_s));
        }
}

void compilaCdCScadenze(DocumentoPN& doc, claPN& pn, int anno) {
    const claEsercizio& es = Globale::Esercizio();
    if (doc.flCdC) {
        int n = 0;
        for (GridRow r : doc.RigheCdC.topRows()) {
            claPNRigaCdC& x = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
            x.Anno = anno;
            x.Riga = ++n;
            x.Mastro = intero(r.value(u"Mastro"_s));
            x.Conto = intero(r.value(u"Conto"_s));
            x.Partita = intero(r.value(u"Partita"_s));
            // The two optional dimensions are copied only if the financial year manages them;
            // otherwise the item keeps its initial value.
            if (es.GestCdR) x.CodCdR = intero(r.value(u"CodCdR"_s));
            if (es.GestUPB) x.CodUPB = intero(r.value(u"CodUPB"_s));
            x.CodCdC1 = intero(r.value(u"CodCdC1"_s));
            x.CodCdC2 = intero(r.value(u"CodCdC2"_s));
            x.CodCdC3 = intero(r.value(u"CodCdC3"_s));
            x.Importo = importo(r.value(u"Importo"_s));
            x.Segno = testoValore(r.value(u"Segno"_s));
        }
    }

    if (doc.flScadenze)
        for (GridRow r : doc.RigheEC.topRows()) {
            claPNRigaEC& x = pn.RigheEC().Item(pn.RigheEC().AddNew());
            x.CliFor = intero(r.value(u"CliFor"_s));
            // The open item's own year, read from the row. It can differ from the year of the
            // entry, which the other kinds of rows receive.
            x.Anno = intero(r.value(u"Anno"_s));
            x.Partita = intero(r.value(u"Partita"_s));
            x.DataSca = r.value(u"DataSca"_s).toDate();
            x.Importo = importo(r.value(u"Importo"_s));
            x.Segno = testoValore(r.value(u"Segno"_s));
            x.CodPag = testoValore(r.value(u"CodPag"_s));
        }

    if (doc.flPagamenti) {
        // The open items kept by hand stay as the entry had them when loaded.
        if (Globale::Abilitazioni().ScadenzarioManuale())
            for (const claPNRigaEC& e : voci(doc.RigheECCaricate)) {
                // Copied from the items loaded with the entry and not from the grid, whose rows
                // become payment references just below. The closing marks FlChiuso and CodChiuso
                // are carried over too, so that saving a payment does not lose them.
                claPNRigaEC& x = pn.RigheEC().Item(pn.RigheEC().AddNew());
                x.CliFor = e.CliFor;
                x.Anno = e.Anno;
                x.Partita = e.Partita;
                x.DataSca = e.DataSca;
                x.Importo = e.Importo;
                x.Segno = e.Segno;
                x.FlChiuso = e.FlChiuso;
                x.CodChiuso = e.CodChiuso;
                x.CodPag = e.CodPag;
            }
        int n = 0;
        for (GridRow r : doc.RigheEC.topRows()) {
            // With payments the due-date grid feeds RigheRif: Anno and Riga place the reference
            // within this entry, while AnnoPN and NumRegPN name the entry that it refers to.
            claPNRigaRif& x = pn.RigheRif().Item(pn.RigheRif().AddNew());
            x.Anno = anno;
            x.Riga = ++n;
            x.CliFor = intero(r.value(u"CliFor"_s));
            x.Importo = importo(r.value(u"Importo"_s));
            x.AnnoPN = intero(r.value(u"AnnoPN"_s));
            x.NumRegPN = intero(r.value(u"NumRegPN"_s));
        }
    }
}

// The party's account of a link: the entry's row of the party, else (a loaded
// row whose party no row of the entry names) the account the stored row had.
void contoCliFor(DocumentoPN& doc, GridRow r, claPNRigaF& x) {
    // Needs x.CliFor to be set already, so the callers fill the party before calling.
    CercaContoCliFor(doc, x.CliFor, x.MastroCF, x.ContoCF, x.PartitaCF);
    // A PartitaCF other than 0 is the sign that the entry names the party. A row with no stored
    // financial row has nothing to fall back on and keeps the zeros.
    if (x.PartitaCF != 0 || intero(r.value(u"RigaFin"_s)) <= 0) return;
    x.MastroCF = intero(r.value(u"MastroCF"_s));
    x.ContoCF = intero(r.value(u"ContoCF"_s));
    x.PartitaCF = intero(r.value(u"PartitaCF"_s));
}

// The links of a loaded entry by the stored financial row they came from.
using LinkCaricati = QHash<int, claPNRigaF*>;

// The link of a commitment or assessment row of tab 5 or 6.
void compilaImpAcc(DocumentoPN& doc, claPN& pn, int anno, bool impegni, LinkCaricati& caricati) {
    // One routine serves both tabs because their grids share most columns; impegni picks the grid,
    // the amount column and the side of the link that is filled.
    GridBuffer& b = impegni ? doc.RigheImp : doc.RigheAcc;
    const bool regFat = impegni && doc.Testa.FlRegFat;
    for (GridRow r : b.topRows()) {
        claPNRigaF& x = pn.RigheF().Item(pn.RigheF().AddNew());
        // Only rows that came from storage are registered, for linkOrdine to find. The hash keeps
        // the address of the item, so RigheF must not move its items while further rows are added
        // during the compilation.
        if (const int rigaFin = intero(r.value(u"RigaFin"_s)); rigaFin > 0 && !r.value(u"FlNuovo"_s).toBool())
            caricati.insert(rigaFin, &x);
        x.Anno = anno;
        x.DataReg = r.value(u"DataReg"_s).toDate();
        x.CodCdR = intero(r.value(u"CodCdR"_s));
        x.CodUPB = intero(r.value(u"CodUPB"_s));
        // The amount is in a different column on each tab: Liquidato for commitments, Registrato
        // for assessments.
        x.Importo = importo(r.value(impegni ? u"Liquidato"_s : u"Registrato"_s));
        (impegni ? x.Impegno.Anno : x.Accertamento.Anno) = anno;
        x.CliFor = intero(r.value(u"CliFor"_s));
        contoCliFor(doc, r, x);
        x.Tipo = testoValore(r.value(u"Tipo"_s));
        x.Titolo = intero(r.value(u"Titolo"_s));
        x.Categoria = intero(r.value(u"Categoria"_s));
        x.Capitolo = intero(r.value(u"Capitolo"_s));
        x.Voce = intero(r.value(u"Voce"_s));
        if (regFat) x.FlRegFat = r.value(u"FlRegFat"_s).toBool();
        // A commitment or assessment still to be created has no number yet, so its label goes into
        // Richiesta with the description. A stored one is named by number and progressive instead.
        if (r.value(u"FlNuovo"_s).toBool()) {
            (impegni ? x.Richiesta.NuovoI : x.Richiesta.NuovoA) = testoValore(r.value(u"NumReg"_s));
            x.Descrizione = testoValore(r.value(u"Descrizione"_s));
        } else {
            (impegni ? x.Impegno.Numero : x.Accertamento.Numero) = numeroDi(r.value(u"NumReg"_s));
            (impegni ? x.Impegno.Progressivo : x.Accertamento.Progressivo) =
                intero(r.value(u"Progressivo"_s));
            x.NumDoc = intero(r.value(u"NumDoc"_s));
        }
    }
}

// The stored order row's own commitment or assessment link, which its row
// carries (the link cell of an existing order stays empty). The commitment
// (assessment) row of tab 5 (6) loaded from the same stored row takes the order
// back, so that the row is written as one link again; without it the order
// keeps the stored link on a row of its own.
claPNRigaF& linkOrdine(GridRow r, claPN& pn, LinkCaricati& caricati, bool& caricato) {
    // Tells the caller whether the returned item was already filled by compilaImpAcc; only a
    // reused link sets it to true.
    caricato = false;
    const int rigaFin = intero(r.value(u"RigaFin"_s));
    const int impegno = intero(r.value(u"Impegno"_s)), accertamento = intero(r.value(u"Accertamento"_s));
    // A new order, or a stored one without a link, starts from an empty item.
    if (r.value(u"FlNuovo"_s).toBool() || rigaFin <= 0 || (impegno == 0 && accertamento == 0))
        return pn.RigheF().Item(pn.RigheF().AddNew());
    // The stored row number alone is not enough, because the row on tab 5 or 6 may since have been
    // pointed elsewhere. An order from stored row 7 on commitment 120, progressive 2, takes link 7
    // only if that still reads 120 and 2; if it now reads 121, the order gets a row of its own.
    if (claPNRigaF* l = caricati.value(rigaFin);
        l && ((impegno != 0 && l->Impegno.Numero == impegno &&
               l->Impegno.Progressivo == intero(r.value(u"ProgressivoI"_s))) ||
              (accertamento != 0 && l->Accertamento.Numero == accertamento &&
               l->Accertamento.Progressivo == intero(r.value(u"ProgressivoA"_s))))) {
        // Taken out of the hash so that a second order cannot claim the same link and overwrite
        // the first one's data.
        caricati.remove(rigaFin);
        caricato = true;
        return *l;
    }
    claPNRigaF& x = pn.RigheF().Item(pn.RigheF().AddNew());
    if (impegno != 0) {
        // The year comes from the stored link and not from the current year, so a link to an
        // earlier year's commitment is kept as it was.
        x.Impegno.Anno = intero(r.value(u"AnnoI"_s));
        x.Impegno.Numero = impegno;
        x.Impegno.Progressivo = intero(r.value(u"ProgressivoI"_s));
    }
    if (accertamento != 0) {
        x.Accertamento.Anno = intero(r.value(u"AnnoA"_s));
        x.Accertamento.Numero = accertamento;
        x.Accertamento.Progressivo = intero(r.value(u"ProgressivoA"_s));
    }
    return x;
}

// The payment ("M") and collection ("R") orders of tab 7.
void compilaOrdini(DocumentoPN& doc, claPN& pn, int anno, LinkCaricati& caricati) {
    for (GridRow r : doc.RigheMR.topRows()) {
        const QString tipo = testoValore(r.value(u"TipoMR"_s)).trimmed();
        const bool mandato = tipo == u"M";
        // Rows that are neither payment nor collection orders add nothing to the entry.
        if (!mandato && tipo != u"R") continue;
        bool conImpAcc = false;
        claPNRigaF& x = linkOrdine(r, pn, caricati, conImpAcc);
        x.Anno = anno;
        // On a reused link the date and the party with its account stay as the commitment or
        // assessment row set them; the amount just below is replaced by the order's.
        if (!conImpAcc) x.DataReg = r.value(u"DataReg"_s).toDate();
        x.Importo = importo(r.value(u"Importo"_s));
        // Bound to the year of the side in use, so the new-order branch further down can replace
        // it without choosing the side again.
        int& annoOrdine = mandato ? x.Mandato.Anno : x.Reversale.Anno;
        annoOrdine = intero(r.value(u"Anno"_s));
        (mandato ? x.Mandato.Serie : x.Reversale.Serie) = intero(r.value(u"Serie"_s));
        if (!conImpAcc) {
            x.CliFor = intero(r.value(u"CliFor"_s));
            contoCliFor(doc, r, x);
        }
        x.Mastro = intero(r.value(u"Mastro"_s));
        x.Conto = intero(r.value(u"Conto"_s));
        x.Partita = intero(r.value(u"Partita"_s));
        // A stored order is complete once it has its number: linkOrdine has already restored its
        // link, so the link cells are not read.
        if (!r.value(u"FlNuovo"_s).toBool()) {
            (mandato ? x.Mandato.Numero : x.Reversale.Numero) = numeroDi(r.value(u"NumReg"_s));
            continue;
        }
        // A new order belongs to the current year, whatever year the grid row shows.
        annoOrdine = anno;
        (mandato ? x.Richiesta.NuovoM : x.Richiesta.NuovoR) = testoValore(r.value(u"NumReg"_s));
        x.Descrizione = testoValore(r.value(u"Descrizione"_s));
        // The commitment or assessment the new order settles: a stored one by its
        // number, or one this entry creates by its label.
        const QString link = testoValore(r.value(u"NumImpAcc"_s)).trimmed();
        // Tells a stored number from a label: "45" gives 45 and is looked up by type, while "Imp2"
        // gives 0 and falls to the prefix tests. An empty cell matches none of the branches and
        // the order stays without a link.
        const int numero = numeroDi(link);
        if (numero > 0) {
            const QString tipoLink = testoValore(r.value(u"TipoImpAcc"_s)).trimmed();
            if (tipoLink == u"I") {
                x.Impegno.Anno = anno;
                x.Impegno.Numero = numero;
                x.Impegno.Progressivo = intero(r.value(u"Progressivo"_s));
            } else if (tipoLink == u"A") {
                x.Accertamento.Anno = anno;
                x.Accertamento.Numero = numero;
                x.Accertamento.Progressivo = intero(r.value(u"Progressivo"_s));
            }
        } else if (link.startsWith(u"Imp")) {
            // Only the label and the year are recorded, since the commitment has no number until
            // the entry is stored.
            x.Richiesta.ImpMR = link;
            x.Impegno.Anno = anno;
        } else if (link.startsWith(u"Acc")) {
            x.Richiesta.AccMR = link;
            x.Accertamento.Anno = anno;
        }
    }
}

}  // namespace

void CompilaRegistrazione(DocumentoPN& doc, claPN& pn) {
    const int anno = Globale::Run().AnnoCorrente;
    compilaTesta(doc, pn.Testa());
    compilaRighe(doc, pn, anno);
    compilaCdCScadenze(doc, pn, anno);
    // Local to one compilation, because it holds addresses of items inside pn.
    LinkCaricati caricati;
    if (doc.flImpegni) compilaImpAcc(doc, pn, anno, true, caricati);
    if (doc.flAccertamenti) compilaImpAcc(doc, pn, anno, false, caricati);
    // Has to come last: linkOrdine searches the links that the two calls above have registered.
    // Run earlier, it would find none, and an order stored together with its commitment would be
    // written as a second link.
    if (doc.flCassa) compilaOrdini(doc, pn, anno, caricati);
}

// --- the save ------------------------------------------------------------------------------

EsitoSalvaRegistrazione SalvaRegistrazione(DocumentoPN& doc) {
    EsitoSalvaRegistrazione out;
    claPN pn;
    CompilaRegistrazione(doc, pn);
    claPNTesta& t = pn.Testa();
    db::Connection& c = Globale::ConnessioneEnte();
    // The save's questions and warnings come before the transaction opens.
    if (pn.PreparaSalva(out.Msg) == EsitoPN::Fallito) return out;
    db::Transaction tr(c);
    // An entry on commitments without a protocol number takes the next one of
    // the entries without VAT register, dated as the registration. It is taken
    // inside this transaction: nobody else can take it before the entry is
    // stored, and a failed save gives it back.
    QString Msg;
    // RegIVA must be 0 because this series belongs to entries without a VAT register; a number
    // already in the header is kept.
    if (t.NumProt == 0 && t.RegIVA == 0 && doc.flImpegni && Globale::Ente().FlNumProt) {
        t.DataProt = t.DataReg;
        t.NumProt = int(claIvaReg(&c).ProssimoNumProt(t.Anno, 0));
        Msg = u"Inserito Protocollo n. "_s + QString::number(t.NumProt) + kCR;
    }
    // Copied before Salva can add to Msg. It serves twice below: being non-empty shows that a
    // number was taken here, and its text is the prefix to strip if the save fails.
    const QString protocollo = Msg;
    out.esito = pn.Salva(Msg, true);
    if (out.esito == EsitoPN::Fatto) {
        // The calls to other systems are made by the commit; the register's
        // summary line follows them.
        tr.commit();
        // Read only after the commit, which is what makes the calls; before it the outcome would
        // not be known.
        const EsitoChiamatePN& chiamate = *pn.EsitoChiamate;
        const QString riepilogo = u"Aggiornamento delle riscossioni su Albo effettuato"_s + kCR;
        // The ending is tested so that the summary line is not added twice when Msg already closes
        // with it.
        if (chiamate.eseguite && chiamate.alboAggiornato && !Msg.endsWith(riepilogo)) Msg += riepilogo;
        out.NumReg = t.NumReg;
        // Reports a number only if this save assigned it; for one that was already in the header
        // the result is 0.
        out.NumProt = protocollo.isEmpty() ? 0 : t.NumProt;
    } else if (!protocollo.isEmpty() && Msg.startsWith(protocollo)) {
        // The number went back with the rollback: the failure does not claim it.
        Msg.remove(0, protocollo.size());
    }
    out.Msg = Msg;
    return out;
}

QVector<int> AnagraficheIvaSospesa(DocumentoPN& doc) {
    QVector<int> out;
    // A body with a blank GestIVA gets an empty list without any query.
    if (Globale::Ente().GestIVA.trimmed().isEmpty()) return out;
    db::Connection& c = Globale::ConnessioneEnte();
    // Looks, row by row, for a VAT document of the party that is still suspended and has no date.
    // The list follows the grid, so a party named on two rows can appear in it twice.
    for (GridRow r : doc.Righe.topRows()) {
        const int cliFor = intero(r.value(u"CliFor"_s));
        if (cliFor == 0) continue;
        QString sql =
            u"SELECT NumReg FROM PrimaNotaTesta WHERE RegIVA > 0 AND FlIvaSospesa <> 0 AND DataIvaSospesa IS "
            u"NULL "
            u"AND CliFor = ?"_s;
        // The sign narrows the search to one side; with any other value both customer and supplier
        // documents count.
        const QString segno = testoValore(r.value(u"Segno"_s));
        // A credit row pays a customer's invoices, a debit row a supplier's.
        if (segno == u"A")
            sql += u" AND FlagCF = 'C'"_s;
        else if (segno == u"D")
            sql += u" AND FlagCF = 'F'"_s;
        // Only the existence of a document matters, so the first result is enough and its number
        // is not read.
        if (c.query(sql, {cliFor}).next()) out << cliFor;
    }
    return out;
}
