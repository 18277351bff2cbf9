/*
 * Loads, checks, numbers, saves and deletes commitments and assessments, one class serving both
 * sides with table and column names taken from DatiLato. A document is held as a header, Testa,
 * and a buffer of rows, Righe, while numeroCaricato_ keeps the number it was loaded under. Salva
 * gathers the checks, the numbering and the writes as callbacks and leaves their running to
 * salvaDocumento; Crea fills the same buffer from a request and saves it with lighter checks. The
 * static routines serve other writers and work on stored records by key, without a loaded
 * document. Writes that change what a document weighs on its chapters go between two
 * TotaliCapitolo::Conta calls, -1 before and 1 after.
 */
#include "commitments/DocumentoImpAcc.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "commitments/CelleImpAcc.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/MappaRecord.h"
#include "common/db/Revisione.h"
#include "common/db/TotaliCapitolo.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claLogModifiche.h"
#include "common/values/Valori.h"
#include "shell/claAbilitazioni.h"

#include <QSet>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using celle_impacc::kCrLf;

// The header's columns of each side: read, written and checked against the
// catalogue through these tables.
const MappaRecord<TestataImpAcc> kMappaImpegni(
    "TestataImpAcc", "Impegni",
    {
        {"Anno", &TestataImpAcc::Anno},           {"NumReg", &TestataImpAcc::NumReg},
        {"NumRegRes", &TestataImpAcc::NumRegRes}, {"FlResiduo", &TestataImpAcc::FlResiduo},
        {"DataReg", &TestataImpAcc::DataReg},     {"Descrizione", &TestataImpAcc::Descrizione},
        {"Note", &TestataImpAcc::Note},           {"CliFor", &TestataImpAcc::CliFor},
        {"FlChiuso", &TestataImpAcc::FlChiuso},   {"Delibera", &TestataImpAcc::Delibera},
        {"NumDel", &TestataImpAcc::NumDel},       {"DataDel", &TestataImpAcc::DataDel},
        {"AnnoD", &TestataImpAcc::AnnoD},         {"Determinazione", &TestataImpAcc::Determinazione},
        {"Stato", &TestataImpAcc::Stato},         {"DataIni", &TestataImpAcc::DataIni},
        {"DataFin", &TestataImpAcc::DataFin},     {"CIG", &TestataImpAcc::CIG},
        {"IdCIG", &TestataImpAcc::IdCIG},         {"CUP", &TestataImpAcc::CUP},
    });
// The two sides share most columns: validity dates, CIG, IdCIG and CUP belong to commitments,
// DataSca and Iscritti to assessments. A header field missing from a side's table is neither read
// nor written for it. The PagoPA columns of Accertamenti are not listed, so saving a header leaves
// them as stored.
const MappaRecord<TestataImpAcc> kMappaAccertamenti("TestataImpAcc", "Accertamenti",
                                                    {
                                                        {"Anno", &TestataImpAcc::Anno},
                                                        {"NumReg", &TestataImpAcc::NumReg},
                                                        {"NumRegRes", &TestataImpAcc::NumRegRes},
                                                        {"FlResiduo", &TestataImpAcc::FlResiduo},
                                                        {"DataReg", &TestataImpAcc::DataReg},
                                                        {"Descrizione", &TestataImpAcc::Descrizione},
                                                        {"Note", &TestataImpAcc::Note},
                                                        {"CliFor", &TestataImpAcc::CliFor},
                                                        {"FlChiuso", &TestataImpAcc::FlChiuso},
                                                        {"Delibera", &TestataImpAcc::Delibera},
                                                        {"NumDel", &TestataImpAcc::NumDel},
                                                        {"DataDel", &TestataImpAcc::DataDel},
                                                        {"AnnoD", &TestataImpAcc::AnnoD},
                                                        {"Determinazione", &TestataImpAcc::Determinazione},
                                                        {"Stato", &TestataImpAcc::Stato},
                                                        {"DataSca", &TestataImpAcc::DataSca},
                                                        {"Iscritti", &TestataImpAcc::Iscritti},
                                                    });

const MappaRecord<TestataImpAcc>& mappa(Lato lato) {
    return lato == Lato::Impegni ? kMappaImpegni : kMappaAccertamenti;
}

// The header columns whose empty value is stored as Null; the others are
// written as they are.
bool nulloSeVuoto(const QString& colonna, bool daCodice) {
    // The editor stores the notes and the resolution number as typed.
    if (colonna == u"Note"_s || colonna == u"NumDel"_s) return daCodice;
    // For these columns scriviTesta turns blank text and 0 into Null, so a CliFor of 0 is stored
    // as no party at all. A column in neither set, such as Descrizione, keeps its empty text.
    static const QSet<QString> testi{u"Stato"_s, u"CIG"_s, u"CUP"_s};
    static const QSet<QString> numeri{u"NumRegRes"_s,      u"CliFor"_s, u"AnnoD"_s,
                                      u"Determinazione"_s, u"IdCIG"_s,  u"Iscritti"_s};
    return testi.contains(colonna) || numeri.contains(colonna);
}

using valori_documento::intero;
using valori_documento::memorizzato;
using valori_documento::seNonZero;
using valori_documento::uguali;
using valori_documento::vuoto;

QVariant importo(const Amount& a) {
    return QVariant::fromValue(a);
}

// The document as the chapter totals know it.
TotaliCapitolo::Documento perTotali(Lato lato, int anno, int numero) {
    using T = TotaliCapitolo::Documento::Tipo;
    return {lato == Lato::Impegni ? T::Impegno : T::Accertamento, anno, numero};
}

// The year the user is working in, which may differ from Testa.Anno when a document of another
// year is loaded.
int annoCorrente() {
    return Globale::Run().AnnoCorrente;
}

}  // namespace

DocumentoImpAcc::DocumentoImpAcc(Lato lato, db::Connection* cn)
    : DocumentoRighe(DatiLato(lato).righe), lato_(DatiLato(lato)), cn_(cn) {
    Nuovo();
}

db::Connection& DocumentoImpAcc::cn() {
    return Globale::ConnessioneEnte(cn_);
}

// Carica passes through here too, so whatever is set on the object before a load is lost; that is
// why Crea sets daCodice_ after loading or emptying the document.
void DocumentoImpAcc::Nuovo() {
    Testa = TestataImpAcc{};
    Testa.Anno = annoCorrente();
    numeroCaricato_ = 0;
    daCodice_ = false;
    svuotaRighe();
}

bool DocumentoImpAcc::Carica(int Anno, int NumReg) {
    // Emptied first, so that a document not found leaves a blank one in the buffer and not the one
    // held before.
    Nuovo();
    db::Connection& c = cn();
    const MappaRecord<TestataImpAcc>& m = mappa(lato_.lato);
    {
        // The block ends the header's query before the rows are read on the same connection.
        db::Query q =
            c.query(u"SELECT * FROM "_s + lato_.testa + u" WHERE Anno = ? AND NumReg = ?"_s, {Anno, NumReg});
        if (!q.next()) return false;
        m.assegna(Testa, leggiTesta(q, m.descrizione()));
    }
    leggiRighe(c,
               u"SELECT * FROM "_s + lato_.righe + u" WHERE Anno = ? AND NumReg = ? ORDER BY Progressivo"_s,
               {Anno, NumReg});
    // The stored number is kept apart from Testa.NumReg, which may change before the save: updates
    // and deletions look for the record under the loaded one.
    numeroCaricato_ = NumReg;
    cliForCaricato_ = Testa.CliFor;
    return true;
}

GridRow DocumentoImpAcc::AggiungiRiga() {
    GridRow r = Righe.addRow(0);
    (void)r.setValue(u"Anno"_s, Testa.Anno);
    // While the document has no number the cell stays empty; scriviRighe writes year and number
    // into the rows once the number is known.
    if (Testa.NumReg != 0) (void)r.setValue(u"NumReg"_s, Testa.NumReg);
    return r;
}

// --- checks -------------------------------------------------------------------------------

namespace {

QString testoData(const QDate& d) {
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

}  // namespace

// The editor's checks come in its order; those a save from code makes too are
// the ones without the editor's context.
bool DocumentoImpAcc::controllaTesta(QString& Msg, const ContestoEditore* editore) {
    // Faults are gathered in e, so the user sees them together and not one at a time. Msg may
    // already hold text from other checks: it is added to, and the result depends on e alone.
    const claEnte& ente = Globale::Ente();
    const bool impegni = lato_.lato == Lato::Impegni;
    const int anno = annoCorrente();
    QString e;
    if (editore && editore->NumeroMancante) e += u"manca il Numero di Registrazione"_s + kCrLf;
    if (!Testa.DataReg.isValid()) e += u"manca la Data di Registrazione"_s + kCrLf;
    if (ente.FlDelibera && Testa.Delibera.trimmed().isEmpty()) e += u"manca la Delibera"_s + kCrLf;
    if (impegni) {
        // The validity dates go in pairs: both or neither. Their order is looked at just for the
        // editor, and from both ends, so that either date can be named in the message.
        if (Testa.DataIni.isValid() && !Testa.DataFin.isValid())
            e += u"manca la data di fine validità"_s + kCrLf;
        if (!Testa.DataIni.isValid() && Testa.DataFin.isValid())
            e += u"manca la data di inizio validità"_s + kCrLf;
        if (editore && Testa.DataIni.isValid() && Testa.DataFin.isValid()) {
            const QString da = testoData(Testa.DataIni), a = testoData(Testa.DataFin);
            e += Globale::ControllaData(a, u"La data di fine validità"_s, 0, da);
            e += Globale::ControllaData(da, u"La data di inizio validità"_s, 0, {}, a);
        }
    }
    if (editore && editore->StatoMancante) e += u"manca lo Stato"_s + kCrLf;
    if (impegni) {
        if (ente.FlCIG && Testa.CIG.trimmed().isEmpty()) e += u"manca il CIG"_s + kCrLf;
    } else if (editore && Testa.DataSca.isValid()) {
        e += Globale::ControllaData(testoData(Testa.DataSca), u"La data di scadenza"_s, 0,
                                    testoData(Testa.DataReg));
    }
    const QString data = testoData(Testa.DataReg);
    // The last day a residue may carry, since residues come from earlier years: with 2025 as the
    // working year this is 31/12/2024.
    const QString fineAnnoPrima = u"31/12/"_s + QString::number(anno - 1);
    const QString descrizioneData = impegni ? u"La data dell'Impegno"_s : u"La data dell'Accertamento"_s;
    // A new document that is not a residue must be dated in the working year, whoever saves it.
    // The branches below need the editor's context, so an existing document saved without it has
    // no further check on its date.
    if (FlNuovo && !Testa.FlResiduo) {
        if (Testa.DataReg.isValid() && Testa.DataReg.year() != anno)
            e += u"la data di registrazione non è relativa all'esercizio di competenza"_s + kCrLf;
    } else if (editore && Testa.FlResiduo) {
        e += Globale::ControllaData(data, descrizioneData + u" residuo"_s, 0, {}, fineAnnoPrima);
        // A stored residue has two upper limits, the end of the previous year and the earliest
        // date among the documents linked to it; a new one has the first alone.
        if (!FlNuovo)
            e += Globale::ControllaData(data, descrizioneData + u" residuo"_s, 0, {},
                                        editore->DataMinimaCollegati);
    } else if (editore) {
        e += Globale::ControllaData(data, descrizioneData, anno, {}, editore->DataMinimaCollegati);
    }
    // Compared when both parties are given; a 0 on either side means none was chosen and passes.
    if (editore && editore->CliForDetermina != 0 && Testa.CliFor != 0 &&
        Testa.CliFor != editore->CliForDetermina)
        e += (impegni ? u"l'Impegno"_s : u"l'Accertamento"_s) +
             u" non può avere un'Anagrafica diversa dalla Determina"_s + kCrLf;
    Msg += e;
    return e.isEmpty();
}

bool DocumentoImpAcc::ControllaTestata(const ContestoEditore& editore, QString& Msg) {
    return controllaTesta(Msg, &editore);
}

// Checks one row of the document by itself. The availability is read when the other rules pass, so
// a row without an account does not reach the budget.
bool DocumentoImpAcc::ControllaRiga(GridRow riga, QString& Msg) {
    QVector<Disponibilita> richieste;
    if (!controllaRiga(riga, Msg, &richieste)) return false;
    return controllaDisponibilita(richieste, Msg);
}

bool DocumentoImpAcc::controllaRiga(GridRow riga, QString& Msg, QVector<Disponibilita>* disponibilita) {
    // The view hides where the earlier values come from: here the document's own record of its
    // rows, in ControllaRigaEditore the grid row itself. With a null editore the rules run as for
    // a save.
    const VistaRiga v{riga, [&](const QString& k) { return originale(riga, k); }, nuova(riga), nullptr};
    return regoleRiga(v, Msg, disponibilita, nullptr);
}

// The rules of a row, in the editor's order. The document's own rows (no
// editor) are checked as a save needs them: the availability left to
// controllaDisponibilita for all the changed rows together. A row of the
// editor is checked alone, as the user leaves it: its empty date takes the
// header's, the cells found wrong are emptied, its availability is read at once.
bool DocumentoImpAcc::regoleRiga(const VistaRiga& v, QString& Msg, QVector<Disponibilita>* disponibilita,
                                 EsitoRigaEditore* esito) {
    const claEsercizio& es = Globale::Esercizio();
    const bool impegni = lato_.lato == Lato::Impegni;
    const int anno = annoCorrente();
    const ContestoRiga* editore = v.editore;
    GridRow riga = v.riga;
    QString e;
    // Voce is not required: an account may stop at the chapter. The other four parts must be
    // present.
    if (vuoto(riga.value(u"Tipo"_s)) || intero(riga.value(u"Titolo"_s)) == 0 ||
        intero(riga.value(u"Categoria"_s)) == 0 || intero(riga.value(u"Capitolo"_s)) == 0)
        e += u"Manca il conto della contabilità finanziaria"_s + kCrLf;
    // Rows created from code may lack the centre and the unit even when the financial year manages
    // them; rows typed or changed by the user may not.
    if (!daCodice_ || editore) {
        if (es.GestCdR && vuoto(riga.value(u"CodCdR"_s))) {
            e += u"Manca il Centro di Responsabilità"_s + kCrLf;
            if (editore) (void)riga.setValue(u"CodCdR"_s, QVariant());
        }
        if (es.GestUPB && vuoto(riga.value(u"CodUPB"_s))) {
            e += u"Manca l'Unità Previsionale di Base"_s + kCrLf;
            if (editore) (void)riga.setValue(u"CodUPB"_s, QVariant());
        }
    }
    if (impegni && !vuoto(riga.value(u"AnnoComp"_s))) {
        // The competence year must come after the working year: in 2025 a row for 2025 is refused
        // and its cell emptied in the editor, while one for 2026 passes and tells the editor that
        // the commitment is perfected. An empty cell passes as well.
        if (anno >= intero(riga.value(u"AnnoComp"_s))) {
            e += u"Anno di competenza errato!"_s + kCrLf;
            if (editore) (void)riga.setValue(u"AnnoComp"_s, QVariant());
        } else if (esito) {
            esito->Perfezionato = true;
        }
    }
    // residuoRichiesto_ counts beside the header's flag because Crea may add rows to a loaded
    // document, whose header does not take the request's flag.
    const bool residuo = editore ? editore->Residuo : Testa.FlResiduo || residuoRichiesto_;
    QString dataRiga;
    if (editore) {
        // Filled in before the checks, so that the date tested, and the one later used for the
        // availability, is the one the row will keep.
        if (vuoto(riga.value(colonnaData()))) (void)riga.setValue(colonnaData(), editore->DataTesta);
        dataRiga = testoData(riga.value(colonnaData()).toDate());
        e += Globale::ControllaData(dataRiga, u"La data della riga"_s, residuo ? 0 : anno,
                                    testoData(editore->DataTesta), editore->DataMinimaCollegati);
    }
    // Three amounts of the row: its own, the one in place 1 of the side's list, and the one in
    // place 2, which ImpostaTotaliRiga writes as the liquidated total.
    const Amount imp = GridBuffer::amountOf(riga.value(colonnaImporto()));
    const Amount prec = GridBuffer::amountOf(riga.value(lato_.importi[1]));
    const Amount eseguito = GridBuffer::amountOf(riga.value(lato_.importi[2]));
    const QString oltre = impegni ? u"Il totale liquidato supera l'importo impegnato"_s
                                  : u"Il totale registrato supera l'importo accertato"_s;
    if (residuo) {
        // The amount bounds the other two, with the signs turned round when it is negative. With
        // 100, a prec of 40 and 60 executed pass, while a prec of 120, a prec of -1 or 101
        // executed do not. With -100, a prec of -120 is out and an executed amount of -50 passes.
        const bool fuori = imp < Amount() ? (prec > Amount() || prec < imp || eseguito < imp)
                                          : (imp < prec || imp < eseguito || prec < Amount());
        if (fuori) e += oltre + kCrLf;
    } else {
        // Commitments are measured against the budget in both uses. Assessments are measured in
        // the editor alone, where the result becomes a question. Outside the editor a row already
        // found wrong is left out, since its account may be incomplete.
        if (editore || (impegni && e.isEmpty())) {
            // The amount held before the edit counts only while the row stays on
            // the same account, centre and unit: a moved row is checked in full.
            Amount prima;
            bool stessoConto = !v.nuova;
            for (const QString& k :
                 {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s, u"CodCdR"_s, u"CodUPB"_s})
                stessoConto = stessoConto && v.originale(k).toString() == riga.value(k).toString();
            // A row raised from 1000 to 1200 on the same account asks for 200 more; moved to
            // another chapter it asks for the full 1200, because nothing of it weighs on that
            // chapter yet. A new row starts from zero too.
            if (stessoConto) prima = GridBuffer::amountOf(v.originale(colonnaImporto()));
            Disponibilita d;
            d.Tipo = riga.value(u"Tipo"_s).toString();
            d.Titolo = intero(riga.value(u"Titolo"_s));
            d.Categoria = intero(riga.value(u"Categoria"_s));
            d.Capitolo = intero(riga.value(u"Capitolo"_s));
            d.Voce = intero(riga.value(u"Voce"_s));
            d.CodCdR = intero(riga.value(u"CodCdR"_s));
            d.CodUPB = intero(riga.value(u"CodUPB"_s));
            d.Data = riga.value(colonnaData()).toDate();
            d.Variazione = imp - prima;
            if (!editore) {
                // Collected and not read here, so the list must be given whenever editore is null.
                // Controlla passes one list for the whole document.
                disponibilita->append(d);
            } else {
                // The editor's row is checked alone: a commitment beyond the
                // availability is refused, an assessment beyond its forecast asked.
                QString testo;
                (void)controllaDisponibilita({d}, testo);
                if (impegni)
                    e += testo;
                else
                    esito->Domanda = testo;
            }
        }
        // The executed amount may not go beyond the row's own, in the direction of its sign: 100
        // against 120 executed is refused, and so is -100 against -120, while -100 against -80
        // passes.
        if (imp > Amount() ? imp < eseguito : eseguito < imp) e += oltre + kCrLf;
    }
    // From code an assessment row of zero is accepted; from the user it is an error.
    if (!impegni && imp.isZero() && (!daCodice_ || editore)) e += u"Manca l'importo Accertato"_s + kCrLf;
    Msg += e;
    return e.isEmpty();
}

bool DocumentoImpAcc::ControllaRigaEditore(GridRow riga, const ContestoRiga& Contesto, QString& Msg,
                                           EsitoRigaEditore& Esito) {
    // Cleared first, so that answers left from the row checked before do not carry over.
    Esito = {};
    const VistaRiga v{riga, [&](const QString& k) { return riga.original(k); }, riga.isNew(), &Contesto};
    const bool valida = regoleRiga(v, Msg, nullptr, &Esito);
    // A row refused for another reason must not also ask the user to confirm going beyond the
    // forecast.
    if (!valida) Esito.Domanda.clear();
    return valida;
}

bool DocumentoImpAcc::ControllaQuotaCentro(GridRow quota, const Amount& ImportoRiga, QString& Msg) {
    QString e;
    // The description shows whether a centre was found; without it the three code cells are
    // emptied too, so that no partial code remains in the share.
    if (vuoto(quota.value(u"DesCdC"_s))) {
        e += u"inserire il Centro di Costo"_s + kCrLf;
        for (const QString& k : {u"CodCdC1"_s, u"CodCdC2"_s, u"CodCdC3"_s})
            (void)quota.setValue(k, QVariant());
    }
    const Amount importo = GridBuffer::amountOf(quota.value(u"Importo"_s));
    // The ceiling holds for a positive row amount: with 100 on the row a share of 120 is refused,
    // while a row of zero or below sets no ceiling. The share is compared by itself, not added to
    // its siblings.
    if (importo.isZero() || (ImportoRiga > Amount() && ImportoRiga < importo))
        e += u"Importo del Centro di Costo errato"_s + kCrLf;
    Msg += e;
    return e.isEmpty();
}

bool DocumentoImpAcc::controllaDisponibilita(const QVector<Disponibilita>& righe, QString& Msg) {
    // The rows of one account (centre and unit included) are checked together,
    // so that rows each within the availability cannot together go beyond it:
    // the year's figure against what all of them add, the figure at each date
    // against what the rows up to that date add. One reading of the budget for
    // each account and date, not one for each row.
    QVector<const Disponibilita*> ordinate;
    for (const Disponibilita& d : righe) ordinate << &d;
    // The seven parts that make two rows weigh on the same availability. It serves both to sort
    // and to find where a group ends, so the two cannot disagree.
    const auto conto = [](const Disponibilita& d) {
        return std::tie(d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce, d.CodCdR, d.CodUPB);
    };
    std::stable_sort(ordinate.begin(), ordinate.end(), [&](const Disponibilita* a, const Disponibilita* b) {
        if (conto(*a) != conto(*b)) return conto(*a) < conto(*b);
        // Within an account the dates go up and rows without a valid date come last. The running
        // sum below depends on this: at a given date it must already hold what came earlier.
        return a->Data.isValid() && (!b->Data.isValid() || a->Data < b->Data);
    });
    QString e;
    for (qsizetype i = 0; i < ordinate.size();) {
        qsizetype fine = i;
        Amount totale;
        // Finds the end of the account's group and its total in one pass; the outer loop then
        // starts again from fine.
        while (fine < ordinate.size() && conto(*ordinate[fine]) == conto(*ordinate[i]))
            totale += ordinate[fine++]->Variazione;
        const Disponibilita& d = *ordinate[i];
        claGestFin gf;
        QString testo;
        Amount finoA;
        bool annoControllato = false;
        // Stops at the first refusal, so an account gives one message even when several of its
        // dates go beyond the budget.
        for (qsizetype j = i; j < fine && testo.isEmpty(); ++j) {
            // Rows of 300 and 200 on 10 March and of 100 on 5 June give two readings: 500 at 10
            // March and 600 at 5 June.
            finoA += ordinate[j]->Variazione;
            const QDate data = ordinate[j]->Data;
            // The rows of the same date are checked once, with all of them.
            if (j + 1 < fine && ordinate[j + 1]->Data == data) continue;
            // An undated row adds to the running sum but has no date to be read at; it is left to
            // the check of the whole year below.
            if (!data.isValid()) continue;
            // The year's pass of the last date holds every row of the account.
            annoControllato = finoA == totale;
            testo = gf.ControllaPrevImpAcc(finoA, d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce,
                                           data.toString(u"dd/MM/yyyy"_s), d.CodCdR, d.CodUPB, Amount());
        }
        // Needed when the last dated reading did not hold the total. With 600 in dated rows and 50
        // without a date, the total of 650 is read here with an empty date; with no undated row
        // the reading at the last date was enough.
        if (testo.isEmpty() && !annoControllato)
            testo = gf.ControllaPrevImpAcc(totale, d.Tipo, d.Titolo, d.Categoria, d.Capitolo, d.Voce,
                                           QString(), d.CodCdR, d.CodUPB, Amount());
        e += testo;
        i = fine;
    }
    Msg += e;
    return e.isEmpty();
}

bool DocumentoImpAcc::Controlla(QString& Msg) {
    // A document built by Crea skips the header's checks; its rows are still checked.
    bool valido = daCodice_ || controllaTesta(Msg);
    QVector<Disponibilita> disponibilita;
    // Unchanged rows are left alone. The row check stands before the && so that it runs even after
    // a failure, and Msg ends up with the faults of every changed row.
    for (GridRow r : Righe.topRows())
        if (cambiata(r)) valido = controllaRiga(r, Msg, &disponibilita) && valido;
    return controllaDisponibilita(disponibilita, Msg) && valido;
}

// --- save -----------------------------------------------------------------------------------

bool DocumentoImpAcc::esiste(int numero) {
    return cn().scalarInt(u"SELECT COUNT(*) FROM "_s + lato_.testa + u" WHERE Anno = ? AND NumReg = ?"_s,
                          {Testa.Anno, numero}) > 0;
}

namespace {

// What the counter of a new number starts from: the highest number of the year
// (of the residues below 20000 apart when the body numbers them apart), or the
// year's first number less one when there is none.
std::pair<QString, QVariantList> semeNumero(const DescrizioneLato& d, int anno, bool residuo) {
    // When the entity numbers residues apart, they run from 10000 and stay below 20000: with none
    // stored the seed 9999 makes 10000 the first. The other documents then ignore residues, whose
    // high numbers would otherwise push theirs up.
    const claEnte& ente = Globale::Ente();
    if (ente.FlNumRes && residuo)
        return {u"SELECT COALESCE(MAX(NumReg), 9999) FROM "_s + d.testa +
                    u" WHERE Anno = ? AND FlResiduo <> 0 AND NumReg < 20000"_s,
                {anno}};
    // With no document yet the year starts at 0 (year x 100,000 for KUVAS).
    const int primo = ente.CodCliente == u"KUVAS"_s ? anno * 100000 : 0;
    return {u"SELECT COALESCE(MAX(NumReg), ?) FROM "_s + d.testa + u" WHERE Anno = ?"_s +
                (ente.FlNumRes ? u" AND FlResiduo = 0"_s : QString()),
            {primo, anno}};
}

}  // namespace

int DocumentoImpAcc::numeroNuovo() {
    const auto [seme, valori] = semeNumero(lato_, Testa.Anno, Testa.FlResiduo);
    // The counter is kept for each table and year, and the seed query gives the highest number
    // already in use, so documents numbered by hand are taken into account.
    const int numero = int(db::NextNumber(cn(), lato_.testa + u'/' + QString::number(Testa.Anno), seme,
                                          valori, db::Counter::SeedDecides));
    pausaDopoNumero();
    return numero;
}

// Works out the number to show in a new document without touching the counter: a highest number of
// 41 gives 42. Nothing is reserved, so another session may take it first; Salva tests for that.
int DocumentoImpAcc::NumeroProposto(db::Connection& c, Lato lato, int Anno, bool Residuo) {
    const auto [seme, valori] = semeNumero(DatiLato(lato), Anno, Residuo);
    return int(c.scalarInt(seme, valori)) + 1;
}

// Rows dated before the header take its date; a row of a later competence year
// makes the commitment perfected.
void DocumentoImpAcc::allineaRighe() {
    // Works on the stored rows with direct updates, so it must follow scriviRighe, and the buffer
    // does not see the dates it moves. Assessments, and commitments without a registration date,
    // are left as they are.
    if (lato_.lato != Lato::Impegni || !Testa.DataReg.isValid()) return;
    db::Connection& c = cn();
    // Remembers whether the stored document now differs from what the buffer wrote.
    righeAllineate_ =
        c.exec(u"UPDATE ImpegniRighe SET DataImp = ? WHERE Anno = ? AND NumReg = ? AND DataImp < ?"_s,
               {Testa.DataReg, Testa.Anno, Testa.NumReg, Testa.DataReg}) > 0;
    if (c.scalarInt(u"SELECT COUNT(*) FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? AND AnnoComp > ?"_s,
                    {Testa.Anno, Testa.NumReg, annoCorrente()}) > 0) {
        // Compared before Testa.Stato is overwritten; the other way round the change of state
        // would go unnoticed.
        righeAllineate_ = righeAllineate_ || Testa.Stato != u"P"_s;
        Testa.Stato = u"P"_s;
        c.exec(u"UPDATE Impegni SET Stato = 'P' WHERE Anno = ? AND NumReg = ?"_s, {Testa.Anno, Testa.NumReg});
    }
}

// Writes the columns of the side's map and the stamp of who saved, and when and where. An existing
// record is found under numeroCaricato, since Testa.NumReg may already hold a new number.
void DocumentoImpAcc::scriviTesta(bool nuovo, int numeroCaricato) {
    db::RecordWriter w(cn(), lato_.testa);
    const QVariantMap valori = mappa(lato_.lato).valori(Testa);
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        QVariant v = *it;
        // The test is made on the value's text, which lets one condition cover blank strings and
        // numeric zeros alike.
        if (nulloSeVuoto(it.key(), daCodice_) && (v.toString().trimmed().isEmpty() || v.toString() == u"0"_s))
            v = QVariant();
        // An invalid date is how the header holds an empty one, and it is stored as Null.
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) v = QVariant();
        w.set(it.key(), v);
    }
    // The same three columns exist twice: an insertion fills InsData, InsUtente and InsComputer,
    // an update the Mod ones, so the record keeps who created it.
    const QString pre = nuovo ? u"Ins"_s : u"Mod"_s;
    w.set(pre + u"Data"_s, Seams::now())
        .set(pre + u"Utente"_s, Globale::Run().UtenteCorrente.Nome)
        .set(pre + u"Computer"_s, Seams::workstation().name());
    if (nuovo) {
        w.insert();
        return;
    }
    w.update(u"Anno = ? AND NumReg = ?"_s, {Testa.Anno, numeroCaricato});
    // The rows and whatever points at the document follow its new number.
    if (Testa.NumReg != numeroCaricato) Rinumera(cn(), lato_.lato, Testa.Anno, numeroCaricato, Testa.NumReg);
}

void DocumentoImpAcc::scriviRighe() {
    db::Connection& c = cn();
    const QStringList& colonne = this->colonne();
    const QVector<GridRow> righe = Righe.topRows();
    // Rows taken out of the document.
    for (const int p : righeTolte()) {
        const QVariantList k{Testa.Anno, numeroCaricato_, p};
        // The cost-centre shares hang from the commitment's row and go before it; assessments have
        // none.
        if (lato_.lato == Lato::Impegni)
            c.exec(u"DELETE FROM ImpegniRigheCdC WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s, k);
        c.exec(u"DELETE FROM "_s + lato_.righe + u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s, k);
    }
    // The new rows' numbers are taken as one block.
    int daNumerare = 0;
    for (const GridRow& r : righe)
        if (nuova(r) && intero(r.value(u"Progressivo"_s)) == 0) ++daNumerare;
    // NextNumber gives the first number of the block: with three rows to number and 58 returned,
    // they get 58, 59 and 60. Progressivo runs across the year and not within the document,
    // because both the counter and the MAX cover the whole year.
    int prossimo =
        daNumerare == 0
            ? 0
            : int(db::NextNumber(c, lato_.righe + u'/' + QString::number(Testa.Anno),
                                 u"SELECT MAX(Progressivo) FROM "_s + lato_.righe + u" WHERE Anno = ?"_s,
                                 {Testa.Anno}, db::Counter::HighWater, daNumerare));
    // The new rows go together: one statement for each set of columns.
    db::RecordWriter nuove(c, lato_.righe, db::RecordWriter::Rows::Together);
    for (GridRow r : righe) {
        const bool nuovaRiga = nuova(r);
        if (!cambiata(r)) continue;
        (void)r.setValue(u"Anno"_s, Testa.Anno);
        (void)r.setValue(u"NumReg"_s, Testa.NumReg);
        // The same test as in the count above, so that the numbers used are as many as those
        // taken. A row that brings its own Progressivo keeps it.
        if (nuovaRiga && intero(r.value(u"Progressivo"_s)) == 0)
            (void)r.setValue(u"Progressivo"_s, prossimo++);
        if (nuovaRiga) {
            // A new row leaves what it does not hold to the table's defaults.
            nuove.clear();
            for (const QString& k : colonne) {
                // The buffer's own row identifier is not a column of the table.
                if (k == kID) continue;
                const QVariant v = memorizzato(lato_.righe, k, r.value(k));
                if (v.isValid()) nuove.set(k, v);
            }
            nuove.insert();
            continue;
        }
        db::RecordWriter w(c, lato_.righe);
        for (const QString& k : colonne) {
            if (k == kID) continue;
            const QVariant v = memorizzato(lato_.righe, k, r.value(k));
            // Both sides of the comparison are in stored form, so a cell that just looks
            // different, and would be stored the same, does not cause a write.
            if (!uguali(v, originale(r, k))) w.set(k, v);
        }
        // A row marked as changed whose values came back to the original ones needs no update.
        if (!w.fields().isEmpty())
            w.update(u"Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
                     {Testa.Anno, numeroCaricato_, intero(r.value(u"Progressivo"_s))});
    }
    nuove.flush();
}

// Fills the part that the full save, the correction and the editor's row save have in common:
// which record is being saved and what to call it in messages. The key uses the loaded number,
// which is 0 for a document not stored yet.
void DocumentoImpAcc::intestaSalvataggio(Salvataggio& s) const {
    s.tabella = lato_.testa;
    s.condizione = u"Anno = ? AND NumReg = ?"_s;
    s.chiave = {Testa.Anno, numeroCaricato_};
    s.nome = (lato_.lato == Lato::Impegni ? u"l'impegno nr."_s : u"l'accertamento nr."_s) +
             QString::number(numeroCaricato_);
    s.genere = db::Genere::Maschile;
}

bool DocumentoImpAcc::Salva(QString& Msg, bool /*PreserveTrans*/) {
    db::Connection& c = cn();
    // Both are taken before the save begins: FlNuovo may change as it goes on, and the number must
    // return to what the caller had when the save fails.
    const bool nuovo = FlNuovo;
    const int numeroPrima = Testa.NumReg;
    righeAllineate_ = false;
    Salvataggio s;
    s.controlla = [&](QString& m) { return Controlla(m); };
    s.prima = [&](QString& m) {
        // A number typed by the user is tested here; 0 means that the document is still to be
        // numbered and cannot clash.
        if (nuovo && Testa.NumReg != 0 && esiste(Testa.NumReg)) {
            m = u"Attenzione: Numero di Registrazione già inserita!"_s;
            return false;
        }
        if (nuovo && Testa.NumReg == 0) Testa.NumReg = numeroNuovo();
        // Leaving the provisional state gives the commitment its definitive number.
        if (lato_.lato == Lato::Impegni && Testa.NumReg < 0 && Testa.Stato != u"X"_s)
            Testa.NumReg = numeroNuovo();
        return true;
    };
    intestaSalvataggio(s);
    s.registra = RegistraModifiche;
    s.scrivi = [&] {
        // The document is taken out of the chapter totals as it stands in the database, under its
        // old number, before anything is rewritten. A new one has nothing to take out.
        if (!nuovo) TotaliCapitolo::Conta(c, perTotali(lato_.lato, Testa.Anno, numeroCaricato_), -1);
        scriviTesta(nuovo, numeroCaricato_);
        scriviRighe();
        // Must come after the rows are stored and before the totals count the document again,
        // since it changes the rows' dates and the header's state.
        if (AllineaRighe) allineaRighe();
        TotaliCapitolo::Conta(c, perTotali(lato_.lato, Testa.Anno, Testa.NumReg), 1);
    };
    s.fallito = [&](QString& m) {
        // Undoes the number assigned for this attempt, so that a later save starts again from 0 or
        // from the number typed. The text set below replaces the database error with one the user
        // can act on.
        Testa.NumReg = numeroPrima;
        // Taken meanwhile by another session: the key refused it.
        if (nuovo && numeroPrima != 0 && esiste(numeroPrima)) {
            m = u"Attenzione: Numero di Registrazione già inserita!"_s;
            return true;
        }
        return false;
    };
    qint64 revisione = 0;
    if (!salvaDocumento(c, s, Msg, revisione)) {
        Testa.NumReg = numeroPrima;
        return false;
    }
    // Crea asks not to read the document back: the rows then stay in the buffer in their order,
    // with the numbers given to them. The loaded number must be updated by hand, which Carica does
    // in the other case.
    if (!rileggi_) {
        salvato(revisione);
        numeroCaricato_ = Testa.NumReg;
        return true;
    }
    // What is stored is what the buffer holds now.
    const int numero = Testa.NumReg;
    if (!Carica(Testa.Anno, numero))
        throw InfrastructureError(lato_.nome + QString::number(numero) +
                                  u" non trovato dopo il salvataggio"_s);
    return true;
}

bool DocumentoImpAcc::SalvaCorrezione(QString& Msg) {
    // A correction needs a stored document, and a new one here is a caller's mistake, so it throws
    // and does not fill Msg.
    if (FlNuovo) throw InfrastructureError(lato_.nome + u"da salvare non caricato"_s);
    db::Connection& c = cn();
    Salvataggio s;
    intestaSalvataggio(s);
    // Neither checks nor numbering are set for this save and no change log is asked for. Other
    // edits to Testa are not stored: of the header, the party alone is written.
    s.registra = false;
    s.scrivi = [&] {
        TotaliCapitolo::Conta(c, perTotali(lato_.lato, Testa.Anno, numeroCaricato_), -1);
        // Compared with the party found at loading, so the header is left untouched when it did
        // not change.
        if (Testa.CliFor != cliForCaricato_)
            ImpostaAnagrafica(c, lato_.lato, Testa.Anno, numeroCaricato_, Testa.CliFor);
        scriviRighe();
        TotaliCapitolo::Conta(c, perTotali(lato_.lato, Testa.Anno, numeroCaricato_), 1);
    };
    qint64 revisione = 0;
    if (!salvaDocumento(c, s, Msg, revisione)) return false;
    salvato(revisione);
    cliForCaricato_ = Testa.CliFor;
    return true;
}

bool DocumentoImpAcc::Elimina(QString& Msg) {
    return Elimina(Msg, Eliminazione{});
}

namespace {

// Whether an order or a journal entry points at document Anno/NumReg of the
// side (at its row Progressivo when not 0).
bool collegato(db::Connection& c, const DescrizioneLato& lato, int Anno, int NumReg, int Progressivo) {
    // The names of the referring columns depend on the side, since journal entries and orders have
    // separate columns for commitments and assessments. With Progressivo 0 a reference to
    // whichever row of the document counts.
    QString dove = lato.annoRif + u" = ? AND "_s + lato.numRif + u" = ?"_s;
    QVariantList k{Anno, NumReg};
    if (Progressivo != 0) {
        dove += u" AND "_s + lato.progRif + u" = ?"_s;
        k << Progressivo;
    }
    for (const QString& tab : {u"PrimaNotaFin"_s, u"MandatiRighe"_s, u"ReversaliRighe"_s})
        if (c.scalarInt(u"SELECT COUNT(*) FROM "_s + tab + u" WHERE "_s + dove, k) > 0) return true;
    return false;
}

}  // namespace

bool DocumentoImpAcc::Eliminabile(QString& Msg) {
    // A document not stored yet cannot be deleted; it is refused without a message.
    if (FlNuovo) return false;
    if (!collegato(cn(), lato_, Testa.Anno, numeroCaricato_, 0)) return true;
    Msg = (lato_.lato == Lato::Impegni ? u"L'Impegno"_s : u"L'Accertamento"_s) +
          u" contiene riferimenti ad altri documenti, impossibile cancellarlo!"_s;
    return false;
}

bool DocumentoImpAcc::EliminabilePagoPA(QString& Msg) {
    if (FlNuovo || lato_.lato != Lato::Accertamenti) return true;
    // Read from the table because the header held in memory has no IUV field mapped, and because
    // the link may be written by ImpostaPagoPA without passing through this object.
    const QString iuv = cn().scalar(u"SELECT IUV FROM Accertamenti WHERE Anno = ? AND NumReg = ?"_s,
                                    {Testa.Anno, numeroCaricato_})
                            .toString();
    if (iuv.trimmed().isEmpty()) return true;
    Msg =
        u"Attenzione, l'Accertamento è collegato ad una posizione debitoria PagoPA e non può essere "
        u"eliminato!"_s;
    return false;
}

bool DocumentoImpAcc::RigaEliminabile(int Progressivo, QString& Msg) {
    const GridRow r = rigaNumero(Progressivo);
    // A row that is new, or no longer in the buffer, has nothing stored that could refer to it.
    if (FlNuovo || !r.isValid() || nuova(r)) return true;
    if (collegato(cn(), lato_, Testa.Anno, numeroCaricato_, Progressivo)) {
        Msg = u"La riga contiene riferimenti ad altri documenti, impossibile cancellarla!"_s;
        return false;
    }
    if (lato_.lato == Lato::Impegni) return true;
    // The start of Travaso tells which source generated the row. Such a row is refused when the
    // matching feature is active, because the source's records would no longer agree with the
    // assessment.
    const QString travaso = r.value(u"Travaso"_s).toString();
    const bool vendamo = !Globale::Abilitazioni().Vendamo().isEmpty();
    if (Globale::Ente().FlAggAlbo && travaso.startsWith(u"Albo"_s))
        Msg =
            u"La riga è stata generata da Albo: occorre procedere con la cancellazione dell'intero "
            u"Accertamento!"_s;
    else if (vendamo && travaso.startsWith(u"VendmQ"_s))
        Msg =
            u"La riga è stata generata da Vendamo: occorre procedere con la cancellazione dell'intero "
            u"Accertamento!"_s;
    else if (vendamo && travaso.startsWith(u"VendmA"_s))
        Msg =
            u"La riga è stata generata da Vendamo: occorre procedere con la cancellazione dell'abbuono dalla "
            u"primanota!"_s;
    // The answer is whether a text was set, so Msg must be empty when the method is called.
    return Msg.isEmpty();
}

// Tells whether the paired row on the other side may go. It looks at journal entries of the
// working year alone, while the row itself may belong to another year; orders are not considered.
bool DocumentoImpAcc::GemelloEliminabile(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                         QString& Msg) {
    const DescrizioneLato& g = DatiLato(lato);
    if (c.scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE Anno = ? AND "_s + g.annoRif + u" = ? AND "_s +
                        g.numRif + u" = ? AND "_s + g.progRif + u" = ?"_s,
                    {annoCorrente(), Anno, NumReg, Progressivo}) == 0)
        return true;
    Msg =
        (lato == Lato::Accertamenti ? u"Attenzione, l'accertamento n. "_s : u"Attenzione, l'impegno n. "_s) +
        QString::number(NumReg) + u" è collegato alla prima nota e non può essere eliminato!"_s;
    return false;
}

bool DocumentoImpAcc::Elimina(QString& Msg, const Eliminazione& Come) {
    // The refusals come before the external register is called, so that it is not told of a
    // deletion that will not take place.
    if (!Eliminabile(Msg) || !EliminabilePagoPA(Msg)) return false;
    db::Connection& c = cn();
    const QVariantList k{Testa.Anno, numeroCaricato_};
    // The register is called with no transaction open: its refusal stops everything.
    if (Come.Registro && !Come.Registro()) return false;
    db::Transaction t(c);
    claLogModifiche log;
    // The log reads the record while it still exists; its entry is added after the deletions,
    // inside the same transaction, and just when this reading succeeded.
    const bool registra = log.Leggi(u"SELECT * FROM "_s + lato_.testa + u" WHERE Anno = ? AND NumReg = ?"_s,
                                    lato_.testa, u"C"_s, k);
    // The paired rows of the other side: deleted, with the headers they leave
    // without amount, or unlinked.
    const Lato altro = lato_.lato == Lato::Impegni ? Lato::Accertamenti : Lato::Impegni;
    const DescrizioneLato& g = DatiLato(altro);
    // The paired rows are listed first and the query closed, because the loop below changes the
    // same table. They are the other side's rows whose PdG columns point at this document.
    QVector<std::tuple<int, int, int>> gemelli;
    {
        db::Query q =
            c.query(u"SELECT Anno, NumReg, Progressivo FROM "_s + g.righe +
                        u" WHERE PdGAnno = ? AND PdGNumReg = ? ORDER BY Anno, NumReg, Progressivo"_s,
                    k);
        while (q.next()) gemelli << std::tuple{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }
    for (const auto& [anno, numero, progressivo] : gemelli) {
        // When the pairs are to be kept, the link on the other side's row is emptied, so that it
        // does not point at a document that is gone.
        if (!Come.EliminaGemelli) {
            SciogliGemello(c, altro, anno, numero, progressivo);
            continue;
        }
        EliminaRiga(c, altro, anno, numero, progressivo);
        // COALESCE gives 0 when no rows are left, so a document emptied by the deletion and one
        // whose amounts sum to zero are treated alike.
        if (c.scalarAmount(u"SELECT COALESCE(SUM("_s + g.importi[0] + u"), 0) FROM "_s + g.righe +
                               u" WHERE Anno = ? AND NumReg = ?"_s,
                           {anno, numero})
                .isZero())
            EliminaDocumento(c, altro, anno, numero);
    }
    // There is no matching call with 1: the document leaves the totals for good. It must run while
    // the rows are still stored.
    TotaliCapitolo::Conta(c, perTotali(lato_.lato, Testa.Anno, numeroCaricato_), -1);
    if (lato_.lato == Lato::Impegni)
        c.exec(u"DELETE FROM ImpegniRigheCdC WHERE Anno = ? AND NumReg = ?"_s, k);
    c.exec(u"DELETE FROM "_s + lato_.righe + u" WHERE Anno = ? AND NumReg = ?"_s, k);
    c.exec(u"DELETE FROM "_s + lato_.testa + u" WHERE Anno = ? AND NumReg = ?"_s, k);
    if (registra) (void)log.Aggiungi();
    t.commit();
    // Emptied after the commit, so that an exception thrown before it leaves the document in the
    // buffer.
    Nuovo();
    return true;
}

// --- creation from code ---------------------------------------------------------------------

GridRow DocumentoImpAcc::nuovaRiga(const RigaRichiesta& l, const RichiestaDocumento& richiesta) {
    const claEsercizio& es = Globale::Esercizio();
    const bool impegni = lato_.lato == Lato::Impegni;
    GridRow r = AggiungiRiga();
    // Centre and unit are written just when the financial year manages them; otherwise the cells
    // stay empty whatever the request holds.
    if (es.GestCdR) (void)r.setValue(u"CodCdR"_s, l.CodCdR);
    if (es.GestUPB) (void)r.setValue(u"CodUPB"_s, l.CodUPB);
    if (impegni && es.GestFO && l.CodFO != 0) (void)r.setValue(u"CodFO"_s, l.CodFO);
    (void)r.setValue(colonnaData(), l.Data.isValid() ? QVariant(l.Data) : QVariant());
    (void)r.setValue(u"Tipo"_s, l.Tipo);
    (void)r.setValue(u"Titolo"_s, l.Titolo);
    (void)r.setValue(u"Categoria"_s, l.Categoria);
    (void)r.setValue(u"Capitolo"_s, l.Capitolo);
    (void)r.setValue(u"Voce"_s, l.Voce);
    (void)r.setValue(colonnaImporto(), importo(l.Importo));
    (void)r.setValue(u"Descrizione"_s, l.Descrizione);
    if (impegni) (void)r.setValue(u"DeliberaRiga"_s, l.DeliberaRiga);
    (void)r.setValue(u"Travaso"_s, l.Travaso);
    Q_UNUSED(richiesta);
    return r;
}

std::optional<DocumentoImpAcc::Creazione> DocumentoImpAcc::Crea(const RichiestaDocumento& r, QString& Msg) {
    const bool impegni = lato_.lato == Lato::Impegni;
    // The request must be for the side this object was built for: a commitment asked of an
    // assessment object is a programming error and throws.
    if ((r.Tipo == TipoDocumento::Impegno) != impegni ||
        (r.Tipo != TipoDocumento::Impegno && r.Tipo != TipoDocumento::Accertamento))
        throw InfrastructureError(u"Richiesta di un documento di altro tipo"_s);
    if (r.SoloRighe) {
        // With SoloRighe the rows are added to a stored document of the working year, and its
        // header keeps its own data whatever the request holds.
        if (!Carica(annoCorrente(), r.Numero)) {
            Msg = lato_.nome + QString::number(r.Numero) + u" inesistente"_s + kCrLf;
            return std::nullopt;
        }
    } else {
        Nuovo();
        Testa.NumReg = r.Numero;
        Testa.FlResiduo = r.FlResiduo;
        Testa.DataReg = r.DataReg;
        Testa.Descrizione = r.Descrizione;
        Testa.Delibera = r.Delibera;
        Testa.CliFor = r.CliFor;
        if (impegni) {
            Testa.CIG = r.CIG;
            Testa.CUP = r.CUP;
            Testa.IdCIG = r.IdCIG;
        } else {
            // A negative count becomes 0, which scriviTesta then stores as Null.
            Testa.Iscritti = r.Iscritti > 0 ? r.Iscritti : 0;
            Testa.DataSca = r.DataSca;
        }
    }
    // Set after Carica or Nuovo, which both clear it. From here until the save ends, the checks
    // and the handling of empty columns follow the rules for documents made by code.
    daCodice_ = true;
    residuoRichiesto_ = r.FlResiduo;
    QVector<GridRow> nuove;
    for (const RigaRichiesta& l : r.Righe) nuove << nuovaRiga(l, r);
    // The rows are numbered before the save reads them again.
    QVector<qint64> id;
    for (const GridRow& g : nuove) id << g.value(kID).toLongLong();
    // The caller needs the numbers only: the document is not read back.
    rileggi_ = false;
    bool riuscito = false;
    // The three switches belong to this one save and are put back on both ways out: left on, they
    // would relax the checks of a later save by the user.
    try {
        riuscito = Salva(Msg);
    } catch (...) {
        daCodice_ = residuoRichiesto_ = false;
        rileggi_ = true;
        throw;
    }
    daCodice_ = residuoRichiesto_ = false;
    rileggi_ = true;
    if (!riuscito) return std::nullopt;
    Creazione esito;
    esito.documento = {Testa.Anno, 0, Testa.NumReg, 0};
    // The new rows are the last ones, in the order asked.
    const QVector<GridRow> righe = Righe.topRows();
    // With three rows loaded and two added, the loop takes positions 3 and 4. This holds because
    // rows are added at the end and the buffer was not read back after the save.
    for (qsizetype i = righe.size() - nuove.size(); i < righe.size(); ++i)
        esito.progressivi << intero(righe.at(i).value(u"Progressivo"_s));
    // The first new row stands for the document in the short form of the result; the full list is
    // in progressivi.
    if (!esito.progressivi.isEmpty()) esito.documento.Progressivo = esito.progressivi.first();
    return esito;
}

// --- the other writers' routines ---------------------------------------------------------------

bool DocumentoImpAcc::EliminaRigaODocumento(db::Connection& c, Lato lato, int Anno, int NumReg,
                                            int Progressivo) {
    const DescrizioneLato& d = DatiLato(lato);
    const bool altre = c.query(u"SELECT Progressivo FROM "_s + d.righe +
                                   u" WHERE Anno = ? AND NumReg = ? AND Progressivo <> ?"_s,
                               {Anno, NumReg, Progressivo})
                           .next();
    // Taken out of the totals before either deletion, and counted again just when other rows
    // remain. The result tells the caller which happened: false when the row alone went, true when
    // the document went with it.
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), -1);
    if (altre) {
        c.exec(u"DELETE FROM "_s + d.righe + u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
               {Anno, NumReg, Progressivo});
        TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), 1);
        return false;
    }
    c.exec(u"DELETE FROM "_s + d.testa + u" WHERE Anno = ? AND NumReg = ?"_s, {Anno, NumReg});
    return true;
}

// An empty CIG clears the column, while an IdCIG of 0 leaves the stored link as it is: the two
// parameters do not treat an empty value in the same way.
void DocumentoImpAcc::ImpostaCIG(db::Connection& c, int Anno, int NumReg, const QString& CIG, int IdCIG) {
    c.exec(u"UPDATE Impegni SET CIG = ? WHERE Anno = ? AND NumReg = ?"_s,
           {CIG.isEmpty() ? QVariant() : QVariant(CIG), Anno, NumReg});
    if (IdCIG != 0)
        c.exec(u"UPDATE Impegni SET IdCIG = ? WHERE Anno = ? AND NumReg = ?"_s, {IdCIG, Anno, NumReg});
}

void DocumentoImpAcc::ImpostaCUP(db::Connection& c, int Anno, int NumReg, const QString& CUP) {
    c.exec(u"UPDATE Impegni SET CUP = ? WHERE Anno = ? AND NumReg = ?"_s,
           {CUP.isEmpty() ? QVariant() : QVariant(CUP), Anno, NumReg});
}

int DocumentoImpAcc::ImpostaPagoPA(db::Connection& c, int Anno, int NumReg, const QString& IUV,
                                   int IdPagoPaRiga, int IdPagoPaRata) {
    // Null and 0 both count as free, so an assessment already tied to a PagoPA row is not
    // overwritten. The caller learns it from the count returned, which is then 0.
    const QString condizione = u" WHERE Anno = ? AND NumReg = ? AND COALESCE(IdPagoPaRiga, 0) = 0"_s;
    // When both identifiers are given the row's one is written and the instalment's ignored.
    if (IdPagoPaRiga != 0)
        return c.exec(u"UPDATE Accertamenti SET IUV = ?, IdPagoPaRiga = ?"_s + condizione,
                      {IUV, IdPagoPaRiga, Anno, NumReg});
    return c.exec(u"UPDATE Accertamenti SET IUV = ?, IdPagoPaRata = ?"_s + condizione,
                  {IUV, IdPagoPaRata, Anno, NumReg});
}

int DocumentoImpAcc::SciogliPagoPA(db::Connection& c, const QList<int>& Id, bool PerRata) {
    const QString colonna = PerRata ? u"IdPagoPaRata"_s : u"IdPagoPaRiga"_s;
    // Blocks of identifiers, each bound: far below the binds a statement takes.
    constexpr qsizetype kBlocco = 500;
    int n = 0;
    // 1200 identifiers go in three statements of 500, 500 and 200. An empty list runs none and
    // returns 0.
    for (qsizetype i = 0; i < Id.size(); i += kBlocco) {
        const QList<int> blocco = Id.mid(i, kBlocco);
        QVariantList b;
        QStringList segni;
        for (int v : blocco) {
            b << v;
            segni << u"?"_s;
        }
        // The three PagoPA columns are emptied together, whichever of the two identifiers was used
        // to find the record.
        n += c.exec(u"UPDATE Accertamenti SET IUV = NULL, IdPagoPaRiga = NULL, IdPagoPaRata = NULL WHERE "_s +
                        colonna + u" IN ("_s + segni.join(u',') + u')',
                    b);
    }
    return n;
}

void DocumentoImpAcc::Rinumera(db::Connection& c, Lato lato, int Anno, int Vecchio, int Nuovo) {
    const DescrizioneLato& d = DatiLato(lato);
    // The same three values serve every statement below, so the placeholders must keep this order:
    // new number, year, old number. The year does not change.
    const QVariantList b{Nuovo, Anno, Vecchio};
    c.exec(u"UPDATE "_s + d.righe + u" SET NumReg = ? WHERE Anno = ? AND NumReg = ?"_s, b);
    if (lato == Lato::Impegni)
        c.exec(u"UPDATE ImpegniRigheCdC SET NumReg = ? WHERE Anno = ? AND NumReg = ?"_s, b);
    // Journal entries and orders hold the document's number in the columns of its side; left
    // behind, they would point at a number that no longer exists.
    for (const QString& tab : {u"PrimaNotaFin"_s, u"MandatiRighe"_s, u"ReversaliRighe"_s})
        c.exec(u"UPDATE "_s + tab + u" SET "_s + d.numRif + u" = ? WHERE "_s + d.annoRif + u" = ? AND "_s +
                   d.numRif + u" = ?"_s,
               b);
    // The paired rows on the other side refer to this document through their PdG columns, so they
    // follow the new number as well.
    const DescrizioneLato& g = DatiLato(lato == Lato::Impegni ? Lato::Accertamenti : Lato::Impegni);
    c.exec(u"UPDATE "_s + g.righe + u" SET PdGNumReg = ? WHERE PdGAnno = ? AND PdGNumReg = ?"_s, b);
}

// For writers that change a document without saving it through Salva: it puts the same Mod stamp
// on the header and leaves the Ins columns alone.
void DocumentoImpAcc::TimbraModifica(db::Connection& c, Lato lato, int Anno, int NumReg) {
    c.exec(u"UPDATE "_s + DatiLato(lato).testa +
               u" SET ModData = ?, ModUtente = ?, ModComputer = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Seams::clock().now(), Globale::Run().UtenteCorrente.Nome, Seams::workstation().name(), Anno,
            NumReg});
}

// With Progressivo 0 the shares of the whole commitment go, otherwise those of one row.
void DocumentoImpAcc::EliminaQuoteCentri(db::Connection& c, int Anno, int NumReg, int Progressivo) {
    if (Progressivo == 0)
        c.exec(u"DELETE FROM ImpegniRigheCdC WHERE Anno = ? AND NumReg = ?"_s, {Anno, NumReg});
    else
        c.exec(u"DELETE FROM ImpegniRigheCdC WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
               {Anno, NumReg, Progressivo});
}

// The header stays even when this was its last row; Elimina looks at the remaining amount
// afterwards and decides whether to delete it too.
void DocumentoImpAcc::EliminaRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo) {
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), -1);
    c.exec(u"DELETE FROM "_s + DatiLato(lato).righe + u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
           {Anno, NumReg, Progressivo});
    if (lato == Lato::Impegni) EliminaQuoteCentri(c, Anno, NumReg, Progressivo);
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), 1);
}

// Deletes without asking whether orders, journal entries or paired rows refer to the document:
// such tests are up to the caller. Shares and rows go before the header.
void DocumentoImpAcc::EliminaDocumento(db::Connection& c, Lato lato, int Anno, int NumReg) {
    const DescrizioneLato& d = DatiLato(lato);
    const QVariantList k{Anno, NumReg};
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), -1);
    if (lato == Lato::Impegni) EliminaQuoteCentri(c, Anno, NumReg);
    c.exec(u"DELETE FROM "_s + d.righe + u" WHERE Anno = ? AND NumReg = ?"_s, k);
    c.exec(u"DELETE FROM "_s + d.testa + u" WHERE Anno = ? AND NumReg = ?"_s, k);
}

// Empties the link on the row given and nowhere else; a link held by the other row of the pair
// needs its own call.
void DocumentoImpAcc::SciogliGemello(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo) {
    c.exec(
        u"UPDATE "_s + DatiLato(lato).righe +
            u" SET PdGAnno = NULL, PdGNumReg = NULL, PdGProgressivo = NULL WHERE Anno = ? AND NumReg = ? AND "
            u"Progressivo = ?"_s,
        {Anno, NumReg, Progressivo});
}

// Writes one direction of the pair: the row named first receives the key of the second, and the
// second is not touched.
void DocumentoImpAcc::ImpostaGemello(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                     int AnnoG, int NumRegG, int ProgressivoG) {
    c.exec(u"UPDATE "_s + DatiLato(lato).righe +
               u" SET PdGAnno = ?, PdGNumReg = ?, PdGProgressivo = ? WHERE Anno = ? AND NumReg = ? AND "
               u"Progressivo = ?"_s,
           {AnnoG, NumRegG, ProgressivoG, Anno, NumReg, Progressivo});
}

// Replaces the three totals with the figures given and does not add to them, so the caller must
// pass the complete amounts. The column names come from places 2, 3 and 4 of the side's list.
void DocumentoImpAcc::ImpostaTotaliRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                        const Amount& Liquidato, const Amount& Ordinato, const Amount& Pagato,
                                        bool Chiusa) {
    const DescrizioneLato& d = DatiLato(lato);
    c.exec(u"UPDATE "_s + d.righe + u" SET "_s + d.importi[2] + u" = ?, "_s + d.importi[3] + u" = ?, "_s +
               d.importi[4] + u" = ?, FlChiuso = ? WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
           {QVariant::fromValue(Liquidato), QVariant::fromValue(Ordinato), QVariant::fromValue(Pagato),
            Chiusa, Anno, NumReg, Progressivo});
}

void DocumentoImpAcc::ImpostaChiuso(db::Connection& c, Lato lato, int Anno, int NumReg, bool Chiuso) {
    c.exec(u"UPDATE "_s + DatiLato(lato).testa + u" SET FlChiuso = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Chiuso, Anno, NumReg});
}

// An empty resolution is stored as empty text and not as Null, in line with how scriviTesta treats
// this column.
void DocumentoImpAcc::ImpostaDelibera(db::Connection& c, Lato lato, int Anno, int NumReg,
                                      const QString& Delibera) {
    c.exec(u"UPDATE "_s + DatiLato(lato).testa + u" SET Delibera = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Delibera, Anno, NumReg});
}

void DocumentoImpAcc::SvuotaTravasoRighe(db::Connection& c, int Anno) {
    c.exec(u"UPDATE AccertamentiRighe SET Travaso = '' WHERE Travaso IS NULL AND Anno = ?"_s, {Anno});
}

void DocumentoImpAcc::TimbraElabora(db::Connection& c, Lato lato, int Anno, int NumReg,
                                    const QString& Timbro) {
    c.exec(u"UPDATE "_s + DatiLato(lato).righe + u" SET Elabora = ? WHERE Anno = ? AND NumReg = ?"_s,
           {Timbro, Anno, NumReg});
}

void DocumentoImpAcc::ImpostaPosizioneResiduo(db::Connection& c, int Anno, int NumReg, int IdPagoPaRiga,
                                              const QString& IUV) {
    // Unlike ImpostaPagoPA it writes whatever link is already there, and with an identifier of 0
    // and an empty IUV it clears both columns.
    c.exec(u"UPDATE Accertamenti SET IdPagoPaRiga = ?, IUV = ? WHERE Anno = ? AND NumReg = ?"_s,
           {IdPagoPaRiga > 0 ? QVariant(IdPagoPaRiga) : QVariant(),
            IUV.isEmpty() ? QVariant() : QVariant(IUV), Anno, NumReg});
}

void DocumentoImpAcc::ImpostaContoRiga(db::Connection& c, Lato lato, int Anno, int NumReg, int Progressivo,
                                       const ContoRiga& Conto) {
    QString set = u"Tipo = ?, Titolo = ?, Categoria = ?, Capitolo = ?, Voce = ?"_s;
    QVariantList valori{Conto.Tipo, Conto.Titolo, Conto.Categoria, Conto.Capitolo, Conto.Voce};
    // A centre or unit not given leaves the stored one alone; one that is given is written, even
    // when it is meant to empty the column.
    if (Conto.CodCdR) {
        set += u", CodCdR = ?"_s;
        valori << seNonZero(*Conto.CodCdR);
    }
    if (Conto.CodUPB) {
        set += u", CodUPB = ?"_s;
        valori << seNonZero(*Conto.CodUPB);
    }
    // The key's values go last, because the placeholders of the WHERE clause follow those of the
    // SET list, whose length varies.
    valori << Anno << NumReg << Progressivo;
    // The change of account moves the row's amount from one chapter to another, so the document is
    // counted out under the old account and in under the new one.
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), -1);
    c.exec(u"UPDATE "_s + DatiLato(lato).righe + u" SET "_s + set +
               u" WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s,
           valori);
    TotaliCapitolo::Conta(c, perTotali(lato, Anno, NumReg), 1);
}

void DocumentoImpAcc::ImpostaAnagrafica(db::Connection& c, Lato lato, int Anno, int NumReg, int CliFor) {
    c.exec(u"UPDATE "_s + DatiLato(lato).testa + u" SET CliFor = ? WHERE Anno = ? AND NumReg = ?"_s,
           {seNonZero(CliFor), Anno, NumReg});
}

// Replaces one party with another in the headers of a side, in one year or, with Anno 0, in all of
// them. Returns how many headers changed.
int DocumentoImpAcc::SostituisciAnagrafica(db::Connection& c, Lato lato, int OldCliFor, int NewCliFor,
                                           int Anno) {
    const QString sql = u"UPDATE "_s + DatiLato(lato).testa + u" SET CliFor = ? WHERE CliFor = ?"_s;
    return Anno != 0 ? c.exec(sql + u" AND Anno = ?"_s, {NewCliFor, OldCliFor, Anno})
                     : c.exec(sql, {NewCliFor, OldCliFor});
}

// ---------------------------------------------------------------------------
// The editor's grid

namespace {

// A cost-centre share of a commitment row as the editor's grid writes it.
void scriviQuota(db::Connection& c, const QString& tabella, const QVariantMap& chiave,
                 const QVariantMap& valori, bool nuova) {
    // One routine covers three writes: nuova inserts, an empty set of values deletes, and the rest
    // updates the share found by its key.
    db::RecordWriter w(c, tabella);
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) w.set(it.key(), it.value());
    if (nuova) {
        w.insert();
        return;
    }
    QStringList dove;
    QVariantList binds;
    for (auto it = chiave.cbegin(); it != chiave.cend(); ++it) {
        dove << Dialect::identifier(it.key()) + u" = ?"_s;
        binds << it.value();
    }
    // Without this stop an empty key would leave the statement below with no condition on which
    // record to touch.
    if (dove.isEmpty()) throw InfrastructureError(u"Quota del centro di costo senza chiave"_s, tabella);
    if (valori.isEmpty()) {
        c.exec(u"DELETE FROM "_s + tabella + u" WHERE "_s + dove.join(u" AND "_s), binds);
        return;
    }
    // An update must find exactly one record; none means that the share was removed in the
    // meantime, and the user is told that it is no longer there.
    if (w.update(dove.join(u" AND "_s), binds) != 1)
        throw InfrastructureError(GridSource::recordNonPresente(), tabella);
}

}  // namespace

// Stores one row of the editor's grid through the document, so that totals and revision are
// handled as in a full save. Failures come out as exceptions, and the value returned is 0 on every
// path.
qint64 DocumentoImpAcc::scriviDaEditore(db::Connection& c, const RigaGriglia& g) {
    using S = RigaGriglia::Scrittura;
    // The write must join the transaction the grid has open, and that is possible on the
    // document's own connection alone.
    if (&c != &cn()) throw InfrastructureError(u"Griglia su un'altra connessione"_s, g.tabella);
    if (lato_.lato == Lato::Impegni && g.tabellaE(u"ImpegniRigheCdC"_s)) {
        // A deletion is passed as an empty set of values, the form scriviQuota reads as a removal.
        if (g.scrittura == S::Eliminazione)
            scriviQuota(c, u"ImpegniRigheCdC"_s, g.chiave, {}, false);
        else
            scriviQuota(c, u"ImpegniRigheCdC"_s, g.chiave, g.valori, g.scrittura == S::Aggiunta);
        return 0;
    }
    if (!g.tabellaE(lato_.righe))
        throw InfrastructureError(u"Tabella non scritta dal documento"_s, g.tabella);
    const int anno = intero(g.valore(u"Anno"_s)), numero = intero(g.valore(u"NumReg"_s));
    const int progressivo = intero(g.valore(u"Progressivo"_s));
    // The row's document read again inside the row's transaction (what other
    // writers stored meanwhile is kept), with the stamp of the editor's load when
    // it is the document held.
    const bool tenuto = !FlNuovo && Testa.Anno == anno && numeroCaricato_ == numero;
    // Saved before Carica, which replaces it with the stamp found now. Putting the old one back
    // lets the save notice that somebody else stored the document after the editor loaded it.
    const qint64 tenuta = revisione_;
    if (!Carica(anno, numero)) throw InfrastructureError(GridSource::recordNonPresente(), lato_.testa);
    if (tenuto) ImpostaRevisione(tenuta);
    // Equal to the editor's stamp when the document was the one held, otherwise to the stamp just
    // read.
    const qint64 letta = revisione_;
    GridRow r = rigaNumero(progressivo);
    if (g.scrittura == S::Aggiunta) {
        // A row already present under this number is filled again and not added a second time.
        if (!r.isValid()) r = AggiungiRiga();
        assegnaRiga(r, g.valori);
    } else if (!r.isValid()) {
        // Changing a row that has disappeared is an error; deleting it has already been achieved,
        // so that case ends without a write.
        if (g.scrittura == S::Modifica)
            throw InfrastructureError(GridSource::recordNonPresente(), lato_.righe);
        return 0;
    } else if (g.scrittura == S::Modifica) {
        assegnaRiga(r, g.valori);
    } else {
        (void)Righe.deleteRows({r});
    }
    Salvataggio s;
    intestaSalvataggio(s);
    // No checks are set here: the rules for a row in the grid are in ControllaRigaEditore, and
    // this save stores the row as given.
    s.registra = false;
    s.scrivi = [&] {
        TotaliCapitolo::Conta(c, perTotali(lato_.lato, anno, numero), -1);
        scriviRighe();
        TotaliCapitolo::Conta(c, perTotali(lato_.lato, anno, numero), 1);
    };
    QString msg;
    qint64 revisione = 0;
    bool salvata = false;
    try {
        salvata = salvaDocumento(c, s, msg, revisione);
    } catch (...) {
        // The document as stored again, with the stamp of its load.
        (void)Carica(anno, numero);
        // Carica has just taken the current stamp. Keeping that one would make a second attempt
        // look up to date and let it overwrite the other session's changes.
        ImpostaRevisione(letta);
        throw;
    }
    if (!salvata) {
        (void)Carica(anno, numero);
        ImpostaRevisione(letta);
        // A refused save has a text but no exception of its own; it is thrown so that the grid
        // learns that the row was not stored.
        throw InfrastructureError(msg);
    }
    // Takes over the new stamp, so that the next row saved from the same editor is not mistaken
    // for a conflict with this one.
    salvato(revisione);
    return 0;
}
