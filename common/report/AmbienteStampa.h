#pragma once
// The data a print reads. Report layouts read the entity's tables by their plain
// names on the entity connection. Before a print, the tables its report number
// lists that hold yearly data are narrowed to the current fiscal year (or to the
// caller's condition, or to one payment order, or to the ledger-card filter):
// each narrowed table gets a temporary view under a name of the print's own
// ("TmpStampa<N>_<Table>"), and the report's queries are pointed at those views
// (Globale::ImpostaTabelleReport). Nothing named like an entity table is ever
// created, so every other reader of the connection (engines, windows, another
// print) keeps seeing whole tables, also while a preview of the print is open.
// The views go with the last report that reads them; when they cannot be made
// the result says so and nothing of this print is left.

#include "common/db/Db.h"
#include "common/report/Report.h"

#include <memory>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The ledger-card filter, filled by the ledger-card print just before it asks for
// its data (report 19) and cleared at the start of each such print.
struct FiltroSchedeDati {
    int MastroDa = 0, MastroA = 0;  // account groups of the economic chart (0: no bound)
    int ContoDa = 0, ContoA = 0;
    int PartitaDa = 0, PartitaA = 0;
    long CliForDa = 0, CliForA = 0;  // party codes (0: no bound)
    int AnnoDa = 0;                  // first year when the period starts before the current year; 0 otherwise
    bool DettagliImpAcc = false;
    bool DettagliManRev = false;
    void Clear() { *this = FiltroSchedeDati{}; }
};

// The narrowed views of one print.
class AmbienteStampaViste : public report::TableRedirect {
  public:
    AmbienteStampaViste(db::Connection& c, int numero);
    ~AmbienteStampaViste() override;
    AmbienteStampaViste(const AmbienteStampaViste&) = delete;
    AmbienteStampaViste& operator=(const AmbienteStampaViste&) = delete;

    // The view a print reads for a table, or "" when the table is read whole.
    QString redirect(const QString& tabella) const override;
    // The name a view of this print has for a table, and the values table's.
    QString nomeVista(const QString& tabella) const;
    QString tabellaValori() const;
    void aggiungi(const QString& tabella) { viste_.insert(tabella.toLower()); }
    // Drops the views (while the connection they were made on is still open).
    void rimuovi() noexcept;

  private:
    QString connessione_;
    QString prefisso_;
    QSet<QString> viste_;
};

namespace Globale {

FiltroSchedeDati& FiltroSchede();

// The environment made by the last CreaAmbienteStampa and not yet given to a
// report; ImpostaTabelleReport hands it to the current report.
std::shared_ptr<AmbienteStampaViste> AmbienteStampaPreparato();
std::shared_ptr<AmbienteStampaViste> PrendiAmbienteStampa();

// The tables a report number reads: "Ente" first, then its list. The body's
// settings (read from Ente on the connection) add the in-house and
// customer-specific tables.
QStringList TabelleReport(int report, db::Connection& c);

// The source condition of one table of a report (" WHERE ..." with "?" for
// the values, which are added to valori), or "" when it is read whole.
QString CondizioneTabella(const QString& tabella, int report, long documento, const QString& condizione,
                          const QVariantList& valoriCondizione, bool schede, QVariantList& valori);

// Prepares the data of a print on the entity connection. condizione, when not
// empty, begins with " WHERE " and replaces the current-year condition of the
// yearly tables; its "?" take valori in order. documento is the payment order of
// report 59 or the debt position of report 91; schede switches the ledger-card
// filter on for report 19. False after showing the reason: the caller must not
// print.
[[nodiscard]] bool CreaAmbienteStampa(int report, long documento = 0, const QString& condizione = {},
                                      const QVariantList& valori = {}, bool schede = false);

// Removes the views of every print from a connection (they also go with the
// reports that read them).
void RimuoviAmbienteStampa(db::Connection& c);

}  // namespace Globale
