#pragma once
// The posting of the chosen rows of a collections work table: one journal entry
// per payer run (the chosen rows of one payer that follow each other in the
// reading order), each debiting the cash or bank account and crediting the
// payer, with the financial links that make the journal save settle the
// assessment rows and issue one collection order per entry.
//
// Every check and question comes first, with every entry built and its save
// prepared; then one transaction of the body's connection holds every save of
// the run, so either the whole run is written or nothing is. The source marks
// of a reader are rows of the outbox written in that transaction and made after
// the commit; the print and treasury questions come after the commit too.

#include "collections/Riscossioni.h"
#include "common/report/LavoroStampa.h"
#include "common/run/CodaChiamate.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

namespace db {
class Connection;
}

namespace Riscossioni {

// The outcome of a posting.
struct EsitoElaborazione {
    bool fatto = false;                          // the entries were saved and committed
    int primaReversale = 0;                      // the first and last collection order numbers
    int ultimaReversale = 0;                     // generated (0: none)
    QString messaggi;                            // what the journal save said of every entry
    std::vector<qint64> chiamate;                // the source marks queued in the outbox
    std::vector<Chiamate::Esito> esitiChiamate;  // what their calls after the commit gave
};

// A reader's mark of one posted row of its source: a row of the outbox written
// on the connection given (inside the run's transaction), whose id comes back
// (0: nothing to mark). `riga` holds the work table's row as read.
using MarcaSorgente = std::function<qint64(db::Connection& c, const QVariantMap& riga)>;
void RegistraMarcaSorgente(int modo, MarcaSorgente marca);

// The posting of mode `d.modo` over its work table on connection `c` (the
// body's). False when a check stopped it, the user gave it up or a save was
// refused: then nothing is written.
bool ElaboraRiscossioni(db::Connection& c, const DatiContabilizzazione& d,
                        EsitoElaborazione* esito = nullptr);

// What follows a committed posting that generated collection orders: the
// question of their print, whose job goes to `stampa` (modal in mode 12), then,
// when the counter-account takes part in the T2000 flow, the question of adding
// them to a T2000 file.
using StampaReversali = std::function<void(const LavoroStampa& lavoro, bool modale)>;
void DopoElaborazione(const DatiContabilizzazione& d, const EsitoElaborazione& esito,
                      const StampaReversali& stampa);
// The print of the collection orders `prima`..`ultima` of a series.
LavoroStampa LavoroReversali(int anno, int serie, int prima, int ultima);

// What the entries that recorded an assessment row give its collection: the
// open journal row it settles (the oldest first, so that a run settles the rows
// in the order they were made) and the open item of the payer they opened, which
// the payment closes (so that a fee collected is no longer owed, also for the
// interest on late fees). One read per row; `riga` is a work row (NumReg,
// NumRegRes, FlResiduo, Progressivo).
struct Registrazione {
    std::optional<std::pair<int, int>> saldo;  // Anno, NumReg of the open row
    int partita = 0;                           // the open item (0: none)
};
Registrazione RegistrazioneAccertamento(db::Connection& c, int anno, int cliFor, const QVariantMap& riga);

// The source marks of a committed posting made (its outbox rows), what they
// gave kept in the outcome for DopoElaborazione to tell, a failed one logged.
void EseguiMarche(db::Connection& c, EsitoElaborazione& esito);

// A work row's values by column as the postings read them: a number (0 when
// empty), a text, an amount (0 when empty).
inline int Intero(const QVariantMap& riga, const QString& colonna) {
    return riga.value(colonna).toInt();
}
inline QString Testo(const QVariantMap& riga, const QString& colonna) {
    return riga.value(colonna).toString();
}
inline Amount Importo(const QVariantMap& riga, const QString& colonna) {
    const QVariant v = riga.value(colonna);
    return v.isNull() || !v.isValid() ? Amount() : v.value<Amount>();
}

// The texts of the posting.
QString AggiornamentoInterrotto();
// "Si è verificato un errore: " and what the error says.
QString TestoErrore(const std::exception& e);

}  // namespace Riscossioni
