#pragma once
// The kinds of call the posting of member fees leaves in the queue of calls
// (common/run/CodaChiamate.h), made once the entry's transaction has
// committed: the fee marked as posted in the register database, and the fee
// or write-off marked as accounted in the member-register service. Registered
// at start-up by RegistraChiamateQuote.

#include "common/run/CodaChiamate.h"

#include <QJsonObject>
#include <QString>

namespace Chiamate {

extern const QString kAlboQuotaTravasata;            // claAlbo::AggiornaQuotaTravasata
extern const QString kVendamoQuotaContabilizzata;    // claVendamo::AggiornaQuotaContabilizzata
extern const QString kVendamoAbbuonoContabilizzato;  // claVendamo::AggiornaPagamentoContabilizzato, write-off

// What the calls send: the fee's reference ("Albo" + number, or the
// service's), and the member's name for the messages.
QJsonObject DatiQuota(const QString& travaso, const QString& descrizione);
// The member's name a call of these kinds carries.
QString DescrizioneQuota(const QJsonObject& dati);

}  // namespace Chiamate

// Registers the kinds above and their handlers (idempotent).
void RegistraChiamateQuote();
