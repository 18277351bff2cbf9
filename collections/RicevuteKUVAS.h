#pragma once
// The reading of mode 13: the cash receipts of the external register of the
// body whose members come from it (its tables MoviCassa and AngIscritti), each
// mapped to its accounts through the mappings of the register imports
// (ConfigurazioneImportazioni.h), a seal or membership-card receipt split by
// its rule, each receipt or part matched with an open assessment row of the
// year, into the work table TmpAccRiscKUVAS.
//
// The external register is opened writable from the parameter
// "ExtAlboConnectionString" (its password kept apart, never shown): the posting
// deletes the receipts it posted (an outbox row made after the commit) and the
// grid deletes a receipt on the user's command.

#include <QDate>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace Riscossioni {

// Opens the external register the connection text names, for reading and
// deleting, into c. False when it cannot (shown, without the text).
bool ApriRegistroEsterno(std::unique_ptr<db::Connection>& c, const QString& stringa);

// The external register kept open by the reading for the posting and the grid
// (null until a reading opened it).
db::Connection* RegistroEsterno();
void ImpostaRegistroEsterno(std::unique_ptr<db::Connection> c);

// At most this many parts in a split rule.
constexpr int kPartiMassime = 11;

// Reads the receipts of the period (invalid bounds: open) from `esterno` into
// TmpAccRiscKUVAS on the body's connection `c`, for fiscal year `anno`. The
// rows written, or nullopt when a split rule is wrong or the register lacks a
// table or column (shown).
std::optional<int> CalcolaRicevuteAlbo(db::Connection& c, db::Connection& esterno, int anno, const QDate& dal,
                                       const QDate& al);

// The grid's deletion of one receipt on the user's command (confirmed before):
// its rows of MoviCassa written to the Log (category 6) and deleted, in one
// transaction of each database.
bool CancellaRicevuta(db::Connection& c, db::Connection& esterno, const QVector<qint64>& ids);

// The kind of the outbox's call that deletes a posted receipt from the external
// register, and the source mark of mode 13's posting that queues it. Idempotent.
extern const QString kAlboEsternoCancellaRicevuta;
void RegistraMarcheRicevute();

// The cash account a receipt's rows of TmpAccRiscKUVAS are posted on, chosen by
// the user for the whole receipt.
void ImpostaContoIncasso(db::Connection& c, const QString& ricevuta, int mastro, int conto, int partita);

}  // namespace Riscossioni
