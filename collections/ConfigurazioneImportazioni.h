#pragma once
// The account mappings of the receipts import from the external register:
// parameters of the entity named by a kind followed by the register's code,
// whose value names the account of that code. "Contropartita<code>" holds a
// revenue chapter ("E 1.2.3.4"), "ContoAnagrafico<code>" a customer account
// and "Pagamento<code>" a cash or bank account ("12.3.7"); the import writes
// "-" for a code it meets unmapped, and mode 15 of the elaboration window lists
// them all to be completed.

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace Riscossioni {

// One mapping as the list shows it.
struct VoceConfigurazione {
    QString Parametro, Valore, Descrizione;
};

// The mapping kinds, in the order of the list.
const std::vector<QString>& TipiConfigurazione();
// The kind of a mapping by its name ("" when none).
QString TipoConfigurazione(const QString& parametro);

// Every mapping, kind by kind, each with the description of the account its
// value names (empty for "-" or for a value naming no account). False when a
// read failed (its message shown): `voci` keeps what was read until then.
bool CaricaConfigurazioneImportazioni(std::vector<VoceConfigurazione>& voci);

// What the account picker is asked for a mapping: the chart and the filter of
// its kind (revenue chapters; customer accounts; cash and bank accounts).
QVariantMap RicercaConfigurazione(const QString& parametro);

// Sets a mapping to the account chosen in the picker and writes it at once:
// the row as it now reads, or nullopt when the choice is no account of the
// mapping's kind (nothing written) or the write failed (its message shown).
std::optional<VoceConfigurazione> ImpostaConfigurazione(const QString& parametro, const QVariantMap& scelta);

}  // namespace Riscossioni
