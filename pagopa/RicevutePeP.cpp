/*
 * Applies the node's receipts to the flows held in PagoPA and to their rows in PagoPaRighe.
 * ControllaRicevute_PeP walks the remote folders and hands each downloaded file to
 * ElaboraRicevuta, which has leggi turn the XML into a Ricevuta and applica write it to the
 * database. leggi changes no table, so the reversal questions can be put between the two, before
 * the transaction opens. The Storno member carries the answers from the questions into the
 * reversal. Texts for the user travel back from applica in a list whose first entry is reserved
 * for the closing line.
 */
#include "pagopa/RicevutePeP.h"

#include "common/db/DopoTransazione.h"
#include "common/excel/ZipXml.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/Condivisa.h"
#include "pagopa/ConnessioneNodo.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

const QString kRicevutaAnnullata = u"Annullata l'elaborazione della ricevuta!"_s;
const QString kAccettazione = u"RicevutaAccettazione_"_s;
const QString kPubblicazione = u"RicevutaPubblicazione_"_s;
const QString kCancellazione = u"RicevutaCancellazione_"_s;

// Compares the element's local name, case-sensitively. libxml2 keeps the namespace prefix apart
// from the name, so a prefixed element matches as well.
bool nome(const xmlNode* n, const char* atteso) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(atteso)) == 0;
}

// The elements of that name under n, in document order.
void cerca(xmlNode* n, const char* atteso, QList<xmlNode*>& out, bool primo = false) {
    // The walk starts at n itself and goes on through its following siblings, so a caller that
    // wants what lies below an element passes its children. A matching element is searched inside
    // too. With primo the search unwinds through all levels as soon as out holds one entry, which
    // requires out to be empty at the call.
    for (xmlNode* x = n; x; x = x->next) {
        if (nome(x, atteso)) {
            out << x;
            if (primo) return;
        }
        if (x->children) cerca(x->children, atteso, out, primo);
        if (primo && !out.isEmpty()) return;
    }
}

// xmlNodeGetContent returns a newly allocated copy that the caller must release with xmlFree. It
// gives null for a null node, so the result of figlio can be passed without a test and yields
// empty text.
QString testoElemento(xmlNode* n) {
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    xmlFree(t);
    return s;
}

// Looks at direct children and not deeper, unlike cerca. A null n gives null.
xmlNode* figlio(xmlNode* n, const QString& nomeFiglio) {
    const QByteArray f = nomeFiglio.toUtf8();
    for (xmlNode* x = n ? n->children : nullptr; x; x = x->next)
        if (nome(x, f.constData())) return x;
    return nullptr;
}

// The error text of the receipt: the descriptions of ERRORE inside ERRORI, in
// document order, each followed by a line break, up to the first one already
// gathered.
QString errori(xmlNode* radice) {
    QList<xmlNode*> elenchi;
    cerca(radice, "ERRORI", elenchi);
    QString out;
    // An ERRORI nested in another one is listed by cerca on its own, so the ERRORE below it turns
    // up twice. The set of visited nodes keeps that second meeting from being taken for a repeated
    // description, which would end the text early.
    QSet<xmlNode*> visti;
    for (xmlNode* e : elenchi) {
        QList<xmlNode*> voci;
        cerca(e->children, "ERRORE", voci);
        for (xmlNode* v : voci) {
            if (visti.contains(v)) continue;
            visti.insert(v);
            const QString d = testoElemento(figlio(v, u"DescrizioneErrore"_s));
            // Descriptions A, B, A, C give A and B: the second A ends the gathering and C is not
            // reached. The test ignores case.
            if (!out.isEmpty() && out.contains(d, Qt::CaseInsensitive)) return out;
            out += d + u"\r\n"_s;
        }
    }
    return out;
}

// Returns the condition and appends its two values to b, in the order of the placeholders. The
// range is half open: for 2024 it runs from 1 January 2024 included to 1 January 2025 excluded, so
// a record with a time on 31 December still belongs to the year.
QString sqlAnno(int anno, QVariantList& b) {
    b << QDate(anno, 1, 1).startOfDay() << QDate(anno + 1, 1, 1).startOfDay();
    return u"DataReg >= ? AND DataReg < ?"_s;
}

}  // namespace

// Empty text stands both for a missing element and for one without content. obbligatorio adds the
// warning but stops nothing, so the caller has to judge the value, as leggi does with the codes
// and the flow name.
QString LeggiNodoXML(xmlNode* elemento, const QString& nomeFiglio, bool obbligatorio, LogPagoPA& log) {
    xmlNode* f = figlio(elemento, nomeFiglio);
    if (!f) {
        if (obbligatorio)
            log.AggLog(u"Nodo ["_s + nomeFiglio + u"] non trovato sulla ricevuta in formato XML"_s, 48);
        return {};
    }
    return testoElemento(f);
}

// What leggi gathers from one receipt and applica consumes. Fields that a receipt type does not
// carry keep their defaults, and the row written to PagoPaRicevute then holds zero or empty text
// for them.
struct RicevutePeP::Ricevuta {
    QString file;  // the name without folder
    enum class Tipo { Accettazione, Pubblicazione, Cancellazione } tipo = Tipo::Accettazione;
    QString nomeFlusso, esito, errore;
    int idPagoPA = 0;
    QString tipoFlusso, statoFlusso;
    int pubblicate = 0, scartate = 0, cancellate = 0, nonCancellate = 0, totale = 0;
    // The discarded positions: IUV (publication) or reference (cancellation).
    QStringList scarti;
    bool conScarti = false;  // the receipt holds SCARTO elements
    // IdPagoPaRiga values used to prepare the questions. applica does not read them: it finds its
    // rows again through the flow, the IUV or the reference.
    QList<int> daStornare;
};

RicevutePeP::RicevutePeP(db::Connection& c, LogPagoPA& log) : c_(c), log_(log) {}

// Fills r and returns false at the first check that fails. The caller adds the line saying that
// the receipt was dropped, so the branches here log the reason alone. The tables are read and not
// written.
bool RicevutePeP::leggi(const QString& percorso, const QString& codServizio, Ricevuta& r) {
    r.file = QFileInfo(percorso).fileName();
    QFile f(percorso);
    QByteArray dati;
    // The size is tested before reading, so a file above kMaxRicevuta is not loaded into memory. A
    // file that is too large, unreadable or empty leaves dati empty and ends in the same message
    // as XML that cannot be parsed.
    if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxRicevuta) dati = f.readAll();
    ZipXml::Documento doc = dati.isEmpty() ? ZipXml::Documento() : ZipXml::Analizza(dati);
    if (!doc) {
        log_.AggLog(u"Impossibile caricare il file "_s + percorso, kStileErrore);
        return false;
    }
    // The type comes from the file name and not from the XML. It decides which elements are read
    // below and which branch applica takes.
    if (r.file.startsWith(kAccettazione))
        r.tipo = Ricevuta::Tipo::Accettazione;
    else if (r.file.startsWith(kPubblicazione))
        r.tipo = Ricevuta::Tipo::Pubblicazione;
    else if (r.file.startsWith(kCancellazione))
        r.tipo = Ricevuta::Tipo::Cancellazione;
    else
        return false;
    xmlNode* radice = xmlDocGetRootElement(doc.get());
    QList<xmlNode*> trovate;
    cerca(radice, "RICEVUTA", trovate, true);
    if (trovate.isEmpty()) {
        log_.AggLog(u"Nodo [RICEVUTA] non trovato sulla ricevuta in formato XML"_s, 48);
        return false;
    }
    xmlNode* ric = trovate.first();
    r.nomeFlusso = LeggiNodoXML(ric, u"NomeFile"_s, true, log_);
    if (r.tipo == Ricevuta::Tipo::Accettazione) {
        r.esito = LeggiNodoXML(ric, u"Esito"_s, true, log_);
        if (r.esito == u"Rifiutata"_s) r.errore = errori(radice);
    }
    claPagoPaCfg cfg;
    (void)cfg.Load(true, &c_);
    if (LeggiNodoXML(ric, u"CodiceEnteCreditore"_s, true, log_) != cfg.PagoPaCodEnte) {
        log_.AggLog(u"Attenzione, il codice ente presente nella ricevuta non è corretto!"_s, kStileErrore);
        return false;
    }
    if (LeggiNodoXML(ric, u"CodiceServizio"_s, true, log_).trimmed() != codServizio.trimmed()) {
        log_.AggLog(u"Attenzione, il codice servizio presente nella ricevuta non è corretto!"_s,
                    kStileErrore);
        return false;
    }
    {
        db::Query q =
            c_.query(u"SELECT IdPagoPA, Tipo, Stato FROM PagoPA WHERE NomeFile = ?"_s, {r.nomeFlusso});
        // Exactly one flow must bear the name. Counting the rows refuses an unknown name (0) as
        // well as a duplicated one (2 or more), where the values kept would be those of the last
        // row read. An empty name is refused even if a row matches it.
        int n = 0;
        while (q.next()) {
            ++n;
            r.idPagoPA = q.toInt(u"IdPagoPA"_s);
            r.tipoFlusso = q.text(u"Tipo"_s);
            r.statoFlusso = q.text(u"Stato"_s);
        }
        if (n != 1 || r.nomeFlusso.isEmpty()) {
            log_.AggLog(u"Attenzione, il nome del flusso presente nella ricevuta non esiste!"_s,
                        kStileErrore);
            return false;
        }
    }
    // The counts: whole numbers written in decimal.
    bool numeri = true;
    // A missing or empty count is 0. Text that is not an int, such as "12a" or a number too large,
    // also returns 0 but clears numeri, so that one test after all the counts refuses the receipt
    // instead of taking the 0 as real.
    const auto numero = [&](const QString& n) {
        const QString t = LeggiNodoXML(ric, n, false, log_).trimmed();
        if (t.isEmpty()) return 0;
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok) numeri = false;
        return v;
    };
    if (r.tipo == Ricevuta::Tipo::Pubblicazione) {
        r.pubblicate = numero(u"NumeroPosizioniPubblicate"_s);
        r.scartate = numero(u"NumeroPosizioniScartate"_s);
        r.totale = numero(u"NumeroTotaliPosizioni"_s);
    } else if (r.tipo == Ricevuta::Tipo::Cancellazione) {
        r.cancellate = numero(u"NumeroPosizioniCancellate"_s);
        r.nonCancellate = numero(u"NumeroPosizioniNonCancellate"_s);
        r.totale = numero(u"NumeroTotaliPosizioni"_s);
    }
    if (!numeri) {
        log_.AggLog(u"Si è verificato un errore: Tipo non corrispondente (13)"_s, kStileErrore);
        return false;
    }
    if (r.tipo != Ricevuta::Tipo::Accettazione) {
        QList<xmlNode*> elenchi, scarti;
        cerca(radice, "SCARTI", elenchi);
        for (xmlNode* e : elenchi) cerca(e->children, "SCARTO", scarti);
        r.conScarti = !scarti.isEmpty();
        const bool pubblicazione = r.tipo == Ricevuta::Tipo::Pubblicazione;
        // conScarti stays true when elements are listed and the matching count is above zero as
        // well. With NumeroPosizioniScartate at 0, listed SCARTO elements are left aside: scarti
        // stays empty and applica treats the flow as having no discards.
        if (r.conScarti && (pubblicazione ? r.scartate >= 1 : r.nonCancellate > 0)) {
            r.errore = errori(radice);
            for (xmlNode* s : scarti) {
                if (pubblicazione) {
                    (void)LeggiNodoXML(s, u"NumeroRiga"_s, true, log_);
                    r.scarti << LeggiNodoXML(s, u"IUV"_s, true, log_);
                } else {
                    r.scarti << LeggiNodoXML(s, u"CodiceRiferimentoCreditore"_s, true, log_).trimmed();
                }
            }
        } else {
            r.conScarti = false;
        }
    }
    // The positions the receipt will reverse, for the questions asked first.
    if (r.tipo == Ricevuta::Tipo::Accettazione && r.esito == u"Rifiutata"_s && r.tipoFlusso == u"I"_s) {
        db::Query q = c_.query(
            u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IdPagoPA = ? ORDER BY IdPagoPaRiga"_s, {r.idPagoPA});
        while (q.next()) r.daStornare << q.toInt(u"IdPagoPaRiga"_s);
    } else if (r.tipo == Ricevuta::Tipo::Pubblicazione && r.conScarti && r.scarti.size() == r.scartate) {
        const QSet<QString> iuv(r.scarti.cbegin(), r.scarti.cend());
        db::Query q =
            c_.query(u"SELECT IdPagoPaRiga, IUV FROM PagoPaRighe WHERE IdPagoPA = ? ORDER BY IdPagoPaRiga"_s,
                     {r.idPagoPA});
        while (q.next())
            if (iuv.contains(q.text(u"IUV"_s))) r.daStornare << q.toInt(u"IdPagoPaRiga"_s);
    } else if (r.tipo == Ricevuta::Tipo::Cancellazione && r.cancellate > 0) {
        const QSet<QString> rif(r.scarti.cbegin(), r.scarti.cend());
        db::Query q = c_.query(
            u"SELECT IdPagoPaRiga, CodiceRiferimento FROM PagoPaRighe WHERE "
            u"IdPagoPaCancellazione = ? AND COALESCE(CodCancellazione, '') = '' "
            u"ORDER BY IdPagoPaRiga"_s,
            {r.idPagoPA});
        while (q.next())
            if (!rif.contains(q.text(u"CodiceRiferimento"_s).trimmed()))
                r.daStornare << q.toInt(u"IdPagoPaRiga"_s);
    }
    return true;
}

// Must run inside the caller's transaction: several branches return false after rows have been
// changed and rely on the rollback. errore stays empty when StornaPosizioni is what failed. On
// success messaggi starts with the closing line, which may be empty.
bool RicevutePeP::applica(Ricevuta& r, const OpzioniStorno& o, QStringList& messaggi, QString& errore) {
    const RunState& run = Globale::Run();
    const QString flusso = u"Attenzione, il flusso '"_s + r.nomeFlusso + u"'"_s;
    QString finale;  // the line logged after the commit
    switch (r.tipo) {
        case Ricevuta::Tipo::Accettazione:
            if (r.esito == u"Accettata"_s) {
                // The condition on Stato keeps an acceptance applied late from moving a flow
                // already in "P" or "R" back to "A". No row changed is not an error, and the
                // receipt is still recorded.
                c_.exec(u"UPDATE PagoPA SET Stato = 'A' WHERE IdPagoPA = ? AND Stato = 'I'"_s, {r.idPagoPA});
            } else if (r.esito == u"Rifiutata"_s) {
                c_.exec(u"UPDATE PagoPA SET Stato = 'R' WHERE IdPagoPA = ?"_s, {r.idPagoPA});
                if (r.tipoFlusso == u"I"_s) {
                    // A rejected insertion flow without rows is an error, and the rollback also
                    // undoes the "R" just written on the flow.
                    if (c_.exec(u"UPDATE PagoPaRighe SET CodStorno = 'R' WHERE IdPagoPA = ?"_s,
                                {r.idPagoPA}) == 0) {
                        errore =
                            u"Attenzione, nessun record trovato durante l'elaborazione della ricevuta di rifiuto!"_s;
                        return false;
                    }
                    if (!StornaPosizioni(c_, r.idPagoPA, u"I"_s, 0, o, Storno, log_)) return false;
                    messaggi
                        << flusso +
                               u" è stato rifiutato! Gli accertamenti relativi alle posizioni debitorie sono "
                               u"stati riportati allo stato precedente. Controllare gli errori ricevuti dal "
                               u"nodo P&P e sistemare i dati prima di ripetere la generazione."_s;
                } else if (r.tipoFlusso == u"C"_s) {
                    // Detaches the rows from the rejected flow and sets flDaCancellare again, so
                    // that they are marked for cancellation as before. Rows that already have an
                    // outcome in CodCancellazione are left as they are.
                    c_.exec(
                        u"UPDATE PagoPaRighe SET IdPagoPaCancellazione = NULL, DataCancellazione = NULL, "
                        u"flDaCancellare = 1 WHERE IdPagoPaCancellazione = ? "
                        u"AND COALESCE(CodCancellazione, '') = ''"_s,
                        {r.idPagoPA});
                    messaggi
                        << flusso +
                               u" è stato rifiutato! Le posizioni debitorie sono state riportate allo stato "
                               u"precedente. Controllare gli errori ricevuti dal nodo P&P e sistemare i dati "
                               u"prima di ripetere la generazione."_s;
                } else {
                    errore = u"Attenzione, tipo di file non previsto! ("_s + r.tipoFlusso + u")"_s;
                    return false;
                }
            } else {
                errore = u"Attenzione, la causale della ricevuta non è prevista!"_s;
                return false;
            }
            break;
        case Ricevuta::Tipo::Pubblicazione:
            if (r.scartate >= 1 && r.conScarti) {
                for (const QString& iuv : r.scarti) {
                    // Each discarded IUV must hit exactly one row of this flow. Zero or several
                    // means that receipt and flow do not agree, and the whole receipt is undone,
                    // including the rows marked in earlier turns of the loop.
                    if (c_.exec(u"UPDATE PagoPaRighe SET CodStorno = 'S', DescrizioneScarto = ? "
                                u"WHERE IdPagoPA = ? AND IUV = ?"_s,
                                {r.errore, r.idPagoPA, iuv}) != 1) {
                        errore = u"Attenzione, dettaglio posizione debitoria non trovato per IUV = "_s + iuv;
                        return false;
                    }
                    log_.AggLog(u"Inserito CodStorno = 'S' sul dettaglio posizione debitoria per IUV = "_s +
                                iuv);
                }
                if (r.scarti.size() != r.scartate) {
                    errore =
                        u"Attenzione, il numero di posizioni scartate non corrisponde al dato rilevato sulla "
                        u"ricevuta!"_s;
                    return false;
                }
                if (!StornaPosizioni(c_, r.idPagoPA, u"I"_s, 0, o, Storno, log_)) return false;
                finale =
                    flusso +
                    u" contiene delle posizioni debitorie scartate! Gli accertamenti relativi sono stati "
                    u"riportati allo stato precedente. Controllare gli errori ricevuti dal nodo P&P e "
                    u"sistemare "
                    u"i dati prima di ripetere la generazione."_s;
            } else if (r.scartate >= 1) {
                // Discards declared and none listed: the flow is published all
                // the same (a retry would hold it in "A" for ever), and the
                // mismatch is reported.
                finale =
                    u"Attenzione, il numero di posizioni scartate non corrisponde al dato rilevato sulla "
                    u"ricevuta! ("_s +
                    r.nomeFlusso + u")"_s;
            }
            c_.exec(u"UPDATE PagoPA SET Stato = 'P' WHERE IdPagoPA = ?"_s, {r.idPagoPA});
            break;
        case Ricevuta::Tipo::Cancellazione: {
            if (r.conScarti) {
                for (const QString& rif : r.scarti) {
                    // The refused rows get their "S" before anything else, which takes them out of
                    // the senzaEsito condition used below for the count and for the "C". The file
                    // name leads the stored text, so the cut at 255 characters falls on the error
                    // descriptions first.
                    if (c_.exec(
                            u"UPDATE PagoPaRighe SET DataCancellazione = NULL, CodCancellazione = 'S', "
                            u"EsitoCancellazione = ? WHERE IdPagoPaCancellazione = ? AND CodiceRiferimento = ?"_s,
                            {(r.file + u" - "_s + r.errore).left(255), r.idPagoPA, rif}) != 1) {
                        errore =
                            u"Attenzione, dettaglio posizione debitoria non trovato per CodiceRiferimento = "_s +
                            rif;
                        return false;
                    }
                    log_.AggLog(
                        u"Inserito CodCancellazione = 'S' sul dettaglio posizione debitoria per CodiceRiferimento = "_s +
                        rif);
                }
                if (r.scarti.size() != r.nonCancellate) {
                    errore =
                        u"Attenzione, il numero di posizioni non cancellate non corrisponde al dato rilevato "
                        u"sulla ricevuta!"_s;
                    return false;
                }
            }
            const QString senzaEsito =
                u" WHERE IdPagoPaCancellazione = ? AND COALESCE(CodCancellazione, '') = ''"_s;
            // The rows still without outcome must be as many as the receipt declares cancelled.
            // With five rows in the flow and two marked "S", three are counted, and a
            // NumeroPosizioniCancellate of 3 passes. The count has to precede the update, after
            // which the condition matches none of them.
            if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe"_s + senzaEsito, {r.idPagoPA}) !=
                r.cancellate) {
                errore =
                    u"Attenzione, il numero di posizioni cancellate non corrisponde al dato rilevato sulla "
                    u"ricevuta!"_s;
                return false;
            }
            c_.exec(u"UPDATE PagoPaRighe SET CodCancellazione = 'C', EsitoCancellazione = ?"_s + senzaEsito,
                    {r.file.left(255), r.idPagoPA});
            if (r.cancellate > 0) {
                if (!StornaPosizioni(c_, r.idPagoPA, u"C"_s, 0, o, Storno, log_)) return false;
                messaggi << flusso + u" contiene delle posizioni debitorie cancellate!"_s +
                                (SoloPagoPA
                                     ? QString()
                                     : u"\r\nGli accertamenti relativi sono stati riportati allo stato "
                                       u"precedente."_s);
            }
            c_.exec(u"UPDATE PagoPA SET Stato = 'P' WHERE IdPagoPA = ?"_s, {r.idPagoPA});
            break;
        }
    }
    // Written in the same transaction as the changes, so a rollback leaves no trace of the name
    // and ControllaRicevute_PeP takes the receipt up again at the next check.
    c_.exec(
        u"INSERT INTO PagoPaRicevute (NomeFile, IdPagoPA, Esito, Errore, NumeroPosizioniPubblicate, "
        u"NumeroPosizioniScartate, NumeroTotalePosizioni, NumeroPosizioniCancellate, "
        u"NumeroPosizioniNonCancellate, InsData, InsUtente, InsComputer) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {r.file, r.idPagoPA, r.esito.left(50), r.errore, r.pubblicate, r.scartate, r.totale, r.cancellate,
         r.nonCancellate, Seams::now(), run.UtenteCorrente.Nome.left(50),
         Seams::workstation().name().left(50)});
    // Put first even when empty, because ElaboraRicevuta removes the first entry without testing
    // the list.
    messaggi.prepend(finale);
    return true;
}

bool RicevutePeP::ElaboraRicevuta(const QString& Percorso, const QString& CodServizio) {
    // Each receipt starts by asking about errors again, so a choice made for an earlier receipt
    // does not carry over. The rest of Storno keeps its values, apart from EliminaAvvisi, which is
    // cleared below for receipts with cancelled positions.
    Storno.SceltaErrore = StatoStorno::Scelta::Chiedi;
    Ricevuta r;
    try {
        if (!leggi(Percorso, CodServizio, r)) {
            log_.AggLog(kRicevutaAnnullata);
            return false;
        }
        claPagoPaCfg cfg;
        (void)cfg.Load(true, &c_);
        OpzioniStorno o;
        o.SoloPagoPA = SoloPagoPA;
        o.TreliscoQ = TreliscoQ;
        o.Avvisi = AvvisiDaEliminare(cfg);
        if (r.tipo == Ricevuta::Tipo::Cancellazione && r.cancellate > 0)
            Storno.EliminaAvvisi = StatoStorno::Risposta::NonData;
        // The questions of the reversal, before the transaction.
        if (!r.daStornare.isEmpty() && !SoloPagoPA) {
            const QStringList e = ErroriStorno(c_, r.daStornare, Storno);
            if (!DomandeStorno(e, o.Avvisi, Storno)) {
                // Unattended nobody answered: an error line (mailed), the receipt
                // left for an interactive check. At the screen the user chose.
                log_.AggLog(u"Ricevuta "_s + r.file + u" non elaborata: "_s + e.value(0),
                            Globale::Run().FlAutomatici ? kStileErrore : -1);
                log_.AggLog(kRicevutaAnnullata);
                return false;
            }
        }
        QStringList messaggi;
        QString errore;
        {
            db::Transaction t(c_);
            if (!applica(r, o, messaggi, errore)) {
                t.rollback();
                if (!errore.isEmpty()) log_.AggLog(errore, kStileErrore);
                log_.AggLog(kRicevutaAnnullata);
                return false;
            }
            t.commit();
        }
        const QString finale = messaggi.takeFirst();
        // The wording of the cancellation message in applica selects its style: text with
        // "cancellate!" is shown as information (64), the rejection messages as warnings (48).
        // Changing that text there changes the style here.
        for (const QString& m : messaggi) log_.AggLog(m, m.contains(u"cancellate!"_s) ? 64 : 48);
        // A closing line from applica replaces the success line, yet the result is still true,
        // since the receipt has been committed.
        if (!finale.isEmpty())
            log_.AggLog(finale, kStileErrore);
        else
            log_.AggLog(u"Elaborazione della ricevuta '"_s + r.file + u"' correttamente eseguita"_s, 64);
        return true;
    } catch (const std::exception& e) {
        // An exception while reading, asking or writing ends as false, so the loop over the
        // receipts goes on with the next one.
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()) + u" (0)"_s, kStileErrore);
        log_.AggLog(kRicevutaAnnullata);
        return false;
    }
}

bool RicevutePeP::ControllaRicevute_PeP() {
    claPagoPaCfg cfg;
    if (cfg.Load(false, &c_) || cfg.flErrParam) return false;
    QVariantList b;
    // Must be a statement of its own before the query: it fills b, and C++ does not fix the order
    // in which the arguments of one call are evaluated.
    const QString anno = sqlAnno(Anno, b);
    // Flows in "P" or "R" expect nothing more. If the year has no insertion or cancellation flow
    // in "I" or "A", the node is not contacted and the check counts as successful.
    if (c_.scalarInt(
            u"SELECT COUNT(*) FROM PagoPA WHERE Tipo IN ('I', 'C') AND Stato IN ('I', 'A') AND "_s + anno,
            b) == 0) {
        log_.AggLog(u"Ricerca sul portale Plug & Pay delle ricevute non necessario"_s);
        return true;
    }
    // The flows still waiting for their upload go first: their receipts follow.
    std::vector<qint64> attese;
    for (const Chiamate::Voce& v : Chiamate::InSospeso(c_))
        if (v.tipo == kChiamataPagoPaFlusso && v.stato == Chiamate::Stato::DaEseguire) attese.push_back(v.id);
    // The result is ignored: an upload that fails does not keep the receipts of the other flows
    // from being looked for.
    if (!attese.empty()) (void)EseguiCodaChiamate(c_, attese);

    struct Cartella {
        QString percorso, etichetta, codice;
    };
    QList<Cartella> cartelle;
    const auto cartella = [&](const QString& codice) {
        // With flPosizioniSpontanee each service has its own folder: a code "X1 " gives
        // "/X1/Ricevute/". Without it there is the single folder "/Ricevute/".
        return cfg.flPosizioniSpontanee ? u"/"_s + codice.trimmed() + u"/Ricevute/"_s : u"/Ricevute/"_s;
    };
    cartelle << Cartella{cartella(cfg.PagoPaCodServizio), u"(Servizio Base)"_s, cfg.PagoPaCodServizio};
    if (cfg.flPosizioniSpontanee)
        for (int i = 0; i < claPagoPaCfg::kServiziAgg; ++i) {
            const QString codice = cfg.Servizi[i].CodServizio;
            if (codice.trimmed().isEmpty()) continue;
            cartelle << Cartella{cartella(codice), u"(Servizio %1)"_s.arg(i + 1), codice};
        }

    NodoPagoPA nodo;
    Progress& progresso = Seams::progress();
    bool fatto = nodo.CaricaParametri(cfg);
    const bool debug = Impostazioni::leggi(u"Options"_s, u"Debug"_s, false).toBool();
    claPagoPA p;
    p.flAggiornamentiAutomatici = true;
    const QString locale = p.GetPathName(cfg.PagoPaCodEnte, u"Ricevute"_s);
    progresso.setPercent(0);
    for (const Cartella& k : cartelle) {
        if (!fatto) break;
        log_.AggLog(u"Ricerca sul portale Plug & Pay delle ricevute in corso ... "_s + k.etichetta);
        if (!nodo.NodoFindFiles(k.percorso)) {
            log_.AggLog(u"Errore durante il controllo delle ricevute:\r\n"_s + nodo.Connessione.UltimoErrore,
                        kStileErrore);
            fatto = false;
            break;
        }
        for (const QString& n : std::as_const(nodo.NomiRifiutati))
            log_.AggLog(u"Attenzione, nome di file non ammesso nell'elenco del nodo, non scaricato: "_s + n,
                        kStileAvviso);
        // A copy, so the loops below do not depend on the list inside nodo while downloads go
        // through that same object.
        const QStringList elenco = nodo.ElencoFileNodo;
        // Three passes over the same list apply acceptances first, then publications, then
        // cancellations, whatever order the node lists them in. A flow thus goes from "I" to "A"
        // before its publication sets "P".
        for (const QString& prefisso : {kAccettazione, kPubblicazione, kCancellazione}) {
            for (qsizetype i = 0; i < elenco.size() && fatto; ++i) {
                const QString& n = elenco.at(i);
                if (!n.startsWith(prefisso)) continue;
                progresso.setPercent(int(100 * (i + 1) / elenco.size()));
                log_.AggLog(u"Controllo della ricevuta "_s + n + u" in corso ..."_s);
                if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPaRicevute WHERE NomeFile = ?"_s, {n}) == 1)
                    continue;
                // The year is recognised by a dot followed by it in the file name, such as
                // ".2024". For another year the question appears in an interactive run with Debug
                // on; otherwise the receipt is skipped. Being unrecorded, it is met again at the
                // next check.
                if (!SoloPagoPA && !n.contains(u"."_s + QString::number(Anno))) {
                    const QString domanda =
                        u"Vuoi elaborare la ricevuta che non appartiene all'anno di competenza ("_s + n +
                        u")?"_s;
                    if (!debug || Globale::Run().FlAutomatici ||
                        Seams::prompt().message(domanda, Buttons::YesNo, Icon::Question, {}, Answer::No) !=
                            Answer::Yes) {
                        log_.AggLog(u"La ricevuta non appartiene all'anno di competenza ("_s + n + u")."_s);
                        continue;
                    }
                }
                if (!nodo.NodoDownloadFile(k.percorso + n, locale + n)) {
                    log_.AggLog(u"Errore durante il download della ricevuta "_s + n, kStileErrore);
                    // A failed download ends the whole check: the break leaves this pass, the loop
                    // condition stops the remaining prefixes, and the test at the top of the
                    // folder loop stops the other folders.
                    fatto = false;
                    break;
                }
                // A receipt that fails is left on the node for the next check;
                // the others go on.
                (void)ElaboraRicevuta(locale + n, k.codice);
            }
        }
    }
    if (!fatto)
        log_.AggLog(
            u"Attenzione, si sono verificati errori durante il controllo delle ricevute sul portale P&P!\r\n"_s +
                nodo.Connessione.UltimoErrore,
            kStileErrore);
    nodo.Chiudi();
    progresso.setPercent(-1);
    return fatto;
}

}  // namespace PagoPA
