#pragma once
// The queue of calls to other systems (table CodaChiamate) and its one runner.
//
// A save that decides a call to another system (the member-register database,
// its web service; later PagoPA positions, e-invoice sending, treasury flows,
// mail) writes it as a row of the queue in its own transaction, and the runner
// makes it after the commit: right after the save (the entity connection's
// afterCommit), at the start of the program for what was left, and from the
// list of the calls in suspense. So a save that fails or is rolled back by its
// caller leaves no call made, and a program stopped between the commit and the
// call makes it at its next start.
//
// The runner takes a row (state 0 -> 1) in a statement of its own, so that two
// runners never make the same call; makes the call outside any transaction of
// the entity; then, in one short transaction, writes the answer into the order
// rows the row names (their Travaso) and marks the row done. A refusal of the
// other system marks it failed with the answer and is never repeated by itself;
// a failure to reach it puts the row back to do, failed after
// kTentativiMassimi attempts. The row's id travels as the request's key where
// the other system takes one. A row left "being made" by a program that stopped
// during the call is not made again by itself: the list shows it, and the user
// repeats it once the other system has been checked.
//
// Later kinds add their case to the runner and reach their subsystem through
// its services interface (common/run/ServiziSottosistemi.h).

#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

struct claVendamoPagamento;
namespace db {
class Connection;
}

// The document a call belongs to.
struct DocumentoChiamata {
    QString tipo;  // "PN" a journal entry, "M"/"R" a payment/collection order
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

// The kinds of call.
extern const QString kAlboRiscossione;     // claAlbo::RegistraRiscossione
extern const QString kAlboCancellaPagata;  // claAlbo::CancellaQuotePagateAlbo
extern const QString kAlboMav;             // claAlbo::AggiornaQuotePagateMAV
extern const QString kAlboCancellaDovuta;  // claAlbo::CancellaQuoteDovuteAlbo
extern const QString kVendamoPagamento;    // claVendamo::InserisciPagamento + AggiornaPagamentoContabilizzato
extern const QString kVendamoElimina;      // claVendamo::EliminaPagamento
extern const QString kVendamoEliminaQuota;  // claVendamo::EliminaQuotaContabilizzata

// What the calls send.
QJsonObject DatiRiferimento(const QString& travaso, const Amount& importo = {}, int cliFor = 0);
QJsonObject DatiRiscossioneAlbo(const QString& travaso, const QDate& data, const QString& descrizione,
                                const Amount& importo);
QJsonObject DatiPagamento(const claVendamoPagamento& pagamento, const QString& travasoPagante);

// Writes a call in the caller's transaction; gives its id.
qint64 Accoda(db::Connection& c, const QString& tipo, const QJsonObject& dati, const DocumentoChiamata& doc,
              const std::optional<RigheRisposta>& righe = {});
// Withdraws the calls of the document that are not done (to do or failed): a
// delete or a new save of the document replaces them. A web-service payment
// that was recorded by the service before its call failed is taken back by a
// call of its own. Gives the number of rows withdrawn. In the caller's
// transaction.
int Ritira(db::Connection& c, const DocumentoChiamata& doc);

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

// The kind as the user reads it, and the document ("Prima Nota 2024/15").
QString DescriviTipo(const QString& tipo);
QString DescriviDocumento(const DocumentoChiamata& doc);
// What the user is told of the failed calls of a run (empty when none failed).
QString MessaggioFallite(const std::vector<Esito>& esiti);
// Tells it through the prompt.
void AvvisaFallite(const std::vector<Esito>& esiti);

}  // namespace Chiamate

// Makes the calls to do: the rows given, or every row to do when none is given,
// in the order they were written. Inside a transaction of the connection it
// waits for its commit (and gives nothing now).
std::vector<Chiamate::Esito> EseguiCodaChiamate(db::Connection& c, const std::vector<qint64>& ids = {});
