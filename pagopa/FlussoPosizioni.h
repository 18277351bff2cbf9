#pragma once
// The fixed-width flow files of debt positions the node takes in its exchange
// area: an insertion flow (Tipo "I") of one 2000-character record per position,
// a cancellation flow (Tipo "C") of one 200-character record per position. Each
// record starts as "$" filler, every field is placed left-aligned at its start
// (cut to its width), and ends with CR LF; the bytes are Windows-1252.
//
// GeneraFileFlusso writes the file of one flow into the entity's "Forniture"
// folder, packs it into "Forniture/DaInviare/" + NomeFile and queues its upload
// (the outbox kind PagoPaFlusso) in the caller's transaction: the node receives
// the flow only after that transaction has committed, so a failed commit never
// leaves on the node a flow the database does not know. The upload is made by
// the outbox runner (EseguiUploadFlusso); a failed one leaves the archive and
// the outbox row pending for the next attempt.

#include "common/db/Db.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace PagoPA {

class LogPagoPA;

inline constexpr int kRecordInserimento = 2000;
inline constexpr int kRecordCancellazione = 200;
// The most detail lines of a postal position, and the slots and width they fill.
inline constexpr int kMaxRigheDettaglio = 12;
inline constexpr int kSlotDettaglio = 6;
inline constexpr int kLunghezzaDettaglio = 35;

// The outbox kind of a flow's upload and the document its rows belong to.
extern const QString kChiamataPagoPaFlusso;
inline const QString kDocumentoPagoPA = QStringLiteral("PP");

// Places valore into record at inizio (from 1) over at most lunghezza
// characters, left-aligned; lunghezza below 1 means up to the end of the record.
// The record's length never changes.
void ScriviCampoFlusso(QString& record, const QString& valore, int inizio, int lunghezza);

// The date of an eight-character "yyyymmdd" text; an invalid QDate (Null) when
// the parts do not make a calendar date.
QDate LeggiDataFlusso(const QString& testo);

// The text as the flow's code page can hold it: a character outside
// Windows-1252 becomes its base letter when it has one (accents dropped), else
// "?"; *sostituiti receives each character replaced.
QString TestoCodificabile(const QString& testo, QStringList* sostituiti = nullptr);

// The detail slots of a postal position from its description (lines split at
// line breaks; a final line break ends the last line). False with the refusal in
// errore ("... per " + denominazione).
bool DettagliPostali(const QString& descrizione, const QString& denominazione, QStringList& slot,
                     QString& errore);

// The exchange-area folder of a flow's kind: "/Forniture/Importazione/" or
// "/Forniture/Cancellazione/", under "/" + service code (trailing blanks off)
// when the further services are enabled.
QString CartellaNodo(bool cancellazione, const QString& codServizio, bool serviziAggiuntivi);

// Packs the file into a new archive holding it under its bare name. False
// after logging the error.
bool ZippaFile(const QString& file, const QString& zip, LogPagoPA& log);

struct OpzioniFlusso {
    QString CodEnte;              // the body's code at the node (no folder without it)
    bool DaPostalizzare = false;  // "Flusso da postalizzare": detail lines written
    QString CodServizio;          // the service of the flow (its exchange-area folder)
    bool ServiziAggiuntivi = false;
};

// Writes, packs and queues the upload of flow IdPagoPA of kind Tipo ("I" or
// "C"), inside the caller's transaction on c. False after logging why (flow not
// found, blank name, no folder, a position without due date or amount, a
// postal detail error, packing failure); nothing is queued then.
// *idChiamata receives the queued call.
bool GeneraFileFlusso(db::Connection& c, int IdPagoPA, const QString& Tipo, const OpzioniFlusso& o,
                      LogPagoPA& log, qint64* idChiamata = nullptr);

// The records of one flow, as GeneraFileFlusso writes them (each with CR LF),
// encoded. False with the error text (the log lines of replaced characters in
// *avvisi).
bool RecordFlusso(db::Connection& c, int IdPagoPA, const QString& Tipo, bool daPostalizzare, QByteArray& dati,
                  QString& nomeFile, int& posizioni, QString& errore, QStringList* avvisi);

// The upload of a queued flow (what the outbox kind makes): the archive into
// its exchange-area folder. 0 done, 1 refused by the node, 2 not reached; the
// text is the remote path (done) or the error.
int EseguiUploadFlusso(db::Connection& c, const QJsonObject& dati, QString& testo);

// Registers the outbox kind PagoPaFlusso (idempotent).
void RegistraChiamatePagoPA();

// "Reinvia": the pending uploads of the flow are put back to do and made now.
// True when none is left pending.
bool ReinviaFlusso(db::Connection& c, int IdPagoPA);

}  // namespace PagoPA
