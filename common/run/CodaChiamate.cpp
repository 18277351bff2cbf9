/*
 * Keeps calls to other systems in the table CodaChiamate and makes them outside any transaction of
 * the connection. Accoda adds a row in state 0; a runner takes it (1), lets the registered kind
 * make the call, then records the outcome as done (2), failed (3) or to be tried again (0). Taking
 * the row, calling and recording are separate steps, so an interrupted call leaves its row in
 * state 1, to be requeued at start-up or settled through Conferma or Riprova. Kinds must be
 * registered before the queue runs, or their rows fail as unknown.
 */
#include "common/run/CodaChiamate.h"

#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"

#include <QHash>
#include <QJsonDocument>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace Chiamate {

namespace {

const QString kCR = u"\r\n"_s;

std::map<QString, TipoChiamata>& tipi() {
    static std::map<QString, TipoChiamata> t;
    return t;
}

DocumentoChiamata documento(db::Query& q) {
    return {q.text(u"TipoDoc"_s), q.toInt(u"AnnoDoc"_s), q.toInt(u"SerieDoc"_s), q.toInt(u"NumDoc"_s)};
}

// Takes the row to make its call: false when another runner has it or it is not to do.
bool prendi(db::Connection& c, qint64 id) {
    // The state test and the change are one statement, so of two runners only one gets a count of
    // 1. The attempt is counted before the call, so an interrupted one counts too.
    return c.exec(
               u"UPDATE CodaChiamate SET Stato = 1, Tentativi = Tentativi + 1, UltimoTentativo = ? "
               u"WHERE Id = ? AND Stato = 0"_s,
               {Seams::now(), id}) == 1;
}

const QString kColonneRiga =
    u"Id, Tipo, Dati, Risposta, Tentativi, TipoDoc, AnnoDoc, SerieDoc, NumDoc, UltimoTentativo"_s;

// The row the query is on (its columns kColonneRiga).
Riga riga(db::Query& q) {
    Riga r;
    r.id = q.integer(u"Id"_s);
    r.tipo = q.text(u"Tipo"_s);
    r.dati = QJsonDocument::fromJson(q.text(u"Dati"_s).toUtf8()).object();
    r.risposta = q.text(u"Risposta"_s);
    r.tentativi = q.toInt(u"Tentativi"_s);
    r.doc = documento(q);
    r.ultimoTentativo = q.dateTime(u"UltimoTentativo"_s);
    return r;
}

std::optional<Riga> leggi(db::Connection& c, qint64 id) {
    db::Query q = c.query(u"SELECT "_s + kColonneRiga + u" FROM CodaChiamate WHERE Id = ?"_s, {id});
    if (!q.next()) return std::nullopt;
    return riga(q);
}

// The answer into the order rows the call names, through the orders' engine.
void scriviRighe(db::Connection& c, const QJsonObject& righe, const QString& risposta) {
    // A call queued without order rows has no "righe" object, so tabella is empty and nothing is
    // written.
    const QString tabella = righe.value(u"tabella"_s).toString();
    if (tabella != u"MandatiRighe"_s && tabella != u"ReversaliRighe"_s) return;
    ServiziOrdini* ordini = Servizi::di<ServiziOrdini>();
    if (!ordini)
        throw InfrastructureError(
            u"Aggiornamento delle righe dell'ordine: funzione non disponibile in questa versione."_s);
    // The progressivo must be text in the JSON, as Accoda writes it: toString() on a JSON number
    // gives an empty string, which would turn into 0 here.
    ordini->ImpostaTravaso(c, tabella == u"MandatiRighe"_s, righe.value(u"anno"_s).toInt(),
                           righe.value(u"serie"_s).toInt(), righe.value(u"numero"_s).toInt(),
                           righe.value(u"progressivo"_s).toString().toLongLong(), risposta);
}

}  // namespace

Risultato Fatto(const QString& risposta) {
    return {Risultato::Come::Fatto, risposta, {}};
}
Risultato Rifiutato(const QString& errore) {
    return {Risultato::Come::Rifiutato, {}, errore};
}
Risultato NonRaggiunto(const QString& errore) {
    return {Risultato::Come::NonRaggiunto, {}, errore};
}
Risultato RispostaIlleggibile(const QString& risposta) {
    // An unreadable answer counts as a refusal, not as a system not reached, so the row goes to
    // state 3 and is not called again on its own.
    return Rifiutato(u"Risposta non leggibile: "_s + (risposta.isEmpty() ? u"(vuota)"_s : risposta));
}

void RegistraTipo(TipoChiamata tipo) {
    const QString nome = tipo.nome;
    // Registering a name again replaces the earlier kind.
    tipi()[nome] = std::move(tipo);
}

const TipoChiamata* Tipo(const QString& nome) {
    const auto it = tipi().find(nome);
    // The pointer stays valid while other kinds are added, because a std::map does not move its
    // elements.
    return it == tipi().end() ? nullptr : &it->second;
}

void ImpostaRisposta(db::Connection& c, qint64 id, const QString& risposta) {
    c.exec(u"UPDATE CodaChiamate SET Risposta = ? WHERE Id = ?"_s, {risposta, id});
}

qint64 Accoda(db::Connection& c, const QString& tipo, const QJsonObject& dati, const DocumentoChiamata& doc,
              const std::optional<RigheRisposta>& righe) {
    // The order rows travel inside the same JSON under "righe", a key that dati should not use for
    // itself, since insert would replace its value.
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
    // The row is written on the caller's connection, so inside a transaction it is kept or undone
    // together with the document it belongs to.
    return w.insert(u"Id"_s);
}

int Ritira(db::Connection& c, const DocumentoChiamata& doc) {
    const QVariantList chiave{doc.tipo, doc.anno, doc.serie, doc.numero};
    // Only rows to do or failed are withdrawn. A call in progress or done may already have had its
    // effect on the other system, so its row stays.
    const QString dove =
        u" WHERE TipoDoc = ? AND AnnoDoc = ? AND SerieDoc = ? AND NumDoc = ? AND Stato IN (0, 3)"_s;
    // The kinds that undo a first step already made are told of their rows.
    std::vector<Riga> ritirate;
    {
        db::Query q = c.query(u"SELECT Id FROM CodaChiamate"_s + dove, chiave);
        std::vector<qint64> ids;
        while (q.next()) ids.push_back(q.toInt(u"Id"_s));
        // The ids are collected first, then each row is read in full before the delete, because
        // ritirata needs data that will be gone from the table by then.
        for (const qint64 id : ids)
            if (std::optional<Riga> r = leggi(c, id); r) {
                const TipoChiamata* t = Tipo(r->tipo);
                if (t && t->ritirata) ritirate.push_back(*r);
            }
    }
    const int n = c.exec(u"DELETE FROM CodaChiamate"_s + dove, chiave);
    // The handlers run after the delete and on the same connection, so they see the queue without
    // these rows.
    for (const Riga& r : ritirate) Tipo(r.tipo)->ritirata(c, r);
    return n;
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
        v.stato = Stato(q.toInt(u"Stato"_s));
        v.tentativi = q.toInt(u"Tentativi"_s);
        const TipoChiamata* t = Tipo(v.tipo);
        // A row in state 1 of a kind that cannot be repeated, or is not registered, has an unknown
        // outcome: the call may or may not have arrived, so a person must decide.
        v.daVerificare = v.stato == Stato::InCorso && !(t && t->ripetibile);
        v.errore = q.text(u"UltimoErrore"_s);
        v.doc = documento(q);
        v.inserita = q.dateTime(u"InsData"_s);
        v.ultimoTentativo = q.dateTime(u"UltimoTentativo"_s);
        out.push_back(v);
    }
    return out;
}

void Riprova(db::Connection& c, qint64 id) {
    // Attempts restart from 0, giving the row the full number of tries again. Rows to do or done
    // are left alone.
    c.exec(u"UPDATE CodaChiamate SET Stato = 0, Tentativi = 0 WHERE Id = ? AND Stato IN (1, 3)"_s, {id});
}

QString Conferma(db::Connection& c, qint64 id, const QString& risposta) {
    db::Transaction t(c);
    const std::optional<Riga> r = leggi(c, id);
    if (!r) return {};
    // The answer the user gives is kept as the call's; without one the row keeps its own.
    const QString dato = risposta.isEmpty() ? QString() : u"Risposta = ?, "_s;
    QVariantList v;
    if (!risposta.isEmpty()) v << risposta;
    v << Seams::now() << id;
    // The state is tested again in the update, so a row settled meanwhile by someone else is not
    // confirmed twice. The values in v must follow the order of the placeholders: the answer if
    // given, the time, the id.
    if (c.exec(u"UPDATE CodaChiamate SET Stato = 2, "_s + dato +
                   u"UltimoErrore = NULL, EseguitaData = ? WHERE Id = ? AND Stato = 1"_s,
               v) != 1)
        return {};
    const TipoChiamata* tipo = Tipo(r->tipo);
    if (tipo && tipo->confermata) {
        // The row was read before the update, so r still holds the earlier answer and the new one
        // is passed apart. A refusal text leaves without commit, and the row stays in state 1.
        const QString rifiuto = tipo->confermata(c, *r, risposta);
        if (!rifiuto.isEmpty()) return rifiuto;  // rolled back
    }
    t.commit();
    // An empty result means no refusal; it is also what a missing row or one not in state 1 gives.
    return {};
}

QString DescriviTipo(const QString& tipo) {
    const TipoChiamata* t = Tipo(tipo);
    return t && !t->descrizione.isEmpty() ? t->descrizione : tipo;
}

QString DescriviStato(const Voce& v) {
    switch (v.stato) {
        case Stato::DaEseguire:
            return u"Da eseguire"_s;
        case Stato::InCorso:
            return v.daVerificare ? u"Esito da verificare"_s : u"In corso"_s;
        case Stato::Eseguita:
            return u"Eseguita"_s;
        case Stato::Fallita:
            return u"Non riuscita"_s;
    }
    return {};
}

QString DescriviDocumento(const DocumentoChiamata& doc) {
    if (doc.tipo == u"PN"_s)
        return u"Prima Nota "_s + QString::number(doc.anno) + u'/' + QString::number(doc.numero);
    // A received invoice may have no number yet: 2024 with number 0 gives only the year, with
    // number 15 it gives 2024/15.
    if (doc.tipo == u"FE"_s)
        return u"Fattura elettronica ricevuta "_s + QString::number(doc.anno) +
               (doc.numero != 0 ? u'/' + QString::number(doc.numero) : QString());
    if (doc.tipo == u"F"_s || doc.tipo == u"N"_s)
        return (doc.tipo == u"F"_s ? u"Fattura "_s : u"Nota di credito "_s) + QString::number(doc.anno) +
               u'/' + QString::number(doc.serie) + u'/' + QString::number(doc.numero);
    const QString nome = doc.tipo == u"M"_s ? u"Mandato "_s : u"Reversale "_s;
    return nome + QString::number(doc.anno) + u'/' + QString::number(doc.serie) + u'/' +
           QString::number(doc.numero);
}

QString MessaggioFallite(const std::vector<Esito>& esiti) {
    QString testo;
    for (const Esito& e : esiti) {
        // Rows that will be tried again are listed as well, not only those failed for good.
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

namespace {

using namespace Chiamate;

// A failure of the handler as the runner reads it: the other system not reached.
Risultato nonRaggiunto(const std::exception& e) {
    const auto* inf = dynamic_cast<const InfrastructureError*>(&e);
    return {Risultato::Come::NonRaggiunto, {}, inf ? inf->text() : QString::fromLocal8Bit(e.what())};
}

// The answer of one call made, in the caller's transaction: the kind's records,
// the order rows it names and the row's state.
Esito concludi(db::Connection& c, const Riga& r, const Risultato& esito) {
    Esito out{r.id, r.tipo, Stato::Eseguita, esito.risposta, esito.errore, r.doc};
    // The kind records an answer or a refusal, but nothing when the system was not reached, since
    // no answer exists and another attempt may follow.
    if (esito.come != Risultato::Come::NonRaggiunto)
        if (const TipoChiamata* tipo = Tipo(r.tipo); tipo && tipo->registra) tipo->registra(c, r, esito);
    switch (esito.come) {
        case Risultato::Come::Fatto:
            // If the order rows cannot be written this throws before the row is marked done, and
            // the caller's transaction undoes what registra wrote too.
            scriviRighe(c, r.dati.value(u"righe"_s).toObject(), esito.risposta);
            c.exec(
                u"UPDATE CodaChiamate SET Stato = 2, Risposta = ?, UltimoErrore = NULL, EseguitaData = ? "
                u"WHERE Id = ?"_s,
                {esito.risposta, Seams::now(), r.id});
            break;
        case Risultato::Come::Rifiutato:
            out.stato = Stato::Fallita;
            c.exec(u"UPDATE CodaChiamate SET Stato = 3, UltimoErrore = ? WHERE Id = ?"_s,
                   {esito.errore, r.id});
            break;
        case Risultato::Come::NonRaggiunto:
            // Tried again by the next run, up to the bound.
            out.stato = r.tentativi >= kTentativiMassimi ? Stato::Fallita : Stato::DaEseguire;
            c.exec(u"UPDATE CodaChiamate SET Stato = ?, UltimoErrore = ? WHERE Id = ?"_s,
                   {int(out.stato), esito.errore, r.id});
            break;
    }
    return out;
}

void eseguiUna(db::Connection& c, qint64 id, std::vector<Esito>& esiti) {
    if (!prendi(c, id)) return;
    // Read after prendi, so that tentativi includes the attempt just counted.
    const std::optional<Riga> r = leggi(c, id);
    if (!r) return;
    Risultato esito;
    try {
        const TipoChiamata* tipo = Tipo(r->tipo);
        // Never dropped: the row fails naming its kind, and the list shows it.
        esito = tipo && tipo->esegui ? tipo->esegui(c, *r)
                                     : Rifiutato(u"Tipo di chiamata sconosciuto: "_s + r->tipo);
    } catch (const std::exception& e) {
        esito = nonRaggiunto(e);
    }
    // The transaction opens only after the call has returned, so no rows stay locked while the
    // other system answers.
    db::Transaction t(c);
    Esito out = concludi(c, *r, esito);
    t.commit();
    esiti.push_back(std::move(out));
}

// Rows a statement names at most.
constexpr size_t kRighePerIstruzione = 500;

// The placeholders of n values: "?, ?, ?".
QString segnaposti(size_t n) {
    return QStringList(qsizetype(n), u"?"_s).join(u", "_s);
}

// Takes the rows still to do among the ids (state 0 -> 1) and gives them, in
// the ids' order: one statement for each block of ids, each taking only what
// no other runner has taken.
std::vector<Riga> prendiInsieme(db::Connection& c, const std::vector<qint64>& ids) {
    QHash<qint64, Riga> prese;
    db::Transaction t(c);
    // With 1200 ids the blocks are 500, 500 and 200. Each statement has one placeholder more than
    // its ids, for the time, which comes first.
    for (size_t i = 0; i < ids.size(); i += kRighePerIstruzione) {
        const size_t n = std::min(kRighePerIstruzione, ids.size() - i);
        QVariantList valori{Seams::now()};
        for (size_t k = i; k < i + n; ++k) valori << ids[k];
        db::Query q = c.query(
            u"UPDATE CodaChiamate SET Stato = 1, Tentativi = Tentativi + 1, UltimoTentativo = ? WHERE Stato "
            u"= 0 "
            u"AND Id IN ("_s +
                segnaposti(n) + u") RETURNING "_s + kColonneRiga,
            valori);
        while (q.next()) {
            Riga r = riga(q);
            prese.insert(r.id, std::move(r));
        }
    }
    // The taking is committed before the kind makes its calls, so other runners see the rows as
    // taken and no transaction is open meanwhile.
    t.commit();
    std::vector<Riga> out;
    out.reserve(size_t(prese.size()));
    // RETURNING promises no order, so the rows are put back in that of the ids; those not taken
    // are left out.
    for (const qint64 id : ids)
        if (auto it = prese.find(id); it != prese.end()) out.push_back(std::move(*it));
    return out;
}

// The rows of one kind made together: taken in one transaction, made by the
// kind at once, answered in one transaction.
void eseguiInsieme(db::Connection& c, const TipoChiamata& tipo, const std::vector<qint64>& ids,
                   std::vector<Esito>& esiti) {
    std::vector<Riga> righe = prendiInsieme(c, ids);
    if (righe.empty()) return;
    std::vector<Risultato> risultati;
    try {
        risultati = tipo.eseguiInsieme(c, righe);
    } catch (const std::exception& e) {
        // An exception says nothing about single rows, so the whole group is marked as not
        // reached.
        risultati.assign(righe.size(), nonRaggiunto(e));
    }
    // A handler that answers fewer rows than it was given leaves the others unanswered.
    risultati.resize(righe.size(), NonRaggiunto(u"Nessuna risposta per la chiamata"_s));
    db::Transaction t(c);
    std::vector<Esito> fatte;
    fatte.reserve(righe.size());
    // Results are matched to rows by position, so eseguiInsieme must answer in the order of the
    // rows it was given. One exception here undoes the records of the whole group.
    for (size_t i = 0; i < righe.size(); ++i) fatte.push_back(concludi(c, righe[i], risultati[i]));
    t.commit();
    // Outcomes are handed over only after the commit, so the caller hears only of those saved.
    esiti.insert(esiti.end(), std::make_move_iterator(fatte.begin()), std::make_move_iterator(fatte.end()));
}

// The kind of each row, read for blocks of ids (a row no longer there has none).
std::vector<QString> tipiDi(db::Connection& c, const std::vector<qint64>& ids) {
    QHash<qint64, QString> tipi;
    for (size_t i = 0; i < ids.size(); i += kRighePerIstruzione) {
        const size_t n = std::min(kRighePerIstruzione, ids.size() - i);
        QVariantList valori;
        for (size_t k = i; k < i + n; ++k) valori << ids[k];
        db::Query q =
            c.query(u"SELECT Id, Tipo FROM CodaChiamate WHERE Id IN ("_s + segnaposti(n) + u')', valori);
        while (q.next()) tipi.insert(q.integer(0), q.text(1));
    }
    std::vector<QString> out;
    out.reserve(ids.size());
    // One entry for each id, null for a missing row, keeps this list in step with the ids.
    for (const qint64 id : ids) out.push_back(tipi.value(id));
    return out;
}

}  // namespace

std::vector<Chiamate::Esito> EseguiCodaChiamate(db::Connection& c, const std::vector<qint64>& ids) {
    using namespace Chiamate;
    if (c.transactionDepth() > 0) {
        // Never a call from inside a transaction: it waits for the commit.
        db::DopoCommit(c, [&c, ids] { (void)EseguiCodaChiamate(c, ids); });
        return {};
    }
    std::vector<qint64> daFare = ids;
    // An empty list asks for the whole queue, oldest row first.
    if (daFare.empty()) {
        db::Query q = c.query(u"SELECT Id FROM CodaChiamate WHERE Stato = 0 ORDER BY Id"_s);
        while (q.next()) daFare.push_back(q.toInt(u"Id"_s));
    }
    std::vector<Esito> esiti;
    const std::vector<QString> tipi = tipiDi(c, daFare);
    for (size_t i = 0; i < daFare.size();) {
        // A run of rows of a kind that makes its calls together goes as one.
        const QString& nome = tipi[i];
        const TipoChiamata* tipo = Tipo(nome);
        // Kinds not registered go this way too, and eseguiUna marks their rows as failed.
        if (!tipo || !tipo->ripetibile || !tipo->eseguiInsieme) {
            eseguiUna(c, daFare[i++], esiti);
            continue;
        }
        // Only neighbours are grouped, which keeps the order between kinds: A, A, B, A is made as
        // A with A, then B, then A.
        size_t fine = i + 1;
        while (fine < daFare.size() && tipi[fine] == nome) ++fine;
        eseguiInsieme(c, *tipo,
                      std::vector<qint64>(daFare.begin() + qsizetype(i), daFare.begin() + qsizetype(fine)),
                      esiti);
        i = fine;
    }
    return esiti;
}

std::vector<Chiamate::Esito> EseguiCodaChiamateAllAvvio(db::Connection& c) {
    using namespace Chiamate;
    QStringList ripetibili;
    for (const auto& [nome, tipo] : tipi())
        if (tipo.ripetibile) ripetibili << nome;
    // Without this test an empty list would give "IN ()", which is not valid SQL.
    if (!ripetibili.isEmpty()) {
        QVariantList parametri;
        for (const QString& n : ripetibili) parametri << n;
        // Rows still in state 1 are calls that never got an outcome. Repeatable kinds go back to
        // the queue with their attempts kept, so interruptions count towards the bound; the others
        // stay for the user to check.
        c.exec(u"UPDATE CodaChiamate SET Stato = 0 WHERE Stato = 1 AND Tipo IN ("_s +
                   QStringList(qsizetype(ripetibili.size()), u"?"_s).join(u", "_s) + u')',
               parametri);
    }
    return EseguiCodaChiamate(c);
}
