/*
 * Keeps calls to other systems as rows of CodaChiamate and makes them once no transaction is open
 * on the connection. Accoda writes a row; EseguiCodaChiamate takes it with prendi, reads it with
 * leggi, makes the call through esegui and records the outcome. The Stato column decides who may
 * touch a row: the runner takes 0, Ritira deletes 0 and 3, and Riprova puts 1 and 3 back to 0. The
 * payload builders and esegui share their JSON keys, and Accoda adds the order rows that
 * scriviRighe later reads.
 */
#include "parties/CodaChiamate.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "parties/ServizioVendamo.h"
#include "parties/claAlbo.h"
#include "parties/claVendamo.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace Chiamate {

const QString kAlboRiscossione = u"AlboRiscossione"_s;
const QString kAlboCancellaPagata = u"AlboCancellaPagata"_s;
const QString kAlboMav = u"AlboMav"_s;
const QString kAlboCancellaDovuta = u"AlboCancellaDovuta"_s;
const QString kVendamoPagamento = u"VendamoPagamento"_s;
const QString kVendamoElimina = u"VendamoElimina"_s;
const QString kVendamoEliminaQuota = u"VendamoEliminaQuota"_s;

namespace {

const QString kCR = u"\r\n"_s;

// Written as text and read back by importoDa with toLongLong, so both must keep the raw form: raw
// 1500 becomes "1500" and not a formatted amount.
QString importoTesto(const Amount& a) {
    return QString::number(a.raw());
}
Amount importoDa(const QJsonValue& v) {
    return Amount::fromRaw(v.toString().toLongLong());
}
// Empty text stands for no date, since dataDa parses it to an invalid QDate.
QString dataTesto(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}
QDate dataDa(const QJsonValue& v) {
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// The outcome of one call to the other system.
struct Risultato {
    // The last two differ in what follows: Rifiutato fails the row at once, while NonRaggiunto
    // lets later runs try again. esegui returns the first two; NonRaggiunto is set by the runner
    // when the call throws.
    enum class Come { Fatto, Rifiutato, NonRaggiunto };
    Come come = Come::Fatto;
    QString risposta;  // the text for the order rows' Travaso (done)
    QString errore;    // the other system's answer (refused, not reached)
};

Risultato fatto(const QString& risposta) {
    return {Risultato::Come::Fatto, risposta, {}};
}
Risultato rifiutato(const QString& errore) {
    return {Risultato::Come::Rifiutato, {}, errore};
}

// The member register's answer: its reference, or its refusal with its text.
Risultato albo(const QString& risposta, const claAlbo& registro) {
    if (!risposta.isEmpty()) return fatto(risposta);
    return rifiutato(registro.MsgErr.isEmpty() ? u"Aggiornamento su Albo non riuscito"_s : registro.MsgErr);
}

// The web service's refusal: the text of the step and what the service said.
Risultato rifiutoServizio(const QString& testo) {
    const QString risposta = claVendamo::UltimaRisposta();
    return rifiutato(risposta.isEmpty() ? testo : testo + u": "_s + risposta);
}

// The row as read after prendi has taken it, so tentativi already counts the attempt in progress.
struct Riga {
    qint64 id = 0;
    QString tipo;
    QJsonObject dati;
    QString risposta;  // what a call of several steps obtained already
    int tentativi = 0;
    DocumentoChiamata doc;
};

// Runs while the runner has no transaction of its own open, so the reference does not depend on
// the outcome transaction that follows the call.
void impostaRisposta(db::Connection& c, qint64 id, const QString& risposta) {
    c.exec(u"UPDATE CodaChiamate SET Risposta = ? WHERE Id = ?"_s, {risposta, id});
}

// Chooses the call by the row's kind. A refusal comes back as a result, while an exception is left
// to pass to the runner, which treats it as the system not being reached. A new kind needs its
// branch here and its text in DescriviTipo.
Risultato esegui(db::Connection& c, const Riga& r) {
    const QString travaso = r.dati.value(u"travaso"_s).toString();
    if (r.tipo == kAlboRiscossione) {
        claAlbo registro;
        const QString risposta = registro.RegistraRiscossione(travaso, dataDa(r.dati.value(u"data"_s)),
                                                              r.dati.value(u"descrizione"_s).toString(),
                                                              importoDa(r.dati.value(u"importo"_s)));
        return albo(risposta, registro);
    }
    if (r.tipo == kAlboCancellaPagata) {
        claAlbo registro;
        // albo holds registro by reference, so it reads MsgErr after the call has set it,
        // whichever argument is evaluated first.
        return albo(registro.CancellaQuotePagateAlbo(travaso), registro);
    }
    if (r.tipo == kAlboMav) {
        claAlbo registro;
        return albo(registro.AggiornaQuotePagateMAV(travaso), registro);
    }
    if (r.tipo == kAlboCancellaDovuta) {
        claAlbo registro;
        return albo(registro.CancellaQuoteDovuteAlbo(travaso), registro);
    }
    const QString cfEnte = Globale::Ente().CodFisc;
    // Emptied before each service call so that rifiutoServizio quotes this call's answer and not a
    // previous one.
    claVendamo::ImpostaUltimaRisposta({});
    if (r.tipo == kVendamoPagamento) {
        // A reference kept by an earlier attempt means that the payment is already recorded: the
        // whole block below is skipped and the accounting update alone is made.
        QString riferimento = r.risposta;
        if (riferimento.isEmpty()) {
            claVendamoPagamento p;
            const QJsonObject& d = r.dati;
            p.DataPagamento = dataDa(d.value(u"dataPagamento"_s));
            p.DataAccredito = dataDa(d.value(u"dataAccredito"_s));
            p.Descrizione = d.value(u"descrizione"_s).toString();
            p.MetodoPagamento = d.value(u"metodo"_s).toInt();
            p.ImportoTotale = importoDa(d.value(u"importo"_s));
            p.PnMR = d.value(u"pnMR"_s).toString();
            p.PnSerie = d.value(u"pnSerie"_s).toInt();
            p.PnNumReg = d.value(u"pnNumReg"_s).toInt();
            // The key stays the same over all attempts of the row, because Riprova and a retry
            // reuse the row instead of writing a new one.
            p.ChiaveRichiesta = QString::number(r.id);
            for (const QJsonValue& v : d.value(u"quote"_s).toArray()) {
                const QJsonObject q = v.toObject();
                claVendamoPagamentoDettaglio& x = p.Dettagli.Item(p.Dettagli.AddNew());
                x.IdQuota = q.value(u"idQuota"_s).toString();
                x.TipoContributo = q.value(u"tipo"_s).toInt();
                x.Importo = importoDa(q.value(u"importo"_s));
            }
            QString id;
            if (!ServizioVendamo::InserisciPagamento(cfEnte, p, d.value(u"pagante"_s).toString(), id))
                return rifiutoServizio(u"pagamento non registrato sul servizio Vendamo"_s);
            // An id of 57 gives "VendmP<ID>57", the form stored in Risposta and later passed to
            // EliminaPagamento as travaso.
            riferimento = u"VendmP<ID>"_s + id;
            // Kept at once: a repeat of the call does not record the payment again.
            impostaRisposta(c, r.id, riferimento);
        }
        // When this is refused the row fails but keeps its Risposta, since the runner's update for
        // a refusal does not write that column. After Riprova the call resumes here.
        if (!ServizioVendamo::AggiornaPagamentoContabilizzato(cfEnte, riferimento, false))
            return rifiutoServizio(u"pagamento non contabilizzato sul servizio Vendamo"_s);
        return fatto(riferimento);
    }
    if (r.tipo == kVendamoElimina) {
        if (!ServizioVendamo::EliminaPagamento(cfEnte, travaso, importoDa(r.dati.value(u"importo"_s))))
            return rifiutoServizio(u"pagamento non eliminato sul servizio Vendamo"_s);
        return fatto(travaso);
    }
    if (r.tipo == kVendamoEliminaQuota) {
        if (!ServizioVendamo::EliminaQuotaContabilizzata(cfEnte, travaso, r.dati.value(u"cliFor"_s).toInt()))
            return rifiutoServizio(u"quota non aggiornata sul servizio Vendamo"_s);
        return fatto(travaso);
    }
    // An unknown kind counts as refused, so its row goes to Fallita and shows in the list instead
    // of being tried again at each run.
    return rifiutato(u"Tipo di chiamata sconosciuto: "_s + r.tipo);
}

DocumentoChiamata documento(db::Query& q) {
    return {q.text(u"TipoDoc"_s), q.toInt(u"AnnoDoc"_s), q.toInt(u"SerieDoc"_s), q.toInt(u"NumDoc"_s)};
}

// Takes the row to make its call: false when another runner has it or it is not to do.
bool prendi(db::Connection& c, qint64 id) {
    // Test and change are one statement, so of two runners one updates the row and the other gets
    // a count of 0. The attempt is counted before the call, and so counts even if the program
    // stops during it.
    return c.exec(
               u"UPDATE CodaChiamate SET Stato = 1, Tentativi = Tentativi + 1, UltimoTentativo = ? "
               u"WHERE Id = ? AND Stato = 0"_s,
               {Seams::now(), id}) == 1;
}

std::optional<Riga> leggi(db::Connection& c, qint64 id) {
    db::Query q = c.query(
        u"SELECT Id, Tipo, Dati, Risposta, Tentativi, TipoDoc, AnnoDoc, SerieDoc, NumDoc FROM CodaChiamate "
        u"WHERE Id = ?"_s,
        {id});
    // The row can be gone, for instance when a caller passes an id that Ritira has deleted.
    if (!q.next()) return std::nullopt;
    Riga r;
    r.id = id;
    r.tipo = q.text(u"Tipo"_s);
    // Text that does not parse gives an empty object, whose fields then read as empty text and
    // zero.
    r.dati = QJsonDocument::fromJson(q.text(u"Dati"_s).toUtf8()).object();
    r.risposta = q.text(u"Risposta"_s);
    r.tentativi = q.toInt(u"Tentativi"_s);
    r.doc = documento(q);
    return r;
}

// The answer into the order rows the call names, through the orders' engine.
void scriviRighe(db::Connection& c, const QJsonObject& righe, const QString& risposta) {
    const QString tabella = righe.value(u"tabella"_s).toString();
    // A call queued without order rows has no "righe" key, so the table name is empty and nothing
    // is written.
    if (tabella != u"MandatiRighe"_s && tabella != u"ReversaliRighe"_s) return;
    ServiziOrdini* ordini = Servizi::di<ServiziOrdini>();
    if (!ordini)
        throw InfrastructureError(
            u"Aggiornamento delle righe dell'ordine: funzione non disponibile in questa versione."_s);
    // The flag is true for MandatiRighe and false for ReversaliRighe. progressivo is read from
    // text because Accoda writes it that way.
    ordini->ImpostaTravaso(c, tabella == u"MandatiRighe"_s, righe.value(u"anno"_s).toInt(),
                           righe.value(u"serie"_s).toInt(), righe.value(u"numero"_s).toInt(),
                           righe.value(u"progressivo"_s).toString().toLongLong(), risposta);
}

}  // namespace

QJsonObject DatiRiferimento(const QString& travaso, const Amount& importo, int cliFor) {
    QJsonObject o{{u"travaso"_s, travaso}};
    // Leaving out a zero loses nothing: importoDa and toInt give zero for a missing key.
    if (!importo.isZero()) o.insert(u"importo"_s, importoTesto(importo));
    if (cliFor != 0) o.insert(u"cliFor"_s, cliFor);
    return o;
}

QJsonObject DatiRiscossioneAlbo(const QString& travaso, const QDate& data, const QString& descrizione,
                                const Amount& importo) {
    return {{u"travaso"_s, travaso},
            {u"data"_s, dataTesto(data)},
            {u"descrizione"_s, descrizione},
            {u"importo"_s, importoTesto(importo)}};
}

// Whatever the payment call needs must be copied here, since esegui rebuilds the payment from this
// JSON alone and perhaps in a later run of the program. The request key is added there from the
// row's id.
QJsonObject DatiPagamento(const claVendamoPagamento& p, const QString& travasoPagante) {
    QJsonArray quote;
    for (const auto& d : p.Dettagli)
        quote.append(QJsonObject{{u"idQuota"_s, d->IdQuota},
                                 {u"tipo"_s, int(d->TipoContributo)},
                                 {u"importo"_s, importoTesto(d->Importo)}});
    return {{u"dataPagamento"_s, dataTesto(p.DataPagamento)},
            {u"dataAccredito"_s, dataTesto(p.DataAccredito)},
            {u"descrizione"_s, p.Descrizione},
            {u"metodo"_s, int(p.MetodoPagamento)},
            {u"importo"_s, importoTesto(p.ImportoTotale)},
            {u"pnMR"_s, p.PnMR},
            {u"pnSerie"_s, p.PnSerie},
            {u"pnNumReg"_s, int(p.PnNumReg)},
            {u"quote"_s, quote},
            {u"pagante"_s, travasoPagante}};
}

qint64 Accoda(db::Connection& c, const QString& tipo, const QJsonObject& dati, const DocumentoChiamata& doc,
              const std::optional<RigheRisposta>& righe) {
    // Works on a copy: the order rows go under a key of their own, beside the fields that the call
    // itself reads.
    QJsonObject tutto = dati;
    if (righe)
        tutto.insert(u"righe"_s, QJsonObject{{u"tabella"_s, righe->tabella},
                                             {u"anno"_s, righe->anno},
                                             {u"serie"_s, righe->serie},
                                             {u"numero"_s, righe->numero},
                                             {u"progressivo"_s, QString::number(righe->progressivo)}});
    db::RecordWriter w(c, u"CodaChiamate"_s);
    w.set(u"Tipo"_s, tipo)
        .set(u"Dati"_s, QString::fromUtf8(QJsonDocument(tutto).toJson(QJsonDocument::Compact)))
        .set(u"TipoDoc"_s, doc.tipo)
        .set(u"AnnoDoc"_s, doc.anno)
        .set(u"SerieDoc"_s, doc.serie)
        .set(u"NumDoc"_s, doc.numero)
        .set(u"Stato"_s, int(Stato::DaEseguire))
        .set(u"Tentativi"_s, 0)
        .set(u"InsData"_s, Seams::now())
        .set(u"InsUtente"_s, Globale::Run().UtenteCorrente.Nome);
    // The row belongs to the caller's transaction, so a rollback removes it and the id returned is
    // then of no use.
    return w.insert(u"Id"_s);
}

int Ritira(db::Connection& c, const DocumentoChiamata& doc) {
    // The order of the values must match the question marks in dove, as both statements below use
    // the two together.
    const QVariantList chiave{doc.tipo, doc.anno, doc.serie, doc.numero};
    // State 1 is left out because its call may be under way, and state 2 because it is done.
    const QString dove =
        u" WHERE TipoDoc = ? AND AnnoDoc = ? AND SerieDoc = ? AND NumDoc = ? AND Stato IN (0, 3)"_s;
    // A payment the service recorded before the rest of its call failed is
    // deleted there by a call of its own.
    std::vector<std::pair<QString, Amount>> registrati;
    {
        // Must be read before the delete, which removes the references. The inner block also ends
        // the query before the table is changed.
        db::Query q = c.query(u"SELECT Dati, Risposta FROM CodaChiamate"_s + dove + u" AND Tipo = ?"_s,
                              chiave + QVariantList{kVendamoPagamento});
        while (q.next()) {
            const QString riferimento = q.text(u"Risposta"_s);
            // No reference was kept for this payment, so there is nothing to name in a delete on
            // the service.
            if (riferimento.isEmpty()) continue;
            const QJsonObject d = QJsonDocument::fromJson(q.text(u"Dati"_s).toUtf8()).object();
            registrati.emplace_back(riferimento, importoDa(d.value(u"importo"_s)));
        }
    }
    const int ritirate = c.exec(u"DELETE FROM CodaChiamate"_s + dove, chiave);
    // Queued after the delete because the new rows carry the same document and state 0, and would
    // be deleted with the others. They are not counted: three rows withdrawn, one with a
    // reference, give 3 and leave one new row.
    for (const auto& [riferimento, importo] : registrati)
        Accoda(c, kVendamoElimina, DatiRiferimento(riferimento, importo), doc);
    return ritirate;
}

std::vector<Voce> InSospeso(db::Connection& c) {
    std::vector<Voce> out;
    db::Query q = c.query(
        u"SELECT Id, Tipo, Stato, Tentativi, UltimoErrore, TipoDoc, AnnoDoc, SerieDoc, NumDoc, InsData, "
        u"UltimoTentativo FROM CodaChiamate WHERE Stato <> 2 ORDER BY Id"_s);
    while (q.next()) {
        Voce v;
        v.id = q.toInt(u"Id"_s);
        v.tipo = q.text(u"Tipo"_s);
        // The cast relies on the enum's numbers being those stored in the column; the SQL texts
        // use the same numbers literally, so renumbering Stato would break both.
        v.stato = Stato(q.toInt(u"Stato"_s));
        v.tentativi = q.toInt(u"Tentativi"_s);
        v.errore = q.text(u"UltimoErrore"_s);
        v.doc = documento(q);
        v.inserita = q.dateTime(u"InsData"_s);
        v.ultimoTentativo = q.dateTime(u"UltimoTentativo"_s);
        out.push_back(v);
    }
    return out;
}

void Riprova(db::Connection& c, qint64 id) {
    // A done row does not match, so its call cannot be made twice from here. Risposta is kept,
    // which lets a payment go on from its second step, and the zero gives the row its full number
    // of attempts again.
    c.exec(u"UPDATE CodaChiamate SET Stato = 0, Tentativi = 0 WHERE Id = ? AND Stato IN (1, 3)"_s, {id});
}

QString DescriviTipo(const QString& tipo) {
    if (tipo == kAlboRiscossione) return u"Riscossione su Albo"_s;
    if (tipo == kAlboCancellaPagata) return u"Cancellazione riscossione su Albo"_s;
    if (tipo == kAlboMav) return u"Riscossione MAV su Albo da importare"_s;
    if (tipo == kAlboCancellaDovuta) return u"Cancellazione quota su Albo"_s;
    if (tipo == kVendamoPagamento) return u"Pagamento su Vendamo"_s;
    if (tipo == kVendamoElimina) return u"Cancellazione pagamento su Vendamo"_s;
    if (tipo == kVendamoEliminaQuota) return u"Cancellazione quota su Vendamo"_s;
    // A kind with no text of its own is shown by its stored name.
    return tipo;
}

QString DescriviDocumento(const DocumentoChiamata& doc) {
    // A journal entry is shown without its series, as in "Prima Nota 2024/15", while an order
    // shows it, as in "Mandato 2024/1/15".
    if (doc.tipo == u"PN"_s)
        return u"Prima Nota "_s + QString::number(doc.anno) + u'/' + QString::number(doc.numero);
    const QString nome = doc.tipo == u"M"_s ? u"Mandato "_s : u"Reversale "_s;
    return nome + QString::number(doc.anno) + u'/' + QString::number(doc.serie) + u'/' +
           QString::number(doc.numero);
}

QString MessaggioFallite(const std::vector<Esito>& esiti) {
    QString testo;
    for (const Esito& e : esiti) {
        // Everything not done is reported, including a row put back to do after a failure to reach
        // the system, which a later run may still complete.
        if (e.stato == Stato::Eseguita) continue;
        testo += DescriviTipo(e.tipo) + u" ("_s + DescriviDocumento(e.doc) + u"): "_s + e.errore + kCR;
    }
    if (testo.isEmpty()) return {};
    return u"Attenzione, aggiornamento non riuscito:"_s + kCR + testo +
           u"La registrazione resta salvata: la chiamata è nell'elenco delle chiamate in sospeso "
           u"(Strumenti, PrimaNota), dove può essere ripetuta."_s;
}

void AvvisaFallite(const std::vector<Esito>& esiti) {
    const QString testo = MessaggioFallite(esiti);
    if (!testo.isEmpty()) Seams::prompt().error(testo);
}

}  // namespace Chiamate

using namespace Chiamate;

std::vector<Esito> EseguiCodaChiamate(db::Connection& c, const std::vector<qint64>& ids) {
    // The deferred run gets its own copy of ids but only a reference to the connection, which must
    // still exist at the commit. Its outcomes are dropped there, so a caller that gets an empty
    // list finds them in the rows.
    if (c.transactionDepth() > 0) {
        // Never a call from inside a transaction: it waits for the commit.
        db::DopoCommit(c, [&c, ids] { (void)EseguiCodaChiamate(c, ids); });
        return {};
    }
    std::vector<qint64> daFare = ids;
    // The list is read in full before the first call, so rows queued during the run wait for the
    // next one.
    if (daFare.empty()) {
        db::Query q = c.query(u"SELECT Id FROM CodaChiamate WHERE Stato = 0 ORDER BY Id"_s);
        while (q.next()) daFare.push_back(q.toInt(u"Id"_s));
    }
    std::vector<Esito> esiti;
    for (const qint64 id : daFare) {
        // Also skips an id given by the caller that is already done or failed. Skipped rows give
        // no Esito, so the result can be shorter than ids.
        if (!prendi(c, id)) continue;
        const std::optional<Riga> r = leggi(c, id);
        if (!r) continue;
        Risultato esito;
        try {
            esito = esegui(c, *r);
        } catch (const std::exception& e) {
            // An InfrastructureError carries its text as a QString; other exceptions give a narrow
            // string, converted with the local encoding.
            const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
            esito = {Risultato::Come::NonRaggiunto, {}, inf ? inf->text() : QString::fromLocal8Bit(e.what())};
        }
        // Starts as done; the refused and not reached cases below correct the state.
        Esito out{id, r->tipo, Stato::Eseguita, esito.risposta, esito.errore, r->doc};
        // Opened after the call has returned, so no transaction stays open while the other system
        // answers. The order rows and the row's new state go in with the same commit.
        db::Transaction t(c);
        switch (esito.come) {
            case Risultato::Come::Fatto:
                scriviRighe(c, r->dati.value(u"righe"_s).toObject(), esito.risposta);
                // Clears the error that an earlier attempt may have left.
                c.exec(
                    u"UPDATE CodaChiamate SET Stato = 2, Risposta = ?, UltimoErrore = NULL, EseguitaData = ? "
                    u"WHERE Id = ?"_s,
                    {esito.risposta, Seams::now(), id});
                break;
            case Risultato::Come::Rifiutato:
                out.stato = Stato::Fallita;
                c.exec(u"UPDATE CodaChiamate SET Stato = 3, UltimoErrore = ? WHERE Id = ?"_s,
                       {esito.errore, id});
                break;
            case Risultato::Come::NonRaggiunto:
                // Tried again by the next run, up to the bound.
                out.stato = r->tentativi >= kTentativiMassimi ? Stato::Fallita : Stato::DaEseguire;
                c.exec(u"UPDATE CodaChiamate SET Stato = ?, UltimoErrore = ? WHERE Id = ?"_s,
                       {int(out.stato), esito.errore, id});
                break;
        }
        t.commit();
        // Added after the commit, so a reported outcome is one already stored.
        esiti.push_back(out);
    }
    return esiti;
}
