/*
 * Keeps one journal entry in memory while it is edited: its rows, the VAT rows derived from them
 * and the allocation bands, each a grid buffer. Storing or deleting a row leads to
 * RicalcolaTotali, which scans the rows, rebuilds the VAT rows by code, totals them and may write
 * the VAT-account row itself, after which the scan starts again. Accounts, VAT codes and financial
 * natures are read once and cached until the rows are created anew. The balances SaldoPN, SaldoIVA
 * and SaldoRA carry the outcome, and a failed calculation sets its own to -1. Automatic writes run
 * with the buffer's events off, so that they do not come back into these handlers.
 */
#include "journal_window/DocumentoPN.h"
#include "journal_window/CelleRipartizione.h"
#include "journal_window/SenzaEventi.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claTabIvaCod.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Arrotondamenti.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <QVarLengthArray>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Put on a row when it is inserted and removed the first time it is stored; while it is there,
// storing the row may add its non-deductible VAT row.
const QString DocumentoPN::kNuovo = u"Nuovo"_s;
// The value of MarcaRighe after a refused row; as long as it stands, no new row can be inserted.
const QString DocumentoPN::kErrore = u"Errore"_s;
const QString DocumentoPN::kMarcaImpCoGe = u"Tag"_s;

namespace {

// The columns of the rows band, in their order; the four descriptions are shown
// only and never saved.
enum Col {
    // The order must match colonneRighe followed by descrizioniRighe: ImpostaRighe pairs each
    // value with the name at the same index, and passo reads the cells through that pairing. A
    // column added in one place alone shifts the ones after it.
    cMastro,
    cConto,
    cPartita,
    cSegno,
    cImporto,
    cIndetraibile,
    cFlAuto,
    cFlagCF,
    cCliFor,
    cCliForIVA,
    cCodIVA,
    cFlag,
    cCodSep,
    cFlMovFin,
    cFlVarRes,
    cTipo,
    cTitolo,
    cCategoria,
    cCapitolo,
    cVoce,
    cImpMastro,
    cImpConto,
    cImpPartita,
    cCodPag,
    cFlagPag,
    cTravaso,
    cNote,
    // The last of the 28 data columns; the descriptions follow it. ImpostaRighe writes the row's
    // running number here.
    cID,
    cDesPdcEP,
    cDesPdcF,
    cDesCliFor,
    cDesImpCoGe,
    cNumero
};

const QStringList& colonneRighe() {
    static const QStringList c = {
        u"Mastro"_s,   u"Conto"_s,    u"Partita"_s,   u"Segno"_s,     u"Importo"_s,    u"Indetraibile"_s,
        u"FlAuto"_s,   u"FlagCF"_s,   u"CliFor"_s,    u"CliForIVA"_s, u"CodIVA"_s,     u"Flag"_s,
        u"CodSep"_s,   u"FlMovFin"_s, u"FlVarRes"_s,  u"Tipo"_s,      u"Titolo"_s,     u"Categoria"_s,
        u"Capitolo"_s, u"Voce"_s,     u"ImpMastro"_s, u"ImpConto"_s,  u"ImpPartita"_s, u"CodPag"_s,
        u"FlagPag"_s,  u"Travaso"_s,  u"Note"_s,      u"ID"_s};
    return c;
}
// Kept apart from the data columns because the in-memory source does not hold them;
// ImpostaAspetto, which copies the data columns, does not carry them over.
const QStringList& descrizioniRighe() {
    static const QStringList c = {u"DesPdcEP"_s, u"DesPdcF"_s, u"DesCliFor"_s, u"DesImpCoGe"_s};
    return c;
}
// CodIVA must stay first and ID last: passoIVA recognises a row by its first cell and rewrites the
// cells between the two.
const QStringList& colonneRigheIVA() {
    static const QStringList c = {u"CodIVA"_s,       u"Descrizione"_s, u"Imponibile"_s,
                                  u"Aliquota"_s,     u"Imposta"_s,     u"ImpostaSP"_s,
                                  u"Indetraibile"_s, u"Tipo"_s,        u"ID"_s};
    return c;
}

// Aliquota is a rate, not a sum of money, but takes the same decimal format.
bool importoColonna(const QString& k) {
    static const QStringList c = {u"Importo"_s,  u"Indetraibile"_s, u"Imponibile"_s,
                                  u"Aliquota"_s, u"Imposta"_s,      u"ImpostaSP"_s};
    return c.contains(k);
}

// The band's columns: the window's layout where it gives one, otherwise hidden
// (amounts keep their format, so that typed text reads as an amount).
QVector<GridColumn> colonne(const QStringList& chiavi, const QVector<GridColumn>& aspetto) {
    // The keys lead, not the layout: the band gets each key in the given order even if the layout
    // names a few, and a layout entry with an unknown key is ignored.
    QVector<GridColumn> out;
    for (const QString& k : chiavi) {
        auto it = std::find_if(aspetto.begin(), aspetto.end(), [&](const GridColumn& g) {
            return g.key.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (it != aspetto.end()) {
            out << *it;
            continue;
        }
        // The column is still created, so that code which reads or writes it by name finds it
        // although the user does not see it.
        GridColumn g(k);
        if (importoColonna(k)) g.importo();
        if (k == u"FlAuto" || k == u"FlMovFin" || k == u"FlVarRes") g.flag();
        out << g.hide();
    }
    return out;
}

// The names in dati go to the source and to the columns, those in soloVista to the columns alone.
// ID is both key and identity; it is a running number given by the callers, not a stored value.
GridBand banda(const QString& chiave, const QStringList& dati, const QStringList& soloVista,
               const QVector<GridColumn>& aspetto, const QVector<QVariantList>& righe = {}) {
    GridBand b = GridBand::inMemory(chiave, dati, righe);
    b.keyColumns = {u"ID"_s};
    b.identityColumn = u"ID"_s;
    b.columns = colonne(dati + soloVista, aspetto);
    return b;
}

// The three levels of an account (each a byte) as one number.
int chiaveConto(int m, int c, int p) {
    // Account 12, 3, 4 gives 786432 + 768 + 4 = 787204. A level above 255 would run into the next
    // one and two accounts could share a key.
    return (m << 16) ^ (c << 8) ^ p;
}

}  // namespace

// Leaves each buffer empty but with its columns, and fills col_, which passo indexes without a
// check. The columns of RigheEC depend on the fiscal year's settings, so the fiscal year must be
// available before a document is created.
DocumentoPN::DocumentoPN(db::Connection* cn) : cn_(cn) {
    collegaEventi();
    collegaEventiFinanziari();
    CreaRecordsetRighe();
    CreaRecordsetRigheIVA();
    for (const char16_t* b : {u"CdC", u"RigheCdC", u"EC", u"RigheEC", u"Impegni", u"RigheImp",
                              u"Accertamenti", u"RigheAcc", u"MR", u"RigheMR"})
        ImpostaRipartizione(QString::fromUtf16(b), {});
}

db::Connection& DocumentoPN::cn() {
    return Globale::ConnessioneEnte(cn_);
}

const QStringList& DocumentoPN::ColonneRighe() {
    return colonneRighe();
}

// Replaces the whole set of rows. Values come in the order of colonneRighe; a short row is filled
// with null cells, and whatever stands in the ID cell is overwritten with the position, from 1.
void DocumentoPN::ImpostaRighe(QVector<QVariantList> conId) {
    for (qsizetype i = 0; i < conId.size(); ++i) {
        conId[i].resize(colonneRighe().size());
        conId[i][cID] = qint64(i + 1);
    }
    Righe.setBands({banda(u"Righe"_s, colonneRighe(), descrizioniRighe(), AspettoRighe, conId)});
    Righe.load(nullptr);
    // The positions are looked up by name once for each load, so that passo can index the row's
    // values directly instead of searching names for each cell.
    col_.resize(cNumero);
    const QStringList tutte = colonneRighe() + descrizioniRighe();
    for (int i = 0; i < cNumero; ++i) col_[i] = Righe.requireCol(0, tutte[i]);
    // The remembered VAT-account row belonged to the rows just replaced; CalcolaTotaliIVA would
    // otherwise write to it.
    rigaContoIVA_ = {};
    // A refusal left by the former rows would block the first insert among the new ones.
    MarcaRighe.clear();
}

namespace {
// The values of a buffer's rows in the order of the given columns.
QVector<QVariantList> valori(GridBuffer& b, const QStringList& colonne) {
    QVector<QVariantList> out;
    for (GridRow r : b.topRows()) {
        QVariantList v;
        for (const QString& k : colonne) v << r.value(k);
        out << v;
    }
    return out;
}
}  // namespace

void DocumentoPN::ImpostaAspetto(QVector<GridColumn> righe, QVector<GridColumn> righeIVA) {
    AspettoRighe = std::move(righe);
    AspettoRigheIVA = std::move(righeIVA);
    // The current values are read out with the old columns before the new bands replace them, so a
    // change of layout keeps the data cells. The entry rows are numbered again from 1.
    ImpostaRighe(valori(Righe, colonneRighe()));
    const QVector<QVariantList> iva = valori(RigheIVA, colonneRigheIVA());
    RigheIVA.setBands({banda(u"RigheIVA"_s, colonneRigheIVA(), {}, AspettoRigheIVA, iva)});
    RigheIVA.load(nullptr);
}

void DocumentoPN::CreaRecordsetRighe() {
    ImpostaRighe({});
    // The caches go with the rows, so that a change made to the charts or the VAT codes in the
    // meantime is read for the next entry.
    conti_.clear();
    codici_.clear();
    nature_.clear();
    impegniCoGe_.reset();
}

void DocumentoPN::CreaRecordsetRigheIVA() {
    RigheIVA.setBands({banda(u"RigheIVA"_s, colonneRigheIVA(), {}, AspettoRigheIVA)});
    RigheIVA.load(nullptr);
}

// --- the allocation bands ------------------------------------------------------------------

namespace {

// One column of an allocation band and its kind: b byte, i integer, t text,
// a amount, d date, f boolean.
struct ColonnaRip {
    const char16_t* chiave;
    char tipo;
};
using Colonne = std::initializer_list<ColonnaRip>;

// The columns of each allocation band, in their order.
const QHash<QString, QVector<ColonnaRip>>& bandeRipartizione() {
    // Built at first use and kept for the life of the program; the references that colonneRip
    // returns stay valid for this reason.
    static const QHash<QString, QVector<ColonnaRip>> b = [] {
        const QVector<ColonnaRip> daRipartireEP = {{u"Mastro", 'b'},   {u"Conto", 'b'}, {u"Partita", 'b'},
                                                   {u"DesPdcEP", 't'}, {u"Segno", 't'}, {u"DaRipartire", 'a'},
                                                   {u"Ripartito", 'a'}};
        const QVector<ColonnaRip> daRipartireF = {{u"DesPdcF", 't'},     {u"Tipo", 't'},     {u"Titolo", 'b'},
                                                  {u"Categoria", 'b'},   {u"Capitolo", 'b'}, {u"Voce", 'b'},
                                                  {u"DaRipartire", 'a'}, {u"Ripartito", 'a'}};
        // Commitments and assessments share one shape. They differ in three column names and in
        // FlRegFat, which commitments alone have.
        auto righeF = [](bool accertamenti) {
            QVector<ColonnaRip> c = {{u"DesPdcF", 't'},   {u"Tipo", 't'},     {u"Titolo", 'b'},
                                     {u"Categoria", 'b'}, {u"Capitolo", 'b'}, {u"Voce", 'b'},
                                     {u"FlNuovo", 'f'},   {u"NumReg", 't'},   {u"DesCliFor", 't'},
                                     {u"CliFor", 'i'}};
            c << ColonnaRip{accertamenti ? u"CliForAcc" : u"CliForImp", 'i'};
            c << QVector<ColonnaRip>{{u"MastroCF", 'b'},   {u"ContoCF", 'b'}, {u"PartitaCF", 'b'},
                                     {u"CodUPB", 'i'},     {u"CodCdR", 'b'},  {u"Descrizione", 't'},
                                     {u"Disponibile", 'a'}};
            c << ColonnaRip{accertamenti ? u"Registrato" : u"Liquidato", 'a'};
            c << ColonnaRip{accertamenti ? u"RegistratoOld" : u"LiquidatoOld", 'a'};
            c << QVector<ColonnaRip>{{u"ImportoSaldato", 'a'},
                                     {u"DataReg", 'd'},
                                     {u"Progressivo", 'i'},
                                     {u"NumDoc", 'i'},
                                     {u"FlResiduo", 'f'}};
            // This moves RigaFin: it is at index 26 for commitments and 25 for assessments, so
            // positions found for one band do not serve for the other.
            if (!accertamenti) c << ColonnaRip{u"FlRegFat", 'f'};
            // The stored financial row a loaded row came from (0: none).
            c << ColonnaRip{u"RigaFin", 'i'};
            return c;
        };
        QHash<QString, QVector<ColonnaRip>> h;
        h[u"CdC"_s] = daRipartireEP;
        h[u"RigheCdC"_s] = {{u"Mastro", 'b'},  {u"Conto", 'b'},   {u"Partita", 'b'}, {u"DesPdcEP", 't'},
                            {u"CodCdC1", 'i'}, {u"CodCdC2", 'i'}, {u"CodCdC3", 'i'}, {u"DesCdC", 't'},
                            {u"CodUPB", 'i'},  {u"CodCdR", 'b'},  {u"Segno", 't'},   {u"Importo", 'a'}};
        h[u"EC"_s] = {{u"Riga", 'i'},        {u"DesCliFor", 't'}, {u"CliFor", 'i'}, {u"Segno", 't'},
                      {u"DaRipartire", 'a'}, {u"Ripartito", 'a'}, {u"CodPag", 't'}};
        // The two column sets of the band RigheEC. The suffixed names are keys of this table and
        // not band names: BandaRipartizione refuses them.
        h[u"RigheEC.Scadenze"_s] = {{u"Riga", 'i'},   {u"DesCliFor", 't'}, {u"CliFor", 'i'},
                                    {u"Anno", 'i'},   {u"Partita", 'i'},   {u"DataSca", 'd'},
                                    {u"Segno", 't'},  {u"Importo", 'a'},   {u"CodPag", 't'},
                                    {u"TipSca", 'b'}, {u"TipEff", 'b'}};
        h[u"RigheEC.Pagamenti"_s] = {{u"Riga", 'i'},    {u"DesCliFor", 't'}, {u"CliFor", 'i'},
                                     {u"AnnoPN", 'i'},  {u"NumRegPN", 'i'},  {u"Saldo", 'a'},
                                     {u"Importo", 'a'}, {u"Segno", 't'}};
        h[u"Impegni"_s] = daRipartireF;
        h[u"RigheImp"_s] = righeF(false);
        h[u"Accertamenti"_s] = daRipartireF;
        h[u"RigheAcc"_s] = righeF(true);
        h[u"MR"_s] = daRipartireEP;
        h[u"RigheMR"_s] = {{u"Mastro", 'b'},
                           {u"Conto", 'b'},
                           {u"Partita", 'b'},
                           {u"DesPdcEP", 't'},
                           {u"TipoMR", 't'},
                           {u"FlNuovo", 'f'},
                           {u"Anno", 'i'},
                           {u"Serie", 'b'},
                           {u"NumReg", 't'},
                           {u"FlNuovoIA", 'f'},
                           {u"NumImpAcc", 't'},
                           {u"TipoImpAcc", 't'},
                           {u"DesCliFor", 't'},
                           {u"CliFor", 'i'},
                           {u"MastroCF", 'b'},
                           {u"ContoCF", 'b'},
                           {u"PartitaCF", 'b'},
                           {u"Descrizione", 't'},
                           {u"Disponibile", 'a'},
                           {u"Importo", 'a'},
                           {u"DataReg", 'd'},
                           {u"Progressivo", 'i'},
                           // A loaded order row: the stored financial row it came from and the
                           // commitment or assessment row that row links besides the order. The
                           // link travels with the row, not through the visible link cell.
                           {u"RigaFin", 'i'},
                           {u"AnnoI", 'i'},
                           {u"Impegno", 'i'},
                           {u"ProgressivoI", 'i'},
                           {u"AnnoA", 'i'},
                           {u"Accertamento", 'i'},
                           {u"ProgressivoA", 'i'}};
        return h;
    }();
    return b;
}

// RigheEC is the one band with two column sets, chosen by GestEC. The setting is read at each
// call, so the rows passed to ImpostaRipartizione must be built under the same setting.
QString chiaveColonne(const QString& banda) {
    if (banda != u"RigheEC") return banda;
    return Globale::Esercizio().GestEC ? u"RigheEC.Scadenze"_s : u"RigheEC.Pagamenti"_s;
}

const QVector<ColonnaRip>& colonneRip(const QString& banda) {
    auto it = bandeRipartizione().constFind(chiaveColonne(banda));
    // An unknown name is a programming mistake and throws here, before a buffer is touched.
    if (it == bandeRipartizione().constEnd())
        throw std::invalid_argument("banda di ripartizione sconosciuta: " + banda.toStdString());
    return *it;
}

}  // namespace

// The order in which ImpostaRipartizione expects the values of a row; the ID it adds is not among
// them.
QStringList DocumentoPN::ColonneRipartizione(const QString& banda) {
    QStringList out;
    for (const ColonnaRip& c : colonneRip(banda)) out << QString::fromUtf16(c.chiave);
    return out;
}

// Names are compared exactly, capitals included, and the reference is to the document's own
// buffer.
GridBuffer& DocumentoPN::BandaRipartizione(const QString& banda) {
    const std::pair<const char16_t*, GridBuffer*> bande[] = {{u"CdC", &CdC},
                                                             {u"RigheCdC", &RigheCdC},
                                                             {u"EC", &EC},
                                                             {u"RigheEC", &RigheEC},
                                                             {u"Impegni", &Impegni},
                                                             {u"RigheImp", &RigheImp},
                                                             {u"Accertamenti", &Accertamenti},
                                                             {u"RigheAcc", &RigheAcc},
                                                             {u"MR", &MR},
                                                             {u"RigheMR", &RigheMR}};
    for (const auto& [k, b] : bande)
        if (banda == k) return *b;
    throw std::invalid_argument("banda di ripartizione sconosciuta: " + banda.toStdString());
}

// Loads the rows of one band, or empties it when given none. If the layout is the one already
// loaded, the rows alone are exchanged; otherwise the band is built again.
void DocumentoPN::ImpostaRipartizione(const QString& banda, const QVector<QVariantList>& righe) {
    const QVector<ColonnaRip>& tipi = colonneRip(banda);
    const QStringList chiavi = ColonneRipartizione(banda);
    QVector<QVariantList> conId = righe;
    for (qsizetype i = 0; i < conId.size(); ++i) {
        // Rows are padded or cut to the declared columns, then the ID takes the extra cell. CdC
        // has 7 columns, so its ID goes to index 7, counting from 1 in the first row.
        conId[i].resize(chiavi.size() + 1);
        conId[i][chiavi.size()] = qint64(i + 1);
    }
    const QVector<GridColumn> aspetto = AspettoRipartizione.value(banda);
    QVector<GridColumn> colonneBanda;
    for (const ColonnaRip& c : tipi) {
        const QString k = QString::fromUtf16(c.chiave);
        auto it = std::find_if(aspetto.begin(), aspetto.end(), [&](const GridColumn& g) {
            return g.key.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (it != aspetto.end()) {
            colonneBanda << *it;
            continue;
        }
        // A column the layout does not name is hidden but keeps the format of its kind; text needs
        // none.
        GridColumn g(k);
        switch (c.tipo) {
            case 'a':
                g.importo();
                break;
            case 'd':
                g.data();
                break;
            case 'f':
                g.flag();
                break;
            // Bytes and integers are shown alike; the letter b brings no range check.
            case 'b':
            case 'i':
                g.intero();
                break;
            default:
                break;
        }
        colonneBanda << g.hide();
    }
    GridBand b = GridBand::inMemory(banda, chiavi + QStringList{u"ID"_s}, conId);
    b.keyColumns = {u"ID"_s};
    b.identityColumn = u"ID"_s;
    b.columns = colonneBanda;
    // A band with a group caption shows each row on two lines.
    if (const auto g = GruppiRipartizione.constFind(banda); g != GruppiRipartizione.constEnd()) {
        b.lines = 2;
        b.groupCaption = *g;
    }
    GridBuffer& buffer = BandaRipartizione(banda);
    // Under the layout already loaded only the rows change: an entry loaded after
    // another keeps its tabs' columns as the pages left them.
    if (buffer.bandCount() == 1) {
        // The comparison covers the properties set above. One more property set on the band must
        // be added here too, or a change to it would go unnoticed and the old layout would stay.
        const GridBand& ora = buffer.band(0);
        // The exchange of rows stands last in the condition: it is tried when everything else is
        // equal, and if it answers false the full rebuild below takes over.
        if (ora.key == b.key && ora.columns == b.columns && ora.lines == b.lines &&
            ora.groupCaption == b.groupCaption && ora.keyColumns == b.keyColumns &&
            ora.identityColumn == b.identityColumn && ora.allowAdd == b.allowAdd &&
            ora.allowDelete == b.allowDelete && ora.allowUpdate == b.allowUpdate && ora.source &&
            ora.source->columns() == b.source->columns() && buffer.replaceRows(conId))
            return;
    }
    buffer.setBands({b});
    buffer.load(nullptr);
}

// This and the functions that follow empty one band each, keeping its layout when nothing in it
// has changed.
void DocumentoPN::CreaGrigliaCdC() {
    ImpostaRipartizione(u"CdC"_s, {});
}
void DocumentoPN::CreaGrigliaRigheCdC() {
    ImpostaRipartizione(u"RigheCdC"_s, {});
}
void DocumentoPN::CreaGrigliaEC() {
    ImpostaRipartizione(u"EC"_s, {});
}
// The column set is chosen again here, so a changed GestEC takes effect at this call.
void DocumentoPN::CreaGrigliaRigheEC() {
    ImpostaRipartizione(u"RigheEC"_s, {});
}
void DocumentoPN::CreaGrigliaImpegni() {
    ImpostaRipartizione(u"Impegni"_s, {});
}
void DocumentoPN::CreaGrigliaRigheImp() {
    ImpostaRipartizione(u"RigheImp"_s, {});
}
void DocumentoPN::CreaGrigliaAccertamenti() {
    ImpostaRipartizione(u"Accertamenti"_s, {});
}
void DocumentoPN::CreaGrigliaRigheAcc() {
    ImpostaRipartizione(u"RigheAcc"_s, {});
}
void DocumentoPN::CreaGrigliaMR() {
    ImpostaRipartizione(u"MR"_s, {});
}
void DocumentoPN::CreaGrigliaRigheMR() {
    ImpostaRipartizione(u"RigheMR"_s, {});
}

// --- what is read of the charts -------------------------------------------------------

const DocumentoPN::Conto& DocumentoPN::ContoEP(int mastro, int conto, int partita) {
    // A missing account is cached as well, with trovato false, so it is searched for once. Use the
    // returned reference before asking for another account: a new entry in the cache may move it.
    const int k = chiaveConto(mastro, conto, partita);
    auto it = conti_.constFind(k);
    if (it != conti_.constEnd()) return *it;
    claPdcEP p;
    Conto c;
    switch (p.Cerca(mastro, conto, partita, cn_)) {
        // A failed reading throws and leaves nothing in the cache, so the next call tries again.
        // During a recalculation, ricalcola catches it.
        case claPdcEP::EsitoCerca::Errore:
            throw InfrastructureError(u"Lettura del piano dei conti non riuscita"_s,
                                      claPdcEP::CodiceConto(mastro, conto, partita));
        case claPdcEP::EsitoCerca::NonTrovato:
            break;
        case claPdcEP::EsitoCerca::Trovato:
            c.trovato = true;
            c.Descrizione = p.Descrizione;
            c.DescrizioneExt = p.DescrizioneExt;
            // Trimmed because the row check compares the flag with single letters such as C and R,
            // and padding from the database would make them differ.
            c.Flag = p.Flag.trimmed();
            c.FlagCF = p.FlagCF.trimmed();
            c.FlMovFin = p.FlMovFin;
            c.FlIva = p.FlIva;
            c.FlCassa = p.FlCassa;
            c.FlOrdine = p.FlOrdine;
            c.FlMovCdC = p.FlMovCdC;
            c.FlMovRes = p.FlMovRes;
            break;
    }
    return *conti_.insert(k, c);
}

// Unlike ContoEP, a failed reading does not throw: the caller gets an empty code with trovato
// false, the same as for a code that does not exist.
const DocumentoPN::CodiceIVA& DocumentoPN::CodIVA(const QString& codice) {
    auto it = codici_.constFind(codice);
    if (it != codici_.constEnd()) return *it;
    claTabIvaCod t(cn_);
    CodiceIVA c;
    const claTabIvaCod::EsitoCerca e = t.Cerca(codice);
    if (e == claTabIvaCod::EsitoCerca::Errore) {
        static const CodiceIVA vuoto;
        return vuoto;  // the failure was shown; not kept, so it is read again
    }
    if (e == claTabIvaCod::EsitoCerca::Trovato) {
        c.trovato = true;
        c.Descrizione = t.Descrizione;
        c.calcolo = {t.Tipo.trimmed(), t.Aliquota, t.Indetraibile};
    }
    return *codici_.insert(codice, c);
}

const QString& DocumentoPN::NaturaPdcF(const QString& tipo, int titolo, int categoria, int capitolo,
                                       int voce) {
    // The first letter of the type lies above bit 32 and the other levels take one byte each: U,
    // 1, 2, 3, 4 gives hexadecimal 5501020304. Types with the same first letter would share a key.
    const qint64 k = (qint64(tipo.isEmpty() ? 0 : tipo.at(0).unicode()) << 32) ^ (qint64(titolo) << 24) ^
                     (categoria << 16) ^ (capitolo << 8) ^ voce;
    auto it = nature_.constFind(k);
    if (it != nature_.constEnd()) return *it;
    claPdcF f;
    if (f.Cerca(tipo, titolo, categoria, capitolo, voce, cn_) == claPdcF::EsitoCerca::Errore)
        throw InfrastructureError(u"Lettura del piano dei conti finanziario non riuscita"_s,
                                  claPdcF::CodiceConto(tipo, titolo, categoria, capitolo, voce));
    // Kept even when the account was not found, so the same question is not put to the database at
    // each recalculation.
    return *nature_.insert(k, f.Natura.trimmed());
}

// Fills the account cache ahead for many rows at once, so that ContoEP need not send a query for
// each account.
void DocumentoPN::LeggiConti(const QVector<CodiceConto>& conti) {
    // Sets, so an account or a group that occurs on several rows is asked for once.
    QSet<int> mancanti;
    QSet<int> mastri;
    for (const CodiceConto& k : conti) {
        const int chiave = chiaveConto(k.Mastro, k.Conto, k.Partita);
        if (conti_.contains(chiave)) continue;
        mancanti.insert(chiave);
        mastri.insert(k.Mastro);
    }
    // Without this, an empty list would produce IN (), which is not valid SQL.
    if (mancanti.isEmpty()) return;
    // One reading by account group; the accounts asked for are kept, found or not.
    QVariantList valori;
    QStringList segnaposti;
    for (int m : mastri) {
        valori << m;
        segnaposti << u"?"_s;
    }
    db::Query q = cn().query(
        u"SELECT Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlIva, FlCassa, FlOrdine "
        u"FROM PianoDeiContiEP WHERE Mastro IN ("_s +
            segnaposti.join(u", "_s) + u")"_s,
        valori);
    while (q.next()) {
        const int m = q.value(0).toInt(), c = q.value(1).toInt(), p = q.value(2).toInt();
        const int chiave = chiaveConto(m, c, p);
        // The query returns whole groups; remove answers false for an account nobody asked for,
        // and that one is skipped. What is left in the set at the end was not found.
        if (!mancanti.remove(chiave)) continue;
        Conto k;
        k.trovato = true;
        k.Descrizione = q.value(3).toString();
        // The query does not read an extended description, so it is put together here from the
        // code and the description.
        k.DescrizioneExt = claPdcEP::CodiceConto(m, c, p) + u" - "_s + k.Descrizione;
        k.Flag = q.value(4).toString().trimmed();
        k.FlagCF = q.value(5).toString().trimmed();
        k.FlMovFin = q.value(6).toBool();
        k.FlIva = q.value(7).toBool();
        k.FlCassa = q.value(8).toBool();
        k.FlOrdine = q.value(9).toBool();
        conti_.insert(chiave, k);
    }
    // Recorded as not found, so that ContoEP does not search for them one by one later.
    for (int chiave : std::as_const(mancanti)) conti_.insert(chiave, Conto());
}

bool DocumentoPN::impegniCoGe() {
    // Asked once and kept until CreaRecordsetRighe clears it.
    if (!impegniCoGe_) impegniCoGe_ = Globale::Abilitazioni().ImpegniCoGe();
    return *impegniCoGe_;
}

bool DocumentoPN::MovimentoFinanziario(bool flMovFinConto) const {
    // The account's flag is necessary but not enough: FlCoGe mode excludes financial movements,
    // and so do the causals BA, BC, RT and SO.
    if (!flMovFinConto || Globale::Run().FlCoGe) return false;
    const QString causale = Testa.Causale.trimmed();
    if (causale == u"BA" || causale == u"BC" || causale == u"RT" || causale == u"SO") return false;
    // ST and GP are excluded when impegniCoGe answers true. The cast is needed because that answer
    // is stored at the first call; being last in the condition, it is asked for these two causals
    // alone.
    if ((causale == u"ST" || causale == u"GP") && const_cast<DocumentoPN*>(this)->impegniCoGe()) return false;
    return true;
}

// --- the recalculation --------------------------------------------------------------------

void DocumentoPN::RicalcolaTotali() {
    // With this flag set, stored rows leave the totals as they are, so whoever sets it must ask
    // for a recalculation after clearing it.
    if (flCaricamento) return;
    ricalcola(true);
    // The passes do not signal while they run; the window is told once, with the final balances.
    segnala();
}

// With ricostruisciIVA false the VAT rows are taken as they stand, which preserves amounts
// corrected by hand.
void DocumentoPN::ricalcola(bool ricostruisciIVA) {
    // Stops a second recalculation from starting inside the first, which would reset the sums
    // being built.
    if (inPasso_) return;
    inPasso_ = true;
    try {
        // Each automatic VAT-account row starts the pass again; the row settles the
        // VAT at once, so a few passes at most are ever needed.
        for (int giro = 0; giro < 8 && passo(ricostruisciIVA) == EsitoPasso::Riparti; ++giro) {
        }
    } catch (const std::exception& e) {
        // Any value but zero would do: the entry must not look balanced when its rows could not be
        // summed.
        SaldoPN = Amount::fromUnits(-1);
        Errori::Confine(e, u"RicalcolaTotali"_s);
    }
    // Reached after a caught failure too. Left at true, it would block later recalculations and
    // their signals.
    inPasso_ = false;
}

// Scans the rows once, builds the sums from zero and derives the document's totals. Riparti means
// that the VAT-account row was written after the scan, so the sums no longer match the rows.
DocumentoPN::EsitoPasso DocumentoPN::passo(bool ricostruisciIVA) {
    SaldoPN = SaldoIVA = SaldoRA = ImponibileRARighe = IVASuConti = Amount();
    rigaContoIVA_ = {};
    Amount totDoc;
    QVector<QString> codici;
    QVector<Amount> imponibili;
    Amount spese, entrate, cassaDare, cassaAvere;
    const bool coge = Globale::Run().FlCoGe;
    const bool acq = acquisti();
    const bool gp = coge && Testa.Causale.trimmed() == u"GP";

    for (GridRow r : Righe.topRows()) {
        const QVariantList& v = r.data()->cur;
        const Amount importo = GridBuffer::amountOf(v[col_[cImporto]]);
        const QString segno = CellePN::testo(v[col_[cSegno]]);
        // A row whose sign is neither D nor A does not enter SaldoPN.
        const bool dare = segno == u"D", avere = segno == u"A";
        if (dare)
            SaldoPN += importo;
        else if (avere)
            SaldoPN -= importo;

        const Conto& conto =
            ContoEP(v[col_[cMastro]].toInt(), v[col_[cConto]].toInt(), v[col_[cPartita]].toInt());
        // The pass ends here with the sums of the rows read so far; neither the VAT rows nor the
        // document total are worked out.
        if (!conto.trovato) {
            Seams::prompt().error(u"Attenzione, la Partita impostata non esiste!"_s);
            return EsitoPasso::Finito;
        }
        if (conto.FlIva) {
            // With a code, the row's amount would be counted further down as a taxable amount, and
            // VAT would be computed on VAT.
            if (!CellePN::testo(v[col_[cCodIVA]]).isEmpty()) r.setValue(u"CodIVA"_s, QString());
            // VAT grows in debit on purchases and in credit on sales; the opposite side reduces
            // it.
            if (acq ? dare : avere)
                IVASuConti += importo;
            else if (acq ? avere : dare)
                IVASuConti -= importo;
            // If several rows are on VAT accounts, the last one is remembered, and
            // CalcolaTotaliIVA adjusts it instead of adding another.
            rigaContoIVA_ = r;
        }
        if (FlIVA) {
            const QString cod = CellePN::testo(v[col_[cCodIVA]]);
            if (!cod.isEmpty()) {
                // A linear search keeps the codes in order of appearance, which becomes the order
                // of the VAT rows.
                qsizetype slot = codici.indexOf(cod);
                if (slot < 0) {
                    // The exception ends the recalculation: ricalcola reports it and sets SaldoPN
                    // to -1.
                    if (codici.size() >= kMaxCodiciIVA)
                        throw std::runtime_error("Troppi codici IVA nella registrazione (al massimo 101)");
                    codici << cod;
                    imponibili << Amount();
                    slot = codici.size() - 1;
                }
                // On a credit note the side decides the sign: for purchases, A 100 counts as -100
                // and D 100 as 100; for sales it is the reverse.
                const bool storno = FlNotaCredito && (acq ? avere : dare);
                imponibili[slot] += storno ? -importo : importo;
            }
        } else {
            const bool movFin = v[col_[cFlMovFin]].toBool();
            const QString tipo = CellePN::testo(v[col_[cTipo]]);
            if (movFin && tipo == u"U") {
                // Expenditure of nature D stays out of both the spending total and the base for
                // the withholding.
                if (NaturaPdcF(tipo, v[col_[cTitolo]].toInt(), v[col_[cCategoria]].toInt(),
                               v[col_[cCapitolo]].toInt(), v[col_[cVoce]].toInt()) != u"D") {
                    spese += dare ? importo : -importo;
                    if (Testa.FlRitenuta) ImponibileRARighe += importo;
                }
            } else if (movFin && tipo == u"E") {
                entrate += avere ? importo : -importo;
            }
            // The two sides of the cash accounts are kept apart because the document total below
            // depends on which of them has moved.
            if (conto.FlCassa) {
                if (dare) cassaDare += importo;
                if (avere) cassaAvere += importo;
            }
            if (gp && v[col_[cCliFor]].toInt() == Testa.CliFor) {
                totDoc = importo;
                // Written to the header at once: a totDoc other than zero leads below to the
                // branch that reads Testa.TotDoc back, and the amount found here would be lost.
                Testa.TotDoc = importo;
            }
        }
    }

    if (FlIVA) {
        // The rows must be rebuilt before the totals, which are summed from them.
        if (ricostruisciIVA) passoIVA(codici, imponibili);
        if (CalcolaTotaliIVA() == EsitoTotaliIVA::RigaAutomatica) return EsitoPasso::Riparti;
        // Comes after the VAT totals because it works from TotImp, Testa.TotIVA and Testa.TotDoc.
        if (Testa.FlRitenuta) CalcolaRitenuta();
        return EsitoPasso::Finito;
    }
    // On a new entry without VAT the document total follows the rows, by precedence: cash paid out
    // less cash received, cash received, the gap between spending and income, then whichever of
    // the two exists. With 500 out and 20 in it is 480; with no cash, spending of 300 and income
    // of 120 give 180.
    if (totDoc.isZero() && flNuovo) {
        if (!cassaAvere.isZero())
            totDoc = cassaAvere - cassaDare;
        else if (!cassaDare.isZero())
            totDoc = cassaDare;
        else if (!spese.isZero() && !entrate.isZero())
            totDoc = std::max(spese, entrate) - std::min(spese, entrate);
        else if (!spese.isZero())
            totDoc = spese;
        else
            totDoc = entrate;
    } else {
        // Entries already stored keep their total, and so does the GP amount set during the scan.
        totDoc = Testa.TotDoc;
    }
    Testa.TotDoc = totDoc;
    if (Testa.FlRitenuta) CalcolaRitenuta();
    return EsitoPasso::Finito;
}

// The VAT rows again from the taxable amount of each code, in the order the codes
// first appear.
void DocumentoPN::passoIVA(const QVector<QString>& codici, const QVector<Amount>& imponibili) {
    const bool gestIVA = Globale::Ente().GestIVA.trimmed() != u"N";
    QVector<QVariantList> righe;
    righe.reserve(codici.size());
    for (qsizetype i = 0; i < codici.size(); ++i) {
        const CodiceIVA& c = CodIVA(codici[i]);
        const ImpostaIVA t =
            CalcoloIVA::Calcola(CalcoloIVA::Regola::RigheIVA, c.calcolo, imponibili[i], gestIVA);
        // The cells follow colonneRigheIVA. An unknown code still gets a row, with description,
        // rate and type empty, so that its taxable amount is not lost from the totals.
        righe << QVariantList{codici[i],
                              c.trovato ? QVariant(c.Descrizione) : QVariant(),
                              QVariant(t.Imponibile),
                              c.trovato ? QVariant(c.calcolo.Aliquota) : QVariant(),
                              QVariant(t.Imposta),
                              QVariant(t.ImpostaSP),
                              QVariant(t.Indetraibile),
                              c.trovato ? QVariant(c.calcolo.Tipo) : QVariant(),
                              qint64(i + 1)};
    }
    // The same codes in the same order: the rows are rewritten in place (which also
    // drops any hand correction); otherwise a new set of rows.
    const QVector<GridRow> attuali = RigheIVA.topRows();
    // Rows with changes not yet stored count as different, so they are replaced rather than
    // written over.
    bool stessi = attuali.size() == righe.size();
    for (qsizetype i = 0; stessi && i < righe.size(); ++i)
        stessi = attuali[i].data()->cur[0] == righe[i][0] && !attuali[i].hasChanges();
    if (!stessi) {
        RigheIVA.setBands({banda(u"RigheIVA"_s, colonneRigheIVA(), {}, AspettoRigheIVA, righe)});
        RigheIVA.load(nullptr);
        return;
    }
    // With events on, each stored row would call RigaIVAMemorizzata, and the totals would be taken
    // from a half-rewritten set.
    SenzaEventi quiete(RigheIVA);
    const QStringList& colonne = colonneRigheIVA();
    for (qsizetype i = 0; i < righe.size(); ++i) {
        GridRow r = attuali[i];
        // Starts at 1 and stops before the last column: the code is already equal and the ID
        // identifies the row.
        for (int c = 1; c < colonne.size() - 1; ++c) r.setValue(colonne[c], righe[i][c]);
        if (r.hasChanges() && !RigheIVA.updateRow(r))
            throw std::runtime_error("Impossibile aggiornare le righe IVA");
    }
}

// Sums the VAT rows into the header and compares their deductible VAT with what the entry rows
// carry on VAT accounts. When VAT is all that is missing from the entry, it writes that row and
// returns RigaAutomatica; the caller must then scan the rows again.
DocumentoPN::EsitoTotaliIVA DocumentoPN::CalcolaTotaliIVA() {
    try {
        TotImp = TotIVADetraibile = Amount();
        Testa.TotIVA = Testa.TotIVASP = Amount();
        const int cImponibile = RigheIVA.requireCol(0, u"Imponibile"_s);
        const int cImposta = RigheIVA.requireCol(0, u"Imposta"_s);
        const int cImpostaSP = RigheIVA.requireCol(0, u"ImpostaSP"_s);
        const int cIndetraibile = RigheIVA.requireCol(0, u"Indetraibile"_s);
        for (GridRow r : RigheIVA.topRows()) {
            const QVariantList& v = r.data()->cur;
            TotImp += GridBuffer::amountOf(v[cImponibile]);
            const Amount imposta = GridBuffer::amountOf(v[cImposta]);
            // The document's VAT includes the non-deductible part, the deductible total does not:
            // a row with 13.20 and 8.80 adds 22.00 to the first and 13.20 to the second.
            Testa.TotIVA += imposta + GridBuffer::amountOf(v[cIndetraibile]);
            TotIVADetraibile += imposta;
            // Kept in a separate total that does not enter TotDoc.
            Testa.TotIVASP += GridBuffer::amountOf(v[cImpostaSP]);
        }
        Testa.TotDoc = TotImp + Testa.TotIVA;
        const claEnte& ente = Globale::Ente();
        // Where VAT is not handled there is nothing to compare with the VAT accounts, so the
        // balance is zero and no row is written.
        if (ente.GestIVA.trimmed() == u"N") {
            SaldoIVA = Amount();
            segnala();
            return EsitoTotaliIVA::Calcolati;
        }
        // IVASuConti comes from the last scan of the entry rows, so the difference holds as long
        // as they have not changed since.
        SaldoIVA = IVASuConti - TotIVADetraibile;
        const bool acq = acquisti();
        // The VAT account of the register's side.
        const int mastro = acq ? ente.MastroPdcIVAa : ente.MastroPdcIva;
        const int conto = acq ? ente.ContoPdcIVAa : ente.ContoPdcIva;
        const int partita = acq ? ente.PartitaPdcIVAa : ente.PartitaPdcIva;
        // The imbalance that missing VAT alone would cause. Purchase with D 100 and A 122: SaldoPN
        // is -22, SaldoIVA is 0 - 22 = -22, and they agree. Sale with A 100 and D 122: SaldoPN is
        // 22, SaldoIVA is -22, hence the change of sign.
        const Amount atteso = acq ? SaldoIVA : -SaldoIVA;
        // No row is written if the VAT already agrees, if the imbalance has some other cause, such
        // as a row still to be typed, or if no VAT account is configured.
        if (SaldoIVA.isZero() || SaldoPN != atteso || partita == 0) {
            segnala();
            return EsitoTotaliIVA::Calcolati;
        }

        // Storing the row with events on would run the row check and ask for a recalculation from
        // inside this one.
        SenzaEventi quiete(Righe);
        GridRow r = rigaContoIVA_.isValid() ? rigaContoIVA_ : Righe.addRow(0);
        if (!r.isValid()) throw std::runtime_error("Impossibile aggiungere la riga IVA");
        const Amount prima = GridBuffer::amountOf(r.value(u"Importo"_s));
        r.setValue(u"FlAuto"_s, true);
        // Adjusts the amount already there. With 22 on the row and the VAT risen to 44, SaldoIVA
        // is -22 and the result is 22 + 22 = 44; a row just added starts from zero.
        r.setValue(u"Importo"_s, QVariant(prima - SaldoIVA));
        r.setValue(u"Segno"_s, acq ? u"D"_s : u"A"_s);
        r.setValue(u"Mastro"_s, mastro);
        r.setValue(u"Conto"_s, conto);
        r.setValue(u"Partita"_s, partita);
        // The row is written with the grid's events off, so the account's
        // description is not filled in by them: it is written here.
        const Conto& contoIVA = ContoEP(mastro, conto, partita);
        r.setValue(u"DesPdcEP"_s, contoIVA.trovato ? QVariant(contoIVA.DescrizioneExt) : QVariant(QString()));
        // In FlCoGe mode the row gets no financial movement whatever the account says, and the
        // financial account is not filled in.
        const bool movFin = !Globale::Run().FlCoGe && contoIVA.FlMovFin;
        r.setValue(u"FlMovFin"_s, movFin);
        if (movFin) {
            r.setValue(u"Tipo"_s, acq ? ente.TipoPdcIVAa : ente.TipoPdcIva);
            r.setValue(u"Titolo"_s, acq ? ente.TitoloPdcIVAa : ente.TitoloPdcIva);
            r.setValue(u"Categoria"_s, acq ? ente.CategoriaPdcIVAa : ente.CategoriaPdcIva);
            r.setValue(u"Capitolo"_s, acq ? ente.CapitoloPdcIVAa : ente.CapitoloPdcIva);
            r.setValue(u"Voce"_s, acq ? ente.VocePdcIVAa : ente.VocePdcIva);
        }
        r.setValue(u"FlVarRes"_s, false);
        if (!Righe.updateRow(r)) throw std::runtime_error("Impossibile memorizzare la riga IVA");
        // The balances were summed before this row was written, so the caller must not use them
        // yet.
        return EsitoTotaliIVA::RigaAutomatica;
    } catch (const std::exception& e) {
        // Not zero, so the VAT does not look settled after a failure. Calcolati is returned so
        // that no new pass starts.
        SaldoIVA = Amount::fromUnits(-1);
        Errori::Confine(e, u"CalcolaTotaliIVA"_s);
        segnala();
        return EsitoTotaliIVA::Calcolati;
    }
}

void DocumentoPN::RigaIVAMemorizzata() {
    // A hand correction that writes the automatic row brings the balances up to
    // date at once; the VAT rows keep the correction (they are not rebuilt).
    if (CalcolaTotaliIVA() == EsitoTotaliIVA::RigaAutomatica) ricalcola(false);
    // Needed after an automatic row: CalcolaTotaliIVA then returns without signalling, and the
    // passes are silent.
    segnala();
}

void DocumentoPN::segnala() {
    // During a pass the balances are partial, so nothing is shown; the callback may also be unset.
    if (ImpostaSemafori && !inPasso_) ImpostaSemafori();
}

// --- automatic rows ------------------------------------------------------------------------

void DocumentoPN::AggiungiRigaAnagrafica() {
    // Prepares the row of the customer or supplier from the header: the party, its account and
    // payment code, and the side given by the register's flag, D for C and A for F. The amount is
    // left for the user to type.
    if (flModifica || Globale::Ente().GestIVA.trimmed() == u"N") return;
    try {
        // The row has no amount yet, so ControllaRigaPN would refuse it if the events were on.
        SenzaEventi quiete(Righe);
        GridRow r = Righe.addRow(0);
        if (!r.isValid()) return;
        // Zero means that the party has no account to propose; the row is added without one.
        if (PartitaCF != 0) {
            r.setValue(u"Mastro"_s, MastroCF);
            r.setValue(u"Conto"_s, ContoCF);
            r.setValue(u"Partita"_s, PartitaCF);
            // Shown as a picked account shows (the grid's events are off).
            const Conto& c = ContoEP(MastroCF, ContoCF, PartitaCF);
            if (c.trovato) r.setValue(u"DesPdcEP"_s, c.DescrizioneExt);
        }
        r.setValue(u"CliFor"_s, Testa.CliFor);
        // Besides recording the party, this protects the row: righeBeforeRowsDeleted refuses to
        // delete rows that carry it.
        r.setValue(u"CliForIVA"_s, Testa.CliFor);
        r.setValue(u"CodPag"_s, CodPagCF);
        r.setValue(u"FlagCF"_s, FlagCFRegistro);
        if (FlagCFRegistro == u"C")
            r.setValue(u"Segno"_s, u"D"_s);
        else if (FlagCFRegistro == u"F")
            r.setValue(u"Segno"_s, u"A"_s);
        // An inserted row normally gets these two values from righeAfterRowInsert, which does not
        // run with the events off.
        r.setValue(u"FlMovFin"_s, false);
        r.setValue(u"FlVarRes"_s, false);
        (void)Righe.updateRow(r);
    } catch (const std::exception& e) {
        Errori::Registra(e, u"AggiungiRigaAnagrafica"_s);  // the user adds the row by hand
    }
}

void DocumentoPN::AggiungiRigaIndetraibile(GridRow riga) {
    // Puts non-deductible VAT on the same account as the row it comes from. With 100 taxable,
    // 13.20 deductible and 8.80 not, the rows D 100 and D 8.80 and the automatic D 13.20 meet the
    // supplier's A 122.
    if (!FlIVA || !riga.isValid()) return;
    try {
        const QString cod = CellePN::testo(riga.value(u"CodIVA"_s));
        if (cod.isEmpty()) return;
        const CodiceIVA& c = CodIVA(cod);
        if (!c.trovato || c.calcolo.Indetraibile <= Amount()) return;
        // The same figure the VAT rows give for this amount, so the entry stays
        // balanced with the grid.
        const bool gestIVA = Globale::Ente().GestIVA.trimmed() != u"N";
        const Amount importo = CalcoloIVA::Calcola(CalcoloIVA::Regola::RigheIVA, c.calcolo,
                                                   GridBuffer::amountOf(riga.value(u"Importo"_s)), gestIVA)
                                   .Indetraibile;
        if (importo.isZero()) return;
        // The added row is not checked and does not start a recalculation of its own;
        // righeAfterRowUpdate runs one afterwards for both rows.
        SenzaEventi quiete(Righe);
        GridRow n = Righe.addRow(0);
        if (!n.isValid()) return;
        n.setValue(u"FlAuto"_s, true);
        n.setValue(u"Importo"_s, QVariant(importo));
        // CodIVA is not copied: with it, passo would count this amount as taxable too.
        for (const QString& k :
             {u"Segno"_s, u"Mastro"_s, u"Conto"_s, u"Partita"_s, u"CodSep"_s, u"FlMovFin"_s, u"Tipo"_s,
              u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s, u"Flag"_s})
            n.setValue(k, riga.value(k));
        n.setValue(u"FlVarRes"_s, false);
        if (!Righe.updateRow(n)) throw std::runtime_error("Impossibile memorizzare la riga");
    } catch (const std::exception& e) {
        Errori::Confine(e, u"AggiungiRigaIndetraibile"_s);
    }
}

// --- the row check -----------------------------------------------------------------------

DocumentoPN::EsitoRiga DocumentoPN::ControllaRigaPN(GridRow riga) {
    // Outside insertion and change, rows are accepted unchecked. Otherwise the missing items are
    // gathered in one text, so the user sees them together.
    if (!(flNuovo || flModifica) || !riga.isValid()) return EsitoRiga::Accettata;
    auto intero = [&](const QString& k) { return riga.value(k).toInt(); };
    auto txt = [&](const QString& k) { return CellePN::testo(riga.value(k)); };
    QString m;
    if (intero(u"Mastro"_s) == 0 || intero(u"Conto"_s) == 0 || intero(u"Partita"_s) == 0)
        m += u"Manca il conto\r\n"_s;
    if (txt(u"Segno"_s).isEmpty()) m += u"Manca il segno\r\n"_s;
    const QVariant importo = riga.value(u"Importo"_s);
    // An amount of zero is accepted; what is refused is an empty cell or blank text.
    if (importo.isNull() || (importo.typeId() == QMetaType::QString && CellePN::testo(importo).isEmpty()))
        m += u"Manca l'importo\r\n"_s;
    if (intero(u"CliFor"_s) == 0 && !txt(u"FlagCF"_s).isEmpty())
        m += u"Manca l'anagrafica Cliente/Fornitore\r\n"_s;
    const QString flag = txt(u"Flag"_s);
    if (Globale::Esercizio().GestSep && txt(u"CodSep"_s).isEmpty() && (flag == u"C" || flag == u"R"))
        m += u"Manca l'attività per la contabilità separata\r\n"_s;
    // The exceptions of the financial movement (edition, causal).
    if (riga.value(u"FlMovFin"_s).toBool() && !MovimentoFinanziario(true))
        riga.setValue(u"FlMovFin"_s, false);
    // Tested after the correction above, so a row whose financial movement has just been switched
    // off needs no financial account. Voce may be zero.
    if (riga.value(u"FlMovFin"_s).toBool() && (txt(u"Tipo"_s).isEmpty() || intero(u"Titolo"_s) == 0 ||
                                               intero(u"Categoria"_s) == 0 || intero(u"Capitolo"_s) == 0))
        m += u"Manca il conto della contabilità finanziaria\r\n"_s;

    // The budget check warns but does not refuse: it adds nothing to the list of errors.
    if (Globale::Abilitazioni().ControllaPreventivoEconomico()) {
        int cm = 0, cc = 0, cp = 0;
        QString flagConto;
        if (flag == u"C") {
            cm = intero(u"Mastro"_s);
            cc = intero(u"Conto"_s);
            cp = intero(u"Partita"_s);
            flagConto = flag;
        }
        // When the row names this second account, it takes the place of the row's own one. If
        // neither applies, flagConto stays empty and the check is skipped.
        if (intero(u"ImpMastro"_s) != 0) {
            cm = intero(u"ImpMastro"_s);
            cc = intero(u"ImpConto"_s);
            cp = intero(u"ImpPartita"_s);
            flagConto = ContoEP(cm, cc, cp).Flag;
        }
        ServiziBilanci* bilanci = Servizi::di<ServiziBilanci>();
        if (!flagConto.isEmpty() && bilanci) {
            const std::optional<PreventivoEconomicoConto> p =
                bilanci->ControllaPreventivoEconomico(flagConto, cm, cc, cp, flModifica ? Testa.NumReg : 0);
            if (p) {
                // With 1000, 200 and 700 the remainder is 100. A row of 150 in D brings it to -50
                // and warns; the same row in A raises it to 250 and does not.
                const Amount residuo = p->Preventivato - p->Stanziato - p->Registrato;
                const Amount a = GridBuffer::amountOf(importo);
                const Amount segnato = txt(u"Segno"_s) == u"A" ? -a : a;
                if (residuo - segnato < Amount())
                    Seams::prompt().message(
                        u"Attenzione, il totale preventivato sulla Partita è inferiore al totale registrato!"_s,
                        Buttons::Ok, Icon::None);
            }
        }
        if (ChiudiPreventivo) ChiudiPreventivo();
    }
    if (!m.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
        // Blocks the insertion of further rows until this one passes the check or is cancelled.
        MarcaRighe = kErrore;
        return EsitoRiga::Rifiutata;
    }
    MarcaRighe.clear();
    return EsitoRiga::Accettata;
}

// --- row reactions -----------------------------------------------------------------------

void DocumentoPN::collegaEventi() {
    // The handlers hold a pointer to this object, so it must stay at its address while the buffers
    // can raise events. Storing a row runs the check first, then the additions and the
    // recalculation.
    GridEvents& e = Righe.events();
    e.beforeRowInsert = [this](int, GridRow&, bool& cancel) { righeBeforeRowInsert(cancel); };
    e.afterRowInsert = [this](GridRow& r) { righeAfterRowInsert(r); };
    e.beforeRowUpdate = [this](GridRow& r, bool& cancel) { righeBeforeRowUpdate(r, cancel); };
    e.afterRowUpdate = [this](GridRow& r) { righeAfterRowUpdate(r); };
    e.beforeRowsDeleted = [this](const QVector<GridRow>& righe, bool& cancel, bool&) {
        righeBeforeRowsDeleted(righe, cancel);
    };
    e.afterRowsDeleted = [this] { RicalcolaTotali(); };
    e.afterRowCancel = [this](GridRow&) { righeAfterRowCancel(); };
    RigheIVA.events().afterRowUpdate = [this](GridRow&) { RigaIVAMemorizzata(); };
}

void DocumentoPN::righeBeforeRowInsert(bool& cancel) {
    // The last stored row must pass its check (or be cancelled) first.
    if (MarcaRighe == kErrore) cancel = true;
}

void DocumentoPN::righeAfterRowInsert(GridRow& r) {
    r.setValue(u"FlMovFin"_s, false);
    r.setValue(u"FlVarRes"_s, false);
    r.setTag(kNuovo);
}

void DocumentoPN::righeBeforeRowUpdate(GridRow& r, bool& cancel) {
    if (ControllaRigaPN(r) == EsitoRiga::Rifiutata) cancel = true;
}

void DocumentoPN::righeAfterRowUpdate(GridRow& r) {
    // Runs before the recalculation, so that one recalculation covers the row and its
    // non-deductible VAT.
    if (r.tag().toString() == kNuovo) AggiungiRigaIndetraibile(r);
    // With the tag gone, storing the same row again does not add a second non-deductible row.
    r.setTag(QVariant());
    RicalcolaTotali();
}

void DocumentoPN::righeBeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel) {
    for (const GridRow& r : righe) {
        // One protected row is enough to cancel the deletion of the whole selection.
        if (r.isValid() && !r.value(u"CliForIVA"_s).isNull() && r.value(u"CliForIVA"_s).toInt() != 0) {
            Seams::prompt().error(u"Impossibile cancellare la riga selezionata!"_s);
            cancel = true;
            return;
        }
    }
}

void DocumentoPN::righeAfterRowCancel() {
    // The refused row has been undone, so inserting is allowed again.
    MarcaRighe.clear();
}

// --- totals and withholding ---------------------------------------------------------------

void DocumentoPN::AggiornaTotali(Amount totImp, Amount totIVA, Amount totDoc) {
    // The document total is typed first: until then the other two stay empty.
    if (Testa.TotDoc.isZero()) totImp = totIVA = Amount();
    // The test above reads the header's total from before this call. The call that first brings
    // 122 therefore stores it with the other two at zero, and the next one can keep 100 and 22.
    TotImp = totImp;
    Testa.TotIVA = totIVA;
    Testa.TotDoc = totDoc;
    if (Testa.FlRitenuta) CalcolaRitenuta();
    segnala();
}

// After the taxable total is typed, VAT can be derived as the rest: 122 less 100 gives 22. A zero
// asks nothing and leaves the VAT as passed.
void DocumentoPN::TotImpLasciato(Amount totImp, Amount totIVA, Amount totDoc) {
    if (!totImp.isZero() && Seams::prompt().yes(u"Vuoi ricalcolare il totale IVA?"_s))
        totIVA = totDoc - totImp;
    AggiornaTotali(totImp, totIVA, totDoc);
}

// The mirror case: 122 less a VAT of 22 gives a taxable total of 100.
void DocumentoPN::TotIVALasciato(Amount totImp, Amount totIVA, Amount totDoc) {
    if (!totIVA.isZero() && Seams::prompt().yes(u"Vuoi ricalcolare il totale imponibile?"_s))
        totImp = totDoc - totIVA;
    AggiornaTotali(totImp, totIVA, totDoc);
}

// Works out the base for the withholding, the withholding itself and the check that the parts add
// up to the document. It reads the header's totals, so these must be set before the call.
void DocumentoPN::CalcolaRitenuta() {
    try {
        const Amount cento = Amount::fromUnits(100);
        const Amount cassa = Testa.CassaPrevidenza.rounded(3, Rounding::HalfAwayFromZero);
        // The fund's share is taken out of a taxable total that already contains it: 1040 at 4 per
        // cent gives 1040 × 4 / 104 = 40. This happens on a new entry while TotCassa is zero, so
        // an amount already present is kept.
        if (cassa > Amount() && Testa.TotCassa.isZero() && flNuovo)
            Testa.TotCassa =
                Arrotondamenti::MezzoLontanoDaZero(TotImp - Testa.TotNS, cassa.raw(), (cento + cassa).raw());
        // Without a taxable total the base starts from the amounts gathered from the rows.
        // Otherwise 1040 less a share of 40 gives 1000, with the other deductions at zero.
        Amount base;
        if (TotImp.isZero())
            base = ImponibileRARighe - Testa.TotNS - Testa.TotCassa - Testa.TotSpeseAnalitiche;
        else
            base = TotImp - Testa.TotCassa - Testa.TotNS - Testa.TotSpeseAnalitiche;
        // 20 per cent of 1000 gives 200. With no rate or a zero base, TotRA keeps its earlier
        // value.
        if (Testa.Ritenuta > Amount() && !base.isZero())
            Testa.TotRA = Arrotondamenti::MezzoLontanoDaZero(base, Testa.Ritenuta.raw(), cento.raw());
        Testa.TotImpRA = base;
        // The parts must give back the document total: 1000 + 40 + 228.80 of VAT against 1268.80
        // leaves zero. Entries without VAT are not checked this way.
        if (FlIVA)
            SaldoRA = Testa.TotDoc -
                      (base + Testa.TotNS + Testa.TotSpeseAnalitiche + Testa.TotCassa + Testa.TotIVA);
        else
            SaldoRA = Amount();
    } catch (const std::exception& e) {
        // Not zero, so a failed calculation does not pass for a balanced one.
        SaldoRA = Amount::fromUnits(-1);
        Errori::Confine(e, u"CalcolaRitenuta"_s);
    }
    // Placed after the catch, so the window is told about a failure as well.
    segnala();
}
