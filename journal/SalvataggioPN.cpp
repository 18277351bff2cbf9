/*
 * Saves a journal entry by deleting its stored version, if there is one, and writing the whole
 * entry again in one transaction. Esegui drives the work: the checks that may warn or ask come
 * first, unless Prepara has already run them, then the stored version is read and deleted, then
 * header, account rows, other rows and financial effects follow in a fixed order. The steps share
 * members: numero is the number being written, contiLetti_ the accounts read, Tally and tallyCdC_
 * the sums built from the account rows. A refusal travels as a Rifiuto exception and undoes the
 * database work.
 */
#include "journal/SalvataggioPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "charts/claPdcEP.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/db/Revisione.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEuro.h"
#include "journal/DocumentiVendita.h"
#include "journal/EffettiFinanziari.h"
#include "journal/MappePN.h"
#include "journal/MessaggiPN.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "orders/DocumentoOrdine.h"
#include "parties/ChiamateAnagrafiche.h"

#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The day a date field holds when it holds no date: the load of a due-date row
// takes its date without a Null test, so it is written rather than left Null.
const QDate kScadenzaSenzaData(1899, 12, 30);

bool causaleTra(const QString& causale, std::initializer_list<const char16_t*> codici) {
    for (const char16_t* c : codici)
        if (causale == QStringView(c)) return true;
    return false;
}

// A text cut to the defined size of its column.
QString taglia(const QString& tabella, const QString& colonna, const QString& testo) {
    const Catalogo::Colonna* col = Catalogo::column(tabella, colonna);
    // A column the catalogue does not know, or one without a size, leaves the text whole.
    return col && col->size > 0 ? testo.left(col->size) : testo;
}

using Campi = SalvataggioPN;
const auto& conto = Campi::Conto;
const auto& entra = Campi::Entra;
const auto& data = Campi::Data;

QVariant importo(const Amount& a) {
    return QVariant::fromValue(a);
}

const QString kEsiste = u"SELECT NumReg FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s;

// The year's entry numbers: the counter's key and the seed, the year's highest.
QString chiaveNumeri(int anno) {
    // For the year 2024 the key is PrimaNota/2024, so each year counts its entries on its own.
    return u"PrimaNota/"_s + QString::number(anno);
}
const QString kSemeNumeri = u"SELECT MAX(NumReg) AS MaxNumReg FROM PrimaNotaTesta WHERE Anno = ?"_s;

}  // namespace

SalvataggioPN::SalvataggioPN(claPN& p, QString& m)
    : pn(p), Msg(m), c(Globale::ConnessioneEnte()), anno(Globale::Run().AnnoCorrente) {}

SalvataggioPN::~SalvataggioPN() = default;

// Writes an account code for the messages: 10, 2 and 35 give 10.2.35.
QString SalvataggioPN::Conto(int m, int c, int p) {
    return u"%1.%2.%3"_s.arg(m).arg(c).arg(p);
}

// Tells whether a text fits its column uncut, for codes that would be wrong if shortened. With a
// size of 10, ten characters fit and eleven do not; an unknown column or one without a size
// accepts any length.
bool SalvataggioPN::Entra(const QString& tabella, const QString& colonna, const QString& testo) {
    const Catalogo::Colonna* col = Catalogo::column(tabella, colonna);
    return !col || col->size <= 0 || testo.size() <= col->size;
}

// Turns a missing date into a Null for the writer. The zero day 30/12/1899 and anything before it
// count as missing, so 31/12/1899 is the first day that is kept.
QVariant SalvataggioPN::Data(const QDate& d) {
    return d.isValid() && d > QDate(1899, 12, 30) ? QVariant(d) : QVariant();
}

// Used when the reason is already in Msg or has been shown as a warning; the exception itself
// carries no text. It never returns, and callers rely on that to stop at the point of refusal.
void SalvataggioPN::Rifiuta() {
    throw Rifiuto{};
}

// The reason replaces whatever Msg held, including notes gathered earlier in the save.
void SalvataggioPN::Rifiuta(const QString& motivo) {
    Msg = motivo;
    throw Rifiuto{};
}

// The text is captured by value because the warning may be shown after this call, and the save
// itself, have ended.
void SalvataggioPN::Avvisa(const QString& testo) {
    db::DopoTransazione(c, [testo] { Seams::prompt().warning(testo); });
}

bool SalvataggioPN::esiste(int numReg) {
    return c.query(kEsiste, {anno, numReg}).next();
}

void SalvataggioPN::log(const QString& testo) {
    if (!pn.flNoLog) Globale::ScriviLog(Globale::LogPrimaNota, testo);
}

// Runs the save and reports through the return value and Msg; standard exceptions and refusals
// thrown inside the try block do not leave it. The header object receives its new number and stamp
// only at the end, after success.
EsitoPN SalvataggioPN::Esegui() {
    claPNTesta& t = pn.Testa();
    numero = t.NumReg;
    bool salvata = false;
    EffettiFinanziari effetti(*this);
    // Shared with the callback registered below and with pn, because the calls may run after this
    // object is gone: the caller then reads their outcome from pn.EsitoChiamate.
    auto esito = std::make_shared<EsitoChiamatePN>();
    pn.EsitoChiamate = esito;
    try {
        // What may warn, refuse or ask is settled before the transaction opens.
        if (!pn.flSalvaPreparata) {
            controlliPrima();
            effetti.DomandeAlbo();
        }
        // The preparation counts for one save only: the next one runs its checks again unless
        // Prepara is called anew.
        pn.flSalvaPreparata = false;
        // Own transaction, or a savepoint in the caller's: a refusal leaves
        // nothing of this save in either.
        controllaImporti();
        db::Transaction tr(c);
        if (t.flNew) {
            numera();
        } else {
            // Has to come before the deletion: it takes from the stored rows the insert stamp, the
            // withholding values, the documents named and the closed items, none of which could be
            // read afterwards.
            leggiRegistrata();
            // Calls of the stored version not made yet are replaced by this save's.
            Chiamate::Ritira(c, {u"PN"_s, anno, 0, t.NumReg});
            cancellaRegistrata();
        }
        // Besides writing the header, this reads the accounts of the rows into contiLetti_, which
        // scriviRighe looks up first.
        scriviTesta();
        effetti.ControllaCIG();
        scriviRighe();
        scriviAltreRighe();
        effetti.NuoviImpegniAccertamenti();
        effetti.NuoveReversali();
        effetti.NuoviMandati();
        effetti.ScriviCollegamenti();
        effetti.AggiornaDocumentiPrecedenti();
        // Comes after the new due-date rows are written, since the balance of each item is summed
        // from the table.
        riesaminaPartiteChiuse();
        if (pn.AggiornaImpAcc(Msg) == EsitoPN::Fallito) Rifiuta();
        effetti.PagamentoServizioWeb();
        // The calls to other systems are made once the outermost transaction has
        // committed (at once after this commit when the save has its own).
        if (!effetti.Chiamate().empty()) {
            const std::vector<qint64> ids = effetti.Chiamate();
            db::Connection& conn = c;
            // Captures the list of ids and the shared outcome by value and the connection by
            // reference, but not this object: inside a caller's transaction the callback runs
            // after the save has returned.
            db::DopoCommit(c, [&conn, ids, esito] {
                const std::vector<Chiamate::Esito> esiti = EseguiCodaChiamate(conn, ids);
                esito->eseguite = true;
                for (const Chiamate::Esito& e : esiti)
                    if (e.stato == Chiamate::Stato::Eseguita &&
                        (e.tipo == Chiamate::kAlboRiscossione || e.tipo == Chiamate::kVendamoPagamento))
                        esito->alboAggiornato = true;
                esito->fallite = Chiamate::MessaggioFallite(esiti);
                Chiamate::AvvisaFallite(esiti);
            });
        }
        if (FlAlboAggiornato) esito->alboAggiornato = true;
        tr.commit();
        salvata = true;
    } catch (const Rifiuto&) {
    } catch (const std::exception& e) {
        // The text is added to Msg, so what earlier steps left there stays in front of the error.
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        Msg += u"Si è verificato un errore: "_s + (inf ? inf->text() : QString::fromStdString(e.what()));
    }

    // Comes after the try block, when the transaction object has already been destroyed and the
    // database work undone.
    if (!salvata) effetti.AnnullaEsterni();
    if (salvata) {
        // Known here when the save had its own transaction; inside the caller's,
        // the caller adds it after its commit.
        if (esito->alboAggiornato && (esito->eseguite || effetti.Chiamate().empty()))
            Msg += u"Aggiornamento delle riscossioni su Albo effettuato"_s + kCR;
        // Puts the number in front of the notes gathered on the way: for entry 125 the message
        // opens with Registrazione nr.125 and a line break.
        Msg = u"Registrazione nr."_s + QString::number(numero) + kCR + Msg;
        // Set only after success. After a failure the header still has the number and stamp it
        // came with, so the same object can be saved again.
        t.NumReg = numero;
        t.Revisione = revisione_;
    }
    const QString chiave = QString::number(anno) + u'/' + QString::number(numero);
    log((salvata ? u"Aggiornato registrazione PN "_s : u"Errore in salva registrazione PN "_s) + chiave +
        u'\t' + Msg);
    return salvata ? EsitoPN::Fatto : EsitoPN::Fallito;
}

// Runs the checks and questions ahead of the save, so that a caller can settle them before opening
// its own transaction. The flag is lowered first and raised only at the end: after any failure
// Esegui would go through the checks again.
EsitoPN SalvataggioPN::Prepara() {
    pn.flSalvaPreparata = false;
    try {
        controlliPrima();
        EffettiFinanziari(*this).DomandeAlbo();
    } catch (const Rifiuto&) {
        return EsitoPN::Fallito;
    } catch (const std::exception& e) {
        const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
        Msg += u"Si è verificato un errore: "_s + (inf ? inf->text() : QString::fromStdString(e.what()));
        return EsitoPN::Fallito;
    }
    pn.flSalvaPreparata = true;
    return EsitoPN::Fatto;
}

// Shown at once outside a transaction; inside a caller's, once it has ended.
void SalvataggioPN::controlliPrima() {
    const claPNTesta& t = pn.Testa();
    // Shows the notice as a warning and then refuses without a text, so Msg is not touched. It
    // does not return, because Rifiuta throws.
    const auto presente = [&](int n) {
        Avvisa(u"Attenzione, registrazione nr."_s + QString::number(n) + u" già presente!"_s);
        Rifiuta();
    };
    if (t.flNew) {
        // A new entry with number 0 or less has nothing to check here: numera gives it a number
        // inside the transaction.
        if (t.NumReg > 0 && esiste(t.NumReg)) presente(t.NumReg);
    } else {
        if (!esiste(t.NumReg)) {
            Avvisa(u"Attenzione, registrazione nr."_s + QString::number(t.NumReg) + u" inesistente!"_s);
            Rifiuta();
        }
        // A positive NumRegNew asks for the entry to be renumbered, so the target number must be
        // free.
        if (t.NumRegNew > 0 && esiste(t.NumRegNew)) presente(t.NumRegNew);
    }
    // A code that is too long only warns and the save goes on; scriviTesta then leaves that column
    // out.
    for (const auto& [colonna, testo] :
         {std::pair<QString, QString>{u"CIG"_s, t.CIG}, std::pair<QString, QString>{u"CUP"_s, t.CUP}})
        if (!entra(u"PrimaNotaTesta"_s, colonna, testo))
            Avvisa(u"Attenzione, impossibile aggiornare il codice "_s + colonna +
                   u" in quanto la lunghezza del codice è errata! "_s + testo);
}

// Every amount of the entry's rows within what the amount cells accept: an
// amount beyond it (from an import or a caller's computation) is refused with
// the row named, before anything is written.
void SalvataggioPN::controllaImporti() {
    // 12 whole digits: 999.999.999.999,9999 at most.
    constexpr int kCifreIntere = 12;
    // raw() is the amount multiplied by Scale, so the limit is scaled the same way. Both
    // comparisons include the limit itself: 1.000.000.000.000 is refused, and so is its negative.
    constexpr qint64 kLimite = 1'000'000'000'000LL * Amount::Scale;
    const auto controlla = [this](const Amount& a, const QString& riga) {
        if (a.raw() <= -kLimite || a.raw() >= kLimite)
            Rifiuta(u"Attenzione, l'importo della "_s + riga + u" ("_s + a.format() + u") supera le "_s +
                    QString::number(kCifreIntere) + u" cifre intere ammesse!"_s);
    };
    // Names a row by its own number, or by its position in the collection when it has none yet:
    // Riga 0 on the third row gives 3.
    const auto numero = [](int riga, int posizione) { return QString::number(riga > 0 ? riga : posizione); };
    int n = 0;
    for (const claPNRiga& r : voci(pn.righe())) controlla(r.Importo, u"riga "_s + numero(r.Riga, ++n));
    n = 0;
    for (const claPNRigaCdC& r : voci(pn.RigheCdC()))
        controlla(r.Importo, u"riga "_s + numero(r.Riga, ++n) + u" dei centri di costo"_s);
    n = 0;
    // The 0 passed as row number makes due dates go by position, the first being scadenza 1.
    for (const claPNRigaEC& r : voci(pn.RigheEC())) controlla(r.Importo, u"scadenza "_s + numero(0, ++n));
    // Each VAT row has four amounts to check, and the message names the row by its VAT code
    // instead of a number.
    for (const claPNRigaIVA& r : voci(pn.RigheIVA()))
        for (const Amount* a : {&r.Imponibile, &r.Imposta, &r.ImpostaSP, &r.Indetraibile})
            controlla(*a, u"riga IVA del codice "_s + r.CodIVA);
    n = 0;
    for (const claPNRigaF& r : voci(pn.RigheF()))
        controlla(r.Importo, u"riga "_s + numero(r.Riga, ++n) + u" dei collegamenti finanziari"_s);
    n = 0;
    for (const claPNRigaRif& r : voci(pn.RigheRif()))
        controlla(r.Importo, u"riga "_s + numero(r.Riga, ++n) + u" dei pagamenti"_s);
}

// A new entry's number, taken in the save's transaction: the caller's when it
// is free, else the next after the year's highest. Two sessions saving at once
// wait for each other and never receive the same number.
void SalvataggioPN::numera() {
    // The number goes into the member numero and not into the header object, which Esegui updates
    // only after the commit.
    const int proposto = pn.Testa().NumReg;
    if (proposto > 0) {
        // Taken meanwhile by another workstation (checked before the transaction too).
        if (esiste(proposto))
            Rifiuta(u"Attenzione, registrazione nr."_s + QString::number(proposto) + u" già presente!"_s);
        numero = proposto;
        return;
    }
    numero = static_cast<int>(db::NextNumber(c, chiaveNumeri(anno), kSemeNumeri, {anno}));
}

// Reads what must survive the deletion and makes sure that nobody else has saved the entry since
// it was loaded. It refuses when the entry is gone, when the stamp differs, or when the number it
// should move to is taken.
void SalvataggioPN::leggiRegistrata() {
    claPNTesta& t = pn.Testa();
    {
        // The dialect's locking clause, where it has one, holds the header row until the
        // transaction ends, so another save cannot slip in between this reading and the deletion.
        db::Query q = c.query(
            u"SELECT InsData, InsUtente, InsComputer, FlInsDatiINPS, TotINPSDovuto, TotINPSVersato, "
            u"TotEsenti, CodiceRA "
            u"FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s +
                c.dialect().forUpdate(),
            {anno, t.NumReg});
        if (!q.next())
            Rifiuta(u"Attenzione, registrazione nr."_s + QString::number(t.NumReg) + u" inesistente!"_s);
        // The insert stamp goes back into the header object, to be written again with the new row.
        // The withholding values are kept as raw QVariants instead, so that a Null stays a Null.
        t.InsData = q.dateTime(u"InsData"_s);
        t.InsUtente = q.text(u"InsUtente"_s);
        t.InsComputer = q.text(u"InsComputer"_s);
        flInsDatiINPS_ = q.value(u"FlInsDatiINPS"_s);
        totINPSDovuto_ = q.value(u"TotINPSDovuto"_s);
        totINPSVersato_ = q.value(u"TotINPSVersato"_s);
        totEsenti_ = q.value(u"TotEsenti"_s);
        codiceRA_ = q.value(u"CodiceRA"_s);
    }
    // Another save since this entry was loaded: its changes would be lost.
    QString motivo;
    const std::optional<qint64> nuova =
        db::ControllaRevisione(c, u"PrimaNotaTesta"_s, u"Anno = ? AND NumReg = ?"_s, {anno, t.NumReg},
                               t.Revisione, u"la registrazione nr."_s + QString::number(t.NumReg), motivo);
    if (!nuova) Rifiuta(motivo);
    // The header row is deleted and inserted again, which would lose the stamp moved on here;
    // scriviTesta therefore writes this value into the new row.
    revisione_ = *nuova;
    // Repeats the check made before the transaction, because another workstation may have taken
    // the number in between.
    if (t.NumRegNew > 0 && esiste(t.NumRegNew))
        Rifiuta(u"Attenzione, registrazione nr."_s + QString::number(t.NumRegNew) + u" già presente!"_s);

    // The documents the stored version names, one element per document.
    RigheFPrec.RemoveAll();
    {
        db::Query q = c.query(u"SELECT * FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? ORDER BY Riga"_s,
                              {anno, t.NumReg});
        while (q.next()) {
            const auto aggiungi = [&](const QString& col, auto&& riempi) {
                // A stored row can name up to four documents, and each one present becomes an
                // element of its own. A row with Impegno 12 and Mandato 5, the other two Null,
                // adds two elements: one with only the Impegno filled, one with only the Mandato.
                if (q.isNull(col)) return;
                claPNRigaF& e = RigheFPrec.Item(RigheFPrec.AddNew());
                riempi(e);
            };
            aggiungi(u"Impegno"_s, [&](claPNRigaF& e) {
                e.Impegno.Anno = q.toInt(u"AnnoI"_s);
                e.Impegno.Numero = q.toInt(u"Impegno"_s);
                e.Impegno.Progressivo = q.toInt(u"ProgressivoI"_s);
            });
            aggiungi(u"Accertamento"_s, [&](claPNRigaF& e) {
                e.Accertamento.Anno = q.toInt(u"AnnoA"_s);
                e.Accertamento.Numero = q.toInt(u"Accertamento"_s);
                e.Accertamento.Progressivo = q.toInt(u"ProgressivoA"_s);
            });
            aggiungi(u"Mandato"_s, [&](claPNRigaF& e) {
                e.Mandato.Anno = q.toInt(u"AnnoM"_s);
                e.Mandato.Serie = q.toInt(u"SerieM"_s);
                e.Mandato.Numero = q.toInt(u"Mandato"_s);
            });
            aggiungi(u"Reversale"_s, [&](claPNRigaF& e) {
                e.Reversale.Anno = q.toInt(u"AnnoR"_s);
                e.Reversale.Serie = q.toInt(u"SerieR"_s);
                e.Reversale.Numero = q.toInt(u"Reversale"_s);
            });
        }
    }
    // Has to run before CancellaTabelle, which removes the due-date rows it reads.
    LeggiPartiteChiuse(c, anno, t.NumReg, RigheECChiuse);
}

// Replaces the content of chiuse with one element for each closed due-date row of the entry. An
// item with two closed rows appears twice; working it out a second time finds it already settled
// and changes nothing.
void SalvataggioPN::LeggiPartiteChiuse(db::Connection& c, int anno, int numReg, claPNRigheEC& chiuse) {
    chiuse.RemoveAll();
    db::Query q = c.query(
        u"SELECT CliFor, Anno, Partita, CodChiuso FROM PrimaNotaScad WHERE Anno = ? AND NumReg = ? "
        u"AND FlChiuso <> 0 ORDER BY Riga"_s,
        {anno, numReg});
    while (q.next()) {
        claPNRigaEC& e = chiuse.Item(chiuse.AddNew());
        e.CliFor = q.toInt(u"CliFor"_s);
        e.Anno = q.toInt(u"Anno"_s);
        e.Partita = q.toInt(u"Partita"_s);
        e.CodChiuso = q.toInt(u"CodChiuso"_s);
    }
}

// Deletes the detail tables first and the header last, so no detail row is left without its header
// at any step. Tables with no rows for the entry are simply passed over.
void SalvataggioPN::CancellaTabelle(db::Connection& c, int anno, int numReg) {
    for (const char16_t* tabella : {u"PrimaNotaFin", u"PrimaNotaScad", u"PrimaNotaCdC", u"PrimaNotaIVA",
                                    u"PrimaNotaRigheRif", u"PrimaNotaRighe", u"PrimaNotaTesta"})
        c.exec(u"DELETE FROM "_s + QString::fromUtf16(tabella) + u" WHERE Anno = ? AND NumReg = ?"_s,
               {anno, numReg});
}

// The stored version goes; the whole entry is written again. A renumbered entry
// takes along what points at it: order rows, receipts, later entries' payments.
void SalvataggioPN::cancellaRegistrata() {
    const claPNTesta& t = pn.Testa();
    numero = t.NumReg;
    CancellaTabelle(c, anno, numero);
    log(u"Modificato registrazione PN "_s + QString::number(anno) + u'/' + QString::number(numero));

    if (t.NumRegNew <= 0) return;
    // The old rows are already deleted, and all that is written from here on uses numero. Moving
    // 120 to 135, the entry is written again as 135 while the rows of other entries that name 120
    // are changed to 135.
    const int vecchio = numero;
    numero = t.NumRegNew;
    DocumentoOrdine::RinumeraLiquidazione(c, anno, vecchio, numero);
    // Selects by the year of the paid entry, not by that of the paying one, so payments recorded
    // in later years follow the new number too.
    c.exec(u"UPDATE PrimaNotaRigheRif SET NumRegPN = ? WHERE AnnoPN = ? AND NumRegPN = ?"_s,
           {numero, anno, vecchio});
    documenti_vendita::Rinumera(c, anno, vecchio, numero);
    log(u"Cambiato nr. di registrazione PN da "_s + QString::number(anno) + u'/' + QString::number(vecchio) +
        u" a "_s + QString::number(anno) + u'/' + QString::number(numero));
}

// Gathers the header's columns and inserts them in one go at the end. Since the stored row has
// been deleted, a column not set here does not keep its old value: it takes the table's default or
// Null.
void SalvataggioPN::scriviTesta() {
    claPNTesta& t = pn.Testa();
    const claEnte& ente = Globale::Ente();
    const QString T = u"PrimaNotaTesta"_s;
    db::RecordWriter w(c, T);
    w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero).set(u"DataReg"_s, t.DataReg);
    w.set(u"DataComp"_s, data(t.DataComp))
        .set(u"DataDoc"_s, data(t.DataDoc))
        .set(u"DataSca"_s, data(t.DataSca));
    w.set(u"NumDoc"_s, t.NumDoc).set(u"NumProtFat"_s, t.NumProtFat);
    if (!t.Causale.isEmpty()) w.set(u"Causale"_s, t.Causale);
    w.set(u"Descrizione"_s, taglia(T, u"Descrizione"_s, t.Descrizione));
    w.set(u"Travaso"_s, taglia(T, u"Travaso"_s, t.Travaso));
    if (ente.FlNumProt && t.NumProt != 0) w.set(u"NumProt"_s, t.NumProt).set(u"DataProt"_s, data(t.DataProt));

    if (t.RegIVA != 0) {
        // Both conditions hold only for entries with a VAT register: a side of C or F and a party.
        // The side is tested as the caller gave it, before the register's own side replaces it.
        if (t.FlagCF != u"C"_s && t.FlagCF != u"F"_s)
            Rifiuta(u"Flag Cliente/Fornitore non valorizzato correttamente per la registrazione IVA!"_s);
        if (t.CliFor == 0)
            Rifiuta(u"Codice Cliente/Fornitore non valorizzato correttamente per la registrazione IVA!"_s);
        // The head takes its register's side, so every reader of the side finds it
        // right from the save on; a register without a side leaves the caller's.
        const QString lato =
            c.scalar(u"SELECT FlagCF FROM TabIvaReg WHERE Codice = ?"_s, {t.RegIVA}).toString().trimmed();
        if (lato == u"C"_s || lato == u"F"_s) t.FlagCF = lato;
        w.set(u"RegIVA"_s, t.RegIVA).set(u"TipProt"_s, t.TipProt).set(u"NumProt"_s, t.NumProt);
        w.set(u"DataProt"_s, data(t.DataProt)).set(u"NumRif"_s, t.NumRif).set(u"DataRif"_s, t.DataRif);
        w.set(u"AnnoRif"_s, t.AnnoRif).set(u"FlagCF"_s, t.FlagCF).set(u"CliFor"_s, t.CliFor);
        // The check receives Msg, so the refusal is raised without a text of its own and leaves
        // Msg as it stands.
        if (!claIvaReg(&c).ProtIsValid(anno, t.RegIVA, t.NumProt, t.DataProt, t.flNew, numero, t.NumFat, Msg))
            Rifiuta();
        w.set(u"FlIvaSospesa"_s, t.FlIvaSospesa ? 1 : 0);
        // Stricter than the other dates: the date is kept only for suspended VAT and from 1901 on,
        // and is written as Null otherwise.
        w.set(u"DataIvaSospesa"_s,
              t.FlIvaSospesa && t.DataIvaSospesa.isValid() && t.DataIvaSospesa.year() > 1900
                  ? QVariant(t.DataIvaSospesa)
                  : QVariant());
        w.set(u"CodTipoDoc"_s, t.CodTipoDoc);
    }
    w.set(u"CodDL78"_s, t.CodDL78);
    w.set(u"Contratto"_s, t.Contratto > 0 ? QVariant(t.Contratto) : QVariant());
    if (!t.TotDoc.isZero()) w.set(u"TotDoc"_s, importo(t.TotDoc));
    if (!t.TotIVA.isZero()) w.set(u"TotIVA"_s, importo(t.TotIVA));
    if (!t.TotIVASP.isZero()) w.set(u"TotIVASP"_s, importo(t.TotIVASP));

    // What later entries have paid of this one (economic-only edition).
    t.TotPag = pn.CalcolaTotPag(anno, numero);
    if (!t.TotPag.isZero()) {
        w.set(u"TotPag"_s, importo(t.TotPag));
        // Must come before the withholding block below, which writes DataPagRA from the header
        // object.
        if (t.FlRitenuta && pn.DataPagamento().isValid()) t.DataPagRA = pn.DataPagamento();
    }
    if (t.NumOrdPag != 0) w.set(u"NumOrdPag"_s, t.NumOrdPag);
    // Each save puts FlStampa back to 0, whatever the stored header held.
    w.set(u"FlStampa"_s, 0).set(u"FlProvvis"_s, t.FlProvvis ? 1 : 0);

    // Here the amounts are written even when zero, whereas the document totals above are left out
    // when zero. The two dates are written only when they hold a real day.
    if (t.FlRitenuta) {
        w.set(u"CliFor"_s, t.CliFor);
        if (t.CollProf != 0) w.set(u"CollProf"_s, t.CollProf);
        w.set(u"FlRitenuta"_s, 1).set(u"Tributo"_s, t.Tributo);
        const std::pair<const char16_t*, const Amount*> importi[] = {
            {u"Ritenuta", &t.Ritenuta},
            {u"CassaPrevidenza", &t.CassaPrevidenza},
            {u"INPS", &t.INPS},
            {u"TotNS", &t.TotNS},
            {u"TotCassa", &t.TotCassa},
            {u"TotINPS", &t.TotINPS},
            {u"TotINPSEnte", &t.TotINPSEnte},
            {u"TotSpese", &t.TotSpese},
            {u"TotSpeseAnalitiche", &t.TotSpeseAnalitiche},
            {u"TotImpRA", &t.TotImpRA},
            {u"TotRA", &t.TotRA},
            {u"TotAddReg", &t.TotAddReg},
            {u"TotAddCom", &t.TotAddCom}};
        for (const auto& [colonna, valore] : importi) w.set(QString::fromUtf16(colonna), importo(*valore));
        if (data(t.DataPagRA).isValid()) w.set(u"DataPagRA"_s, t.DataPagRA);
        if (data(t.DataVerRA).isValid()) w.set(u"DataVerRA"_s, t.DataVerRA);
    }
    if (t.CliFor != 0) w.set(u"CliFor"_s, t.CliFor);
    if (t.FlRegFat)
        w.set(u"FlRegFat"_s, 1).set(u"NumRegFat"_s, t.NumRegFat).set(u"FlRegFatIVA"_s, t.FlRegFatIVA ? 1 : 0);
    // A code that does not fit is skipped and not cut, so after the save the column does not hold
    // the code of the stored version either.
    for (const auto& [colonna, testo] :
         {std::pair<QString, QString>{u"CIG"_s, t.CIG}, std::pair<QString, QString>{u"CUP"_s, t.CUP}}) {
        // A code of the wrong length was told before the transaction.
        if (entra(T, colonna, testo)) w.set(colonna, testo);
    }
    w.set(u"IdCIG"_s, t.IdCIG != 0 ? QVariant(t.IdCIG) : QVariant());
    w.set(u"PosInvioCF"_s, t.PosInvioCF != 0 ? QVariant(t.PosInvioCF) : QVariant());
    w.set(u"IDFatturaPA"_s, t.IDFatturaPA).set(u"FlSplitPayment"_s, t.FlSplitPayment ? 1 : 0);
    w.set(u"IdInvioCF"_s, t.IdInvioCF);

    const QString utente = Globale::Run().UtenteCorrente.Nome;
    const QString computer = DllCalls::GetNomeComputer(12);
    if (t.flNew) {
        w.set(u"InsData"_s, Seams::now()).set(u"InsUtente"_s, utente).set(u"InsComputer"_s, computer);
    } else {
        w.set(u"InsData"_s, t.InsData.isValid() && t.InsData.date() > QDate(1899, 12, 30)
                                ? QVariant(t.InsData)
                                : QVariant());
        // The author and time of the first insertion come from the stored row, read by
        // leggiRegistrata; only the modify columns take the current user and computer.
        w.set(u"InsUtente"_s, t.InsUtente).set(u"InsComputer"_s, t.InsComputer);
        w.set(u"ModData"_s, Seams::now()).set(u"ModUtente"_s, utente).set(u"ModComputer"_s, computer);
        w.set(u"Revisione"_s, revisione_);
        // Kept by the withholding-tax work: a re-save does not lose them.
        w.set(u"FlInsDatiINPS"_s, flInsDatiINPS_.isNull() ? QVariant(0) : flInsDatiINPS_);
        w.set(u"TotINPSDovuto"_s, totINPSDovuto_).set(u"TotINPSVersato"_s, totINPSVersato_);
        w.set(u"TotEsenti"_s, totEsenti_).set(u"CodiceRA"_s, codiceRA_);
    }
    leggiContiRighe();
    w.insert();
}

// Reads the accounts of all rows with one call, so a long entry does not cost a query per row. An
// account that is not found simply stays out of the map: scriviRighe then looks it up by itself
// and gives the proper refusal.
void SalvataggioPN::leggiContiRighe() {
    contiLetti_.clear();
    std::vector<std::array<int, 3>> codici;
    for (const claPNRiga& r : voci(pn.righe())) codici.push_back({r.Mastro, r.Conto, r.Partita});
    for (const claPdcEP& p : claPdcEP::CercaConti(codici, &c))
        contiLetti_.emplace(std::tuple{p.Mastro, p.Conto, p.Partita},
                            ContoLetto{p.FlagCF, p.Flag, p.FlMovFin, p.FlCassa, p.FlIva, p.FlMovCdC});
}

// The account rows, each checked against the chart, with the tallies the later
// checks need, and the balance.
void SalvataggioPN::scriviRighe() {
    const QString& causale = pn.Testa().Causale;
    const bool coge = Globale::Run().FlCoGe;
    // These causals are exempt from two things below: the demand for a financial account and the
    // tally of the cash accounts.
    const bool causaleLibera = causaleTra(causale, {u"BA", u"BC", u"RT", u"SO"});
    const claEsercizio& es = Globale::Esercizio();
    claPdcEP pdc;
    std::map<std::tuple<int, int, int>, ContoLetto>& contiLetti = contiLetti_;
    // The rows go together: one statement for each set of columns.
    db::RecordWriter w(c, u"PrimaNotaRighe"_s, db::RecordWriter::Rows::Together);
    Amount saldo;

    // Returns the element of the tally that matches, or appends one and fills in its key. The
    // amount is left to the caller, which adds to it in both cases, so rows with the same key end
    // up in one sum.
    const auto elemento = [](claPNRigheF& tally, auto&& uguale, auto&& riempi) -> claPNRigaF& {
        for (claPNRigaF& e : voci(tally))
            if (uguale(e)) return e;
        claPNRigaF& e = tally.Item(tally.AddNew());
        riempi(e);
        return e;
    };

    for (claPNRiga& r : voci(pn.righe())) {
        const QString cod = conto(r.Mastro, r.Conto, r.Partita);
        // An entry names few accounts many times: each is read once.
        const auto chiave = std::tuple{r.Mastro, r.Conto, r.Partita};
        auto letto = contiLetti.find(chiave);
        if (letto == contiLetti.end()) {
            // Only accounts that the joint reading did not return get here. Rifiuta throws, so a
            // missing account does not run on into the next case; a failed reading is reported as
            // a database error and not as a missing account.
            switch (pdc.Cerca(r.Mastro, r.Conto, r.Partita, &c)) {
                case claPdcEP::EsitoCerca::Trovato:
                    break;
                case claPdcEP::EsitoCerca::NonTrovato:
                    Rifiuta(u"Il conto Economico/Patrimoniale "_s + cod + u" non esiste!"_s);
                case claPdcEP::EsitoCerca::Errore:
                    throw InfrastructureError(u"Lettura del conto "_s + cod + u" non riuscita"_s);
            }
            letto = contiLetti
                        .emplace(chiave, ContoLetto{pdc.FlagCF, pdc.Flag, pdc.FlMovFin, pdc.FlCassa,
                                                    pdc.FlIva, pdc.FlMovCdC})
                        .first;
        }
        const ContoLetto& dati = letto->second;
        // Account and party must agree both ways: an account flagged C or F needs a party on the
        // row, and any other account must have none.
        const bool contoCF = dati.FlagCF == u"C"_s || dati.FlagCF == u"F"_s;
        if (!contoCF && r.CliFor != 0) Rifiuta(u"Anagrafica non prevista per il conto "_s + cod);
        if (contoCF && r.CliFor == 0)
            Rifiuta(u"Anagrafica non specificata per il conto Patrimoniale "_s + cod);
        if (!causaleLibera && !coge && dati.FlMovFin && r.Tipo.isEmpty())
            Rifiuta(u"Conto finanziario non specificato per il conto "_s + cod);
        if (r.Segno != u"D"_s && r.Segno != u"A"_s)
            Rifiuta(u"Il segno '"_s + r.Segno + u"' non è corretto!"_s);
        if (dati.FlIva && !r.CodIVA.isEmpty()) Rifiuta(u"Il conto Iva non può essere soggetto ad IVA!"_s);
        // Where the year manages separate activities, rows on accounts flagged C or R must name
        // one, except under the causal BC.
        if (es.GestSep && r.CodSep == 0 && causale != u"BC"_s && (dati.Flag == u"C"_s || dati.Flag == u"R"_s))
            Rifiuta(u"Attività separata non specificata per il conto "_s + cod);
        const bool dare = r.Segno == u"D"_s;

        // Sums the row under its financial codes. For Tipo U a debit of 100 and a credit of 30
        // leave 70; for Tipo E the signs are turned, so a credit of 200 counts as plus 200.
        if (!coge && r.FlMovFin) {
            claPNRigaF& e = elemento(
                Tally,
                [&](const claPNRigaF& e) {
                    return !e.Tipo.isEmpty() && e.Tipo == r.Tipo && e.Titolo == r.Titolo &&
                           e.Categoria == r.Categoria && e.Capitolo == r.Capitolo && e.Voce == r.Voce;
                },
                [&](claPNRigaF& e) {
                    e.Tipo = r.Tipo;
                    e.Titolo = r.Titolo;
                    e.Categoria = r.Categoria;
                    e.Capitolo = r.Capitolo;
                    e.Voce = r.Voce;
                });
            // An expense in debit and a revenue in credit add up.
            if ((dare && r.Tipo == u"U"_s) || (!dare && r.Tipo == u"E"_s))
                e.Importo += r.Importo;
            else
                e.Importo -= r.Importo;
        }
        // Cash accounts share the collection Tally with the financial codes. An empty Tipo tells
        // them apart: these elements carry the account's three codes instead, and their sum is
        // debits minus credits.
        if (!causaleLibera && !coge && dati.FlCassa) {
            claPNRigaF& e = elemento(
                Tally,
                [&](const claPNRigaF& e) {
                    return e.Tipo.isEmpty() && e.Mastro == r.Mastro && e.Conto == r.Conto &&
                           e.Partita == r.Partita;
                },
                [&](claPNRigaF& e) {
                    e.Mastro = r.Mastro;
                    e.Conto = r.Conto;
                    e.Partita = r.Partita;
                });
            e.Importo += dare ? r.Importo : -r.Importo;
        }
        // Sums debits minus credits for each account that takes cost centres. scriviAltreRighe
        // later subtracts the shares from these sums, so all account rows must have passed through
        // here first.
        if (dati.FlMovCdC) {
            claPNRigaCdC* e = nullptr;
            for (claPNRigaCdC& x : voci(tallyCdC_))
                if (x.Mastro == r.Mastro && x.Conto == r.Conto && x.Partita == r.Partita) {
                    e = &x;
                    break;
                }
            if (!e) {
                e = &tallyCdC_.Item(tallyCdC_.AddNew());
                e->Mastro = r.Mastro;
                e->Conto = r.Conto;
                e->Partita = r.Partita;
                e->Segno = r.Segno;
            }
            e->Importo += dare ? r.Importo : -r.Importo;
        }

        // The optional blocks are written only when their key is set (the load
        // reads them only then); the texts are trimmed and the note cut here.
        w.clear();
        MappePN::Righe.scriviSe(w, r, [&](const QString& col) {
            if (col == u"CliFor") return r.CliFor != 0;
            if (col == u"CodIVA") return !r.CodIVA.isEmpty();
            if (col == u"CodSep") return r.CodSep != 0;
            if (col == u"FlMovFin" || col == u"FlVarRes" || col == u"Tipo" || col == u"Titolo" ||
                col == u"Categoria" || col == u"Capitolo" || col == u"Voce")
                return !r.Tipo.isEmpty();
            if (col == u"ImpMastro" || col == u"ImpConto" || col == u"ImpPartita") return r.ImpMastro != 0;
            // These three columns are held back from the mapping because they are set below in
            // trimmed form, the note also cut to its column.
            return col != u"FlagPag" && col != u"Travaso" && col != u"Note";
        });
        // Year and number come from the save and not from the row object, which may still carry
        // those of a renumbered entry.
        w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero);
        w.set(u"FlagPag"_s, r.FlagPag.trimmed()).set(u"Travaso"_s, r.Travaso.trimmed());
        w.set(u"Note"_s, taglia(u"PrimaNotaRighe"_s, u"Note"_s, r.Note.trimmed()));
        w.insert();
        // Debits add and credits subtract: 100 in debit against 60 and 40 in credit ends at zero.
        // The test comes after the rows are written, and a refusal there takes them back with the
        // transaction.
        saldo += dare ? r.Importo : -r.Importo;
    }
    // Sends the rows the writer is still holding; without it rows could be missing from the table
    // when the later steps read it.
    w.flush();
    // Debit and credit must agree to the last decimal.
    if (!saldo.isZero())
        Rifiuta(u"La registrazione presenta uno sbilancio pari a "_s + Globale::TestoEuro(saldo, false) +
                u"!"_s);
}

// Writes payments, VAT, cost centres and due dates, then settles the open items. It needs the
// tally that scriviRighe has built for the cost centres.
void SalvataggioPN::scriviAltreRighe() {
    const claPNTesta& t = pn.Testa();
    const claEsercizio& es = Globale::Esercizio();

    if (Globale::Run().FlCoGe) {
        db::RecordWriter w(c, u"PrimaNotaRigheRif"_s);
        for (claPNRigaRif& r : voci(pn.RigheRif())) {
            // -1: the entry pays itself.
            const int pagata = r.NumRegPN == -1 ? numero : r.NumRegPN;
            MappePN::RigheRif.scrivi(w, r);
            // Sets the number worked out above, so that a row marked -1 is stored with the entry's
            // real number.
            w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero).set(u"NumRegPN"_s, pagata);
            w.insert();
            // Called after the insert, so that the paid entry's total can take this row into
            // account; the paid entry may belong to another year.
            pn.CalcolaTotPag(r.AnnoPN, pagata, true);
        }
    }

    {
        db::RecordWriter w(c, u"PrimaNotaIVA"_s, db::RecordWriter::Rows::Together);
        for (claPNRigaIVA& r : voci(pn.RigheIVA())) {
            MappePN::RigheIVA.scrivi(w, r);
            w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero);
            w.insert();
        }
        w.flush();
    }

    // Without cost centre management in the year, the rows are neither written nor compared with
    // the accounts.
    if (es.GestCdC) {
        db::RecordWriter w(c, u"PrimaNotaCdC"_s, db::RecordWriter::Rows::Together);
        for (claPNRigaCdC& r : voci(pn.RigheCdC())) {
            // The budget codes only where the year manages them.
            w.clear();
            MappePN::RigheCdC.scriviSe(w, r, [&](const QString& col) {
                if (col == u"CodCdR") return es.GestCdR;
                if (col == u"CodUPB") return es.GestUPB;
                if (col == u"CodFO") return es.GestFO && r.CodFO != 0;
                return true;
            });
            w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero);
            w.insert();
            // The shares cancel their account's rows, sign for sign.
            claPNRigaCdC* e = nullptr;
            for (claPNRigaCdC& x : voci(tallyCdC_))
                if (x.Mastro == r.Mastro && x.Conto == r.Conto && x.Partita == r.Partita) {
                    e = &x;
                    break;
                }
            if (e) {
                // Takes the share off the sum of its account. An account with 100 in debit and
                // shares of 60 and 40 in debit goes 100, 40, 0; a sum other than zero at the end
                // means that the shares do not cover the account.
                e->Importo += r.Segno == u"D"_s ? -r.Importo : r.Importo;
            } else {
                e = &tallyCdC_.Item(tallyCdC_.AddNew());
                e->Mastro = r.Mastro;
                e->Conto = r.Conto;
                e->Partita = r.Partita;
                e->Segno = r.Segno;
                e->Importo = r.Importo;
            }
        }
        w.flush();
        // The list is shorter than the one in scriviRighe: RT is exempt there but has its cost
        // centres checked here.
        if (!causaleTra(t.Causale, {u"BA", u"BC", u"SO"}))
            for (const claPNRigaCdC& e : voci(tallyCdC_))
                if (!e.Importo.isZero())
                    Rifiuta(
                        u"La registrazione presenta una incongruenza nei centri di costo sul conto economico "_s +
                        conto(e.Mastro, e.Conto, e.Partita) + u" di "_s +
                        Globale::TestoEuro(e.Importo, false));
    }

    {
        db::RecordWriter w(c, u"PrimaNotaScad"_s);
        for (claPNRigaEC& r : voci(pn.RigheEC())) {
            // Riga is given by the database; no payment terms stay Null.
            w.clear();
            MappePN::RigheEC.scriviSe(w, r, [&](const QString& col) {
                if (col == u"CodPag") return !r.CodPag.isEmpty();
                return col != u"Riga";
            });
            w.set(u"Anno"_s, anno).set(u"NumReg"_s, numero);
            w.set(u"DataSca"_s, data(r.DataSca).isValid() ? r.DataSca : kScadenzaSenzaData);
            w.insert();
        }
    }
    // Each item the entry touches closes or reopens, among the rows of the
    // document's year when the entry has a document date.
    const int annoDoc = data(t.DataDoc).isValid() ? t.DataDoc.year() : 0;
    claPNRigheEC& ec = pn.RigheEC();
    // Starts only after all due-date rows are inserted, because ElaboraPartita reads the items
    // from the table. An open debit of 100 met by a new credit of 100 comes to zero, and all the
    // rows read for that item then close under one new code.
    for (const claPNRigaEC& r : voci(ec))
        if (ec.ElaboraPartita(r.CliFor, r.Partita, annoDoc, 0) == PartiteAperte::EsitoPartita::Rifiutata)
            Rifiuta(ec.MsgErr);
}

// The items the stored version had closed: reopened when the new version no
// longer closes them.
void SalvataggioPN::riesaminaPartiteChiuse() {
    // Year 0 and code 0 take in all rows of the item, whatever their year, unlike the pass over
    // the new rows. An item with no rows left counts as settled, and one that is closed and still
    // balances is not changed.
    for (const claPNRigaEC& r : voci(RigheECChiuse))
        if (RigheECChiuse.ElaboraPartita(r.CliFor, r.Partita, 0, 0) == PartiteAperte::EsitoPartita::Rifiutata)
            Rifiuta(RigheECChiuse.MsgErr);
}
