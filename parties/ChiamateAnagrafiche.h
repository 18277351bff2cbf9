#pragma once
// The kinds of call to the member registers (the register database and its
// web service) in the queue of calls (common/run/CodaChiamate.h): their names,
// what they send, and their handlers, registered at start-up by
// RegistraChiamateAnagrafiche.

#include "common/run/CodaChiamate.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

struct claVendamoPagamento;

namespace Chiamate {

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

}  // namespace Chiamate

// Registers the kinds above and their handlers (idempotent).
void RegistraChiamateAnagrafiche();
