#pragma once
// The rules of a customer's contract line as the contract tab of the customer
// window edits it: the checks of a save in their order with their questions,
// the comparison with an open renewal proposal, the order reference, the look-up
// of an existing contract number, the deletion of a line and the help-desk
// renewal row. Every question is asked before the one transaction that writes;
// nothing waits for the user while rows are locked. The change log of the lines
// is kept under the procedure "Contratti" ("I", "M", "C").

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class GridWriter;

namespace db {
class Connection;
}

namespace Interna {

// The detail control a refused save points at (the tab puts the focus there
// when asked to).
enum class CampoContratto {
    Nessuno,
    Prestazione,
    Numero,
    DataContratto,
    Descrizione,
    DataInizio,
    DataFine,
    DataInstallazione,
    AnnoIstat,
    Prezzo,
    CIG
};

// The detail of a line as the user typed it. Dates are invalid when empty.
struct DettaglioContratto {
    qint32 CliFor = 0;
    QString TestoPrestazione;  // the service combo's text
    QString Prestazione;       // the chosen service's code
    QString Numero;            // the contract number as typed
    QDate DataContratto, DataInizio, DataFine, DataInstallazione;
    QString Descrizione;
    QString Riferimento;  // the order reference's text
    bool FlRaggruppa = false;
    Amount Prezzo, PrezzoLicenza;
    bool FlISTAT = false;
    QString AnnoIstat;
    Amount Rivalutazione;
    bool FlNoArrotIstat = false;
    double TempoTrasferta = 0;
    Amount CostoTrasferta;
    QDate ResoData;
    QString ResoDescrizione;
    QString ElaboratoreSito, ElaboratoreMarca, ElaboratoreModello;
    int IdCIG = 0;
    bool CigChiuso = false;  // the chosen procurement contract is closed
    QString Note, Protocollo;
    // The line's change stamp as it was read (0 for a new line).
    qint64 Revisione = 0;
    // The selected contents: codes and their names, in the same order.
    QStringList Contenuti, NomiContenuti;
};

// The date checks of a line of a dated type ("M", "2", "1", "E", "R", "F",
// "G"; the others pass at once), with their questions; false when refused, with
// the control at fault in campo.
bool ControllaDateContratto(const QString& tipo, const QDate& inizio, const QDate& fine, bool istat,
                            const QString& annoIstat, bool noArrotondamento, const QDate& dataContratto,
                            const QDate& dataInstallazione, int annoLavoro, CampoContratto* campo = nullptr);

// A new price and end against a renewal proposal of that many years: "OK" both
// match, "DS" the price only, "PZ" the end only, "KO" neither; empty when the
// proposal's price is 0. The expected end is this year's anniversary of the
// stored end plus the years.
QString ConfrontaProposta(Amount prezzo, const QDate& fineMemorizzata, const QDate& fineNuova,
                          Amount prezzoProposta, int anni, const QDate& oggi);

// This year's day of the month and day of data (29 February becomes 28 in a
// common year).
QDate Anniversario(const QDate& data, int anno);

// The names of the selected contents that the description does not name
// (without regard to case), joined by ", ".
QString ContenutiNonDescritti(const QString& descrizione, const QStringList& nomi);

// The description the "SET -->>" command proposes.
QString DescrizioneProposta(const QString& prestazione, const QStringList& nomi);

struct EsitoSalvataggio {
    bool Salvato = false;
    qint32 Progressivo = 0;                          // the saved line
    qint64 Revisione = 0;                            // its stamp after the save
    CampoContratto Campo = CampoContratto::Nessuno;  // where a refusal points
};

// Saves the detail: a new line when progressivo is 0, else the line of the
// customer with that Progressivo. Checks and questions first, then the line,
// its change log, its contents and a new order reference in one transaction.
// A line changed since d.Revisione was read is refused with the change
// stamp's message, nothing written. Every refusal and error is shown.
EsitoSalvataggio SalvaContratto(db::Connection& c, const DettaglioContratto& d, qint32 progressivo,
                                int annoLavoro, const QDate& oggi);

// The customer's reference whose text is the one given (a new one, numbered
// after the customer's highest, when none is): for the writing transaction.
// Null for an empty text.
std::optional<qint32> RiferimentoContratto(db::Connection& c, qint32 CliFor, const QString& testo);

// The customer's highest contract number plus 1.
int ProssimoNumeroContratto(db::Connection& c, qint32 CliFor);

// What a new line takes from an existing contract of the customer with the
// number typed: the lines of one contract share these.
struct ContrattoEsistente {
    QDate DataContratto, DataInizio, DataFine;
    QString Riferimento;
    QString ElaboratoreSito, ElaboratoreMarca, ElaboratoreModello;
};
std::optional<ContrattoEsistente> CercaNumeroContratto(db::Connection& c, qint32 CliFor, int numero);

// Deletes the line (its questions first; an ordinary user may not delete a line
// that invoices refer to, an administrator unlinks them): the invoice rows'
// link, the contents, the line with its change log and the reference no other
// line uses, in one transaction. True when deleted.
bool EliminaContratto(db::Connection& c, qint32 progressivo, bool amministratore, int annoLavoro);

// The help-desk renewal row of a customer as the frame holds it.
struct RinnovoHD {
    QString ElencoProcedure;
    QString Anni;
    QDate DataScadenza, DataComunicazioneInterna;
    QString Localita, Note;
};

// The expiry and internal-communication dates proposed on leaving the years:
// only those still empty, for 1 to 5 years.
void ProponiDateRinnovo(RinnovoHD& r, const QDate& inizioContratto, int annoLavoro, const QDate& oggi);

// Asks to confirm and writes the customer's row of the renewal table in use
// (none is ever added). True when the renewal mode ends (the user said yes).
bool ConfermaRinnovo(db::Connection& c, qint32 CliFor, const RinnovoHD& r, const QDate& oggi);

// The customer's lines as the contract tab lists them, with the last invoice
// of the working year on each, what was invoiced on it in that year
// (ImpoFatt), the mark ">>" / "<<" of a yearly fee invoiced less / more, the
// service's group and category and the customer's renewal row of the table in
// use on the day. Binds: the working year, the customer twice.
QString SelectContrattiCliente(db::Connection& c, const QDate& oggi);

// The renewal table in use on a day ("Rinnovi<yyyy>"); empty when none exists.
QString TabellaRinnovi(db::Connection& c, const QDate& oggi);

// --- the one writer of Contratti ------------------------------------------------------
// Every write of a stored line goes through these: each moves the line's change
// stamp (Revisione) and records who and when, so a copy of the line loaded
// before is refused at its save. They run inside the caller's transaction.

// Sets the columns of `valori` on the line with that Id; false when there is none.
bool AggiornaRigaContratto(db::Connection& c, qint64 id, const QVariantMap& valori);
// The same for the line with that Progressivo (the identity readers use).
bool AggiornaContrattoProgressivo(db::Connection& c, qint64 progressivo, const QVariantMap& valori);
// A new line with these columns, its Progressivo set to its Id; returns the Id.
qint64 InserisciRigaContratto(db::Connection& c, const QVariantMap& valori);

// The row rule of the contracts grid: the refusal of a row it may not store
// (a revaluation that may be changed left empty), empty when it may.
QString ErroreRigaGrigliaContratti(bool rivalutazioneModificabile, const QVariant& rivalutazione);
// The columns the contracts grid may change on a line.
const QStringList& ColonneGrigliaContratti();
// The writer of the contracts grid's band: a changed row's editable columns
// through AggiornaContrattoProgressivo; rows are neither added nor deleted there.
std::shared_ptr<GridWriter> ScrittoreGrigliaContratti();

}  // namespace Interna
