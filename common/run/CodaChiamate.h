#pragma once
// The queue of calls to other systems (table CodaChiamate) and its one runner.
//
// A save that decides a call to another system (the member-register database,
// its web service, and the later kinds) writes it as a row of the queue in its
// own transaction, and the runner makes it after the commit: right after the
// save (the entity connection's afterCommit), at the start of the program for
// what was left, and from the list of the calls in suspense. So a save that
// fails or is rolled back by its caller leaves no call made, and a program
// stopped between the commit and the call makes it at its next start.
//
// The queue knows no kind: each subsystem registers its kinds at start-up
// (RegistraTipo, from its registration function, as the services are
// registered), each with its handler that makes the call and reads the other
// system's answer. A row whose kind has no handler registered is failed naming
// its kind, and stays in the list.
//
// The runner takes a row (state 0 -> 1) in a statement of its own, so that two
// runners never make the same call; makes the call outside any transaction of
// the entity; then, in one short transaction, writes the answer into the order
// rows the row names (their Travaso) and marks the row done. Consecutive rows of
// a kind that makes its calls together (eseguiInsieme) are taken together, made
// together, and answered together. A refusal of the
// other system, or an answer the handler cannot read, marks it failed with the
// answer and is never repeated by itself; a failure to reach it puts the row
// back to do, failed after kTentativiMassimi attempts. The row's id travels as
// the request's key where the other system takes one.
//
// A row left "being made" by a program that stopped during the call is made
// again by the start-up run only when its kind declares that repeating it is
// harmless (the other system takes the row's id as its key, or the call is a
// read or an idempotent delete). Any other is listed as "Esito da verificare":
// the user checks the other system, then confirms it done or repeats it.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The document a call belongs to.
struct DocumentoChiamata {
    // "PN" a journal entry, "M"/"R" a payment/collection order, "FE" a received
    // e-invoice, "F"/"N" an invoice/credit note (serie: its VAT register)
    QString tipo;
    int anno = 0;
    int serie = 0;
    int numero = 0;
};

// The order rows whose Travaso receives the other system's answer.
struct RigheRisposta {
    QString tabella;  // "MandatiRighe" or "ReversaliRighe"
    int anno = 0;
    int serie = 0;
    int numero = 0;
    qint64 progressivo = 0;  // 0: every row of the order
};

namespace Chiamate {

enum class Stato { DaEseguire = 0, InCorso = 1, Eseguita = 2, Fallita = 3 };
inline constexpr int kTentativiMassimi = 3;

// A row of the queue as a handler reads it.
struct Riga {
    qint64 id = 0;
    QString tipo;
    QJsonObject dati;
    QString risposta;  // what a call of several steps obtained already
    int tentativi = 0;
    DocumentoChiamata doc;
    QDateTime ultimoTentativo;  // when the last attempt began
};

// What a handler gives of one call.
struct Risultato {
    enum class Come { Fatto, Rifiutato, NonRaggiunto };
    Come come = Come::Fatto;
    QString risposta;  // the text for the order rows' Travaso (done)
    QString errore;    // the other system's answer (refused, not reached)
};
Risultato Fatto(const QString& risposta);
Risultato Rifiutato(const QString& errore);
Risultato NonRaggiunto(const QString& errore);
// An answer the handler cannot read: the row fails with that answer.
Risultato RispostaIlleggibile(const QString& risposta);

// A kind of call, as its subsystem registers it.
struct TipoChiamata {
    QString nome;         // stored in the row
    QString descrizione;  // as the user reads it in the list
    // Making the call twice has the effect of once (the other system takes the
    // row's id as its key, or the call is a read or an idempotent delete).
    bool ripetibile = false;
    // Makes the call. An InfrastructureError (or any exception) is a failure to
    // reach the other system.
    std::function<Risultato(db::Connection&, const Riga&)> esegui;
    // Optional: called in the caller's transaction for each row of the kind
    // that Ritira withdraws (a call of several steps may have made its first).
    std::function<void(db::Connection&, const Riga&)> ritirata;
    // Optional: what the call's success writes on its document, written when
    // the user confirms an interrupted call done (Conferma), in its
    // transaction; the answer is what the user read on the other system (see
    // domandaConferma). Gives the refusal, or empty.
    std::function<QString(db::Connection&, const Riga&, const QString& risposta)> confermata = {};
    // When not empty, the question the list asks before confirming an
    // interrupted call, whose answer (the other system's, as the user reads it
    // there) goes to confermata.
    QString domandaConferma = {};
    // Optional: what the answer writes on the kind's own records, called in the
    // runner's transaction that marks the row done or refused, so that the
    // answer and the records are stored together or not at all.
    std::function<void(db::Connection&, const Riga&, const Risultato&)> registra = {};
    // Optional, for a kind harmless to repeat: makes the calls of many rows at
    // once (one opening and one transaction of the other system), giving one
    // result per row in their order. The runner then takes the rows in one
    // transaction of the entity and writes their answers in one more, instead
    // of two commits a row; an exception is a failure to reach it for them all.
    std::function<std::vector<Risultato>(db::Connection&, const std::vector<Riga>&)> eseguiInsieme = {};
};
// Registers the kind (a second registration of the same name replaces it).
void RegistraTipo(TipoChiamata tipo);
// The registered kind, or null.
const TipoChiamata* Tipo(const QString& nome);

// Writes a call in the caller's transaction; gives its id.
qint64 Accoda(db::Connection& c, const QString& tipo, const QJsonObject& dati, const DocumentoChiamata& doc,
              const std::optional<RigheRisposta>& righe = {});
// Withdraws the calls of the document that are not done (to do or failed): a
// delete or a new save of the document replaces them. Gives the number of rows
// withdrawn. In the caller's transaction.
int Ritira(db::Connection& c, const DocumentoChiamata& doc);
// Keeps what the first step of a call obtained, at once: a repeat of the call
// does not make that step again.
void ImpostaRisposta(db::Connection& c, qint64 id, const QString& risposta);

// The outcome of one call made.
struct Esito {
    qint64 id = 0;
    QString tipo;
    Stato stato = Stato::DaEseguire;
    QString risposta;
    QString errore;
    DocumentoChiamata doc;
};

// A row of the list of calls in suspense.
struct Voce {
    qint64 id = 0;
    QString tipo;
    Stato stato = Stato::DaEseguire;
    bool daVerificare = false;  // interrupted during a call that may not be repeated by itself
    int tentativi = 0;
    QString errore;
    DocumentoChiamata doc;
    QDateTime inserita;
    QDateTime ultimoTentativo;
};
// The calls not done: to do, being made and failed, oldest first.
std::vector<Voce> InSospeso(db::Connection& c);
// Puts a failed or interrupted call back to do, its attempts from zero.
void Riprova(db::Connection& c, qint64 id);
// The user has checked the other system and found the interrupted call made:
// in one transaction the kind writes on the document what the call's success
// writes (confermata, with the answer the user gives) and the row is done,
// with no call. Gives the kind's refusal (nothing written), or empty.
QString Conferma(db::Connection& c, qint64 id, const QString& risposta = {});

// The kind as the user reads it, and the document ("Prima Nota 2024/15").
QString DescriviTipo(const QString& tipo);
QString DescriviDocumento(const DocumentoChiamata& doc);
// The state as the list shows it.
QString DescriviStato(const Voce& v);
// What the user is told of the failed calls of a run (empty when none failed).
QString MessaggioFallite(const std::vector<Esito>& esiti);
// Tells it through the prompt.
void AvvisaFallite(const std::vector<Esito>& esiti);

}  // namespace Chiamate

// Makes the calls to do: the rows given, or every row to do when none is given,
// in the order they were written. Inside a transaction of the connection it
// waits for its commit (and gives nothing now).
std::vector<Chiamate::Esito> EseguiCodaChiamate(db::Connection& c, const std::vector<qint64>& ids = {});

// The start-up run: the rows left being made by a stopped program whose kind is
// harmless to repeat go back to do, then every row to do is made.
std::vector<Chiamate::Esito> EseguiCodaChiamateAllAvvio(db::Connection& c);
