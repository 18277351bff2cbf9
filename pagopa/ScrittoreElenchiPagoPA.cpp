/*
 * Turns down row insertion and deletion with an InfrastructureError that names the table, and
 * leaves the other writing to the inherited TableGridWriter.
 */
#include "pagopa/ScrittoreElenchiPagoPA.h"

#include "common/run/Errors.h"

qint64 ScrittoreElenchiPagoPA::insert(db::Connection&, const QString& table, const QVariantMap&,
                                      const QString&) {
    throw InfrastructureError(QStringLiteral("Le righe non si aggiungono dall'elenco"), table);
}

void ScrittoreElenchiPagoPA::remove(db::Connection&, const QString& table, const QVariantMap&) {
    throw InfrastructureError(QStringLiteral("Le righe non si eliminano dall'elenco"), table);
}

std::shared_ptr<GridWriter> ScrittoreElenchiPagoPA::Griglia() {
    // Built at the first call, then handed to each grid that asks.
    static const std::shared_ptr<GridWriter> s = std::make_shared<ScrittoreElenchiPagoPA>();
    return s;
}
