/*
 * Loads one journal entry from its header and row tables into a claPN object, and passes saving,
 * deletion, checks and repairs on to helper classes. Carica reads each table through a Lettura,
 * and a carica... function copies the current record into the header or into a newly added row.
 * The parts of the entry are built on first access, so the helpers that receive the object or one
 * of its collections find them through the same accessors. A deletion can be split in two:
 * PreparaCancella keeps a prepared object in the claPN, and the next Cancella uses it or drops it.
 * AggiungiRiferimentoRiga is the one method here that writes with SQL of its own.
 */
#include "journal/claPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "journal/AnagraficaPN.h"
#include "journal/CancellazionePN.h"
#include "journal/CollegatiPN.h"
#include "journal/ControlliPN.h"
#include "journal/SalvataggioPN.h"
#include "journal/ScrittoreGrigliaPN.h"
#include "journal/StrumentiPN.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the part on first use and returns a reference to it, so an accessor never yields null and
// later calls reach the same object.
template <class T>
T& crea(std::shared_ptr<T>& p) {
    if (!p) p = std::make_shared<T>();
    return *p;
}

// Readers of the columns that the load takes without a Null test: a Null there
// stops the load, as a stored row must never hold one.
const QVariant& richiesto(const db::Query& q, int i, const QVariant& v) {
    // The column name goes into the error, so a failed load tells which field was Null. The throw
    // leaves the carica... function at once and ends up in the catch of Carica.
    if (v.isNull()) throw InfrastructureError(u"Valore mancante nel campo "_s + q.columnName(i));
    return v;
}

// One entry's rows of a table, read with the column positions found once.
class Lettura {
  public:
    // Takes over the query. The readers below work on its current record, so next() must have
    // returned true before they are called.
    Lettura(db::Query&& q) : q_(std::move(q)) {}
    bool next() { return q_.next(); }
    bool nullo(const QString& col) { return q_.value(indice(col)).isNull(); }
    int intero(const QString& col) {
        const int i = indice(col);
        return int(db::Query::integerFrom(richiesto(q_, i, q_.value(i))));
    }
    // Makes no Null test of its own: the value for a Null is whatever the query's reader gives. A
    // missing column still throws, through indice.
    int interoONullo(const QString& col) { return int(q_.integer(indice(col))); }
    bool siNo(const QString& col) {
        const int i = indice(col);
        return db::Query::integerFrom(richiesto(q_, i, q_.value(i))) != 0;
    }
    Amount importo(const QString& col) {
        const int i = indice(col);
        return db::Query::amountFrom(richiesto(q_, i, q_.value(i)));
    }
    Amount importoONullo(const QString& col) { return q_.amount(indice(col)); }
    QString testo(const QString& col) {
        const int i = indice(col);
        return richiesto(q_, i, q_.value(i)).toString();
    }
    QString testoONullo(const QString& col) { return q_.text(indice(col)); }
    // Tests the column by position first, so that a Null or a missing column stops the load, then
    // reads the date by name. dataONulla and momento go straight to the query without that test.
    QDate data(const QString& col) {
        const int i = indice(col);
        richiesto(q_, i, q_.value(i));
        return q_.date(col);
    }
    QDate dataONulla(const QString& col) { return q_.date(col); }
    QDateTime momento(const QString& col) { return q_.dateTime(col); }

  private:
    // Turns a column name into its position and throws when the result set lacks it, so a mismatch
    // between code and table shows up as an error and not as an empty value.
    int indice(const QString& col) {
        const int i = q_.indexOf(col);
        if (i < 0) throw InfrastructureError(u"Campo inesistente: "_s + col);
        return i;
    }
    db::Query q_;
};

// The rows in the order of their numbers (ordine): a save writes them back
// numbered as they were read, so a stored entry read and saved again keeps its
// rows' numbers.
Lettura leggi(db::Connection& c, const QString& tabella, int anno, int numReg, const QString& ordine = {}) {
    // The table name and the order are joined into the SQL text, so they must be fixed names from
    // the code, never input; the year and number are bound as parameters. With an empty ordine the
    // ORDER BY is left out, which suits the header, read as a single record.
    return Lettura(c.query(u"SELECT * FROM "_s + tabella + u" WHERE Anno = ? AND NumReg = ?"_s +
                               (ordine.isEmpty() ? QString() : u" ORDER BY "_s + ordine),
                           {anno, numReg}));
}

// Fills the header from the current record. The order of the steps counts: some fields are set by
// a block and then read again further down, and the last assignment wins.
void caricaTesta(Lettura& r, claPNTesta& t) {
    t.flNew = false;
    t.Anno = r.intero(u"Anno"_s);
    t.NumReg = r.intero(u"NumReg"_s);
    t.DataReg = r.data(u"DataReg"_s);
    t.NumDoc = r.testoONullo(u"NumDoc"_s);
    t.NumProtFat = r.testoONullo(u"NumProtFat"_s);
    t.DataDoc = r.dataONulla(u"DataDoc"_s);
    t.DataSca = r.dataONulla(u"DataSca"_s);
    t.DataComp = r.dataONulla(u"DataComp"_s);
    t.Causale = r.testoONullo(u"Causale"_s);
    t.Descrizione = r.testoONullo(u"Descrizione"_s);
    t.Travaso = r.testoONullo(u"Travaso"_s);

    // The VAT block: all of it empty for an entry outside the VAT registers.
    if (r.nullo(u"RegIVA"_s)) {
        // The fields are cleared one by one because the header object may still hold an entry
        // loaded before; without this its VAT data would show through in the new one.
        t.RegIVA = 0;
        t.TipProt.clear();
        t.NumProt = 0;
        t.DataProt = QDate();
        // An absent reference number is the text "0", not an empty string, both here and when the
        // column is Null in an entry with a VAT register.
        t.NumRif = u"0"_s;
        t.DataRif = 0;
        t.AnnoRif = 0;
        t.FlagCF.clear();
        t.CliFor = 0;
        t.FlIvaSospesa = false;
        t.DataIvaSospesa = QDate();
        t.CodTipoDoc.clear();
    } else {
        t.RegIVA = r.intero(u"RegIVA"_s);
        t.TipProt = r.testoONullo(u"TipProt"_s);
        t.NumProt = r.interoONullo(u"NumProt"_s);
        // Once RegIVA is filled, the protocol date and the suspended VAT flag become mandatory: a
        // Null in either stops the load.
        t.DataProt = r.data(u"DataProt"_s);
        t.NumRif = r.nullo(u"NumRif"_s) ? u"0"_s : r.testo(u"NumRif"_s);
        t.DataRif = r.interoONullo(u"DataRif"_s);
        t.AnnoRif = r.interoONullo(u"AnnoRif"_s);
        t.FlagCF = r.testoONullo(u"FlagCF"_s);
        t.CliFor = r.interoONullo(u"CliFor"_s);
        t.FlIvaSospesa = r.siNo(u"FlIvaSospesa"_s);
        t.DataIvaSospesa = r.dataONulla(u"DataIvaSospesa"_s);
        t.CodTipoDoc = r.testoONullo(u"CodTipoDoc"_s);
    }
    t.CodDL78 = r.interoONullo(u"CodDL78"_s);
    t.Contratto = r.interoONullo(u"Contratto"_s);
    // The protocol is read again when the body numbers protocols itself; a Null
    // date keeps what the VAT block gave.
    if (Globale::Ente().FlNumProt) {
        // Matters above all for an entry outside the VAT registers: the block above has set
        // NumProt to 0, and here the stored number comes back. With RegIVA Null and NumProt 31,
        // the header ends with 31.
        t.NumProt = r.interoONullo(u"NumProt"_s);
        if (!r.nullo(u"DataProt"_s)) t.DataProt = r.dataONulla(u"DataProt"_s);
    }
    t.TotDoc = r.importoONullo(u"TotDoc"_s);
    t.TotIVA = r.importoONullo(u"TotIVA"_s);
    t.TotIVASP = r.importoONullo(u"TotIVASP"_s);
    t.TotPag = r.importoONullo(u"TotPag"_s);
    t.NumOrdPag = r.interoONullo(u"NumOrdPag"_s);

    // The withholding block: its amounts count only on an entry that bears one.
    if (!r.nullo(u"FlRitenuta"_s) && r.siNo(u"FlRitenuta"_s)) {
        t.CliFor = r.interoONullo(u"CliFor"_s);
        t.CollProf = r.interoONullo(u"CollProf"_s);
        t.FlRitenuta = true;
        t.Tributo = r.testoONullo(u"Tributo"_s);
        t.Ritenuta = r.importoONullo(u"Ritenuta"_s);
        t.CassaPrevidenza = r.importoONullo(u"CassaPrevidenza"_s);
        t.INPS = r.importoONullo(u"INPS"_s);
        t.TotNS = r.importoONullo(u"TotNS"_s);
        t.TotCassa = r.importoONullo(u"TotCassa"_s);
        t.TotINPS = r.importoONullo(u"TotINPS"_s);
        t.TotINPSEnte = r.importoONullo(u"TotINPSEnte"_s);
        t.TotSpese = r.importoONullo(u"TotSpese"_s);
        t.TotSpeseAnalitiche = r.importoONullo(u"TotSpeseAnalitiche"_s);
        t.TotImpRA = r.importoONullo(u"TotImpRA"_s);
        t.TotRA = r.importoONullo(u"TotRA"_s);
        t.TotAddReg = r.importoONullo(u"TotAddReg"_s);
        t.TotAddCom = r.importoONullo(u"TotAddCom"_s);
        t.DataPagRA = r.dataONulla(u"DataPagRA"_s);
        t.DataVerRA = r.dataONulla(u"DataVerRA"_s);
    } else {
        t.FlRitenuta = false;
        t.Tributo.clear();
        // The list holds the addresses of the header's own fields, so the loop zeroes them in
        // place. A new withholding amount read in the branch above needs its place in this list
        // too, or it would survive from an entry loaded before.
        for (Amount* a :
             {&t.Ritenuta, &t.CassaPrevidenza, &t.INPS, &t.TotNS, &t.TotCassa, &t.TotINPS, &t.TotINPSEnte,
              &t.TotSpese, &t.TotSpeseAnalitiche, &t.TotImpRA, &t.TotRA, &t.TotAddReg, &t.TotAddCom})
            *a = Amount();
        t.DataPagRA = QDate();
        t.DataVerRA = QDate();
    }
    // Read regardless of the two blocks, after both, so this value is the one that stays. With
    // RegIVA Null and CliFor 57, the VAT block sets 0 and this line restores 57.
    t.CliFor = r.interoONullo(u"CliFor"_s);
    t.FlStampa = r.siNo(u"FlStampa"_s);
    t.FlProvvis = r.siNo(u"FlProvvis"_s);
    t.FlRegFat = r.siNo(u"FlRegFat"_s);
    // The number and the VAT flag of the invoice register are read just when FlRegFat is set;
    // otherwise they are reset, whatever the columns hold.
    if (t.FlRegFat) {
        t.NumRegFat = r.interoONullo(u"NumRegFat"_s);
        t.FlRegFatIVA = r.siNo(u"FlRegFatIVA"_s);
    } else {
        t.NumRegFat = 0;
        t.FlRegFatIVA = false;
    }
    t.CIG = r.testoONullo(u"CIG"_s).trimmed();
    t.CUP = r.testoONullo(u"CUP"_s).trimmed();
    t.IdCIG = r.interoONullo(u"IdCIG"_s);
    t.IDFatturaPA = r.testoONullo(u"IDFatturaPA"_s);
    t.FlSplitPayment = r.siNo(u"FlSplitPayment"_s);
    t.IdInvioCF = r.testoONullo(u"IdInvioCF"_s);
    t.PosInvioCF = r.interoONullo(u"PosInvioCF"_s);
    t.InsData = r.momento(u"InsData"_s);
    t.ModData = r.momento(u"ModData"_s);
    t.InsUtente = r.testoONullo(u"InsUtente"_s);
    t.InsComputer = r.testoONullo(u"InsComputer"_s);
    t.ModUtente = r.testoONullo(u"ModUtente"_s);
    t.ModComputer = r.testoONullo(u"ModComputer"_s);
    t.Revisione = r.interoONullo(u"Revisione"_s);
}

// Fills a row just added to the collection. Where a column is Null and the assignment is skipped,
// the field keeps the value the new row was created with.
void caricaRiga(Lettura& r, claPNRiga& x) {
    x.Anno = r.intero(u"Anno"_s);
    x.NumReg = r.intero(u"NumReg"_s);
    x.Riga = r.intero(u"Riga"_s);
    x.Mastro = r.intero(u"Mastro"_s);
    x.Conto = r.intero(u"Conto"_s);
    x.Partita = r.intero(u"Partita"_s);
    x.Importo = r.importo(u"Importo"_s);
    x.Segno = r.testo(u"Segno"_s);
    x.CliFor = r.interoONullo(u"CliFor"_s);
    if (!r.nullo(u"CodIVA"_s)) x.CodIVA = r.testo(u"CodIVA"_s);
    if (!r.nullo(u"CodSep"_s)) x.CodSep = r.intero(u"CodSep"_s);
    // Tipo decides for the whole budget group. If it is filled, the two flags and the four
    // classification numbers must be filled as well, or the load stops; if it is Null, none of
    // them is read.
    if (!r.nullo(u"Tipo"_s)) {
        x.FlMovFin = r.siNo(u"FlMovFin"_s);
        x.FlVarRes = r.siNo(u"FlVarRes"_s);
        x.Tipo = r.testo(u"Tipo"_s);
        x.Titolo = r.intero(u"Titolo"_s);
        x.Categoria = r.intero(u"Categoria"_s);
        x.Capitolo = r.intero(u"Capitolo"_s);
        x.Voce = r.intero(u"Voce"_s);
    }
    // ImpMastro speaks for its group in the same way: the account triple is read whole or not at
    // all.
    if (!r.nullo(u"ImpMastro"_s)) {
        x.ImpMastro = r.intero(u"ImpMastro"_s);
        x.ImpConto = r.intero(u"ImpConto"_s);
        x.ImpPartita = r.intero(u"ImpPartita"_s);
    }
    x.FlagPag = r.testoONullo(u"FlagPag"_s).trimmed();
    x.Travaso = r.testoONullo(u"Travaso"_s).trimmed();
    x.Note = r.testoONullo(u"Note"_s).trimmed();
}

// Every column read here is mandatory, so a single Null fails the whole load.
void caricaRif(Lettura& r, claPNRigaRif& x) {
    x.Anno = r.intero(u"Anno"_s);
    x.NumReg = r.intero(u"NumReg"_s);
    x.Riga = r.intero(u"Riga"_s);
    x.CliFor = r.intero(u"CliFor"_s);
    x.Importo = r.importo(u"Importo"_s);
    x.AnnoPN = r.intero(u"AnnoPN"_s);
    x.NumRegPN = r.intero(u"NumRegPN"_s);
}

// ImpostaSP is the one column here that may be Null; the others stop the load.
void caricaIva(Lettura& r, claPNRigaIVA& x) {
    x.Anno = r.intero(u"Anno"_s);
    x.NumReg = r.intero(u"NumReg"_s);
    x.CodIVA = r.testo(u"CodIVA"_s);
    x.Aliquota = r.importo(u"Aliquota"_s);
    x.Imponibile = r.importo(u"Imponibile"_s);
    x.Imposta = r.importo(u"Imposta"_s);
    x.Indetraibile = r.importo(u"Indetraibile"_s);
    x.ImpostaSP = r.importoONullo(u"ImpostaSP"_s);
}

// The budget classification codes of a cost-centre share or a financial link,
// kept only where the year manages them.
template <class R>
void caricaCentri(Lettura& r, R& x) {
    // The settings come from the current financial year, not from the year of the entry being
    // read. A code that the year does not manage is not read, so a Null in its column does no
    // harm. Where managed, CodCdR and CodUPB must be filled, while CodFO may be Null.
    const claEsercizio& e = Globale::Esercizio();
    if (e.GestCdR) x.CodCdR = r.intero(u"CodCdR"_s);
    if (e.GestUPB) x.CodUPB = r.intero(u"CodUPB"_s);
    if (e.GestFO) x.CodFO = r.interoONullo(u"CodFO"_s);
}

void caricaCdC(Lettura& r, claPNRigaCdC& x) {
    x.Anno = r.intero(u"Anno"_s);
    x.NumReg = r.intero(u"NumReg"_s);
    x.Riga = r.intero(u"Riga"_s);
    x.Mastro = r.intero(u"Mastro"_s);
    x.Conto = r.intero(u"Conto"_s);
    x.Partita = r.intero(u"Partita"_s);
    x.CodCdC1 = r.intero(u"CodCdC1"_s);
    x.CodCdC2 = r.intero(u"CodCdC2"_s);
    x.CodCdC3 = r.intero(u"CodCdC3"_s);
    x.Importo = r.importo(u"Importo"_s);
    x.Segno = r.testo(u"Segno"_s);
    caricaCentri(r, x);
}

// The rows are selected by registration number, but that number is not copied into the row, which
// gets the party, year, Partita and Riga instead.
void caricaScad(Lettura& r, claPNRigaEC& x) {
    x.CliFor = r.intero(u"CliFor"_s);
    x.Anno = r.intero(u"Anno"_s);
    x.Partita = r.intero(u"Partita"_s);
    x.Riga = r.intero(u"Riga"_s);
    x.DataSca = r.data(u"DataSca"_s);
    x.Importo = r.importo(u"Importo"_s);
    x.Segno = r.testo(u"Segno"_s);
    x.FlChiuso = r.siNo(u"FlChiuso"_s);
    x.CodChiuso = r.intero(u"CodChiuso"_s);
    if (!r.nullo(u"CodPag"_s)) x.CodPag = r.testo(u"CodPag"_s);
}

// Reads up to four optional links, each tested on its own number column: Impegno, Mandato,
// Accertamento and Reversale. When that number is filled, the year and the progressive or series
// beside it must be filled too. The groups are independent, so a row may carry several.
void caricaFin(Lettura& r, claPNRigaF& x) {
    x.Anno = r.intero(u"Anno"_s);
    x.NumReg = r.intero(u"NumReg"_s);
    x.Riga = r.intero(u"Riga"_s);
    if (!r.nullo(u"NumDoc"_s)) x.NumDoc = r.intero(u"NumDoc"_s);
    if (!r.nullo(u"CliFor"_s)) x.CliFor = r.intero(u"CliFor"_s);
    // The test is on Partita, but it covers all three account columns, which land in the fields
    // ending in CF.
    if (!r.nullo(u"Partita"_s)) {
        x.MastroCF = r.intero(u"Mastro"_s);
        x.ContoCF = r.intero(u"Conto"_s);
        x.PartitaCF = r.intero(u"Partita"_s);
    }
    if (!r.nullo(u"Impegno"_s)) {
        x.Impegno.Numero = r.intero(u"Impegno"_s);
        x.Impegno.Anno = r.intero(u"AnnoI"_s);
        x.Impegno.Progressivo = r.intero(u"ProgressivoI"_s);
        // Read just with an Impegno; on other rows the field stays as the new row had it, and a
        // Null in the column is not noticed.
        x.FlRegFat = r.siNo(u"FlRegFat"_s);
    }
    if (!r.nullo(u"Mandato"_s)) {
        x.Mandato.Numero = r.intero(u"Mandato"_s);
        x.Mandato.Anno = r.intero(u"AnnoM"_s);
        x.Mandato.Serie = r.intero(u"SerieM"_s);
    }
    if (!r.nullo(u"Accertamento"_s)) {
        x.Accertamento.Numero = r.intero(u"Accertamento"_s);
        x.Accertamento.Anno = r.intero(u"AnnoA"_s);
        x.Accertamento.Progressivo = r.intero(u"ProgressivoA"_s);
    }
    if (!r.nullo(u"Reversale"_s)) {
        x.Reversale.Numero = r.intero(u"Reversale"_s);
        x.Reversale.Anno = r.intero(u"AnnoR"_s);
        x.Reversale.Serie = r.intero(u"SerieR"_s);
    }
    // Must follow the groups above, because it tests the numbers they have just filled. A row with
    // Impegno Null and Accertamento 12 gets its codes read; a row with neither is not asked for
    // them, so Nulls there do not stop the load.
    if (x.Impegno.Numero != 0 || x.Accertamento.Numero != 0) caricaCentri(r, x);
    x.Importo = r.importoONullo(u"Importo"_s);
    x.ImportoSaldato = r.importoONullo(u"ImportoSaldato"_s);
}

// Empties the collection, then adds one row per stored row of the entry.
template <class C, class F>
void caricaRighe(db::Connection& c, const QString& tabella, int anno, int numReg, C& coll, F carica,
                 const QString& ordine) {
    // Emptying first keeps a second load from appending to the first, and leaves the collection
    // empty when the entry has no rows in the table. Each row is added before it is read, so a
    // failure midway leaves a partly filled one behind.
    coll.RemoveAll();
    Lettura r = leggi(c, tabella, anno, numReg, ordine);
    while (r.next()) carica(r, coll.Item(coll.AddNew()));
}

}  // namespace

// Defined here, where CancellazionePN is a complete type: the unique_ptr member needs that to
// destroy the object it holds.
claPN::claPN() = default;
claPN::~claPN() = default;

// Creates the header if the object has none yet, so even a mere read through this accessor brings
// one into being. The row accessors below work alike.
claPNTesta& claPN::Testa() {
    return crea(testa_);
}
claPNRighe& claPN::righe() {
    return crea(righe_);
}
claPNRigheRif& claPN::RigheRif() {
    return crea(rif_);
}
claPNRigheIVA& claPN::RigheIVA() {
    return crea(iva_);
}
claPNRigheCdC& claPN::RigheCdC() {
    return crea(cdc_);
}
claPNRigheF& claPN::RigheF() {
    return crea(fin_);
}
claPNRigheEC& claPN::RigheEC() {
    return crea(ec_);
}

// Reads the entry table by table, replacing what the object held. If no header record matches, the
// header is left as it was and the result is still Fatto, so the result alone does not tell that
// the entry exists. On an error the parts read so far stay in the object, which should then not be
// used as a whole entry.
EsitoPN claPN::Carica(int Anno, int NumReg) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        {
            // The inner braces end the header's query before the row queries start.
            Lettura r = leggi(c, u"PrimaNotaTesta"_s, Anno, NumReg);
            if (r.next()) caricaTesta(r, Testa());
        }
        const QString riga = u"Riga"_s;
        caricaRighe(c, u"PrimaNotaRighe"_s, Anno, NumReg, righe(), caricaRiga, riga);
        // Without FlCoGe the table is not queried and RigheRif() is not touched.
        if (Globale::Run().FlCoGe)
            caricaRighe(c, u"PrimaNotaRigheRif"_s, Anno, NumReg, RigheRif(), caricaRif, riga);
        // Ordered by VAT code, because these rows are loaded without a row number.
        caricaRighe(c, u"PrimaNotaIVA"_s, Anno, NumReg, RigheIVA(), caricaIva, u"CodIVA"_s);
        caricaRighe(c, u"PrimaNotaCdC"_s, Anno, NumReg, RigheCdC(), caricaCdC, riga);
        caricaRighe(c, u"PrimaNotaScad"_s, Anno, NumReg, RigheEC(), caricaScad, riga);
        caricaRighe(c, u"PrimaNotaFin"_s, Anno, NumReg, RigheF(), caricaFin, riga);
        return EsitoPN::Fatto;
    } catch (const std::exception& e) {
        // Exceptions stop here: the error is handed on with the method's name, and the caller sees
        // just Fallito.
        Errori::Confine(e, u"claPN.Carica"_s);
        return EsitoPN::Fallito;
    }
}

// Works on the entry held by this object, and Msg is passed by reference for the helper's
// messages. The flag is accepted but has no effect.
EsitoPN claPN::Salva(QString& Msg, bool /*PreserveTrans: the save nests in the caller's transaction*/) {
    return SalvataggioPN(*this, Msg).Esegui();
}

// Runs the preparation on a temporary object that is gone on return. Salva builds another one, so
// nothing the helper itself holds carries over, unlike with PreparaCancella.
EsitoPN claPN::PreparaSalva(QString& Msg) {
    return SalvataggioPN(*this, Msg).Prepara();
}

EsitoPN claPN::Cancella(int Anno, int NumReg, QString& Msg, bool /*PreserveTrans: nests in the caller's*/) {
    // Moving the prepared deletion out first empties the member, so it serves one call at most,
    // whatever the outcome. If 2023/15 was prepared and 2023/16 is asked for, the prepared one is
    // dropped and a new deletion is built below.
    std::unique_ptr<CancellazionePN> preparata = std::move(cancellazione_);
    if (preparata && preparata->Anno() == Anno && preparata->NumReg() == NumReg) {
        // The prepared object was built with the Msg of the earlier call, which may no longer
        // exist, so it must be given the current one before it runs.
        preparata->Messaggio(Msg);
        return preparata->Esegui();
    }
    return CancellazionePN(*this, Anno, NumReg, Msg).Esegui();
}

// Prepares a deletion and keeps it for a following Cancella with the same year and number.
EsitoPN claPN::PreparaCancella(int Anno, int NumReg, QString& Msg) {
    // The previous preparation goes first, so a failure here cannot leave an older one waiting for
    // Cancella.
    cancellazione_.reset();
    auto c = std::make_unique<CancellazionePN>(*this, Anno, NumReg, Msg);
    if (c->Prepara() == EsitoPN::Fallito) return EsitoPN::Fallito;
    // Kept just after a preparation that did not return Fallito; otherwise Cancella finds nothing
    // and starts from the beginning.
    cancellazione_ = std::move(c);
    return EsitoPN::Fatto;
}

// Works on the financial rows held in memory, so they must be loaded or filled before the call.
EsitoPN claPN::AggiornaImpAcc(QString& Msg) {
    return CollegatiPN::AggiornaImpAcc(RigheF(), Msg);
}

// Besides the parameters it passes dataPag_, a member of this object, so the call is tied to this
// instance as well as to the year and number.
Amount claPN::CalcolaTotPag(int Anno, int NumReg, bool FlAggiornaPN) {
    return CollegatiPN::CalcolaTotPag(Anno, NumReg, FlAggiornaPN, dataPag_);
}

bool claPN::ModificaPnCliFor(int NumReg, int RigaFin, int OldCliFor, int NewCliFor, bool PreserveTrans,
                             const QString& TipoIAMR, int IAMR) {
    return AnagraficaPN::ModificaPnCliFor(NumReg, RigaFin, OldCliFor, NewCliFor, PreserveTrans, TipoIAMR,
                                          IAMR);
}

// Like the other methods that take a connection, it hands the caller's one on and opens none of
// its own.
void claPN::SostituisciScadenze(db::Connection& c, int Anno, int NumReg, int CliFor, const QString& Segno,
                                claTabPag& Rate, const QString& CodPag) {
    AggiornamentiPN::SostituisciScadenze(c, Anno, NumReg, CliFor, Segno, Rate, CodPag);
}

int claPN::ChiudiScadenzeCliFor(db::Connection& c, qint64 CliFor) {
    return AggiornamentiPN::ChiudiScadenzeCliFor(c, CliFor);
}

bool claPN::ChiudiScadenza(db::Connection& c, qint64 Riga) {
    return AggiornamentiPN::ChiudiScadenza(c, Riga);
}

void claPN::RegistraResiduiScadenzario(db::Connection& c, qint64 NumReg) {
    AggiornamentiPN::RegistraResiduiScadenzario(c, NumReg);
}

void claPN::AllineaContiAnagrafiche(db::Connection& c, int Anno) {
    AggiornamentiPN::AllineaContiAnagrafiche(c, Anno);
}

void claPN::UnisciRigheDoppie(db::Connection& c, int Anno) {
    AggiornamentiPN::UnisciRigheDoppie(c, Anno);
}

bool claPN::MarcaLiquidazioneRegFat(db::Connection& c, const MarcaRegFatPN& m) {
    return AggiornamentiPN::MarcaLiquidazioneRegFat(c, m);
}

void claPN::ImpostaIDFatturaPA(db::Connection& c, int Anno, qint64 NumReg, const QString& IDFatturaPA) {
    AggiornamentiPN::ImpostaIDFatturaPA(c, Anno, NumReg, IDFatturaPA);
}

bool claPN::ImpostaDataIvaSospesa(db::Connection& c, int Anno, int NumReg, const QDate& data,
                                  const QDate& letta) {
    return AggiornamentiPN::ImpostaDataIvaSospesa(c, Anno, NumReg, data, letta);
}

bool claPN::ImpostaTravaso(db::Connection& c, int Anno, int NumReg, const QString& Travaso, qint64 letta,
                           QString& motivo) {
    return AggiornamentiPN::ImpostaTravaso(c, Anno, NumReg, Travaso, letta, motivo);
}

bool claPN::ImpostaInvioCF(db::Connection& c, int Anno, int NumReg, const QString& IdInvioCF,
                           int PosInvioCF) {
    return AggiornamentiPN::ImpostaInvioCF(c, Anno, NumReg, IdInvioCF, PosInvioCF);
}

void claPN::AllineaLatiIva(db::Connection& c, int Anno) {
    AggiornamentiPN::AllineaLatiIva(c, Anno);
}

// Same work as the overload above, with the two dates passed on as well.
void claPN::AllineaLatiIva(db::Connection& c, int Anno, const QDate& dal, const QDate& al) {
    AggiornamentiPN::AllineaLatiIva(c, Anno, dal, al);
}

// One writer serves every claPN: the static is built on the first call and shared from then on, so
// anything kept in it would be common to all the grids using it.
std::shared_ptr<GridWriter> claPN::ScrittoreGriglia() {
    static const auto scrittore = std::make_shared<ScrittoreGrigliaPN>();
    return scrittore;
}

QString claPN::ControllaDocumento(int CliFor, const QString& NumDoc, const QDate& DataDoc, int NumReg) {
    return ControlliPN::ControllaDocumento(CliFor, NumDoc, DataDoc, NumReg);
}

QString claPN::ControllaIDFatturaPA(claFPA& FPA) {
    return ControlliPN::ControllaIDFatturaPA(FPA);
}

// The period is ignored; the answer depends on the date.
bool claPN::ControllaIvaStampata(int /*Periodo*/, const QDate& Data) {
    return ControlliPN::ControllaIvaStampata(Data);
}

QString claPN::ControllaNumRegFat(bool flAggiorna) {
    return ControlliPN::ControllaNumRegFat(flAggiorna);
}

int claPN::AggiornaNumOrdPag(int Anno, int NumReg) {
    return ControlliPN::AggiornaNumOrdPag(Anno, NumReg);
}

void claPN::ControllaMovFin() {
    StrumentiPN::ControllaMovFin();
}

void claPN::AggiornaPnFinCliFor() {
    StrumentiPN::AggiornaPnFinCliFor();
}

void claPN::AggiornaPnFinRif() {
    StrumentiPN::AggiornaPnFinRif();
}

// The three callbacks fill Progresso by position, so their order must follow that of its fields:
// Before, In, After.
void claPN::AggiornaPnFinImportoSaldato() {
    StrumentiPN::AggiornaPnFinImportoSaldato({BeforeProgress, InProgress, AfterProgress});
}

// Appends Chiave to the Travaso of the party's first debit row in the entry. It returns true after
// the update, and false with nothing written when there is no such row, when the key is already
// there or when the text would grow too long. Chiave must begin with Prefisso, or the duplicate
// test cannot recognise it, and Prefisso must not be empty, since the scan advances by its length.
bool claPN::AggiungiRiferimentoRiga(db::Connection& c, int Anno, int NumReg, int CliFor,
                                    const QString& Prefisso, const QString& Chiave) {
    // The width of PrimaNotaRighe.Travaso.
    constexpr int kLarghezza = 50;
    // The order by Riga makes the choice stable: with several debit rows for the party, the lowest
    // number is taken, and repeated calls look at the same row.
    db::Query q = c.query(
        u"SELECT Riga, Travaso FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ? AND Segno = 'D' AND CliFor "
        u"= ? "
        u"ORDER BY Riga"_s,
        {Anno, NumReg, CliFor});
    if (!q.next()) return false;
    const int riga = q.toInt(u"Riga"_s);
    // Trimmed so that trailing blanks neither count towards the width nor come between the last
    // key and the new one.
    const QString travaso = q.text(u"Travaso"_s).trimmed();
    // The keys of the row: each starts where the prefix does.
    QStringList chiavi;
    // Cuts the text at each occurrence of the prefix; anything before the first one is ignored.
    // With prefix "F:" and text "F:1F:23", the first key runs from 0 to 3 and gives "F:1"; no
    // prefix follows the second, so the length -1 takes the rest, "F:23", and the loop ends.
    for (qsizetype da = travaso.indexOf(Prefisso); da >= 0;) {
        const qsizetype a = travaso.indexOf(Prefisso, da + Prefisso.size());
        chiavi << travaso.mid(da, a < 0 ? -1 : a - da);
        da = a;
    }
    // Compares whole keys, not pieces of text: "F:2" is not taken as present because "F:23" is, as
    // a plain search in the string would do.
    if (chiavi.contains(Chiave)) return false;
    const QString nuovo = travaso + Chiave;
    // A key is never cut to fit, as a shortened one would name something else. With 44 characters
    // stored, a key of 6 makes 50 and is accepted; with 45 it makes 51 and is refused.
    if (nuovo.size() > kLarghezza) return false;
    c.exec(u"UPDATE PrimaNotaRighe SET Travaso = ? WHERE Anno = ? AND NumReg = ? AND Riga = ?"_s,
           {nuovo, Anno, NumReg, riga});
    return true;
}
