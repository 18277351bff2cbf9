/*
 * Fills a DocumentoPN from a stored journal entry, so that the window's bands show it as it was
 * saved. The engine's claPN reads the entry; the header goes in first, then the linked documents
 * and party names are read once into a Collegati, and the rows, cost centres, due dates and
 * financial tabs are built from these. Each band is made as a list of rows and handed over whole.
 * Links to documents that are not found do not stop the load but end up in one warning. The
 * amounts left to allocate are worked out last, when the tabs they depend on are filled.
 */
#include "journal_window/CaricamentoPN.h"

#include "body/claEsercizio.h"
#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "journal/claPN.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/RicercaPN.h"
#include "orders/claOrdine.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace CaricamentoPN {

namespace {

const QString kNonCaricata = u"Impossibile caricare l'articolo di Prima Nota!"_s;

// Rows of one band made by column name: each name is found through a table made
// once per band, and the columns not given are left empty.
class RigaBanda {
  public:
    // Keeps the position of each name, so rows can be written by column name whatever order the
    // band has.
    explicit RigaBanda(const QStringList& colonne) : n_(colonne.size()) {
        pos_.reserve(colonne.size());
        for (qsizetype i = 0; i < colonne.size(); ++i) pos_.insert(colonne[i], i);
    }
    QVariantList vuota() const { return QVariantList(n_); }
    // A later value for the same column replaces the earlier one.
    void imposta(QVariantList& riga, const QString& colonna, QVariant valore) const {
        // A name the band does not have is passed over without an error, so a column renamed in
        // DocumentoPN must be renamed in this code too, or its cells stay empty.
        const auto it = pos_.constFind(colonna);
        if (it != pos_.constEnd()) riga[*it] = std::move(valore);
    }
    QVariantList riga(std::initializer_list<std::pair<QString, QVariant>> valori) const {
        QVariantList out = vuota();
        for (const auto& [k, v] : valori) imposta(out, k, v);
        return out;
    }

  private:
    qsizetype n_;
    QHash<QString, qsizetype> pos_;
};

// Zero stands for "no code" in the stored rows; an empty cell keeps it from showing as a number.
QVariant nonZero(int v) {
    return v != 0 ? QVariant(v) : QVariant();
}

// Text made of blanks alone counts as empty; other text is kept as it is, blanks around it
// included.
QVariant nonVuoto(const QString& v) {
    return v.trimmed().isEmpty() ? QVariant() : QVariant(v);
}

QVariant dataSe(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// The party's account of a financial row, on the row it gives a tab.
void contoCF(const RigaBanda& banda, QVariantList& riga, const claPNRigaF& f) {
    banda.imposta(riga, u"MastroCF"_s, nonZero(f.MastroCF));
    banda.imposta(riga, u"ContoCF"_s, nonZero(f.ContoCF));
    banda.imposta(riga, u"PartitaCF"_s, nonZero(f.PartitaCF));
}

// The current data of a linked commitment (assessment) row: its header's
// description, party and residue flag, the row's chapter and date, and what is
// left to liquidate (register). A document not found leaves everything empty.
struct ImpAcc {
    bool trovato = false;  // the row is stored
    QString Descrizione;
    int CliFor = 0;
    bool FlResiduo = false;
    QDate Data;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    Amount Disponibile;
};

// A commitment (claImpegno, claImpRiga) or an assessment (claAccertamento,
// claAccRiga): its header, then its row's date and what is left.
template <class Testa, class Riga>
ImpAcc leggiImpAcc(int anno, int numReg, int progressivo, QDate Riga::*data, Amount Riga::*residuo) {
    // Header and row are looked up separately, and the row alone decides trovato. A header whose
    // row is gone therefore still gives its description and party, yet counts as not found for the
    // warning. The member pointers pick the date and the residue, whose names differ between the
    // two row classes.
    ImpAcc out;
    Testa t;
    if (t.Cerca(anno, numReg) == Testa::EsitoCerca::Trovato) {
        out.Descrizione = t.Descrizione;
        out.CliFor = t.CliFor;
        out.FlResiduo = t.FlResiduo;
    }
    Riga r;
    // Every outcome other than NonTrovato is taken as a stored row.
    if (r.Elabora(anno, numReg, progressivo, false) != Riga::EsitoElabora::NonTrovato) {
        out.trovato = true;
        out.Data = r.*data;
        out.Tipo = r.Tipo;
        out.Titolo = r.Titolo, out.Categoria = r.Categoria, out.Capitolo = r.Capitolo, out.Voce = r.Voce;
        out.Disponibile = r.*residuo;
    }
    return out;
}

ImpAcc leggiImpegno(int anno, int numReg, int progressivo) {
    return leggiImpAcc<claImpegno, claImpRiga>(anno, numReg, progressivo, &claImpRiga::DataImp,
                                               &claImpRiga::ResiduoImpegnato);
}

ImpAcc leggiAccertamento(int anno, int numReg, int progressivo) {
    return leggiImpAcc<claAccertamento, claAccRiga>(anno, numReg, progressivo, &claAccRiga::DataAcc,
                                                    &claAccRiga::ResiduoAccertato);
}

struct Ordine {
    bool trovato = false;  // the order is stored
    QString Descrizione;
    QDate DataReg;
    int CliFor = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
};

// The rvalue reference lets the caller pass a temporary claMandato or claReversale, whose own kind
// is kept because nothing is copied into a claOrdine.
Ordine leggiOrdine(claOrdine&& o, int anno, int serie, int numReg) {
    Ordine out;
    if (o.Cerca(anno, serie, numReg) == claOrdine::EsitoCerca::Trovato) {
        out.trovato = true;
        out.Descrizione = o.Descrizione;
        out.DataReg = o.DataReg;
        out.CliFor = o.CliFor;
        out.Mastro = o.Mastro, out.Conto = o.Conto, out.Partita = o.Partita;
    }
    return out;
}

// Each linked document is read once per entry, however many rows name it.
template <class V, class F>
const V& unaVolta(QHash<QString, V>& cache, const QString& chiave, F leggi) {
    // leggi runs only when the key is new, and a document that was not found is kept as well, so
    // it is not looked up again. The reference returned holds only until the next insertion into
    // the cache; the callers take CliFor from it at once.
    auto it = cache.constFind(chiave);
    if (it == cache.constEnd()) it = cache.insert(chiave, leggi());
    return *it;
}

QString chiave(std::initializer_list<int> parti) {
    QString out;
    // The slash after each number keeps different codes apart: 1 and 12 give "1/12/", 11 and 2
    // give "11/2/", where plain joining would give 112 for both.
    for (int p : parti) out += QString::number(p) + u'/';
    return out;
}

// The entry's rows as the rows band holds them.
QVector<QVariantList> righeConto(DocumentoPN& doc, claPNRighe& righe) {
    const RigaBanda banda(DocumentoPN::ColonneRighe());
    const bool sezioni = Globale::Esercizio().GestSep;
    QVector<DocumentoPN::CodiceConto> conti;
    // A first pass gathers the account codes so that LeggiConti gets them in one call; the second
    // pass then asks ContoEP for each account while it builds the rows.
    for (int i = 1; i <= righe.Count(); ++i) {
        const claPNRiga& r = righe.Item(i);
        conti << DocumentoPN::CodiceConto{r.Mastro, r.Conto, r.Partita};
    }
    doc.LeggiConti(conti);
    QVector<QVariantList> out;
    out.reserve(righe.Count());
    for (int i = 1; i <= righe.Count(); ++i) {
        const claPNRiga& r = righe.Item(i);
        const DocumentoPN::Conto& conto = doc.ContoEP(r.Mastro, r.Conto, r.Partita);
        // Codes and texts that may be missing pass through nonZero and nonVuoto, while account,
        // amount and sign are written as stored. FlAuto is false on every loaded row.
        QVariantList v = banda.riga({{u"Mastro"_s, r.Mastro},
                                     {u"Conto"_s, r.Conto},
                                     {u"Partita"_s, r.Partita},
                                     {u"Importo"_s, QVariant(r.Importo)},
                                     {u"Segno"_s, r.Segno},
                                     {u"CliFor"_s, nonZero(r.CliFor)},
                                     {u"FlagCF"_s, nonVuoto(conto.FlagCF)},
                                     {u"Flag"_s, nonVuoto(conto.Flag)},
                                     {u"CodIVA"_s, nonVuoto(r.CodIVA)},
                                     {u"FlAuto"_s, false},
                                     {u"FlMovFin"_s, r.FlMovFin},
                                     {u"FlVarRes"_s, r.FlVarRes},
                                     {u"FlagPag"_s, nonVuoto(r.FlagPag)},
                                     {u"Travaso"_s, nonVuoto(r.Travaso)},
                                     {u"Note"_s, nonVuoto(r.Note)}});
        // The chapter only on a row that has one, as the rows grid leaves it.
        if (!r.Tipo.trimmed().isEmpty()) {
            // Once the row has a type, all five parts are written, zeros included: a Voce of 0 is
            // part of the chapter's code and not a missing value.
            banda.imposta(v, u"Tipo"_s, r.Tipo);
            banda.imposta(v, u"Titolo"_s, r.Titolo);
            banda.imposta(v, u"Categoria"_s, r.Categoria);
            banda.imposta(v, u"Capitolo"_s, r.Capitolo);
            banda.imposta(v, u"Voce"_s, r.Voce);
        }
        // The section goes in only when the year manages sections; otherwise a stored code stays
        // out of the band.
        if (sezioni) banda.imposta(v, u"CodSep"_s, nonZero(r.CodSep));
        // ImpMastro alone tells whether the row names this second account; the other two parts
        // follow it even when they are zero.
        if (r.ImpMastro != 0) {
            banda.imposta(v, u"ImpMastro"_s, r.ImpMastro);
            banda.imposta(v, u"ImpConto"_s, r.ImpConto);
            banda.imposta(v, u"ImpPartita"_s, r.ImpPartita);
        }
        out << std::move(v);
    }
    return out;
}

}  // namespace

// Entry 7 of 2024 gives "2024PN7". The deletion of an entry uses the same key to remove its
// attachments, so both must keep to this one form.
QString ChiaveAllegati(int anno, int numReg) {
    return QString::number(anno) + u"PN"_s + QString::number(numReg);
}

namespace {

// A link stored without a year of its own belongs to the year of its financial row: 0 with 2024
// gives 2024. Keys are built with this year both when documents are read and when they are looked
// up, and a key made from the raw year would miss the document.
int annoDi(int proprio, int riga) {
    return proprio != 0 ? proprio : riga;
}

// The documents the entry's financial rows link, each read once, and every party
// the entry names.
struct Collegati {
    // The keys are year, number and progressive for commitments and assessments. Orders use year,
    // series and number after the letter M or R, because a payment order and a receipt order can
    // share all three numbers in the one table.
    QHash<QString, ImpAcc> impegni, accertamenti;
    QHash<QString, Ordine> ordini;
    QHash<int, RicercaPN::Anagrafica> anagrafiche;
    // Party 0 gives an empty cell; a party that was not found falls back to a default Anagrafica.
    QVariant nome(int cliFor) const {
        return cliFor != 0 ? QVariant(anagrafiche.value(cliFor).RagSocExt) : QVariant();
    }
};

// The header, and what the tabs read of it; the tabs emptied.
void caricaTestata(DocumentoPN& doc, claPN& pn) {
    // The header is copied, so the document does not depend on pn, which lives only for the load.
    doc.Testa = pn.Testa();
    doc.Testa.flNew = false;
    doc.flNuovo = doc.flModifica = false;
    doc.FlIVA = doc.Testa.RegIVA != 0;
    // The register's party flag and the credit note flag have a meaning only for a VAT
    // registration, so without a register they are cleared whatever the header holds. A protocol
    // type of N with RegIVA 0 is not a credit note.
    doc.FlagCFRegistro = doc.FlIVA ? doc.Testa.FlagCF.trimmed() : QString();
    doc.FlNotaCredito = doc.FlIVA && doc.Testa.TipProt.trimmed() == u"N";
    doc.FlVarRes = false;
    claPNRighe& righe = pn.righe();
    // One row with the flag is enough to set it for the whole entry.
    for (int i = 1; i <= righe.Count(); ++i) doc.FlVarRes = doc.FlVarRes || righe.Item(i).FlVarRes;
    // The later steps only ever raise these flags, so they must start lowered: a tab left on from
    // the entry shown before would stay on.
    doc.flCdC = doc.flScadenze = doc.flPagamenti = doc.flImpegni = doc.flAccertamenti = doc.flCassa = false;
    for (const char16_t* b : {u"CdC", u"RigheCdC", u"EC", u"RigheEC", u"Impegni", u"RigheImp",
                              u"Accertamenti", u"RigheAcc", u"MR", u"RigheMR"}) {
        const QString banda = QString::fromUtf16(b);
        // Bands that are already empty are left alone. The loaders below fill a band only when
        // they have rows for it, so rows of an earlier entry have to go here.
        if (doc.BandaRipartizione(banda).topRowCount() != 0) doc.ImpostaRipartizione(banda, {});
    }
}

// The linked documents, each once, then every party the entry names in one
// reading; the open items as stored; the party account of the header.
Collegati leggiCollegati(DocumentoPN& doc, claPN& pn) {
    const claEsercizio& es = Globale::Esercizio();
    Collegati k;
    claPNRigheF& fin = pn.RigheF();
    QHash<QString, ImpAcc>& impegni = k.impegni;
    QHash<QString, ImpAcc>& accertamenti = k.accertamenti;
    QHash<QString, Ordine>& ordini = k.ordini;
    // A set, because the same party often recurs between header, links and references. The
    // header's party goes in first, which is why caricaTestata has to run before this.
    QSet<int> parti{doc.Testa.CliFor};
    for (int i = 1; i <= fin.Count(); ++i) {
        const claPNRigaF& f = fin.Item(i);
        parti.insert(f.CliFor);
        if (f.Impegno.Numero != 0) {
            const int a = annoDi(f.Impegno.Anno, f.Anno);
            // The row's own party was added above and the document's is added here, since the tabs
            // prefer the document's and fall back to the row's. Both names must be at hand by
            // then.
            parti.insert(unaVolta(impegni, chiave({a, f.Impegno.Numero, f.Impegno.Progressivo}), [&] {
                             return leggiImpegno(a, f.Impegno.Numero, f.Impegno.Progressivo);
                         }).CliFor);
        }
        if (f.Accertamento.Numero != 0) {
            const int a = annoDi(f.Accertamento.Anno, f.Anno);
            parti.insert(
                unaVolta(accertamenti, chiave({a, f.Accertamento.Numero, f.Accertamento.Progressivo}), [&] {
                    return leggiAccertamento(a, f.Accertamento.Numero, f.Accertamento.Progressivo);
                }).CliFor);
        }
        if (f.Mandato.Numero != 0) {
            const int a = annoDi(f.Mandato.Anno, f.Anno);
            // The prefix goes into the key and not into the document's code; caricaFinanziari and
            // avvisaMancanti build the same text to find the order again.
            parti.insert(unaVolta(ordini, u"M"_s + chiave({a, f.Mandato.Serie, f.Mandato.Numero}), [&] {
                             return leggiOrdine(claMandato(), a, f.Mandato.Serie, f.Mandato.Numero);
                         }).CliFor);
        }
        if (f.Reversale.Numero != 0) {
            const int a = annoDi(f.Reversale.Anno, f.Anno);
            parti.insert(unaVolta(ordini, u"R"_s + chiave({a, f.Reversale.Serie, f.Reversale.Numero}), [&] {
                             return leggiOrdine(claReversale(), a, f.Reversale.Serie, f.Reversale.Numero);
                         }).CliFor);
        }
    }
    claPNRigheRif& rif = pn.RigheRif();
    for (int i = 1; i <= rif.Count(); ++i) parti.insert(rif.Item(i).CliFor);
    claPNRigheEC& ec = pn.RigheEC();
    // The open items as stored, which the save writes back where they are kept by hand.
    doc.RigheECCaricate.RemoveAll();
    for (int i = 1; i <= ec.Count(); ++i) {
        const claPNRigaEC& e = ec.Item(i);
        // AddNew returns the key of the new row, and Item with that key gives the row to fill.
        claPNRigaEC& x = doc.RigheECCaricate.Item(doc.RigheECCaricate.AddNew());
        x.CliFor = e.CliFor;
        x.Anno = e.Anno;
        x.Partita = e.Partita;
        x.DataSca = e.DataSca;
        x.NumReg = e.NumReg;
        x.Importo = e.Importo;
        x.Segno = e.Segno;
        x.FlChiuso = e.FlChiuso;
        x.CodChiuso = e.CodChiuso;
        x.CodPag = e.CodPag;
    }
    // These names are needed only under the same condition by which caricaScadenze shows the
    // items.
    if (es.GestEC)
        for (int i = 1; i <= ec.Count(); ++i) parti.insert(ec.Item(i).CliFor);
    // Rows and documents without a party put 0 in the set, and it must not be looked up as a code.
    parti.remove(0);
    k.anagrafiche = RicercaPN::Anagrafiche(parti, Globale::ConnessioneEnte());
    // For a header without a party, or with one that was not found, this is a default Anagrafica,
    // so the four fields below are overwritten in any case and keep nothing of the entry before.
    const RicercaPN::Anagrafica cf = k.anagrafiche.value(doc.Testa.CliFor);
    doc.MastroCF = cf.Mastro;
    doc.ContoCF = cf.Conto;
    doc.PartitaCF = cf.Partita;
    doc.CodPagCF = cf.CodPag;

    return k;
}

// The rows, taken in while loading, then balances, VAT rows and totals once.
void caricaRighe(DocumentoPN& doc, claPNRighe& righe) {
    QVector<QVariantList> valori = righeConto(doc, righe);
    // While the flag is up the document takes the rows as being loaded, and the totals are left to
    // the single call below. If ImpostaRighe throws, the flag is lowered by the handler in
    // CaricaRegistrazione.
    doc.flCaricamento = true;
    doc.ImpostaRighe(std::move(valori));
    doc.flCaricamento = false;
    doc.RicalcolaTotali();
}

void caricaCdC(DocumentoPN& doc, claPN& pn) {
    claPNRigheCdC& cdc = pn.RigheCdC();
    QVector<QVariantList> righeCdC;
    const RigaBanda colCdC(DocumentoPN::ColonneRipartizione(u"RigheCdC"_s));
    for (int i = 1; i <= cdc.Count(); ++i) {
        const claPNRigaCdC& r = cdc.Item(i);
        // The budget codes turn empty at zero, but the three cost-centre levels are written as
        // they are: a code such as 1, 0, 0 needs its zeros.
        righeCdC << colCdC.riga({{u"Mastro"_s, r.Mastro},
                                 {u"Conto"_s, r.Conto},
                                 {u"Partita"_s, r.Partita},
                                 {u"CodCdR"_s, nonZero(r.CodCdR)},
                                 {u"CodUPB"_s, nonZero(r.CodUPB)},
                                 {u"CodCdC1"_s, r.CodCdC1},
                                 {u"CodCdC2"_s, r.CodCdC2},
                                 {u"CodCdC3"_s, r.CodCdC3},
                                 {u"Importo"_s, QVariant(r.Importo)},
                                 {u"Segno"_s, r.Segno}});
    }
    if (!righeCdC.isEmpty()) {
        // An entry without shares leaves both flag and band as caricaTestata set them. The amount
        // left to allocate is worked out here and not with the other tabs at the end of the load.
        doc.flCdC = true;
        doc.ImpostaRipartizione(u"RigheCdC"_s, righeCdC);
        doc.CalcolaRipartitoCdC();
    }
}

// Payment references and, where the year keeps due dates, the open items.
void caricaScadenze(DocumentoPN& doc, claPN& pn, const Collegati& k) {
    const claEsercizio& es = Globale::Esercizio();
    claPNRigheRif& rif = pn.RigheRif();
    claPNRigheEC& ec = pn.RigheEC();
    // References and open items share one band and are told apart by the columns they fill: AnnoPN
    // and NumRegPN for a reference; Anno, Partita and DataSca for an open item.
    QVector<QVariantList> righeEC;
    const RigaBanda colEC(DocumentoPN::ColonneRipartizione(u"RigheEC"_s));
    for (int i = 1; i <= rif.Count(); ++i) {
        const claPNRigaRif& r = rif.Item(i);
        doc.flPagamenti = true;
        // Saldo and Importo both start from the stored amount, so a loaded reference shows as paid
        // in full.
        righeEC << colEC.riga({{u"CliFor"_s, r.CliFor},
                               {u"DesCliFor"_s, k.nome(r.CliFor)},
                               {u"AnnoPN"_s, r.AnnoPN},
                               {u"NumRegPN"_s, r.NumRegPN},
                               {u"Saldo"_s, QVariant(r.Importo)},
                               {u"Importo"_s, QVariant(r.Importo)}});
    }
    if (es.GestEC)
        for (int i = 1; i <= ec.Count(); ++i) {
            const claPNRigaEC& r = ec.Item(i);
            doc.flScadenze = true;
            righeEC << colEC.riga({{u"CliFor"_s, r.CliFor},
                                   {u"DesCliFor"_s, k.nome(r.CliFor)},
                                   {u"Anno"_s, r.Anno},
                                   {u"Partita"_s, r.Partita},
                                   {u"DataSca"_s, r.DataSca},
                                   {u"Importo"_s, QVariant(r.Importo)},
                                   {u"Segno"_s, r.Segno},
                                   {u"CodPag"_s, nonVuoto(r.CodPag)}});
        }
    // One call for both kinds, with the references ahead of the open items, because the band is
    // handed over as a whole.
    if (!righeEC.isEmpty()) doc.ImpostaRipartizione(u"RigheEC"_s, righeEC);
}

// Financial rows: one row on its tab for each link present.
void caricaFinanziari(DocumentoPN& doc, claPN& pn, const Collegati& k) {
    const claEsercizio& es = Globale::Esercizio();
    claPNRigheF& fin = pn.RigheF();
    QVector<QVariantList> righeImp, righeAcc, righeMR;
    const RigaBanda colImp(DocumentoPN::ColonneRipartizione(u"RigheImp"_s));
    const RigaBanda colAcc(DocumentoPN::ColonneRipartizione(u"RigheAcc"_s));
    const RigaBanda colMR(DocumentoPN::ColonneRipartizione(u"RigheMR"_s));
    for (int i = 1; i <= fin.Count(); ++i) {
        const claPNRigaF& f = fin.Item(i);
        // Builds the row for either tab. The two bands differ in a few column names, chosen by
        // accertamento; the data of the document comes from d, and the amounts and the account of
        // the party from the financial row f.
        auto rigaImpAcc = [&](const RigaBanda& banda, const ImpAcc& d, bool accertamento, int numero,
                              int progressivo) {
            QVariantList v = banda.riga({{u"FlNuovo"_s, false},
                                         {u"ImportoSaldato"_s, QVariant(f.ImportoSaldato)},
                                         {u"NumReg"_s, QString::number(numero)},
                                         {u"Progressivo"_s, progressivo},
                                         {u"NumDoc"_s, f.NumDoc},
                                         {u"FlResiduo"_s, d.FlResiduo},
                                         {u"Descrizione"_s, d.Descrizione},
                                         {u"DataReg"_s, dataSe(d.Data)},
                                         {u"Tipo"_s, nonVuoto(d.Tipo)},
                                         {u"Titolo"_s, d.Titolo},
                                         {u"Categoria"_s, d.Categoria},
                                         {u"Capitolo"_s, d.Capitolo},
                                         {u"Voce"_s, d.Voce},
                                         {u"Disponibile"_s, QVariant(d.Disponibile)}});
            contoCF(banda, v, f);
            // An assessment's amount goes to Registrato and RegistratoOld, a commitment's to
            // Liquidato and LiquidatoOld. The two start equal, so the stored amount is still known
            // after the first one is edited.
            const QString importo = accertamento ? u"Registrato"_s : u"Liquidato"_s;
            banda.imposta(v, importo, QVariant(f.Importo));
            banda.imposta(v, importo + u"Old"_s, QVariant(f.Importo));
            // The party of the document wins over the one on the financial row. With 57 on the
            // commitment and 0 on the row the tab shows 57; with 0 on the commitment it shows the
            // row's.
            const int cliFor = d.CliFor != 0 ? d.CliFor : f.CliFor;
            banda.imposta(v, u"CliFor"_s, nonZero(cliFor));
            banda.imposta(v, u"DesCliFor"_s, k.nome(cliFor));
            // Filled only with a party that comes from the document itself, so a value taken over
            // from the financial row can be told from it.
            if (d.CliFor != 0) banda.imposta(v, accertamento ? u"CliForAcc"_s : u"CliForImp"_s, d.CliFor);
            if (es.GestCdR) banda.imposta(v, u"CodCdR"_s, nonZero(f.CodCdR));
            if (es.GestUPB) banda.imposta(v, u"CodUPB"_s, nonZero(f.CodUPB));
            // The row's own flag counts only when the whole entry is in the invoice register.
            if (!accertamento) banda.imposta(v, u"FlRegFat"_s, doc.Testa.FlRegFat && f.FlRegFat);
            // The number of the stored financial row. A row with several links gives several tab
            // rows, and this shared number shows that they come from the same one.
            banda.imposta(v, u"RigaFin"_s, f.Riga);
            return v;
        };
        if (f.Impegno.Numero != 0) {
            doc.flImpegni = true;
            // The value was read by leggiCollegati under this same key. The reference is bound to
            // the copy that value returns, which therefore lives to the end of the block.
            const ImpAcc& d = k.impegni.value(
                chiave({annoDi(f.Impegno.Anno, f.Anno), f.Impegno.Numero, f.Impegno.Progressivo}));
            righeImp << rigaImpAcc(colImp, d, false, f.Impegno.Numero, f.Impegno.Progressivo);
        }
        if (f.Accertamento.Numero != 0) {
            doc.flAccertamenti = true;
            const ImpAcc& d = k.accertamenti.value(chiave(
                {annoDi(f.Accertamento.Anno, f.Anno), f.Accertamento.Numero, f.Accertamento.Progressivo}));
            righeAcc << rigaImpAcc(colAcc, d, true, f.Accertamento.Numero, f.Accertamento.Progressivo);
        }
        // Serves payment orders and receipt orders alike. tipo is both the cell TipoMR and the
        // prefix of the cache key, so it has to be the letter used when the order was read.
        auto rigaOrdine = [&](const QString& tipo, int a, int serie, int numero) {
            const Ordine o = k.ordini.value(tipo + chiave({a, serie, numero}));
            const int cliFor = o.CliFor != 0 ? o.CliFor : f.CliFor;
            QVariantList v = colMR.riga({{u"FlNuovo"_s, false},
                                         {u"FlNuovoIA"_s, false},
                                         {u"Importo"_s, QVariant(f.Importo)},
                                         {u"TipoMR"_s, tipo},
                                         {u"Anno"_s, a},
                                         {u"Serie"_s, serie},
                                         {u"NumReg"_s, QString::number(numero)},
                                         {u"CliFor"_s, nonZero(cliFor)},
                                         {u"DesCliFor"_s, k.nome(cliFor)},
                                         {u"Descrizione"_s, o.Descrizione},
                                         {u"DataReg"_s, dataSe(o.DataReg)},
                                         {u"Mastro"_s, nonZero(o.Mastro)},
                                         {u"Conto"_s, nonZero(o.Conto)},
                                         {u"Partita"_s, nonZero(o.Partita)}});
            contoCF(colMR, v, f);
            // The stored row's own commitment or assessment link stays with the
            // order row (its link cell stays empty): saved again, the row is
            // written back whole.
            colMR.imposta(v, u"RigaFin"_s, f.Riga);
            // A row linking commitment 7 row 71 and payment order 3 thus appears twice: on the
            // commitments tab, and on the cash tab with AnnoI, Impegno and ProgressivoI filled.
            if (f.Impegno.Numero != 0) {
                colMR.imposta(v, u"AnnoI"_s, annoDi(f.Impegno.Anno, f.Anno));
                colMR.imposta(v, u"Impegno"_s, f.Impegno.Numero);
                colMR.imposta(v, u"ProgressivoI"_s, f.Impegno.Progressivo);
            }
            if (f.Accertamento.Numero != 0) {
                colMR.imposta(v, u"AnnoA"_s, annoDi(f.Accertamento.Anno, f.Anno));
                colMR.imposta(v, u"Accertamento"_s, f.Accertamento.Numero);
                colMR.imposta(v, u"ProgressivoA"_s, f.Accertamento.Progressivo);
            }
            return v;
        };
        if (f.Mandato.Numero != 0) {
            doc.flCassa = true;
            righeMR << rigaOrdine(u"M"_s, annoDi(f.Mandato.Anno, f.Anno), f.Mandato.Serie, f.Mandato.Numero);
        }
        if (f.Reversale.Numero != 0) {
            doc.flCassa = true;
            righeMR << rigaOrdine(u"R"_s, annoDi(f.Reversale.Anno, f.Anno), f.Reversale.Serie,
                                  f.Reversale.Numero);
        }
    }
    // Nothing is handed over for a tab without rows, as caricaTestata has already emptied it.
    if (!righeImp.isEmpty()) doc.ImpostaRipartizione(u"RigheImp"_s, righeImp);
    if (!righeAcc.isEmpty()) doc.ImpostaRipartizione(u"RigheAcc"_s, righeAcc);
    if (!righeMR.isEmpty()) doc.ImpostaRipartizione(u"RigheMR"_s, righeMR);
}

// Links to documents that are not stored any more: the entry loads, and the
// user is told which rows name them.
void avvisaMancanti(claPN& pn, const Collegati& k) {
    // Works from the documents already read, without going back to the database. Each of a row's
    // four links is tested separately, so one row can give up to four lines.
    claPNRigheF& fin = pn.RigheF();
    QStringList mancanti;
    for (int i = 1; i <= fin.Count(); ++i) {
        const claPNRigaF& f = fin.Item(i);
        const QString riga = u"Riga "_s + QString::number(f.Riga) + u": "_s;
        // The test is on trovato, that is, on the commitment's row: a stored commitment 8 without
        // row 81 is listed as "Impegno n. 8 riga 81 inesistente".
        if (f.Impegno.Numero != 0 &&
            !k.impegni
                 .value(chiave({annoDi(f.Impegno.Anno, f.Anno), f.Impegno.Numero, f.Impegno.Progressivo}))
                 .trovato)
            mancanti << riga + u"Impegno n. "_s + QString::number(f.Impegno.Numero) + u" riga "_s +
                            QString::number(f.Impegno.Progressivo) + u" inesistente"_s;
        if (f.Accertamento.Numero != 0 &&
            !k.accertamenti
                 .value(chiave({annoDi(f.Accertamento.Anno, f.Anno), f.Accertamento.Numero,
                                f.Accertamento.Progressivo}))
                 .trovato)
            mancanti << riga + u"Accertamento n. "_s + QString::number(f.Accertamento.Numero) + u" riga "_s +
                            QString::number(f.Accertamento.Progressivo) + u" inesistente"_s;
        // The key repeats annoDi and the M prefix used for reading. If the two ever differed,
        // value would return an empty Ordine and a stored order would be reported as not found.
        if (f.Mandato.Numero != 0 &&
            !k.ordini
                 .value(u"M"_s + chiave({annoDi(f.Mandato.Anno, f.Anno), f.Mandato.Serie, f.Mandato.Numero}))
                 .trovato)
            mancanti << riga + u"Mandato n. "_s + QString::number(f.Mandato.Numero) + u" serie "_s +
                            QString::number(f.Mandato.Serie) + u" inesistente"_s;
        if (f.Reversale.Numero != 0 && !k.ordini
                                            .value(u"R"_s + chiave({annoDi(f.Reversale.Anno, f.Anno),
                                                                    f.Reversale.Serie, f.Reversale.Numero}))
                                            .trovato)
            mancanti << riga + u"Reversale n. "_s + QString::number(f.Reversale.Numero) + u" serie "_s +
                            QString::number(f.Reversale.Serie) + u" inesistente"_s;
    }
    // All the lines go into a single warning, so the user answers once however many links are
    // broken.
    if (!mancanti.isEmpty())
        Seams::prompt().warning(
            u"Attenzione, i collegamenti finanziari della registrazione fanno riferimento a documenti "
            u"inesistenti:\r\n"_s +
            mancanti.join(u"\r\n"_s));
}

}  // namespace

Esito CaricaRegistrazione(DocumentoPN& doc, int anno, int numReg) {
    claPN pn;
    // Carica answers Fatto for an entry that does not exist too and leaves the header as it was,
    // so the number has to be compared as well. On this way out doc has not been touched.
    if (pn.Carica(anno, numReg) != EsitoPN::Fatto || pn.Testa().NumReg != numReg) {
        Seams::prompt().error(kNonCaricata);
        return Esito::NonCaricata;
    }
    try {
        // The header comes first, because the later steps read doc.Testa and rely on lowered flags
        // and emptied bands. The linked documents must be read before the due dates and financial
        // tabs, which take names and data from them.
        caricaTestata(doc, pn);
        const Collegati collegati = leggiCollegati(doc, pn);
        caricaRighe(doc, pn.righe());
        caricaCdC(doc, pn);
        caricaScadenze(doc, pn, collegati);
        caricaFinanziari(doc, pn, collegati);
        avvisaMancanti(pn, collegati);
        // What each tab has left to allocate.
        if (doc.flScadenze || doc.flPagamenti) doc.CalcolaRipartitoScadenze();
        // Each total is worked out only for a tab that got rows, and after every band is in place.
        if (doc.flImpegni) doc.CalcolaRipartitoImpegni();
        if (doc.flAccertamenti) doc.CalcolaRipartitoAccertamenti();
        if (doc.flCassa) doc.CalcolaRipartitoCassa();
        return Esito::Caricata;
    } catch (const std::exception& e) {
        // The exception may have come from ImpostaRighe with the flag still up; left so, the
        // document would go on behaving as if it were loading. What the earlier steps put into doc
        // stays there, so the caller has to go by the result.
        doc.flCaricamento = false;
        Errori::Confine(e, u"CaricaRegistrazione"_s);
        return Esito::NonCaricata;
    }
}

}  // namespace CaricamentoPN
