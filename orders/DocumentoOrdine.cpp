/*
 * Holds one payment or collection order in memory, its header in Testa and its rows in Righe, and
 * takes it through load, check, save and delete while keeping the chapter totals in step. Nuovo or
 * Carica sets the state, and Salva checks it and writes the header before the rows.
 * numeroCaricato_ is the number the order is stored under, which updates and deletions aim at.
 * Crea and scriviDaEditore end in the same writers, scriviTesta and scriviRighe. The routines that
 * take a connection and an order's key work straight on the tables and leave the loaded document
 * alone.
 */
#include "orders/DocumentoOrdine.h"

#include "body/claEnte.h"
#include "budget/claGestFin.h"
#include "commitments/DocumentoImpAcc.h"
#include "commitments/claAccRiga.h"
#include "commitments/claImpRiga.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/db/MappaRecord.h"
#include "common/db/Revisione.h"
#include "common/db/TotaliCapitolo.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claLogModifiche.h"
#include "common/values/TagOI.h"
#include "common/values/Valori.h"
#include "orders/Cancellazioni.h"
#include "orders/ValoriOrdini.h"
#include "orders/claOrdine.h"
#include "parties/ChiamateAnagrafiche.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
// The values bound to it go in the order Anno, Serie, NumReg, after those of any SET part.
// scriviDaEditore cuts off the first seven characters, the blank, WHERE and the blank after it, to
// get the bare condition; a change to this beginning must be made there too.
const QString kChiave = u" WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s;

// The order as the chapter totals know it.
TotaliCapitolo::Documento perTotali(TipoOrdine tipo, int anno, int serie, int numero) {
    using T = TotaliCapitolo::Documento::Tipo;
    // The number comes before the series here, the reverse of the key order used by the SQL in
    // this file. Both are plain int, so the compiler would not notice a swap.
    return {tipo == TipoOrdine::Mandato ? T::Mandato : T::Reversale, anno, numero, serie};
}

// The header's columns of each kind: read and checked against the catalogue
// through these tables.
const MappaRecord<TestataOrdine> kMappaMandati(
    "TestataOrdine", "Mandati",
    {
        {"Anno", &TestataOrdine::Anno},           {"Serie", &TestataOrdine::Serie},
        {"NumReg", &TestataOrdine::NumReg},       {"DataReg", &TestataOrdine::DataReg},
        {"DataVal", &TestataOrdine::DataVal},     {"Descrizione", &TestataOrdine::Descrizione},
        {"Mastro", &TestataOrdine::Mastro},       {"Conto", &TestataOrdine::Conto},
        {"Partita", &TestataOrdine::Partita},     {"CliFor", &TestataOrdine::CliFor},
        {"FlChiuso", &TestataOrdine::FlChiuso},   {"FlGiroConto", &TestataOrdine::FlGiroConto},
        {"TipPag", &TestataOrdine::TipPag},       {"Note", &TestataOrdine::Note},
        {"CodBollo", &TestataOrdine::CodBollo},   {"CodSpese", &TestataOrdine::CodSpese},
        {"TagOI", &TestataOrdine::TagOI},         {"Provvisorio", &TestataOrdine::Provvisorio},
        {"AnnoR", &TestataOrdine::AnnoR},         {"SerieR", &TestataOrdine::SerieR},
        {"Reversale", &TestataOrdine::Reversale},
    });
// The link columns AnnoR, SerieR and Reversale are in the payment map alone. For a collection
// order these three fields of Testa therefore keep their initial values after a load.
const MappaRecord<TestataOrdine> kMappaReversali("TestataOrdine", "Reversali",
                                                 {
                                                     {"Anno", &TestataOrdine::Anno},
                                                     {"Serie", &TestataOrdine::Serie},
                                                     {"NumReg", &TestataOrdine::NumReg},
                                                     {"DataReg", &TestataOrdine::DataReg},
                                                     {"DataVal", &TestataOrdine::DataVal},
                                                     {"Descrizione", &TestataOrdine::Descrizione},
                                                     {"Mastro", &TestataOrdine::Mastro},
                                                     {"Conto", &TestataOrdine::Conto},
                                                     {"Partita", &TestataOrdine::Partita},
                                                     {"CliFor", &TestataOrdine::CliFor},
                                                     {"FlChiuso", &TestataOrdine::FlChiuso},
                                                     {"FlGiroConto", &TestataOrdine::FlGiroConto},
                                                     {"TipPag", &TestataOrdine::TipPag},
                                                     {"Note", &TestataOrdine::Note},
                                                     {"CodBollo", &TestataOrdine::CodBollo},
                                                     {"CodSpese", &TestataOrdine::CodSpese},
                                                     {"TagOI", &TestataOrdine::TagOI},
                                                     {"Provvisorio", &TestataOrdine::Provvisorio},
                                                 });

const MappaRecord<TestataOrdine>& mappa(TipoOrdine tipo) {
    return tipo == TipoOrdine::Mandato ? kMappaMandati : kMappaReversali;
}

using valori_documento::intero;
using valori_documento::memorizzato;
using valori_documento::seNonZero;
using valori_documento::uguali;
using valori_documento::vuoto;

// An invalid date becomes a null value, so that scriviTesta empties the column instead of storing
// a date that does not exist.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

using valori_ordini::annoCorrente;

// Each thread has its own pair, built at the first call whatever the kind asked for, and reused by
// later calls. The cast gives the two branches of the conditional a common type, the base class,
// which the two unrelated classes would not have.
claOrdine& ordine(TipoOrdine tipo) {
    thread_local claMandato m;
    thread_local claReversale r;
    return tipo == TipoOrdine::Mandato ? static_cast<claOrdine&>(m) : r;
}

}  // namespace

// The document starts as an empty new order, so it can be filled at once without a call to Nuovo
// or Carica. The connection pointer is just kept here; cn() resolves it at each use.
DocumentoOrdine::DocumentoOrdine(TipoOrdine tipo, db::Connection* cn)
    : DocumentoRighe(DatiOrdine(tipo).righe), tipo_(DatiOrdine(tipo)), cn_(cn) {
    Nuovo();
}

db::Connection& DocumentoOrdine::cn() {
    return Globale::ConnessioneEnte(cn_);
}

QString DocumentoOrdine::NumeroGiaAssegnato(int NumReg, int Serie) {
    return u"Attenzione, il numero "_s + QString::number(NumReg) + u" della serie "_s +
           QString::number(Serie) + u" è già stato assegnato ad un altro documento: riprovare."_s;
}

// Each kind, year and series has a counter of its own, with a key ending for example in /2025/1,
// and the highest number in the header table as its seed. The number is not yet held by any order
// when it is returned: if another document takes it before the insert, the insert is refused and
// Salva's fallito turns that into the message of NumeroGiaAssegnato.
int DocumentoOrdine::NuovoNumero(db::Connection& c, TipoOrdine tipo, int Anno, int Serie) {
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    const int numero =
        int(db::NextNumber(c, d.chiave + u'/' + QString::number(Anno) + u'/' + QString::number(Serie),
                           u"SELECT MAX(NumReg) FROM "_s + d.testa + u" WHERE Anno = ? AND Serie = ?"_s,
                           {Anno, Serie}, db::Counter::SeedDecides));
    pausaDopoNumero();
    return numero;
}

// Puts the switches back as well as the data: a full residue check, and an order not created from
// code. Code that wants other switches must set them after this call, as Crea does.
// numeroCaricato_ at 0 means that no stored order stands behind the document.
void DocumentoOrdine::Nuovo(int Serie) {
    Testa = TestataOrdine{};
    Testa.Anno = annoCorrente();
    Testa.Serie = Serie;
    numeroCaricato_ = 0;
    controllaResiduo_ = true;
    daCodice_ = false;
    svuotaRighe();
}

// The document is emptied first, so an order that is not found leaves a new, empty document of
// that series and not the one held before. A caller that needs the old content after a false
// result has to load it again.
bool DocumentoOrdine::Carica(int Anno, int Serie, int NumReg) {
    Nuovo(Serie);
    db::Connection& c = cn();
    const MappaRecord<TestataOrdine>& m = mappa(tipo_.tipo);
    {
        // The block ends the header's query before the rows are read on the same connection.
        db::Query q = c.query(u"SELECT * FROM "_s + tipo_.testa + kChiave, {Anno, Serie, NumReg});
        if (!q.next()) return false;
        m.assegna(Testa, leggiTesta(q, m.descrizione()));
    }
    // Rows come in the order of Progressivo, the number the database gave them, so they keep the
    // order in which they were added.
    leggiRighe(c, u"SELECT * FROM "_s + tipo_.righe + kChiave + u" ORDER BY Progressivo"_s,
               {Anno, Serie, NumReg});
    numeroCaricato_ = NumReg;
    return true;
}

// The row enters Righe at once, and a row added this way but left unfilled is checked and saved
// with the others.
GridRow DocumentoOrdine::AggiungiRiga() {
    GridRow r = Righe.addRow(0);
    (void)r.setValue(u"Anno"_s, Testa.Anno);
    (void)r.setValue(u"Serie"_s, Testa.Serie);
    // A new order may have no number yet. The column then stays empty here, and scriviRighe fills
    // it in once the number is known.
    if (Testa.NumReg != 0) (void)r.setValue(u"NumReg"_s, Testa.NumReg);
    return r;
}

// --- checks -------------------------------------------------------------------------------

bool DocumentoOrdine::ControllaRiga(GridRow r, QString& Msg) {
    return controllaRiga(r, Msg, nullptr);
}

// The original values come from the document's own record of the loaded rows, through originale.
// No cassa is passed, so a cash forecast problem counts as an error and stops the save.
bool DocumentoOrdine::controllaRiga(GridRow r, QString& Msg, InSospeso* sospesi) {
    return regoleRiga(
        r, [&](const QString& k) { return originale(r, k); }, Testa.FlGiroConto, Testa.DataReg, Msg, sospesi,
        nullptr);
}

// Checks a row of the editor's grid with the same rules as a save. The original values come from
// the grid row itself, with nothing for a new row, so its whole amount counts as an increase. A
// cash forecast problem goes to Cassa as a warning and does not make the result false, while the
// other problems go to Msg and do. Without a valid Testata the row is checked as not giro-conto
// and with no date.
bool DocumentoOrdine::ControllaRigaEditore(GridRow r, const GridRow& Testata, QString& Msg, QString& Cassa) {
    Cassa.clear();
    return regoleRiga(
        r, [&](const QString& k) { return r.isNew() ? QVariant() : r.original(k); },
        Testata.isValid() && Testata.value(u"FlGiroConto"_s).toBool(),
        Testata.isValid() ? Testata.value(u"DataReg"_s).toDate() : QDate(), Msg, nullptr, &Cassa);
}

// Adds the row's errors to Msg and returns true when there are none. What is weighed against a
// residue is the increase n - o, since the stored amount is already part of what was used: a row
// going from 100 to 130 needs a residue of at least 30. sospesi, when given, holds what the
// earlier rows of the same save took. A recalculation that fails raises, because a residue that is
// not known can neither allow nor refuse the row.
bool DocumentoOrdine::regoleRiga(GridRow r, const std::function<QVariant(const QString&)>& originale,
                                 bool giroConto, const QDate& data, QString& Msg, InSospeso* sospesi,
                                 QString* cassa) {
    // The editor's rows are always checked in full.
    const bool editore = cassa != nullptr;
    const bool residuo = controllaResiduo_ || editore;
    QString e;
    if (giroConto) {
        // A giro-conto order refers to no document (code keeps what it asked).
        if (!daCodice_ || editore)
            for (const QString& k : {u"AnnoI"_s, u"Impegno"_s, u"ProgressivoI"_s, u"AnnoA"_s,
                                     u"Accertamento"_s, u"ProgressivoA"_s})
                (void)r.setValue(k, QVariant());
    } else if (vuoto(r.value(u"Impegno"_s)) && vuoto(r.value(u"Accertamento"_s))) {
        e += u"Manca l'impegno o l'accertamento"_s + kCrLf;
    }
    const Amount n = GridBuffer::amountOf(r.value(u"Importo"_s));
    const Amount o = GridBuffer::amountOf(originale(u"Importo"_s));
    // A zero amount is an error unless the residue check was switched off. In both cases the
    // checks on the commitment, the cash forecast and the assessment are skipped.
    if (n.isZero()) {
        if (residuo) e += u"Manca l'importo"_s + kCrLf;
    } else {
        if (intero(r.value(u"Impegno"_s)) > 0) {
            claImpRiga riga;
            if (riga.Elabora(intero(r.value(u"AnnoI"_s)), intero(r.value(u"Impegno"_s)),
                             intero(r.value(u"ProgressivoI"_s)), false) == RigaImpAcc::EsitoElabora::Errore)
                throw InfrastructureError(u"Ricalcolo della riga dell'impegno non riuscito"_s);
            // The rows of this save checked before take their share first.
            const QString suRiga = u"I"_s + QString::number(intero(r.value(u"AnnoI"_s))) + u'/' +
                                   QString::number(intero(r.value(u"Impegno"_s))) + u'/' +
                                   QString::number(intero(r.value(u"ProgressivoI"_s)));
            // Chapter and row figures share one map. A row key looks like I2025/12/1, while a
            // chapter key has a blank after the type, so the two forms stay apart. The separators
            // matter too: without them 1 and 23 would give the same key as 12 and 3. Voce is not
            // part of the key, so the items of a chapter add up in one figure.
            const QString suCapitolo = riga.Tipo + u' ' + QString::number(riga.Titolo) + u'.' +
                                       QString::number(riga.Categoria) + u'.' +
                                       QString::number(riga.Capitolo) + u'/' + QString::number(riga.CodCdR) +
                                       u'/' + QString::number(riga.CodUPB);
            const Amount giaRiga = sospesi ? sospesi->value(suRiga) : Amount();
            const Amount giaCapitolo = sospesi ? sospesi->value(suCapitolo) : Amount();
            // With a residue of 100 and two new rows of 60 on the same commitment row, the first
            // passes, as 60 is not above 100. It leaves 60 in sospesi, and the second is refused,
            // as 60 is above 100 - 60 = 40. An increase equal to the residue passes.
            if (residuo && n - o > riga.ResiduoLiquidato - giaRiga)
                e += u"L'importo della riga supera l'importo residuo sull'Impegno"_s + kCrLf;
            if ((e.isEmpty() || editore) && Globale::Ente().FlPrevCassa) {
                claGestFin gf;
                // The share taken by earlier rows is handed over by lowering the old amount. For a
                // new row of 60 after another of 60 on the chapter, the old amount passed is 0 -
                // 60 = -60, so the difference between new and old is 120, what the two rows take
                // together.
                const QString testo =
                    gf.ControllaPrevManRev(riga.Tipo, riga.Titolo, riga.Categoria, riga.Capitolo, riga.Voce,
                                           riga.CodCdR, riga.CodUPB, n, o - giaCapitolo,
                                           data.isValid() ? data.toString(u"dd/MM/yyyy"_s) : QString());
                // An empty text means that there is no objection. Otherwise the editor gets it as
                // a warning, and a save gets it as an error of the row.
                if (testo.isEmpty()) {
                } else if (editore) {
                    *cassa = u"Attenzione: "_s + testo;
                } else {
                    e += u"Attenzione: "_s + testo;
                }
            }
            // A row with an error takes nothing, so it does not cause further refusals in the rows
            // after it. The difference can be negative: a row lowered from 100 to 40 adds -60 and
            // leaves 60 more to the rows that follow, though not to those already checked.
            if (sospesi && e.isEmpty()) {
                (*sospesi)[suRiga] += n - o;
                (*sospesi)[suCapitolo] += n - o;
            }
        }
        // The assessment row's residue matters only when it is checked: a journal
        // save that asks for no check (it brings the row up to date itself after
        // writing the order) does not compute it.
        if (intero(r.value(u"Accertamento"_s)) > 0) {
            // Without the residue check the object stays uncomputed, and the conditions below test
            // residuo first so that its ResiduoRegistrato is not read.
            claAccRiga riga;
            if (residuo &&
                riga.Elabora(intero(r.value(u"AnnoA"_s)), intero(r.value(u"Accertamento"_s)),
                             intero(r.value(u"ProgressivoA"_s)), false) == RigaImpAcc::EsitoElabora::Errore)
                throw InfrastructureError(u"Ricalcolo della riga dell'accertamento non riuscito"_s);
            const QString suRiga = u"A"_s + QString::number(intero(r.value(u"AnnoA"_s))) + u'/' +
                                   QString::number(intero(r.value(u"Accertamento"_s))) + u'/' +
                                   QString::number(intero(r.value(u"ProgressivoA"_s)));
            const Amount giaRiga = sospesi ? sospesi->value(suRiga) : Amount();
            if (residuo && n - o > riga.ResiduoRegistrato - giaRiga)
                e += u"L'importo della riga supera l'importo residuo sull'Accertamento"_s + kCrLf;
            else if (sospesi)
                (*sospesi)[suRiga] += n - o;
        }
    }
    // Messages are appended, so those of the header and of the rows before stay in Msg and the
    // user sees them together.
    Msg += e;
    return e.isEmpty();
}

// Here 0 in Mastro or CliFor stands for a missing value. All three fields are tested before
// returning, so one attempt names everything that is missing. Controlla skips this check for an
// order created from code.
bool DocumentoOrdine::controllaTesta(QString& Msg) {
    QString e;
    if (!Testa.DataReg.isValid()) e += u"Manca la data di registrazione"_s + kCrLf;
    if (Testa.Mastro == 0) e += u"Manca il Conto Cassa"_s + kCrLf;
    if (Testa.CliFor == 0) e += u"Manca l'Anagrafica"_s + kCrLf;
    Msg += e;
    return e.isEmpty();
}

namespace {

// A value that cannot be read as a date is returned as its own text and not as an empty one, so
// that the date check receives what the user typed. Null gives an empty text.
QString testoData(const QVariant& v) {
    if (v.isNull()) return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : v.toString();
}

}  // namespace

// Checks the header as it stands in the editor's row r, not the one in Testa. The problems are
// collected and appended to Msg together. A read that fails raises, so that it is not taken for a
// header in order.
bool DocumentoOrdine::ControllaTestataEditore(GridRow r, bool Nuovo, bool ConRighe, QString& Msg) {
    const int anno = Globale::Run().AnnoCorrente;
    const claEnte& ente = Globale::Ente();
    std::unique_ptr<claOrdine> ordine;
    if (tipo_.tipo == TipoOrdine::Mandato)
        ordine = std::make_unique<claMandato>();
    else
        ordine = std::make_unique<claReversale>();
    const int serie = intero(r.value(u"Serie"_s));
    const int numero = intero(r.value(u"NumReg"_s));
    const QString dataReg = testoData(r.value(u"DataReg"_s));
    QString e;
    // The date against the documents the rows point to.
    if (ConRighe) {
        // The outer optional tells a failed read from a successful one. A read that succeeds with
        // an invalid date means that there is no date to compare with, and the check is skipped.
        const std::optional<QDate> d = tipo_.tipo == TipoOrdine::Mandato
                                           ? static_cast<claMandato&>(*ordine).MaxDataImp(serie, numero)
                                           : static_cast<claReversale&>(*ordine).MaxDataAcc(serie, numero);
        if (!d) throw InfrastructureError(u"Lettura delle date dei documenti collegati non riuscita"_s);
        if (d->isValid())
            e += Globale::ControllaData(dataReg, tipo_.dataDocumenti, anno, d->toString(u"dd/MM/yyyy"_s));
    }
    // Stays empty, meaning no lower limit, when the body's setting is off or the series has no
    // dated order. It is used for a new order alone: one already in the series may well be earlier
    // than the last, so its date is checked by IsValid with its own number.
    QString minima;
    if (ente.FlDataRegMR) {
        const std::optional<QDate> d = ordine->MaxDataReg(serie);
        if (!d) throw InfrastructureError(u"Lettura della data dell'ultimo ordine non riuscita"_s);
        if (d->isValid()) minima = d->toString(u"dd/MM/yyyy"_s);
    }
    if (Nuovo) {
        e += Globale::ControllaData(dataReg, tipo_.dataOrdine, anno, minima);
    } else {
        if (ente.FlDataRegMR && r.value(u"DataReg"_s).toDate().isValid()) {
            QString msg;
            // IsValid returns false both for a date out of order and for a check that could not be
            // made. An empty msg tells the second case, which must raise, since otherwise nothing
            // would be added to e and the header would pass.
            if (!ordine->IsValid(serie, numero, r.value(u"DataReg"_s).toDate(), msg, true) && msg.isEmpty())
                throw InfrastructureError(u"Controllo della numerazione non riuscito"_s);
            e += msg;
        }
        e += Globale::ControllaData(dataReg, tipo_.dataOrdine, anno);
    }
    // The value date is optional. When present it is passed with the registration date in the
    // place where the calls above pass the minimum.
    if (!vuoto(r.value(u"DataVal"_s)))
        e += Globale::ControllaData(testoData(r.value(u"DataVal"_s)), u"La data Valuta"_s, anno, dataReg);
    // The cash account is judged here by DesPdcEP, a column of the editor's row, where
    // controllaTesta looks at Testa.Mastro.
    if (vuoto(r.value(u"DesPdcEP"_s))) e += u"Manca il Conto Cassa"_s + kCrLf;
    if (vuoto(r.value(u"CliFor"_s))) e += u"Manca l'Anagrafica"_s + kCrLf;
    Msg += e;
    return e.isEmpty();
}

bool DocumentoOrdine::Controlla(QString& Msg) {
    bool valido = daCodice_ || controllaTesta(Msg);
    // Rows saved together are checked as if saved one after the other: what
    // the rows before took of a commitment (assessment) row and of a chapter's
    // cash forecast is no longer there for the next.
    InSospeso sospesi;
    // The row check stands to the left of && so that it runs even when an earlier check failed;
    // the other way round, the first error would hide those of the rows after it. Unchanged rows
    // are skipped, and they take nothing from sospesi because their amount is already in the
    // stored figures.
    for (GridRow r : Righe.topRows())
        if (cambiata(r)) valido = controllaRiga(r, Msg, &sospesi) && valido;
    return valido;
}

// --- save -----------------------------------------------------------------------------------

bool DocumentoOrdine::esiste(int numero) {
    return cn()
        .scalar(u"SELECT 1 FROM "_s + tipo_.testa + kChiave, {Testa.Anno, Testa.Serie, numero})
        .isValid();
}

// An update finds the order by numeroCaricato_ while writing Testa.NumReg, so a number changed in
// memory replaces the stored one. Year and series have no such memory: they are taken from Testa
// for both purposes, and must already be the stored ones when an update starts. scriviDaEditore
// therefore moves the order with CambiaNumero before it comes here.
void DocumentoOrdine::scriviTesta(bool nuovo) {
    db::RecordWriter w(cn(), tipo_.testa);
    w.set(u"Anno"_s, Testa.Anno)
        .set(u"Serie"_s, Testa.Serie)
        .set(u"NumReg"_s, Testa.NumReg)
        .set(u"DataReg"_s, data(Testa.DataReg))
        .set(u"DataVal"_s, data(Testa.DataVal))
        .set(u"Descrizione"_s, Testa.Descrizione)
        .set(u"Mastro"_s, Testa.Mastro)
        .set(u"Conto"_s, Testa.Conto)
        .set(u"Partita"_s, Testa.Partita)
        .set(u"CliFor"_s, seNonZero(Testa.CliFor))
        .set(u"FlChiuso"_s, Testa.FlChiuso)
        .set(u"FlGiroConto"_s, Testa.FlGiroConto)
        .set(u"TipPag"_s, Testa.TipPag)
        .set(u"Note"_s, Testa.Note)
        .set(u"CodBollo"_s, Testa.CodBollo)
        .set(u"CodSpese"_s, Testa.CodSpese)
        .set(u"TagOI"_s, Testa.TagOI);
    // A column left out of the statement keeps its stored value in an update. The same holds for
    // the collection order link below; it is emptied through ImpostaReversaleCollegata with 0, or
    // through SciogliReversale.
    if (Testa.Provvisorio.toDouble() != 0) w.set(u"Provvisorio"_s, Testa.Provvisorio);
    if (tipo_.tipo == TipoOrdine::Mandato && Testa.Reversale != 0)
        w.set(u"AnnoR"_s, Testa.AnnoR).set(u"SerieR"_s, Testa.SerieR).set(u"Reversale"_s, Testa.Reversale);
    // The prefix chooses the columns of the stamp: InsData, InsUtente and InsComputer for a new
    // order, ModData, ModUtente and ModComputer for a change. The stamp of the creation is thus
    // left as it was by later saves.
    const QString pre = nuovo ? u"Ins"_s : u"Mod"_s;
    w.set(pre + u"Data"_s, Seams::now())
        .set(pre + u"Utente"_s, Globale::Run().UtenteCorrente.Nome)
        .set(pre + u"Computer"_s, Seams::workstation().name());
    if (nuovo)
        w.insert();
    else
        w.update(u"Anno = ? AND Serie = ? AND NumReg = ?"_s, {Testa.Anno, Testa.Serie, numeroCaricato_});
}

// Writes the rows that differ from the stored ones: first the deletions, then the changes one by
// one as they are met, and the new rows together at the end. It must follow scriviTesta, because
// new rows need an order number and a header to belong to. The chapter totals are not touched
// here; the callers count the order before and after.
void DocumentoOrdine::scriviRighe() {
    db::Connection& c = cn();
    const QStringList& colonne = this->colonne();
    QVector<GridRow> righe = Righe.topRows();
    for (const int p : righeTolte())
        c.exec(u"DELETE FROM "_s + tipo_.righe + kChiave + u" AND Progressivo = ?"_s,
               {Testa.Anno, Testa.Serie, numeroCaricato_, p});
    // The new rows go together (one statement for each set of columns) and take
    // the numbers the database gives them, in their order.
    db::RecordWriter nuove(c, tipo_.righe, db::RecordWriter::Rows::Together);
    QVector<GridRow> numerate;
    for (GridRow r : righe) {
        // Whether the row is new or changed is asked before the key columns are set below, so that
        // writing them into the grid has no part in the answer.
        const bool nuovaRiga = nuova(r);
        if (!cambiata(r)) continue;
        (void)r.setValue(u"Anno"_s, Testa.Anno);
        (void)r.setValue(u"Serie"_s, Testa.Serie);
        (void)r.setValue(u"NumReg"_s, Testa.NumReg);
        db::RecordWriter w(c, tipo_.righe);
        db::RecordWriter& scrive = nuovaRiga ? nuove : w;
        // The writer of the new rows is shared, so the fields of the row before are cleared.
        // Otherwise a column that is empty in this row would take the previous row's value.
        if (nuovaRiga) nuove.clear();
        for (const QString& k : colonne) {
            // Progressivo is given by the database and is the key of the update below, so it is
            // not written as a value.
            if (k == kID || k == u"Progressivo") continue;
            const QVariant v = memorizzato(tipo_.righe, k, r.value(k));
            if (nuovaRiga) {
                // A new row leaves its empty columns out of the insert. A changed row instead is
                // compared column by column, and an emptied column does get written.
                if (v.isValid()) scrive.set(k, v);
            } else if (!uguali(v, originale(r, k))) {
                scrive.set(k, v);
            }
        }
        if (nuovaRiga) {
            (void)nuove.insert(u"Progressivo"_s);
            // Kept in step with the inserts, since the numbers come back as a plain list. If the
            // second and fourth rows of the order are new, flush gives two numbers, the first for
            // the second row and the second for the fourth.
            numerate << r;
        } else if (!w.fields().isEmpty()) {
            // Progressivo identifies a row of the table by itself, with no need of the order's
            // key. When no column differs the statement is left out.
            w.update(u"Progressivo = ?"_s, {intero(r.value(u"Progressivo"_s))});
        }
    }
    const std::vector<qint64> numeri = nuove.flush();
    for (qsizetype i = 0; i < numerate.size(); ++i)
        (void)numerate[i].setValue(u"Progressivo"_s, int(numeri[size_t(i)]));
}

// Fills a Salvataggio with the steps of this document and hands it to salvaDocumento, which runs
// them. The steps capture local variables by reference, so they can be used only until this method
// returns. After a success the document stands for the stored order and can be changed and saved
// again.
bool DocumentoOrdine::Salva(QString& Msg, bool /*PreserveTrans*/) {
    db::Connection& c = cn();
    // Copied now because the steps and the handling of a failure need to know how the document was
    // when the save began.
    const bool nuovo = FlNuovo;
    const int numeroPrima = Testa.NumReg;
    int numero = Testa.NumReg;
    Salvataggio s;
    s.controlla = [&](QString& m) { return Controlla(m); };
    s.prima = [&](QString&) {
        // A number is asked for when the order is new and brings none; a number given by the
        // caller is kept. It is copied into numero because fallito puts Testa.NumReg back and must
        // still be able to name the one that was refused.
        if (nuovo && Testa.NumReg == 0) Testa.NumReg = NuovoNumero(c, tipo_.tipo, Testa.Anno, Testa.Serie);
        numero = Testa.NumReg;
        return true;
    };
    s.tabella = tipo_.testa;
    s.condizione = u"Anno = ? AND Serie = ? AND NumReg = ?"_s;
    // The key of the order as stored, so the number is the loaded one even when Testa.NumReg has
    // been changed.
    s.chiave = {Testa.Anno, Testa.Serie, numeroCaricato_};
    s.nome = (tipo_.tipo == TipoOrdine::Mandato ? u"il mandato nr."_s : u"la reversale nr."_s) +
             QString::number(numeroCaricato_);
    s.genere = tipo_.tipo == TipoOrdine::Mandato ? db::Genere::Maschile : db::Genere::Femminile;
    s.scrivi = [&] {
        // The order leaves the chapter totals while the tables still hold its old rows, and enters
        // them again below with the new ones: for a row going from 100 to 130, 100 is taken out
        // and 130 put in. A new order has nothing to take out. The first count uses the loaded
        // number and the second the number just written.
        if (!nuovo)
            TotaliCapitolo::Conta(c, perTotali(tipo_.tipo, Testa.Anno, Testa.Serie, numeroCaricato_), -1);
        scriviTesta(nuovo);
        // The new order takes over the key, so a deleted order logged under the same one must
        // leave the log. The result is not used, and a failure there does not by itself stop the
        // save.
        if (nuovo && Globale::Ente().FlCancMR)
            (void)Globale::EliminaCancellazione(Testa.Anno, Testa.Serie, numero, tipo_.sigla);
        scriviRighe();
        TotaliCapitolo::Conta(c, perTotali(tipo_.tipo, Testa.Anno, Testa.Serie, Testa.NumReg), 1);
    };
    s.fallito = [&](QString& m) {
        // The document gets back the number it had before the save, 0 when none was given, so a
        // second attempt asks for a fresh one instead of insisting on the refused one.
        Testa.NumReg = numeroPrima;
        // The key refused the number: another document holds it.
        if (nuovo && esiste(numero)) {
            m = NumeroGiaAssegnato(numero, Testa.Serie);
            return true;
        }
        return false;
    };
    qint64 revisione = 0;
    if (!salvaDocumento(c, s, Msg, revisione)) return false;
    // The relaxed checks granted to code are valid for one save. If the document stays in use, the
    // next save checks the header and the residues in full.
    controllaResiduo_ = true;
    daCodice_ = false;
    // Without the reload the grid rows stay in place with the numbers scriviRighe gave them, which
    // Crea reads afterwards. The revision and the loaded number have to be brought up to date by
    // hand, or the next save would aim at the state before this one.
    if (!rileggi_) {
        salvato(revisione);
        numeroCaricato_ = Testa.NumReg;
        return true;
    }
    if (!Carica(Testa.Anno, Testa.Serie, numero))
        throw InfrastructureError(u"Ordine "_s + QString::number(numero) +
                                  u" non trovato dopo il salvataggio"_s);
    return true;
}

// An order that was never saved is refused without a message, as there is nothing to delete. A
// stored one is refused when a journal row in PrimaNotaFin names its year, series and number; the
// columns to look in depend on the kind.
bool DocumentoOrdine::Eliminabile(QString& Msg) {
    if (FlNuovo) return false;
    if (cn().scalar(u"SELECT 1 FROM PrimaNotaFin WHERE "_s + tipo_.annoPN + u" = ? AND "_s + tipo_.seriePN +
                        u" = ? AND "_s + tipo_.numeroPN + u" = ?"_s,
                    {Testa.Anno, Testa.Serie, numeroCaricato_})
            .isValid()) {
        Msg = tipo_.tipo == TipoOrdine::Mandato
                  ? u"Il Mandato contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s
                  : u"La Reversale contiene riferimenti ad altri documenti, impossibile cancellarla!"_s;
        return false;
    }
    return true;
}

bool DocumentoOrdine::Elimina(QString& Msg) {
    return Elimina(Msg, Eliminazione{});
}

// Deletes the loaded order as stored, whatever was changed in memory meanwhile. The deletion, the
// log, the recalculation and the queued calls share one transaction, and a return before commit()
// leaves the document loaded. The order of the steps matters, since several of them read what the
// deletion removes.
bool DocumentoOrdine::Elimina(QString& Msg, const Eliminazione& Come) {
    if (!Eliminabile(Msg)) return false;
    db::Connection& c = cn();
    const int anno = Testa.Anno, serie = Testa.Serie, numero = numeroCaricato_;
    const QVariantList k{anno, serie, numero};
    // The web service deletes a payment only for the amount it holds: the order's total.
    claMandato m(cn_);
    claReversale r(cn_);
    claOrdine& ordine = tipo_.tipo == TipoOrdine::Mandato ? static_cast<claOrdine&>(m) : r;
    // Computed from the rows, so it has to come before they are deleted; without Aggiorna nothing
    // is written. A total that cannot be computed stops the deletion before the transaction is
    // opened.
    const std::optional<Amount> totale = ordine.Totale(anno, serie, numero, false);
    if (!totale) return false;
    db::Transaction t(c);
    if (Globale::Ente().FlCancMR &&
        Globale::SalvaCancellazione(anno, serie, numero, tipo_.sigla) == Globale::EsitoLog::Fallito)
        return false;
    // The commitments and assessments are known through the order's rows. They are collected now,
    // and recalculated after the deletion so that the new figures no longer include this order.
    const QVector<RigaFinCollegata> collegati = RiferimentiImpAcc(c, tipo_.tipo, anno, serie, numero);
    claLogModifiche log;
    // The change log reads the header while it still exists, and its entry is added after the
    // deletion, if the reading succeeded.
    const bool registra = log.Leggi(u"SELECT * FROM "_s + tipo_.testa + kChiave, tipo_.testa, u"C"_s, k);
    EliminaOrdine(c, tipo_.tipo, anno, serie, numero);
    if (registra) (void)log.Aggiungi();
    RicalcolaRiferimenti(collegati);
    AccodaCancellazioneAlbo(c, Come, {tipo_.sigla, anno, serie, numero}, *totale);
    t.commit();
    // Emptied after the commit, so that the document does not lose an order which is still in the
    // database.
    Nuovo(serie);
    return true;
}

// Gives one entry for each row of the order, including rows without a commitment or assessment,
// whose entry stays at its defaults. Progressivo 0 asks for all the rows, another value for that
// row alone.
QVector<RigaFinCollegata> DocumentoOrdine::RiferimentiImpAcc(db::Connection& c, TipoOrdine tipo, int Anno,
                                                             int Serie, int NumReg, int Progressivo) {
    QVector<RigaFinCollegata> righe;
    QString sql =
        u"SELECT AnnoI, Impegno, ProgressivoI, AnnoA, Accertamento, ProgressivoA, AnnoPN, NumRegPN FROM "_s +
        DatiOrdine(tipo).righe + kChiave;
    QVariantList valori{Anno, Serie, NumReg};
    if (Progressivo != 0) {
        sql += u" AND Progressivo = ?"_s;
        valori << Progressivo;
    }
    db::Query q = c.query(sql + u" ORDER BY Progressivo"_s, valori);
    while (q.next()) {
        RigaFinCollegata& l = righe.emplace_back();
        // The settlement's number and year are taken along with a commitment or an assessment, so
        // a row with neither reports none. A row with both sets them twice from the same columns,
        // with the same result.
        if (q.toInt(u"Impegno"_s) != 0) {
            l.AnnoI = q.toInt(u"AnnoI"_s);
            l.Impegno = q.toInt(u"Impegno"_s);
            l.ProgressivoI = q.toInt(u"ProgressivoI"_s);
            l.NumRegPN = q.toInt(u"NumRegPN"_s);
            l.AnnoPN = q.toInt(u"AnnoPN"_s);
        }
        if (q.toInt(u"Accertamento"_s) != 0) {
            l.AnnoA = q.toInt(u"AnnoA"_s);
            l.Accertamento = q.toInt(u"Accertamento"_s);
            l.ProgressivoA = q.toInt(u"ProgressivoA"_s);
            l.NumRegPN = q.toInt(u"NumRegPN"_s);
            l.AnnoPN = q.toInt(u"AnnoPN"_s);
        }
    }
    return righe;
}

// A failed or unavailable recalculation is recorded and not raised, so the deletion that called it
// goes on to its commit. The journal's service is looked up at each call because it may not be
// present.
void DocumentoOrdine::RicalcolaRiferimenti(const QVector<RigaFinCollegata>& righe) {
    QString msg;
    ServiziPrimaNota* giornale = Servizi::di<ServiziPrimaNota>();
    if (!giornale)
        msg = u"Ricalcolo di impegni e accertamenti: funzione non disponibile in questa versione."_s;
    else if (giornale->RicalcolaCollegati(righe, msg))
        return;
    Errori::Registra(std::runtime_error(msg.toStdString()), u"Ricalcolo dopo la cancellazione"_s);
}

// The calls are queued in the caller's transaction but carried out after its commit. If the
// deletion is undone, the services are therefore not told of it. The identifiers are copied into
// the callback because the local list is gone by then, while the connection is held by reference
// and must still exist at that time.
void DocumentoOrdine::AccodaCancellazioneAlbo(db::Connection& c, const Eliminazione& Come,
                                              const DocumentoChiamata& Doc, const Amount& Importo) {
    std::vector<qint64> ids;
    if (Come.Albo)
        ids.push_back(
            Chiamate::Accoda(c, Chiamate::kAlboCancellaPagata, Chiamate::DatiRiferimento(Come.Travaso), Doc));
    if (Come.Vendamo)
        ids.push_back(Chiamate::Accoda(c, Chiamate::kVendamoElimina,
                                       Chiamate::DatiRiferimento(Come.Travaso, Importo), Doc));
    if (ids.empty()) return;
    db::DopoCommit(c, [&c, ids] { Chiamate::AvvisaFallite(EseguiCodaChiamate(c, ids)); });
}

// Errore separates two kinds of refusal: true means that the row belongs to a Vendamo payment,
// false with a false result means that Eliminabile refused the whole order. A row that is not in
// the document is not refused here.
bool DocumentoOrdine::RigaEliminabile(int Progressivo, QString& Msg, bool& Errore) {
    Errore = false;
    if (!Eliminabile(Msg)) return false;
    const GridRow r = rigaNumero(Progressivo);
    // With the Vendamo setting in use, a row whose Travaso begins with Vendm can go only together
    // with its order, so the user is sent to the deletion of the whole document.
    if (r.isValid() && !Globale::Abilitazioni().Vendamo().isEmpty() &&
        r.value(u"Travaso"_s).toString().startsWith(u"Vendm"_s)) {
        Errore = true;
        Msg = tipo_.tipo == TipoOrdine::Mandato
                  ? u"Attenzione, il Mandato contiene riferimenti ad un pagamento su Vendamo: occorre "
                    u"procedere "
                    u"con l'eliminazione dell'intero documento!"_s
                  : u"Attenzione, la Reversale contiene riferimenti ad un pagamento su Vendamo: occorre "
                    u"procedere con l'eliminazione dell'intero documento!"_s;
        return false;
    }
    return true;
}

bool DocumentoOrdine::EliminaRiga(int Progressivo, QString& Msg) {
    return EliminaRiga(Progressivo, Msg, Eliminazione{});
}

// Deletes one stored row and brings what depends on it up to date in the same transaction: the
// linked commitment or assessment, then the order's total. The links are read before the row goes,
// and the total is computed after it. Changes to the loaded document that were not saved are lost,
// since the order is read again at the end.
bool DocumentoOrdine::EliminaRiga(int Progressivo, QString& Msg, const Eliminazione& Come) {
    bool errore = false;
    if (!RigaEliminabile(Progressivo, Msg, errore)) return false;
    db::Connection& c = cn();
    const int anno = Testa.Anno, serie = Testa.Serie, numero = numeroCaricato_;
    const QString computer = DllCalls::GetNomeComputer(12);
    db::Transaction t(c);
    const QVector<RigaFinCollegata> collegati =
        RiferimentiImpAcc(c, tipo_.tipo, anno, serie, numero, Progressivo);
    EliminaRigaOrdine(c, tipo_.tipo, anno, serie, numero, Progressivo, computer);
    RicalcolaRiferimenti(collegati);
    claMandato m(cn_);
    claReversale r(cn_);
    claOrdine& ordine = tipo_.tipo == TipoOrdine::Mandato ? static_cast<claOrdine&>(m) : r;
    // With Aggiorna the order's stored total is refreshed from the remaining rows. If that fails
    // the method leaves before commit(), because the header would otherwise keep a total that
    // includes the deleted row.
    if (!ordine.Totale(anno, serie, numero, true)) return false;
    TimbraModifica(c, tipo_.tipo, anno, serie, numero, computer);
    AccodaCancellazioneAlbo(c, Come, {tipo_.sigla, anno, serie, numero}, Amount());
    t.commit();
    // If the order can no longer be read, the document becomes an empty one of the same series.
    if (!Carica(anno, serie, numero)) Nuovo(serie);
    return true;
}

// --- creation from code ---------------------------------------------------------------------

std::optional<DocumentoOrdine::Creazione> DocumentoOrdine::Crea(const RichiestaDocumento& r, QString& Msg) {
    const bool mandato = tipo_.tipo == TipoOrdine::Mandato;
    // A request of the other kind is a mistake of the calling code and not of the user, so it
    // raises instead of filling Msg.
    if ((mandato && r.Tipo != TipoDocumento::Mandato) || (!mandato && r.Tipo != TipoDocumento::Reversale))
        throw InfrastructureError(u"Richiesta di un documento di altro tipo"_s);
    // With SoloRighe the rows are added to an existing order of the current year, and the header
    // data in the request is not used. The order's own header, including its date, stays as it was
    // loaded.
    if (r.SoloRighe) {
        if (!Carica(annoCorrente(), r.Serie, r.Numero)) {
            Msg = (mandato ? u"Mandato nr."_s : u"Reversale nr."_s) + QString::number(r.Numero) +
                  u" inesistente"_s + kCrLf;
            return std::nullopt;
        }
    } else {
        Nuovo(r.Serie);
        if (Globale::Ente().FlDataRegMR) {
            claOrdine& o = ordine(tipo_.tipo);
            // A given number may fall anywhere in the series, so IsValid judges the date for that
            // place. Without a number the order will follow the last one and needs just a date
            // that is not earlier: after an order of 10/03, a request dated 09/03 is refused and
            // one dated 10/03 accepted.
            if (r.Numero != 0) {
                if (!o.IsValid(r.Serie, r.Numero, r.DataReg, Msg, false)) return std::nullopt;
            } else {
                const std::optional<QDate> ultima = o.MaxDataReg(r.Serie);
                if (!ultima) return std::nullopt;
                if (ultima->isValid() && *ultima > r.DataReg) {
                    Msg += tipo_.dataPrecedenteEmessi + kCrLf;
                    return std::nullopt;
                }
            }
        }
        Testa.NumReg = r.Numero;
        Testa.DataReg = r.DataReg;
        Testa.DataVal = r.DataVal;
        Testa.Descrizione = r.Descrizione;
        Testa.Mastro = r.Mastro;
        Testa.Conto = r.Conto;
        Testa.Partita = r.Partita;
        Testa.CliFor = r.CliFor;
        Testa.FlGiroConto = r.FlGiroConto;
        Testa.TipPag = r.TipPag;
        Testa.Note = r.Note;
        Testa.CodBollo = r.CodBollo;
        Testa.CodSpese = r.CodSpese;
        Testa.TagOI = r.TagOI;
        Testa.Provvisorio = r.Provvisorio;
        if (mandato && !r.ReversaleCollegata.vuoto()) {
            Testa.AnnoR = r.ReversaleCollegata.Anno;
            Testa.SerieR = r.ReversaleCollegata.Serie;
            Testa.Reversale = r.ReversaleCollegata.Numero;
        }
    }
    // Set after Nuovo or Carica, which both reset these two switches. From here on Controlla
    // leaves out the header check, and a giro-conto row keeps the document references it was
    // given.
    daCodice_ = true;
    controllaResiduo_ = r.ControllaResiduo;
    for (const RigaRichiesta& l : r.Righe) {
        GridRow g = AggiungiRiga();
        (void)g.setValue(u"Importo"_s, QVariant::fromValue(l.Importo));
        const auto riferimento = [&](const RiferimentoDocumento& d, const QString& anno,
                                     const QString& numero, const QString& prog) {
            (void)g.setValue(anno, d.Anno);
            (void)g.setValue(numero, d.Numero);
            (void)g.setValue(prog, d.Progressivo);
        };
        // If a row brings both references, the commitment is taken and the assessment left out.
        if (!l.Impegno.vuoto())
            riferimento(l.Impegno, u"AnnoI"_s, u"Impegno"_s, u"ProgressivoI"_s);
        else if (!l.Accertamento.vuoto())
            riferimento(l.Accertamento, u"AnnoA"_s, u"Accertamento"_s, u"ProgressivoA"_s);
        // The settlement is kept just for a row that refers to a commitment or an assessment, the
        // same condition under which RiferimentiImpAcc reads it back.
        if (!l.Liquidazione.vuoto() && (!l.Impegno.vuoto() || !l.Accertamento.vuoto()))
            (void)g.setValue(u"AnnoPN"_s, l.Liquidazione.Anno),
                (void)g.setValue(u"NumRegPN"_s, l.Liquidazione.Numero);
        if (!l.Travaso.isNull()) (void)g.setValue(u"Travaso"_s, l.Travaso);
        // The column concerns collection orders and is set when the request asks for it. A
        // negative identifier is first brought to 0, so that seNonZero treats it like a missing
        // one.
        if (!mandato && r.ConPagoPA)
            (void)g.setValue(u"IdPagoPaVersamento"_s, seNonZero(std::max(l.IdPagoPaVersamento, 0)));
    }
    const qsizetype chieste = r.Righe.size();
    // The caller needs the numbers only: the order is not read back.
    rileggi_ = false;
    bool riuscito = false;
    // rileggi_ must be true again on every way out, the exception included, or a later save of the
    // same document would not read the order back.
    try {
        riuscito = Salva(Msg);
    } catch (...) {
        rileggi_ = true;
        throw;
    }
    rileggi_ = true;
    // Salva resets these switches when it succeeds; after a refusal they have to be put back here,
    // so that the document returns to full checks.
    if (!riuscito) {
        daCodice_ = false;
        controllaResiduo_ = true;
        return std::nullopt;
    }
    Creazione esito;
    esito.documento = {Testa.Anno, Testa.Serie, Testa.NumReg, 0};
    const QVector<GridRow> righe = Righe.topRows();
    // The requested rows were added after the loaded ones, so they are the last of Righe. When 2
    // rows are added to an order that has 3, the loop covers the indexes 3 and 4. The numbers come
    // out in the order of the request, and this holds because the rows were not reloaded.
    for (qsizetype i = righe.size() - chieste; i < righe.size(); ++i)
        esito.progressivi << intero(righe.at(i).value(u"Progressivo"_s));
    return esito;
}

// --- the other writers' routines ---------------------------------------------------------------

void DocumentoOrdine::EliminaOrdine(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg) {
    // Removes the order with its rows, after taking it out of the chapter totals while the rows
    // can still be counted. The rows go before the header, so that none is left without one. It
    // opens no transaction, writes no log and recalculates no commitment: a caller that needs
    // these provides them, as Elimina does.
    const DescrizioneOrdine& d = DatiOrdine(tipo);
    TotaliCapitolo::Conta(c, perTotali(tipo, Anno, Serie, NumReg), -1);
    c.exec(u"DELETE FROM "_s + d.righe + kChiave, {Anno, Serie, NumReg});
    c.exec(u"DELETE FROM "_s + d.testa + kChiave, {Anno, Serie, NumReg});
}

// The totals are counted around the deletion: from an order with rows of 100 and 50, deleting the
// second takes 150 out and puts 100 back. The header's Totale is not refreshed here; EliminaRiga
// does it afterwards.
void DocumentoOrdine::EliminaRigaOrdine(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                        int Progressivo, const QString& Computer) {
    TotaliCapitolo::Conta(c, perTotali(tipo, Anno, Serie, NumReg), -1);
    c.exec(u"DELETE FROM "_s + DatiOrdine(tipo).righe + kChiave + u" AND Progressivo = ?"_s,
           {Anno, Serie, NumReg, Progressivo});
    TotaliCapitolo::Conta(c, perTotali(tipo, Anno, Serie, NumReg), 1);
    TimbraModifica(c, tipo, Anno, Serie, NumReg, Computer);
}

void DocumentoOrdine::TimbraModifica(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                     const QString& Computer) {
    c.exec(u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET ModData = ?, ModUtente = ?, ModComputer = ?"_s +
               kChiave,
           {Seams::clock().now(), Globale::Run().UtenteCorrente.Nome, Computer, Anno, Serie, NumReg});
}

// Unlinks the collection order when exactly one payment order points to it. With none, or with two
// or more, nothing is changed and the result is false.
bool DocumentoOrdine::SciogliReversale(db::Connection& c, int Anno, int Serie, int NumReg) {
    const QVariantList chiave{Anno, Serie, NumReg};
    if (c.scalarInt(u"SELECT COUNT(*) FROM Mandati WHERE AnnoR = ? AND SerieR = ? AND Reversale = ?"_s,
                    chiave) != 1)
        return false;
    c.exec(
        u"UPDATE Mandati SET AnnoR = NULL, SerieR = NULL, Reversale = NULL "
        u"WHERE AnnoR = ? AND SerieR = ? AND Reversale = ?"_s,
        chiave);
    return true;
}

// The three columns form one reference and change together. Reversale 0 empties them all, whatever
// AnnoR and SerieR hold, so that no half reference is left behind.
void DocumentoOrdine::ImpostaReversaleCollegata(db::Connection& c, int Anno, int Serie, int NumReg, int AnnoR,
                                                int SerieR, int Reversale) {
    const bool lega = Reversale != 0;
    c.exec(
        u"UPDATE Mandati SET AnnoR = ?, SerieR = ?, Reversale = ? WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s,
        {lega ? QVariant(AnnoR) : QVariant(), lega ? QVariant(SerieR) : QVariant(),
         lega ? QVariant(Reversale) : QVariant(), Anno, Serie, NumReg});
}

// Follows a collection order that got another number within its year and series. All the payment
// orders that point to the old number are moved.
void DocumentoOrdine::RinumeraReversaleCollegata(db::Connection& c, int AnnoR, int SerieR, int Vecchio,
                                                 int Nuovo) {
    c.exec(u"UPDATE Mandati SET Reversale = ? WHERE AnnoR = ? AND SerieR = ? AND Reversale = ?"_s,
           {Nuovo, AnnoR, SerieR, Vecchio});
}

// Series and number can change, the year cannot. The statement updates the header alone, and the
// rows are expected to follow its key. The order is counted out under the old key and in under the
// new one, so no totals stay tied to a number that no longer exists.
void DocumentoOrdine::CambiaNumero(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                   int SerieNuova, int NumeroNuovo) {
    TotaliCapitolo::Conta(c, perTotali(tipo, Anno, Serie, NumReg), -1);
    c.exec(u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET Serie = ?, NumReg = ?"_s + kChiave,
           {SerieNuova, NumeroNuovo, Anno, Serie, NumReg});
    TotaliCapitolo::Conta(c, perTotali(tipo, Anno, SerieNuova, NumeroNuovo), 1);
}

// Writes the three account columns and nothing else: the modification stamp is left as it was, and
// a caller that wants it calls TimbraModifica.
void DocumentoOrdine::ImpostaContoCassa(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                        int Mastro, int Conto, int Partita) {
    c.exec(u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET Mastro = ?, Conto = ?, Partita = ?"_s + kChiave,
           {Mastro, Conto, Partita, Anno, Serie, NumReg});
}

void DocumentoOrdine::ImpostaAnagrafica(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                        int CliFor) {
    c.exec(u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET CliFor = ?"_s + kChiave,
           {seNonZero(CliFor), Anno, Serie, NumReg});
}

// Anno 0 replaces the party in the orders of every year, another value in that year alone. The
// result is what the update returns, the count of the orders changed.
int DocumentoOrdine::SostituisciAnagrafica(db::Connection& c, TipoOrdine tipo, int OldCliFor, int NewCliFor,
                                           int Anno) {
    const QString sql = u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET CliFor = ? WHERE CliFor = ?"_s;
    return Anno != 0 ? c.exec(sql + u" AND Anno = ?"_s, {NewCliFor, OldCliFor, Anno})
                     : c.exec(sql, {NewCliFor, OldCliFor});
}

// Writes figures already worked out by the caller and computes nothing. Without NettoInLettere its
// column is not named, so the stored text stays; an empty text that is given would instead replace
// it.
void DocumentoOrdine::ImpostaTotale(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                    bool FlChiuso, const Amount& Totale, const QString& TotaleInLettere,
                                    const std::optional<QString>& NettoInLettere) {
    QString sql =
        u"UPDATE "_s + DatiOrdine(tipo).testa + u" SET FlChiuso = ?, Totale = ?, TotaleInLettere = ?"_s;
    QVariantList valori{FlChiuso, QVariant::fromValue(Totale), TotaleInLettere};
    if (NettoInLettere) {
        sql += u", TotaleNettoInLettere = ?"_s;
        valori << *NettoInLettere;
    }
    // The key values are appended last because kChiave closes the statement, after a SET part
    // whose length varies.
    c.exec(sql + kChiave, valori << Anno << Serie << NumReg);
}

// The list is named by the order's own year and series, so the caller gives just its type and
// number. Distinta 0 empties all four columns together. The result is true when one order was
// updated, and false when the key matches none.
bool DocumentoOrdine::ImpostaDistinta(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                      int TipoD, int Distinta) {
    const bool lega = Distinta != 0;
    const auto valore = [lega](int v) { return lega ? QVariant(v) : QVariant(); };
    return c.exec(u"UPDATE "_s + DatiOrdine(tipo).testa +
                      u" SET AnnoD = ?, SerieD = ?, TipoD = ?, Distinta = ?"_s + kChiave,
                  {valore(Anno), valore(Serie), valore(TipoD), valore(Distinta), Anno, Serie, NumReg}) == 1;
}

// Appends a line to the order's TagOI unless the key is already there. True means that the line
// was written; false means that the key already has a value or that the order does not exist.
// letto is the text the caller has already read, which saves the first query. If that text is out
// of date no harm is done, because the update then matches nothing and the text is read again.
bool DocumentoOrdine::AggiungiTagOI(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                    const QString& Chiave, const QString& Valore, const QString* letto) {
    const QString tabella = DatiOrdine(tipo).testa;
    // The update names the text it extends, so that a line another workstation
    // appended meanwhile is never overwritten: the read is then done again.
    std::optional<QString> vecchio;
    if (letto) vecchio = *letto;
    for (int tentativo = 0; tentativo < 5; ++tentativo) {
        if (!vecchio) {
            db::Query q = c.query(u"SELECT TagOI FROM "_s + tabella + kChiave, {Anno, Serie, NumReg});
            if (!q.next()) return false;
            vecchio = q.text(u"TagOI"_s);
        }
        // Tested again after each new read, since the other workstation may have added this very
        // key.
        if (!Globale::LeggiTagOI(*vecchio, Chiave).isEmpty()) return false;
        const QString nuovo = *vecchio + Globale::RigaTagOI(Chiave, Valore);
        // COALESCE makes Null and the empty text equal. Without it the first line could not be
        // added to an order whose TagOI is Null, because a comparison with Null is not true in
        // SQL.
        if (c.exec(u"UPDATE "_s + tabella + u" SET TagOI = ?"_s + kChiave +
                       u" AND COALESCE(TagOI, '') = COALESCE(?, '')"_s,
                   {nuovo, Anno, Serie, NumReg, *vecchio}) == 1)
            return true;
        // Nothing was updated, so the text has changed since it was read. Dropping it makes the
        // next round read it again instead of repeating the same failing update.
        vecchio.reset();
    }
    throw InfrastructureError(u"La lista dei dati dell'ordinativo "_s + QString::number(NumReg) +
                              u" cambia mentre viene aggiornata"_s);
}

// Progressivo 0 writes the value to every row of the order, another number to that row alone.
void DocumentoOrdine::ImpostaTravaso(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                     const QString& Travaso, qint64 Progressivo) {
    if (Progressivo != 0)
        c.exec(u"UPDATE "_s + DatiOrdine(tipo).righe + u" SET Travaso = ?"_s + kChiave +
                   u" AND Progressivo = ?"_s,
               {Travaso, Anno, Serie, NumReg, Progressivo});
    else
        c.exec(u"UPDATE "_s + DatiOrdine(tipo).righe + u" SET Travaso = ?"_s + kChiave,
               {Travaso, Anno, Serie, NumReg});
}

// AnnoPN 0 unlinks the row: both columns are emptied, whatever NumRegPN holds, so that no number
// remains without its year.
void DocumentoOrdine::ImpostaLiquidazione(db::Connection& c, TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                          int Progressivo, int AnnoPN, int NumRegPN) {
    c.exec(
        u"UPDATE "_s + DatiOrdine(tipo).righe + u" SET AnnoPN = ?, NumRegPN = ?"_s + kChiave +
            u" AND Progressivo = ?"_s,
        {seNonZero(AnnoPN), AnnoPN != 0 ? QVariant(NumRegPN) : QVariant(), Anno, Serie, NumReg, Progressivo});
}

// Finds the rows by the commitment or assessment row they refer to and not by order, so rows of
// several orders can be changed at once. Anno limits the search to the orders of one year, and 0
// takes them all. The suffix builds the column names, for example AnnoI and ProgressivoI beside
// Impegno.
void DocumentoOrdine::ImpostaLiquidazioneSuRiga(db::Connection& c, TipoOrdine tipo, int Anno, bool impegno,
                                                const RiferimentoDocumento& Doc, int AnnoPN, int NumRegPN) {
    const QString sfx = impegno ? u"I"_s : u"A"_s;
    const QString doc = impegno ? u"Impegno"_s : u"Accertamento"_s;
    QVariantList valori{seNonZero(AnnoPN), AnnoPN != 0 ? QVariant(NumRegPN) : QVariant()};
    QString dove =
        u" WHERE "_s + doc + u" = ? AND Anno"_s + sfx + u" = ? AND Progressivo"_s + sfx + u" = ?"_s;
    // Bound in the order of the condition, number before year, and after the two values of the SET
    // part.
    valori << Doc.Numero << Doc.Anno << Doc.Progressivo;
    if (Anno != 0) {
        dove += u" AND Anno = ?"_s;
        valori << Anno;
    }
    c.exec(u"UPDATE "_s + DatiOrdine(tipo).righe + u" SET AnnoPN = ?, NumRegPN = ?"_s + dove, valori);
}

// A settlement can be named by rows of both kinds, so both tables are updated. Its year does not
// change.
void DocumentoOrdine::RinumeraLiquidazione(db::Connection& c, int Anno, int vecchio, int nuovo) {
    for (const TipoOrdine t : {TipoOrdine::Mandato, TipoOrdine::Reversale})
        c.exec(u"UPDATE "_s + DatiOrdine(t).righe + u" SET NumRegPN = ? WHERE AnnoPN = ? AND NumRegPN = ?"_s,
               {nuovo, Anno, vecchio});
}

// Clears a settlement from the rows of both kinds and returns the orders concerned, payments
// first. They are read before the update, because afterwards no row would say which orders were
// linked. DISTINCT gives an order once even when several of its rows named the settlement.
QVector<std::pair<TipoOrdine, RiferimentoDocumento>> DocumentoOrdine::ScollegaLiquidazione(db::Connection& c,
                                                                                           int AnnoPN,
                                                                                           int NumRegPN) {
    QVector<std::pair<TipoOrdine, RiferimentoDocumento>> scollegati;
    for (const TipoOrdine t : {TipoOrdine::Mandato, TipoOrdine::Reversale}) {
        const QString& righe = DatiOrdine(t).righe;
        {
            db::Query q = c.query(u"SELECT DISTINCT Anno, Serie, NumReg FROM "_s + righe +
                                      u" WHERE AnnoPN = ? AND NumRegPN = ? ORDER BY Anno, Serie, NumReg"_s,
                                  {AnnoPN, NumRegPN});
            while (q.next())
                scollegati.push_back({t, RiferimentoDocumento{q.toInt(u"Anno"_s), q.toInt(u"Serie"_s),
                                                              q.toInt(u"NumReg"_s), 0}});
        }
        c.exec(
            u"UPDATE "_s + righe + u" SET AnnoPN = NULL, NumRegPN = NULL WHERE AnnoPN = ? AND NumRegPN = ?"_s,
            {AnnoPN, NumRegPN});
    }
    return scollegati;
}

// --- budget figures of the print ---------------------------------------------------------

namespace {

// The commitment (assessment) tables an order's rows point at.
struct DocumentiBilancio {
    QString righeDoc, testaDoc;
    QString annoDoc, numDoc, progDoc;
};

const DocumentiBilancio& documentiBilancio(TipoOrdine tipo) {
    // Built at the first call and then shared, which is why a reference can be returned.
    static const DocumentiBilancio m{u"ImpegniRighe"_s, u"Impegni"_s, u"AnnoI"_s, u"Impegno"_s,
                                     u"ProgressivoI"_s};
    static const DocumentiBilancio r{u"AccertamentiRighe"_s, u"Accertamenti"_s, u"AnnoA"_s, u"Accertamento"_s,
                                     u"ProgressivoA"_s};
    return tipo == TipoOrdine::Mandato ? m : r;
}

// Filled by position, so the order of the members must match the braces in CifreBilancioOrdine.
// The last but two of them has the name of the type itself, which C++ allows only while the struct
// declares no constructor.
struct Capitolo {
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
};

}  // namespace

// An empty result means an error. Figures at their initial values mean instead that the body's
// setting is off, or that the order's first row leads to no chapter, and the print can go on with
// them.
std::optional<CifreStampaOrdine> CifreBilancioOrdine(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                     const QDate& DataFin) {
    CifreStampaOrdine cifre;
    if (!Globale::Ente().FlSemplMR) return cifre;
    const DocumentiBilancio& s = documentiBilancio(tipo);
    const QString righe = DatiOrdine(tipo).righe;
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        // The chapter of the order's first row: its commitment row's, replaced by
        // its assessment row's.
        std::optional<Capitolo> cap;
        {
            db::Query q = c.query(
                u"SELECT IR.Tipo AS ITipo, IR.Titolo AS ITitolo, IR.Categoria AS ICategoria, IR.Capitolo AS "
                u"ICapitolo, IR.Voce AS IVoce, IR.NumReg AS INumReg, AR.Tipo AS ATipo, AR.Titolo AS ATitolo, "
                u"AR.Categoria AS ACategoria, AR.Capitolo AS ACapitolo, AR.Voce AS AVoce, AR.NumReg AS "
                u"ANumReg "
                u"FROM "_s +
                    righe +
                    u" R LEFT JOIN ImpegniRighe IR ON IR.Anno = R.AnnoI AND IR.NumReg = R.Impegno AND "
                    u"IR.Progressivo = R.ProgressivoI LEFT JOIN AccertamentiRighe AR ON AR.Anno = R.AnnoA "
                    u"AND "
                    u"AR.NumReg = R.Accertamento AND AR.Progressivo = R.ProgressivoA "
                    u"WHERE R.Anno = ? AND R.Serie = ? AND R.NumReg = ? ORDER BY R.Progressivo"_s,
                {Anno, Serie, NumReg});
            // Just the first row in the order of Progressivo is read, so an order that touches
            // several chapters is printed with the figures of one.
            if (q.next()) {
                for (const QString& p : {u"I"_s, u"A"_s})
                    if (q.integer(p + u"NumReg"_s) != 0)
                        cap = Capitolo{q.text(p + u"Tipo"_s), q.toInt(p + u"Titolo"_s),
                                       q.toInt(p + u"Categoria"_s), q.toInt(p + u"Capitolo"_s),
                                       q.toInt(p + u"Voce"_s)};
            }
        }
        if (!cap) return cifre;
        claGestFin gestione;
        if (gestione.ElaboraVoce(Anno, cap->Tipo, cap->Titolo, cap->Categoria, cap->Capitolo, cap->Voce, 0, 0,
                                 QDate(), DataFin, false, false) == claGestFin::Esito::Errore)
            return std::nullopt;
        cifre.StanziamentiComp = gestione.PrevisioneTotale;
        cifre.StanziamentiRes = gestione.ResiduiIniziale;
        cifre.StanziamentiCassa = gestione.PrevisioneCassa;

        // The series' orders up to this one on the same chapter, split by the
        // residue flag of their commitment (assessment).
        const Dialect& d = c.dialect();
        // One query gives both sums, each row adding its amount to one and 0 to the other. The
        // condition on NumReg includes the order itself. With orders 1, 2 and 3 of 100, 50 and 30
        // on the chapter, the third on a residue, order 3 gets 150 and 30, while order 2 gets 150
        // and 0.
        db::Query q = c.query(
            u"SELECT "_s + d.sumExact(u"CASE WHEN D.FlResiduo <> 0 THEN 0 ELSE R.Importo END"_s) + u", "_s +
                d.sumExact(u"CASE WHEN D.FlResiduo <> 0 THEN R.Importo ELSE 0 END"_s) + u" FROM "_s + righe +
                u" R INNER JOIN "_s + s.righeDoc + u" DR ON DR.Anno = R."_s + s.annoDoc +
                u" AND DR.NumReg = R."_s + s.numDoc + u" AND DR.Progressivo = R."_s + s.progDoc +
                u" INNER JOIN "_s + s.testaDoc +
                u" D ON D.Anno = DR.Anno AND D.NumReg = DR.NumReg WHERE R.Anno = ? AND R.Serie = ? AND "
                u"R.NumReg <= ? AND DR.Tipo = ? AND DR.Titolo = ? AND DR.Categoria = ? AND DR.Capitolo = ? "
                u"AND DR.Voce = ?"_s,
            {Anno, Serie, NumReg, cap->Tipo, cap->Titolo, cap->Categoria, cap->Capitolo, cap->Voce});
        if (q.next()) {
            cifre.OrdiniComp = q.amount(0);
            cifre.OrdiniRes = q.amount(1);
        }
        return cifre;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// --- the order window's grid ----------------------------------------------------------------

qint64 DocumentoOrdine::scriviDaEditore(db::Connection& c, const RigaGriglia& g) {
    using S = RigaGriglia::Scrittura;
    // The steps below write through cn(). On another connection they would fall outside the
    // transaction opened on c.
    if (&c != &cn()) throw InfrastructureError(u"Griglia su un'altra connessione"_s, g.tabella);
    const bool testa = g.tabellaE(tipo_.testa);
    if (!testa && !g.tabellaE(tipo_.righe))
        throw InfrastructureError(u"Tabella non scritta dal documento"_s, g.tabella);
    // The order of the row: a header gives its key, a row its own or, when only
    // its row number is known, the one stored.
    int anno = intero(g.valore(u"Anno"_s)), serie = intero(g.valore(u"Serie"_s)),
        numero = intero(g.valore(u"NumReg"_s));
    // The grid's values may already hold a new series or number, so the stored order is looked for
    // by the key the grid row was read with.
    if (testa && g.scrittura != S::Aggiunta) {
        const QVariantMap k = perNome(g.chiave, {u"Anno"_s, u"Serie"_s, u"NumReg"_s});
        anno = intero(k.value(u"Anno"_s));
        serie = intero(k.value(u"Serie"_s));
        numero = intero(k.value(u"NumReg"_s));
    }
    const int progressivo = intero(g.valore(u"Progressivo"_s));
    // A series of 0 does not start the lookup. A row that is already gone counts as deleted if
    // that was the request, and is an error if it was to be changed.
    if (!testa && g.scrittura != S::Aggiunta && (anno == 0 || numero == 0)) {
        db::Query q = c.query(
            u"SELECT Anno, Serie, NumReg FROM "_s + tipo_.righe + u" WHERE Progressivo = ?"_s, {progressivo});
        if (!q.next()) {
            if (g.scrittura == S::Eliminazione) return 0;
            throw InfrastructureError(GridSource::recordNonPresente(), tipo_.righe);
        }
        anno = q.value(0).toInt();
        serie = q.value(1).toInt();
        numero = q.value(2).toInt();
    }
    const MappaRecord<TestataOrdine>& m = mappa(tipo_.tipo);
    const QStringList colonneTesta = m.valori(Testa).keys();
    Salvataggio s;
    s.tabella = tipo_.testa;
    // Takes away the leading WHERE with its blanks, since Salvataggio wants the bare condition.
    s.condizione = kChiave.mid(7);
    s.nome = (tipo_.tipo == TipoOrdine::Mandato ? u"il mandato nr."_s : u"la reversale nr."_s) +
             QString::number(numero);
    s.genere = tipo_.tipo == TipoOrdine::Mandato ? db::Genere::Maschile : db::Genere::Femminile;
    s.registra = false;
    if (testa && g.scrittura == S::Aggiunta) {
        Nuovo(serie);
        m.assegna(Testa, perNome(g.valori, colonneTesta));
        if (Testa.Anno == 0) Testa.Anno = anno;
        s.prima = [&](QString&) {
            if (Testa.NumReg == 0) Testa.NumReg = NuovoNumero(c, tipo_.tipo, Testa.Anno, Testa.Serie);
            return true;
        };
        // The totals are not counted here, because a header just added has no rows yet.
        s.scrivi = [&] { scriviTesta(true); };
        QString msg;
        qint64 revisione = 0;
        if (!salvaDocumento(c, s, msg, revisione)) throw InfrastructureError(msg);
        salvato(0);
        numeroCaricato_ = Testa.NumReg;
        return 0;
    }
    // When the document already holds this order, its revision is kept across the reload. The
    // write is then judged against the state that was first loaded, and not against one read a
    // moment before, which would hide a change made meanwhile by others.
    const bool tenuto = !FlNuovo && Testa.Anno == anno && Testa.Serie == serie && numeroCaricato_ == numero;
    const qint64 tenuta = revisione_;
    if (!Carica(anno, serie, numero)) {
        if (testa && g.scrittura == S::Eliminazione) return 0;
        throw InfrastructureError(GridSource::recordNonPresente(), testa ? tipo_.testa : tipo_.righe);
    }
    if (tenuto) ImpostaRevisione(tenuta);
    const qint64 letta = revisione_;
    s.chiave = {anno, serie, numero};
    qint64 identita = 0;
    if (testa && g.scrittura == S::Eliminazione) {
        s.scrivi = [&] { EliminaOrdine(c, tipo_.tipo, anno, serie, numero); };
    } else if (testa) {
        m.assegna(Testa, perNome(g.valori, colonneTesta));
        s.scrivi = [&] {
            // A new series or number first, the rows following it.
            if (Testa.Serie != serie || Testa.NumReg != numero) {
                // Moved before the header is written, because scriviTesta looks for the order
                // under Testa.Serie and numeroCaricato_. For an order going from 5 to 8,
                // numeroCaricato_ must be 8 by then, or the update would look for a number that is
                // no longer there.
                CambiaNumero(c, tipo_.tipo, anno, serie, numero, Testa.Serie, Testa.NumReg);
                numeroCaricato_ = Testa.NumReg;
            }
            // The head's date is the date of its rows' totals.
            const TotaliCapitolo::Documento d = perTotali(tipo_.tipo, anno, Testa.Serie, Testa.NumReg);
            TotaliCapitolo::Conta(c, d, -1);
            scriviTesta(false);
            TotaliCapitolo::Conta(c, d, 1);
        };
    } else {
        GridRow r = rigaNumero(progressivo);
        if (g.scrittura == S::Aggiunta) {
            // Starts with the order's key and then takes the grid's values. Progressivo is emptied
            // afterwards, because the database gives the number of a new row.
            r = AggiungiRiga();
            assegnaRiga(r, g.valori);
            (void)r.setValue(u"Progressivo"_s, QVariant());
        } else if (!r.isValid()) {
            if (g.scrittura == S::Eliminazione) return 0;
            throw InfrastructureError(GridSource::recordNonPresente(), tipo_.righe);
        } else if (g.scrittura == S::Modifica) {
            assegnaRiga(r, g.valori);
        } else {
            (void)Righe.deleteRows({r});
        }
        // The handle r is copied into the step, which runs inside salvaDocumento. The new row's
        // number can be read through it once scriviRighe has filled it in; a deleted row has none
        // to give.
        s.scrivi = [&, r]() mutable {
            TotaliCapitolo::Conta(c, perTotali(tipo_.tipo, anno, serie, numero), -1);
            scriviRighe();
            TotaliCapitolo::Conta(c, perTotali(tipo_.tipo, anno, serie, numero), 1);
            if (r.isValid() && g.scrittura == S::Aggiunta) identita = intero(r.value(u"Progressivo"_s));
        };
    }
    QString msg;
    qint64 revisione = 0;
    bool salvata = false;
    try {
        salvata = salvaDocumento(c, s, msg, revisione);
    } catch (...) {
        // The order as stored again, with the stamp of its load.
        if (Carica(anno, serie, numero)) ImpostaRevisione(letta);
        throw;
    }
    if (!salvata) {
        // A refusal without an exception needs the same care: the document holds the grid's
        // values, which were not stored, so it is read again before the message is raised.
        if (Carica(anno, serie, numero)) ImpostaRevisione(letta);
        throw InfrastructureError(msg);
    }
    // The deleted order must not stay in the document, where a later save would try to update it.
    if (testa && g.scrittura == S::Eliminazione) {
        Nuovo(serie);
        return 0;
    }
    salvato(revisione);
    return identita;
}
