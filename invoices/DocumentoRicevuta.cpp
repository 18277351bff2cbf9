/*
 * Loads, checks, numbers, saves and deletes one document of the Ricevute table with its
 * RicevuteRighe rows, as an invoice or a receipt according to the side chosen at construction.
 * Nuovo or Carica fills the header and remembers the key it is stored under; the caller then
 * changes header and rows, and Salva hands its steps to the shared salvaDocumento. The remembered
 * key still finds the stored document after its number or register was changed in the header. For
 * receipts, writing or removing rows also recomputes the assessment rows they collect. The
 * routines that take a connection and a key work on stored documents directly, without the header
 * and rows held here.
 */
#include "invoices/DocumentoRicevuta.h"

#include "common/grid/GridTableWriter.h"

#include "body/ModoInterno.h"
#include "body/claIvaReg.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/NumToWord.h"
#include "shell/claAbilitazioni.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The whole key of a document. Its four values are bound in this order, after those of a SET and
// before those of a further AND.
const QString kChiave = u" WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s;
const QString kRighe = u"RicevuteRighe"_s;

int annoCorrente() {
    return Globale::Run().AnnoCorrente;
}

void ricalcolaAccertamento(int anno, int numRegA, int progressivoA) {
    DocumentoRicevuta::RicalcolaAccertamento(anno, numRegA, progressivoA);
}

}  // namespace

// Returns only when the service reports the row as worked. Every other outcome is thrown, so a
// caller that holds a transaction leaves it before the commit and rows are not stored beside an
// assessment that was not recomputed. The flag of the exception is true only for an error the
// service itself reported.
void DocumentoRicevuta::RicalcolaAccertamento(int anno, int numRegA, int progressivoA) {
    // The assessment row belongs to the commitments, configured after the invoices:
    // reached through their service.
    ServiziImpegni* impegni = Servizi::di<ServiziImpegni>();
    if (!impegni)
        throw RicalcoloAccertamentoFallito(
            u"Ricalcolo dell'accertamento: funzione non disponibile in questa versione."_s, false);
    QString msg;
    const ServiziImpegni::EsitoRiga e = impegni->RicalcolaRigaAccertamento(anno, numRegA, progressivoA, msg);
    if (e == ServiziImpegni::EsitoRiga::Elaborato) return;
    if (e == ServiziImpegni::EsitoRiga::Errore) throw RicalcoloAccertamentoFallito(msg, true);
    throw RicalcoloAccertamentoFallito(!msg.isEmpty() ? msg.trimmed()
                                                      : u"Accertamento n. "_s + QString::number(numRegA) +
                                                            u" non trovato: ricalcolo non eseguito."_s,
                                       false);
}

namespace {

// The rows grids of the windows write the rows table only, as a grid writes a
// table of its own.
class ScrittoreRigheRicevute : public TableGridWriter {
  public:
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override {
        return TableGridWriter::insert(conn, tabella(table), values, identity);
    }
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override {
        TableGridWriter::update(conn, tabella(table), keys, values);
    }
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override {
        // Without a key there is nothing to say which row is meant, so the delete is refused
        // before it reaches the base class.
        if (keys.isEmpty()) throw InfrastructureError(u"Riga da eliminare senza chiave"_s, tabella(table));
        TableGridWriter::remove(conn, tabella(table), keys);
    }

  private:
    // The name is matched without regard to case and replaced by the constant's spelling:
    // "ricevuterighe" is written as RicevuteRighe. Another table throws, so a grid cannot write
    // the header through this writer.
    static const QString& tabella(const QString& table) {
        if (table.compare(kRighe, Qt::CaseInsensitive) == 0) return kRighe;
        throw InfrastructureError(u"Tabella non scritta dal documento"_s, table);
    }
};

}  // namespace

// Starts as a new document of the first type of the side, so header, year and remembered key are
// set before the caller does anything.
DocumentoRicevuta::DocumentoRicevuta(LatoRicevuta lato, db::Connection* cn)
    : DocumentoRighe(kRighe), Testa(cn), lato_(DatiLatoRicevuta(lato)), cn_(cn) {
    Nuovo(lato_.tipi.front());
}

db::Connection& DocumentoRicevuta::cn() {
    return Globale::ConnessioneEnte(cn_);
}

// One writer, built at the first call, serves every document; it can be shared because
// ScrittoreRigheRicevute adds no state of its own.
std::shared_ptr<GridWriter> DocumentoRicevuta::ScrittoreRighe() {
    static const auto scrittore = std::make_shared<ScrittoreRigheRicevute>();
    return scrittore;
}

// Only an insertion has a value to give back. The 0 of an update or a delete is not a sign of
// failure.
qint64 DocumentoRicevuta::scriviDaEditore(db::Connection& c, const RigaGriglia& riga) {
    const auto& w = ScrittoreRighe();
    switch (riga.scrittura) {
        case RigaGriglia::Scrittura::Aggiunta:
            return w->insert(c, riga.tabella, riga.valori, riga.identita);
        case RigaGriglia::Scrittura::Modifica:
            w->update(c, riga.tabella, riga.chiave, riga.valori);
            return 0;
        case RigaGriglia::Scrittura::Eliminazione:
            w->remove(c, riga.tabella, riga.chiave);
            return 0;
    }
    return 0;
}

// The header is replaced whole, so no field of the former document survives, and the remembered
// number goes back to 0. A type of the other side throws before anything is changed.
void DocumentoRicevuta::Nuovo(const QString& Tipo, int IvaReg) {
    if (!lato_.tipi.contains(Tipo)) throw InfrastructureError(u"Tipo di documento di altro genere"_s, Tipo);
    Testa = claRicevute(cn_);
    Testa.Anno = annoCorrente();
    Testa.Tipo = Tipo;
    Testa.IvaReg = IvaReg;
    numeroCaricato_ = 0;
    serieCaricata_ = IvaReg;
    tipoCaricato_ = Tipo;
    bolloDaRighe_ = false;
    svuotaRighe();
}

// Nuovo runs first, so the document held before is gone even when the one asked for is not found
// and the result is false.
bool DocumentoRicevuta::Carica(const QString& Tipo, int IvaReg, int NumReg) {
    Nuovo(Tipo, IvaReg);
    db::Connection& c = cn();
    const QVariantList k{annoCorrente(), Tipo, IvaReg, NumReg};
    // The stamp first: a save by another session between the two readings makes
    // the next save refused rather than written over.
    {
        db::Query q = c.query(u"SELECT Revisione FROM Ricevute"_s + kChiave, k);
        if (!q.next()) return false;
        revisione_ = db::LeggiRevisione(q);
    }
    // Held in a local across Cerca and leggiRighe and put back after them, so the save compares
    // the revision read first, whatever those calls do to the member.
    const qint64 revisione = revisione_;
    // Cerca answers true when it has not found the document, the opposite of this method.
    if (Testa.Cerca(Tipo, IvaReg, NumReg)) return false;
    leggiRighe(c, u"SELECT * FROM RicevuteRighe"_s + kChiave + u" ORDER BY Progressivo"_s, k);
    revisione_ = revisione;
    numeroCaricato_ = NumReg;
    return true;
}

GridRow DocumentoRicevuta::AggiungiRiga() {
    GridRow r = Righe.addRow(0);
    (void)r.setValue(u"Anno"_s, Testa.Anno);
    (void)r.setValue(u"Tipo"_s, Testa.Tipo);
    (void)r.setValue(u"IvaReg"_s, Testa.IvaReg);
    // A document not yet numbered leaves the column unset; scriviRighe puts the number on every
    // row once it is known.
    if (Testa.NumReg != 0) (void)r.setValue(u"NumReg"_s, Testa.NumReg);
    return r;
}

// --- checks -------------------------------------------------------------------------------

bool DocumentoRicevuta::Controlla(QString& Msg) {
    // Every rule is tried and the failures are gathered, so the user sees them all at once. The
    // lines are appended to Msg, which is not cleared here, and the result is true only when none
    // was gathered.
    db::Connection& c = cn();
    const bool fatture = lato_.lato == LatoRicevuta::Fatture;
    QStringList righe;
    if (fatture && Testa.IvaReg == 0) righe << u"Manca il Registro IVA"_s;
    if (!Testa.DataReg.isValid()) righe << u"Manca la Data di Registrazione"_s;
    if (!fatture && Testa.Descrizione.isEmpty()) righe << u"Manca la Descrizione"_s;
    if (Testa.CliFor != 0) {
        // The electronic document type is required only for invoices, while electronic invoicing
        // is active, and then for a customer flagged SoggettoFPA or for all of them when
        // FatturaPATuttiClienti is set.
        db::Query q = c.query(u"SELECT SoggettoFPA FROM CliFor WHERE Codice = ?"_s, {Testa.CliFor});
        if (!q.next()) {
            righe << u"Anagrafica non trovata! ("_s + QString::number(Testa.CliFor) + u')';
        } else if (fatture && (q.flag(u"SoggettoFPA"_s) || Globale::Run().FatturaPATuttiClienti) &&
                   Globale::Run().FatturaPAAttiva && Testa.TipoDocumentoFPA.isEmpty()) {
            righe << u"Manca il tipo di documento per la fattura elettronica"_s;
        }
    } else {
        righe << u"Manca il l'Anagrafica Clienti/Fornitori"_s;
    }
    if (!fatture && Testa.Mastro == 0) righe << u"Manca il Conto Cassa"_s;
    if (fatture) {
        // With payments on, the down payment and the five instalments must equal the header's
        // total exactly: Acconto 100, first instalment 200 and second 300 need a Totale of 600. An
        // instalment of zero needs no due date, and several missing dates give a single error
        // line.
        if (Testa.FlPagamenti) {
            Amount somma = Testa.Acconto;
            bool senzaData = false;
            const Amount importi[] = {Testa.ImportoR1, Testa.ImportoR2, Testa.ImportoR3, Testa.ImportoR4,
                                      Testa.ImportoR5};
            const QDate scadenze[] = {Testa.ScadenzaR1, Testa.ScadenzaR2, Testa.ScadenzaR3, Testa.ScadenzaR4,
                                      Testa.ScadenzaR5};
            for (int i = 0; i < 5; ++i) {
                somma += importi[i];
                if (!importi[i].isZero() && !scadenze[i].isValid()) senzaData = true;
            }
            if (senzaData) righe << u"La data di scadenza della rata è obbligatoria"_s;
            if (somma != Testa.Totale)
                righe << u"La somma dei pagamenti non corrisponde al totale documento"_s;
            if (!Testa.Acconto.isZero() && Testa.Mastro == 0)
                righe << u"Occorre indicare il conto cassa per registrare l'acconto"_s;
        }
        // Number and date of the DDT go together: both are given or neither is.
        if (Testa.DataDDT.isValid() && Testa.NumDDT.isEmpty())
            righe << u"Occorre indicare il Numero del DDT"_s;
        if (!Testa.NumDDT.isEmpty() && !Testa.DataDDT.isValid())
            righe << u"Occorre indicare la Data del DDT"_s;
    }
    if (!Testa.CodPag.trimmed().isEmpty() &&
        !c.scalar(u"SELECT 1 FROM TabPag WHERE Codice = ?"_s, {Testa.CodPag.trimmed()}).isValid())
        righe << u"Attenzione, pagamento mancante"_s;
    // The VAT codes of the rows added or changed, each looked up once.
    QSet<QString> visti;
    for (const GridRow& r : Righe.topRows()) {
        // Rows left as they were are skipped, so a code since removed from TabIvaCod does not
        // block the save of a document that already used it.
        if (!cambiata(r)) continue;
        const QString codice = r.value(u"CodIVA"_s).toString().trimmed();
        if (codice.isEmpty() || visti.contains(codice)) continue;
        visti.insert(codice);
        if (!c.scalar(u"SELECT 1 FROM TabIvaCod WHERE Codice = ?"_s, {codice}).isValid())
            righe << u"Codice IVA non trovato "_s + codice;
    }
    // The settlement of the period printed as final (the journal's rule).
    if (fatture && Testa.DataReg.isValid())
        if (ServiziPrimaNota* pn = Servizi::di<ServiziPrimaNota>();
            pn && pn->IvaStampataDefinitiva(Testa.DataReg))
            righe
                << u"Attenzione, la liquidazione IVA è già stata stampata in definitivo per il periodo indicato!"_s;
    // The side decides the layout. The separator follows each line except the last, which gets it
    // only with fineUltima: three errors give two separators without it and three with it.
    for (qsizetype i = 0; i < righe.size(); ++i) {
        Msg += lato_.prefissoRiga + righe.at(i);
        if (i + 1 < righe.size() || lato_.fineUltima) Msg += lato_.fineRiga;
    }
    return righe.isEmpty();
}

// --- save -----------------------------------------------------------------------------------

bool DocumentoRicevuta::esiste(int IvaReg, int NumReg) {
    // Looks under the header's year and type. The stored row of this same document counts as well,
    // so callers ask only when the document is new or its key has changed.
    return cn()
        .scalar(u"SELECT 1 FROM Ricevute"_s + kChiave, {Testa.Anno, Testa.Tipo, IvaReg, NumReg})
        .isValid();
}

// Gives a number to propose, not one to keep: for a side without VAT protocol it is the highest
// stored plus one, 42 after 41, and nothing is reserved. Two windows may be given the same
// proposal; the number really used is taken by nuovoNumero during the save.
int DocumentoRicevuta::NumeroProposto(db::Connection& c, LatoRicevuta lato, const QString& Tipo, int Anno,
                                      int IvaReg) {
    if (DatiLatoRicevuta(lato).protocolloIva) return int(claIvaReg(&c).LastNumProt(Anno, IvaReg) + 1);
    return int(c.scalarInt(u"SELECT MAX(NumReg) FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ?"_s,
                           {Anno, Tipo, IvaReg}) +
               1);
}

// Takes the number of a new document. Without VAT protocol the counter's name carries year, type
// and series, so each combination counts by itself: type R in series 3 uses a name ending in /R/3.
// The highest number already stored is given as the counter's seed.
int DocumentoRicevuta::nuovoNumero(db::Connection& c) {
    int numero = 0;
    if (lato_.protocolloIva) {
        numero = int(claIvaReg(&c).ProssimoNumProt(Testa.Anno, Testa.IvaReg));
    } else {
        db::ensureCounterTable(c);
        numero = int(
            db::NextNumber(c,
                           u"Ricevute/"_s + QString::number(Testa.Anno) + u'/' + Testa.Tipo + u'/' +
                               QString::number(Testa.IvaReg),
                           u"SELECT MAX(NumReg) FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ?"_s,
                           {Testa.Anno, Testa.Tipo, Testa.IvaReg}, db::Counter::SeedDecides));
    }
    pausaDopoNumero();
    return numero;
}

// A new document gets only the Ins fields and a stored one only the Mod fields, so a change keeps
// who inserted it, where and when.
void DocumentoRicevuta::timbra(bool nuovo) {
    // Invoices keep the day of the change, receipts its time.
    const QDateTime quando =
        lato_.lato == LatoRicevuta::Fatture ? QDateTime(Seams::today(), QTime()) : Seams::now();
    const QString utente = Globale::Run().UtenteCorrente.Nome;
    const QString postazione = Seams::workstation().name();
    if (nuovo) {
        Testa.InsData = quando;
        Testa.InsUtente = utente;
        Testa.InsComputer = postazione;
    } else {
        Testa.ModData = quando;
        Testa.ModUtente = utente;
        Testa.ModComputer = postazione;
    }
}

// Deletes the rows taken away, then inserts and updates the others. The header must already have
// its final number, because it is copied to every row here. The result is true only if something
// was written, which tells Salva to recompute the totals.
bool DocumentoRicevuta::scriviRighe(db::Connection& c) {
    bool scritte = false;
    const bool ricevute = lato_.lato == LatoRicevuta::Ricevute;
    // The assessment rows the receipt collects before and after, each recomputed once.
    QSet<std::pair<int, int>> accertamenti;
    // Number 0 means that a row collects no assessment. The set keeps each pair once: two rows on
    // assessment 12, progressive 3, cause one recomputation.
    auto accertamento = [&](const QVariant& numero, const QVariant& progressivo) {
        if (ricevute && valori_documento::intero(numero) != 0)
            accertamenti.insert({valori_documento::intero(numero), valori_documento::intero(progressivo)});
    };
    for (const int p : righeTolte()) {
        if (ricevute) {
            // Read before the delete, because afterwards nothing says which assessment the row was
            // collecting.
            db::Query q =
                c.query(u"SELECT NumRegA, ProgressivoA FROM RicevuteRighe WHERE Progressivo = ?"_s, {p});
            if (q.next()) accertamento(q.value(0), q.value(1));
        }
        c.exec(u"DELETE FROM RicevuteRighe WHERE Progressivo = ?"_s, {p});
        scritte = true;
    }
    const QStringList& colonne = this->colonne();
    for (GridRow r : Righe.topRows()) {
        const bool nuovaRiga = nuova(r);
        (void)r.setValue(u"Anno"_s, Testa.Anno);
        (void)r.setValue(u"Tipo"_s, Testa.Tipo);
        (void)r.setValue(u"IvaReg"_s, Testa.IvaReg);
        (void)r.setValue(u"NumReg"_s, Testa.NumReg);
        if (!cambiata(r)) continue;
        // Both the assessment collected before and the one collected now are noted: a row moved
        // from assessment 12 to 15 changes the collected amount of each.
        if (!nuovaRiga) accertamento(originale(r, u"NumRegA"_s), originale(r, u"ProgressivoA"_s));
        accertamento(r.value(u"NumRegA"_s), r.value(u"ProgressivoA"_s));
        db::RecordWriter w(c, kRighe);
        for (const QString& k : colonne) {
            // Progressivo is not written: the insert returns it, and the updates use it to find
            // the row.
            if (k == kID || k == u"Progressivo") continue;
            // The key follows the header through the relation.
            if (!nuovaRiga && (k == u"Anno" || k == u"Tipo" || k == u"IvaReg" || k == u"NumReg")) continue;
            // The value is brought to its stored form before it is compared with the original, so
            // a difference of form alone does not count as a change.
            const QVariant v = valori_documento::memorizzato(kRighe, k, r.value(k));
            // A new row names only the columns that have a value and leaves the others to the
            // database. An existing row writes the columns that differ, including one that has
            // been emptied.
            if (nuovaRiga) {
                if (v.isValid()) w.set(k, v);
            } else if (!valori_documento::uguali(v, originale(r, k))) {
                w.set(k, v);
            }
        }
        // The number received is put back in the grid row, so that a later save can update or
        // delete that same row.
        if (nuovaRiga) {
            (void)r.setValue(u"Progressivo"_s, int(w.insert(u"Progressivo"_s)));
            scritte = true;
        } else if (!w.fields().isEmpty()) {
            // Reached only when some column really differs; a row marked as changed but holding
            // equal values is not written and does not set off new totals.
            w.update(u"Progressivo = ?"_s, {valori_documento::intero(r.value(u"Progressivo"_s))});
            scritte = true;
        }
    }
    // Comes after every delete, insert and update, so each assessment row is recomputed on the
    // receipt's rows as they will stay. A failure is thrown and interrupts the save.
    for (const auto& [numero, progressivo] : accertamenti)
        ricalcolaAccertamento(Testa.Anno, numero, progressivo);
    return scritte;
}

// Calculates from the rows in the table, so they must be written first and on this same
// connection. It changes only the fields of the header in memory; the caller stores them with
// Aggiorna.
void DocumentoRicevuta::scriviTotali(db::Connection& c) {
    // A separate object does the calculation, so that nothing in Testa changes beyond the fields
    // copied below.
    claRicevute calcolo(&c);
    const Amount prima = Testa.Totale;
    if (lato_.totaliIva) {
        // The stamp-duty mode is passed only for a document created from code. Otherwise
        // ImportoBollo keeps the amount already in the header.
        const QString modo = bolloDaRighe_ ? Globale::Abilitazioni().BolloSuFatture() : QString();
        const claRicevute::Totali t = calcolo.CalcolaTotali(Testa.Tipo, Testa.IvaReg, Testa.NumReg, modo);
        Testa.Imponibile = t.Imponibile;
        Testa.ImportoIVA = t.ImportoIVA;
        Testa.ImportoIVASP = t.ImportoIVASP;
        Testa.Totale = t.Totale;
        if (bolloDaRighe_) Testa.ImportoBollo = t.ImportoBollo;
        Testa.rstIVA = calcolo.rstIVA;
    } else {
        Testa.Totale = calcolo.CalcolaTotale(Testa.Tipo, Testa.IvaReg, Testa.NumReg);
    }
    // The total in words follows the total when it moves (a document from code
    // always gets it).
    if (Testa.Totale != prima || bolloDaRighe_)
        Testa.TotaleInLettere = NumToWord::ImportoInLettere(Testa.Totale);
}

bool DocumentoRicevuta::NumeroOccupato() {
    if (Testa.NumReg == 0) return false;
    // A stored document whose key is unchanged would find itself, so it is not looked up. Loaded
    // as 7 and changed to 9, the document is checked against 9; set back to 7, it is not checked.
    const bool altraChiave = FlNuovo || Testa.NumReg != numeroCaricato_ || Testa.IvaReg != serieCaricata_;
    return altraChiave && esiste(Testa.IvaReg, Testa.NumReg);
}

// Prepares the save as a set of steps that salvaDocumento runs. On success the remembered key
// becomes the header's; on failure the result is false and Msg carries the reason.
bool DocumentoRicevuta::Salva(QString& Msg) {
    db::Connection& c = cn();
    // Read once, so that all the steps decide on the same answer even after Inserisci has run.
    const bool nuovo = FlNuovo;
    Testa.Anno = annoCorrente();
    // A copy of the header as the caller left it, before numbering, stamps and totals touch it;
    // fallito restores it.
    const claRicevute prima = Testa;
    const bool rinumerata = !nuovo && (Testa.NumReg != numeroCaricato_ || Testa.IvaReg != serieCaricata_);
    Salvataggio s;
    s.controlla = [&](QString& m) { return Controlla(m); };
    s.prima = [&](QString& m) {
        // Only a new document with number 0 takes the next number. One typed by the user, or a
        // changed number or register, must be free instead.
        if (nuovo && Testa.NumReg == 0) {
            Testa.NumReg = nuovoNumero(c);
            return true;
        }
        if ((nuovo || rinumerata) && esiste(Testa.IvaReg, Testa.NumReg)) {
            m = lato_.giaInserito;
            return false;
        }
        // A sent invoice is refused only when its number or register changes; with the same key
        // the save goes on.
        if (rinumerata && InviataSdI(Testa)) {
            m = MessaggioInviataSdI();
            return false;
        }
        return true;
    };
    s.tabella = u"Ricevute"_s;
    s.condizione = u"Anno = ? AND Tipo = ? AND IvaReg = ? AND NumReg = ?"_s;
    // The key is the one the document is stored under, not the header's: loaded as 7 and
    // renumbered 9, it must still be looked for under 7.
    s.chiave = {Testa.Anno, tipoCaricato_, serieCaricata_, numeroCaricato_};
    s.nome = u"il documento nr."_s + QString::number(numeroCaricato_);
    s.genere = db::Genere::Maschile;
    s.scrivi = [&] {
        timbra(nuovo);
        // The header is written before the rows, since they carry its key and a changed number
        // reaches the stored rows through it.
        if (nuovo)
            Testa.Inserisci();
        else
            (void)Testa.Aggiorna();
        // The totals follow the rows this save wrote; otherwise they stay as the
        // header holds them (a window's rows grid stored its rows and gave them).
        if (scriviRighe(c) || bolloDaRighe_) {
            // The header is stored a second time because its totals can be calculated only once
            // the rows are in the table.
            scriviTotali(c);
            (void)Testa.Aggiorna();
        }
    };
    s.fallito = [&](QString& m) {
        // Read before the header is restored, which would put the former number back.
        const int numero = Testa.NumReg;
        // A number taken by nuovoNumero was not typed by anyone, so the message of a document
        // already entered is kept for numbers the user chose.
        const bool daNumerare = nuovo && prima.NumReg == 0;
        Testa = prima;
        // The key refused the number: another document holds it.
        if ((nuovo || rinumerata) && !daNumerare && esiste(Testa.IvaReg, numero)) {
            m = lato_.giaInserito;
            return true;
        }
        return false;
    };
    qint64 revisione = 0;
    if (!salvaDocumento(c, s, Msg, revisione)) {
        // Withdraws a number assigned during the failed save. Left in the header, it would be
        // treated by the next attempt as typed by the user.
        if (nuovo && prima.NumReg == 0) Testa.NumReg = 0;
        return false;
    }
    salvato(revisione);
    // From here on the document is stored under the header's key, so the next save or deletion
    // must look there. Clearing bolloDaRighe_ makes later saves keep the stamp duty held in the
    // header.
    numeroCaricato_ = Testa.NumReg;
    serieCaricata_ = Testa.IvaReg;
    tipoCaricato_ = Testa.Tipo;
    bolloDaRighe_ = false;
    return true;
}

// An identifier without an outcome already counts as sent; only the outcomes NS, SE and ER make
// the invoice free again. With an identifier and an empty outcome the result is true, with NS it
// is false.
bool DocumentoRicevuta::InviataSdI(const claRicevute& d) {
    return !d.IdInvioSdI.isEmpty() && d.EsitoSdI != u"NS" && d.EsitoSdI != u"SE" && d.EsitoSdI != u"ER";
}

// One text serves both refusals, the renumbering in Salva and the deletion in Eliminabile.
const QString& DocumentoRicevuta::MessaggioInviataSdI() {
    static const QString m =
        u"Attenzione: la fattura è già stata inviata al Sistema di Interscambio e non può essere cancellata "
        u"né "
        u"rinumerata."_s;
    return m;
}

// Applies only in internal mode and to a valid date; otherwise no period is closed by the
// calendar.
bool DocumentoRicevuta::PeriodoContabilizzato(const QDate& data) {
    if (!Globale::ModoInterno() || !data.isValid()) return false;
    // The limit is the 11th of the month after the date, and that day is still open: for 20 March
    // it is 11 April, and the period counts as posted from 12 April. Starting from the first of
    // the month keeps addMonths from shortening the day, as it would from 31 January.
    const QDate undici = QDate(data.year(), data.month(), 1).addMonths(1).addDays(10);
    return Seams::today().daysTo(undici) < 0;
}

bool DocumentoRicevuta::Eliminabile(QString& Msg) {
    // A document not yet saved cannot be deleted, and Msg is left as it was, so the caller has no
    // reason to show.
    if (FlNuovo) return false;
    const bool fatture = lato_.lato == LatoRicevuta::Fatture;
    // A linked journal entry blocks both sides, while the closed period and the sending to SdI
    // block invoices only.
    if (Testa.NumPN != 0 || (fatture && PeriodoContabilizzato(Testa.DataReg))) {
        Msg = u"Non è possibile cancellare un documento contabilizzato!"_s;
        return false;
    }
    if (fatture && InviataSdI(Testa)) {
        Msg = MessaggioInviataSdI();
        return false;
    }
    return true;
}

bool DocumentoRicevuta::Elimina(QString& Msg) {
    if (!Eliminabile(Msg)) return false;
    db::Connection& c = cn();
    db::Transaction t(c);
    // Uses the remembered key, so a number changed in the header but not saved does not lead to
    // another document. Rows, assessments and header go in one transaction: if a recomputation
    // throws, the commit is not reached.
    EliminaDocumento(c, Testa.Anno, tipoCaricato_, serieCaricata_, numeroCaricato_);
    t.commit();
    Nuovo(Testa.Tipo, Testa.IvaReg);
    return true;
}

// --- creation from code ---------------------------------------------------------------------

std::optional<int> DocumentoRicevuta::Crea(const claRicevute& testa, const QVector<RigaRicevuta>& righe,
                                           QString& Msg, ColonneRighe colonne) {
    // Nuovo checks the type and empties the rows before the caller's header is copied in. The year
    // is set after the copy, so the document belongs to the working year whatever the header
    // passed says. With NumReg 0 the save assigns the number, which is the result; a refused save
    // gives no value and leaves the reason in Msg.
    Nuovo(testa.Tipo, testa.IvaReg);
    Testa.CopiaCampi(testa);
    Testa.Anno = annoCorrente();
    for (const RigaRicevuta& l : righe) {
        GridRow g = AggiungiRiga();
        if (colonne == ColonneRighe::Tutte) {
            // The four key columns are left out because AggiungiRiga has already set them from the
            // header, and the row passed may hold others.
            const QVariantMap valori = claRicevute::ValoriRiga(l);
            for (auto v = valori.cbegin(); v != valori.cend(); ++v)
                if (v.key() != u"Anno" && v.key() != u"Tipo" && v.key() != u"IvaReg" && v.key() != u"NumReg")
                    (void)g.setValue(v.key(), v.value());
            continue;
        }
        (void)g.setValue(u"Codice"_s, l.Codice.isEmpty() ? QVariant() : QVariant(l.Codice));
        (void)g.setValue(u"Descrizione"_s, l.Descrizione);
        (void)g.setValue(u"Importo"_s, QVariant::fromValue(l.Importo));
        // From here a zero, an empty text or an invalid date is not passed on, and the column
        // stays as AggiungiRiga left it.
        if (!l.StornoImporto.isZero())
            (void)g.setValue(u"StornoImporto"_s, QVariant::fromValue(l.StornoImporto));
        if (!l.CodIVA.isEmpty()) (void)g.setValue(u"CodIVA"_s, l.CodIVA);
        if (l.NumRegA != 0) {
            (void)g.setValue(u"NumRegA"_s, l.NumRegA);
            (void)g.setValue(u"ProgressivoA"_s, l.ProgressivoA);
        }
        (void)g.setValue(u"FlEditoria"_s, l.FlEditoria);
        if (l.DataInizioPeriodo.isValid()) (void)g.setValue(u"DataInizioPeriodo"_s, l.DataInizioPeriodo);
        if (l.DataFinePeriodo.isValid()) (void)g.setValue(u"DataFinePeriodo"_s, l.DataFinePeriodo);
        if (l.ProgressivoContratto != 0) (void)g.setValue(u"ProgressivoContratto"_s, l.ProgressivoContratto);
    }
    // Set after Nuovo, which clears it. It makes Salva calculate totals, stamp duty and the total
    // in words even if no row was written.
    bolloDaRighe_ = true;
    if (!Salva(Msg)) return std::nullopt;
    return Testa.NumReg;
}

// --- the other writers' routines ---------------------------------------------------------------

int DocumentoRicevuta::SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno) {
    // Year 0 replaces the customer in the documents of every year, another value only in those of
    // that year.
    const QString sql = u"UPDATE Ricevute SET CliFor = ? WHERE CliFor = ?"_s;
    return Anno != 0 ? c.exec(sql + u" AND Anno = ?"_s, {NewCliFor, OldCliFor, Anno})
                     : c.exec(sql, {NewCliFor, OldCliFor});
}

// Every document of the year on the old entry number follows, whatever its type. When numbers
// shift in sequence the order matters: moving 120 to 121 before 121 to 122 would carry both groups
// to 122.
void DocumentoRicevuta::RinumeraRegistrazione(db::Connection& c, int Anno, int Vecchio, int Nuovo) {
    c.exec(u"UPDATE Ricevute SET NumPN = ? WHERE Anno = ? AND NumPN = ?"_s, {Nuovo, Anno, Vecchio});
}

// Entry number 0 is the unposted state: Contabilizzazione::Filtro selects these documents again,
// and Eliminabile no longer holds them back for their entry.
void DocumentoRicevuta::ScollegaRegistrazione(db::Connection& c, int Anno, int NumPN) {
    c.exec(u"UPDATE Ricevute SET NumPN = 0 WHERE Anno = ? AND NumPN = ?"_s, {Anno, NumPN});
}

// Does not ask Eliminabile and opens no transaction. The caller decides whether the document may
// go and holds the transaction that keeps its deletes together, as Elimina does.
void DocumentoRicevuta::EliminaDocumento(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                         int NumReg) {
    const QVariantList chiave{Anno, Tipo, IvaReg, NumReg};
    // The assessment rows a receipt collects, each once.
    std::vector<std::pair<int, int>> accertamenti;
    // The list is read while the rows still exist, since they alone link the receipt to its
    // assessments.
    if (LatoDelTipo(Tipo) == LatoRicevuta::Ricevute) {
        db::Query q = c.query(
            u"SELECT DISTINCT NumRegA, ProgressivoA FROM RicevuteRighe"_s + kChiave + u" AND NumRegA <> 0"_s,
            chiave);
        while (q.next()) accertamenti.emplace_back(int(q.integer(0)), int(q.integer(1)));
    }
    // The rows go first, so that each assessment row is recomputed without them.
    c.exec(u"DELETE FROM RicevuteRighe"_s + kChiave, chiave);
    for (const auto& [numRegA, progressivoA] : accertamenti)
        ricalcolaAccertamento(Anno, numRegA, progressivoA);
    c.exec(u"DELETE FROM Ricevute"_s + kChiave, chiave);
}

// The row is found by Progressivo alone. The other key values serve the recomputation and the
// total, so they must be those of the document the row belongs to.
void DocumentoRicevuta::EliminaRigaRicevuta(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                            int NumReg, int Progressivo) {
    std::optional<std::pair<int, int>> accertamento;
    {
        // The inner block ends the query before the delete runs on the same connection.
        db::Query q = c.query(u"SELECT NumRegA, ProgressivoA FROM RicevuteRighe WHERE Progressivo = ?"_s,
                              {Progressivo});
        if (q.next() && valori_documento::intero(q.value(0)) != 0)
            accertamento.emplace(valori_documento::intero(q.value(0)), valori_documento::intero(q.value(1)));
    }
    c.exec(u"DELETE FROM RicevuteRighe WHERE Progressivo = ?"_s, {Progressivo});
    if (accertamento) ricalcolaAccertamento(Anno, accertamento->first, accertamento->second);
    (void)AggiornaTotale(c, Anno, Tipo, IvaReg, NumReg);
}

Amount DocumentoRicevuta::AggiornaTotale(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                         int NumReg) {
    const Amount totale = claRicevute(&c).CalcolaTotale(Tipo, IvaReg, NumReg);
    // The total and its wording are written by one statement, so the two cannot be stored apart.
    c.exec(u"UPDATE Ricevute SET Totale = ?, TotaleInLettere = ?"_s + kChiave,
           {QVariant::fromValue(totale), NumToWord::ImportoInLettere(totale), Anno, Tipo, IvaReg, NumReg});
    return totale;
}

void DocumentoRicevuta::ImpostaProgressivoFPA(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                              int NumReg, int Progressivo) {
    c.exec(u"UPDATE Ricevute SET ProgressivoFPA = ?"_s + kChiave, {Progressivo, Anno, Tipo, IvaReg, NumReg});
}

void DocumentoRicevuta::AggiungiSollecitoInviato(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                                 int NumReg, const QString& Riga) {
    // The new line goes in front of those already stored, so the latest reminder is read first;
    // Riga must bring its own line ending. The same update takes away the pending reminder and
    // sets its amount to 0.
    const QVariantList chiave{Anno, Tipo, IvaReg, NumReg};
    const QString prima = c.scalar(u"SELECT SollecitiInviati FROM Ricevute"_s + kChiave, chiave).toString();
    c.exec(u"UPDATE Ricevute SET SollecitiInviati = ?, SollecitoDaInviare = NULL, SollecitoImporto = ?"_s +
               kChiave,
           QVariantList{Riga + prima, 0} + chiave);
}

bool DocumentoRicevuta::SegnaPubblicatoWeb(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                           int NumReg) {
    // Raising the revision makes the save of a window that loaded the document earlier be refused,
    // so it cannot overwrite the flag. COALESCE is needed because NULL plus 1 stays NULL; here it
    // becomes 1. The result is false when no document has this key.
    return c.exec(u"UPDATE Ricevute SET FlWeb = 1, Revisione = COALESCE(Revisione, 0) + 1"_s + kChiave,
                  {Anno, Tipo, IvaReg, NumReg}) > 0;
}

bool DocumentoRicevuta::ImpostaPartecipante(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                            int NumReg, const QString& CodFisc) {
    return c.exec(u"UPDATE Ricevute SET CodFiscPartecipante = ?, Revisione = COALESCE(Revisione, 0) + 1"_s +
                      kChiave,
                  {CodFisc, Anno, Tipo, IvaReg, NumReg}) > 0;
}

// Cuts the text to the size the catalogue gives the column: with size 10, a text of 12 characters
// keeps the first 10. An unknown column, one that is not text or one without a size leaves it
// whole.
QString DocumentoRicevuta::TagliaColonna(const char* Colonna, const QString& Testo) {
    const Catalogo::Colonna* c = Catalogo::column(u"Ricevute"_s, QString::fromLatin1(Colonna));
    const int n = c && c->type == FieldType::Text ? c->size : 0;
    return n > 0 && Testo.size() > n ? Testo.left(n) : Testo;
}

// A new sending clears the outcome and dates of the one before. An invoice refused with NS, which
// InviataSdI reported as not sent, is thus held as sent again. False means that the document was
// not found and nothing was written.
bool DocumentoRicevuta::ImpostaInvioSdI(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                        int NumReg, const QString& IdInvio, const QDate& Data) {
    claRicevute d(&c);
    if (d.Cerca(Tipo, IvaReg, NumReg, Anno)) return false;
    d.IdInvioSdI = TagliaColonna("IdInvioSdI", IdInvio);
    d.DataInvioSdI = Data;
    d.EsitoSdI.clear();
    d.DataEsitoSdI = QDate();
    d.DataConsegnaSdI = QDate();
    d.Aggiorna();
    return true;
}

void DocumentoRicevuta::AggiungiInvioEmail(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                           int NumReg, const QString& Riga) {
    // As with the reminders, the latest sending is put before the earlier ones.
    const QVariantList chiave{Anno, Tipo, IvaReg, NumReg};
    const QString prima = c.scalar(u"SELECT InvioEmail FROM Ricevute"_s + kChiave, chiave).toString();
    c.exec(u"UPDATE Ricevute SET InvioEmail = ?"_s + kChiave, QVariantList{Riga + prima} + chiave);
}

void DocumentoRicevuta::ImpostaSollecitoDaInviare(db::Connection& c, int Anno, const QString& Tipo,
                                                  int IvaReg, int NumReg, const QDateTime& Quando,
                                                  const Amount& Importo) {
    // Date and amount are set together; AggiungiSollecitoInviato clears them when the reminder has
    // gone out, AzzeraSollecitiDaInviare when it is given up.
    c.exec(
        u"UPDATE Ricevute SET SollecitoDaInviare = ?, SollecitoImporto = ?, "
        "Revisione = COALESCE(Revisione, 0) + 1"_s +
            kChiave,
        {Quando, QVariant::fromValue(Importo), Anno, Tipo, IvaReg, NumReg});
}

int DocumentoRicevuta::AzzeraSollecitiDaInviare(db::Connection& c, const QString& Tipo) {
    // There is no year in the condition, so pending reminders of this type are cleared in every
    // year. Documents without one are not touched and keep their revision.
    return c.exec(
        u"UPDATE Ricevute SET SollecitoDaInviare = NULL, SollecitoImporto = 0, "
        "Revisione = COALESCE(Revisione, 0) + 1 WHERE Tipo = ? AND SollecitoDaInviare IS NOT NULL"_s,
        {Tipo});
}

void DocumentoRicevuta::ImpostaTravaso(db::Connection& c, int Anno, const QString& Tipo, int IvaReg,
                                       int NumReg, const QString& Travaso) {
    c.exec(u"UPDATE Ricevute SET Travaso = ?, Revisione = COALESCE(Revisione, 0) + 1"_s + kChiave,
           {Travaso, Anno, Tipo, IvaReg, NumReg});
}

bool DocumentoRicevuta::CorreggiRiga(db::Connection& c, int Anno, int IvaReg, int NumReg, qint64 Progressivo,
                                     const QString& Descrizione, const Amount& Importo) {
    const QVariantList chiave{Anno, IvaReg, NumReg};
    // Works on invoices of type F only, and stops before any write unless exactly one header has
    // this key.
    if (c.scalarInt(
            u"SELECT COUNT(*) FROM Ricevute WHERE Tipo = 'F' AND Anno = ? AND IvaReg = ? AND NumReg = ?"_s,
            chiave) != 1)
        return false;
    // The row is found by Progressivo alone, so it must belong to the invoice whose totals are
    // recalculated below.
    c.exec(u"UPDATE RicevuteRighe SET Descrizione = ?, Importo = ? WHERE Progressivo = ?"_s,
           {Descrizione, QVariant::fromValue(Importo), Progressivo});
    // Runs after the row was corrected, so the sum includes the new amount. An empty reversal must
    // count as 0, or the difference would be NULL and the row would drop out of the sum: 100
    // without reversal counts 100, with a reversal of 20 it counts 80.
    const Amount imponibile = Amount::fromRaw(c.scalarInt(
        u"SELECT "_s + c.dialect().sumExact(u"COALESCE(Importo, 0) - COALESCE(StornoImporto, 0)"_s) +
            u" FROM RicevuteRighe WHERE Tipo = 'F' AND Anno = ? AND IvaReg = ? AND NumReg = ?"_s,
        chiave));
    claRicevute totali(&c);
    const Amount iva = totali.CalcolaTotaleIVA(u"F"_s, IvaReg, NumReg, false, Anno);
    const Amount ivaSP = totali.CalcolaTotaleIVA(u"F"_s, IvaReg, NumReg, true, Anno);
    // ImportoIVASP is stored apart and does not enter the total: a net of 1000 with iva 220 gives
    // 1220, whatever ivaSP is.
    c.exec(
        u"UPDATE Ricevute SET Imponibile = ?, ImportoIVA = ?, ImportoIVASP = ?, Totale = ?, "
        "TotaleInLettere = ?, Revisione = COALESCE(Revisione, 0) + 1 WHERE Tipo = 'F' AND Anno = ? AND "
        "IvaReg = ? AND NumReg = ?"_s,
        QVariantList{QVariant::fromValue(imponibile), QVariant::fromValue(iva), QVariant::fromValue(ivaSP),
                     QVariant::fromValue(imponibile + iva), NumToWord::ImportoInLettere(imponibile + iva)} +
            chiave);
    return true;
}

// The rows stay on their documents and lose only the reference to the contract. EXISTS raises the
// revision of a document once, even when several of its rows come from that contract.
void DocumentoRicevuta::ScollegaContratto(db::Connection& c, qint64 ProgressivoContratto) {
    // The stamps first, while the rows still say which documents they belong to.
    c.exec(
        u"UPDATE Ricevute SET Revisione = COALESCE(Revisione, 0) + 1 WHERE EXISTS (SELECT 1 FROM "
        "RicevuteRighe r WHERE r.Anno = Ricevute.Anno AND r.Tipo = Ricevute.Tipo AND r.IvaReg = "
        "Ricevute.IvaReg AND r.NumReg = Ricevute.NumReg AND r.ProgressivoContratto = ?)"_s,
        {ProgressivoContratto});
    c.exec(u"UPDATE RicevuteRighe SET ProgressivoContratto = NULL WHERE ProgressivoContratto = ?"_s,
           {ProgressivoContratto});
}
