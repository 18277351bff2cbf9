/*
 * Reads the contracts register of the open entity for two purposes: a warning on contracts near or
 * past their dates, and the CUP that goes with a CIG. TestoScadenzaContratti builds the text and
 * lets database errors through, while AvvisoScadenzaContratti and LeggiCUP turn them into a
 * message to the user. All of them need an open entity connection, which ente() checks.
 */
#include "common/run/AvvisoContratti.h"

#include "common/db/Parametri.h"
#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/Dates.h"

namespace Condivisa {

namespace {
db::Connection& ente() {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
    return *c;
}
}  // namespace

QString TestoScadenzaContratti() {
    db::Connection& c = ente();
    const int giorni =
        Parametri::Intero(Parametri::LeggiParametro(QStringLiteral("AlertGGContratti"), &c).Valore);
    // Zero switches the warning off before the register is read.
    if (giorni == 0) return {};
    const QDate oggi = Seams::today();
    // The limit day itself is left out by the query's strict comparison: on 10 March with 30 days
    // the limit is 9 April, so a contract ending on 8 April is listed and one ending on 9 April is
    // not.
    const QDate limite = oggi.addDays(giorni);
    // The key column of CliFor depends on the installation. It is joined into the SQL as text, so
    // it must stay one of these two fixed names.
    const QString chiave = FlBrenvik() ? QStringLiteral("Cod") : QStringLiteral("Codice");
    db::Query q = c.query(
        QStringLiteral(
            "SELECT ContrattiCIG.Descrizione, ContrattiCIG.DataSca, ContrattiCIG.DataDis, CliFor.RagSoc "
            "FROM ContrattiCIG LEFT JOIN CliFor ON CliFor.") +
            chiave +
            QStringLiteral(" = ContrattiCIG.CliFor "
                           "WHERE ContrattiCIG.FlChiuso = 0 AND ((ContrattiCIG.DataSca IS NOT NULL AND "
                           "ContrattiCIG.DataSca < ?) OR (ContrattiCIG.DataDis IS NOT NULL AND "
                           "ContrattiCIG.DataDis < ?))"),
        {limite, limite});
    QString messaggio;
    while (q.next()) {
        messaggio += QStringLiteral("Contratto ");
        const QString descrizione = q.text(QStringLiteral("Descrizione"));
        if (!descrizione.isEmpty()) messaggio += u'[' + descrizione + QStringLiteral("] ");
        const QDate scadenza = q.date(QStringLiteral("DataSca"));
        if (scadenza.isValid()) {
            // A contract ending today still counts as expiring; it is expired from tomorrow.
            messaggio += scadenza < oggi ? QStringLiteral("scaduto ") : QStringLiteral("in scadenza ");
            messaggio += u'(' + Date::format(scadenza) + u')';
        }
        const QDate disdetta = q.date(QStringLiteral("DataDis"));
        if (disdetta.isValid() && disdetta >= oggi) messaggio += QStringLiteral("da controllare");
        messaggio +=
            QStringLiteral(" per l'anagrafica ") + q.text(QStringLiteral("RagSoc")) + QStringLiteral("\r\n");
    }
    return messaggio;
}

void AvvisoScadenzaContratti() {
    try {
        const QString messaggio = TestoScadenzaContratti();
        if (messaggio.isEmpty()) return;
        FinestraTesto::mostra(QStringLiteral("ATTENZIONE!") + QStringLiteral("\r\n") + messaggio,
                              FlBrenvik());
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

bool LeggiCUP(const QString& CIG, QString& CUP, long cliFor) {
    try {
        QString sql = QStringLiteral("SELECT CUP FROM ContrattiCIG WHERE CIG = ?");
        QVariantList valori{CIG};
        if (cliFor > 0) {
            sql += QStringLiteral(" AND CliFor = ?");
            valori << static_cast<qlonglong>(cliFor);
        }
        // ente() is called inside the try, so a missing entity also ends in the message and false.
        db::Query q = ente().query(sql, valori);
        while (q.next()) {
            const QString trovato = q.text(QStringLiteral("CUP")).trimmed();
            if (!trovato.isEmpty()) {
                CUP = trovato;
                break;
            }
        }
        // True with CUP unchanged means that no CUP was found.
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
        return false;
    }
}

}  // namespace Condivisa
