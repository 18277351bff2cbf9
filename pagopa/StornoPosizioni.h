#pragma once
// The reversal of debt positions the node refused, discarded or cancelled: the
// assessments they were meant to collect lose their link (DocumentoImpAcc::
// SciogliPagoPA, one statement for the single positions and one for the
// instalment groups), their published notices are queued for deletion (the
// outbox kind PagoPaEliminaAvviso, made after the commit) and they are marked
// reversed (flStornato).
//
// StornaPosizioni asks nothing: it runs inside its caller's transaction. Its
// two questions (a position linked to fewer assessments than NrAccertamenti,
// the deletion of published notices) are asked beforehand by DomandeStorno over
// the errors ErroriStorno foresees, and their answers passed in.
//
// An instalment whose group keeps a live instalment outside the positions
// withdrawn is skipped: the group's assessments stay linked to it and it is not
// marked reversed; the reversal goes on with the next position. The positions
// withdrawn together do not keep each other alive, so a refused flow reverses
// every instalment of its groups.

#include "common/db/Db.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/PubblicazioneAvvisi.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class claPagoPaCfg;

namespace PagoPA {

class LogPagoPA;

// The outbox kind of the deletion of a published notice.
extern const QString kChiamataPagoPaEliminaAvviso;

// What the window keeps between reversals.
struct StatoStorno {
    // The choice over the count errors: ask (initial), ask each time, ignore.
    enum class Scelta { Chiedi, ChiediOgniVolta, Ignora };
    Scelta SceltaErrore = Scelta::Chiedi;
    // The answer to the notice-deletion question: not given yet, yes, no.
    enum class Risposta { NonData, Si, No };
    Risposta EliminaAvvisi = Risposta::NonData;
    // The instalment group last reversed (its count is checked once).
    int UltimoGruppo = 0;
};

// The positions StornaPosizioni takes: one position (IdPagoPaRiga above 0), or
// with Tipo "I" those of insertion flow IdPagoPA that have a CodStorno, with
// Tipo "C" those of cancellation flow IdPagoPA with CodCancellazione "C".
QList<int> PosizioniStorno(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga);

// The count errors the reversal of these positions meets, in order, as logged
// ("Errore durante lo storno degli accertamenti per lo IUV ...").
QStringList ErroriStorno(db::Connection& c, const QList<int>& posizioni, const StatoStorno& stato);

// Whether notices are published where a reversal deletes them (an FTP server,
// or the hosted portal).
bool AvvisiDaEliminare(const claPagoPaCfg& cfg);

// The questions of a reversal, asked with no transaction open: for each count
// error "Vuoi ignorare l'errore e continuare l'elaborazione?" (then, the first
// time, "Vuoi ignorare gli errori relativi agli accertamenti non trovati?"),
// then, when notices are published and the answer is not given yet, the
// notice-deletion question. False when the user chose to stop. Unattended:
// count errors stop (false), notices are deleted.
bool DomandeStorno(const QStringList& errori, bool avvisi, StatoStorno& stato);

struct OpzioniStorno {
    bool SoloPagoPA = false;  // the PagoPA-only edition: only the mark is set
    bool TreliscoQ = false;   // parameter TreliscoOPI contains "Q"
    bool Avvisi = false;      // AvvisiDaEliminare
};

// Reverses the positions (PosizioniStorno) inside the caller's transaction,
// with the answers of DomandeStorno in stato. False after logging why (none
// found, a count error not to be ignored, the member-register hook).
bool StornaPosizioni(db::Connection& c, int IdPagoPA, const QString& Tipo, int IdPagoPaRiga,
                     const OpzioniStorno& o, StatoStorno& stato, LogPagoPA& log);

// The published name of a position's notice (rebuilt as the publication named it).
QString NomeAvvisoPubblicato(const claPagoPaCfg& cfg, const db::Query& riga);

// The rules the body's notices are published by (the configuration, the
// option words of parameter PagoPA, parameter AlboLumo, the body's fiscal code):
// with the options and fiscal code given (a window's, read when it opened), or
// read now.
RegoleNomeAvviso RegoleAvvisiEnte(const claPagoPaCfg& cfg, const OpzioniPagoPA& opzioni,
                                  const QString& codiceFiscaleEnte);
RegoleNomeAvviso RegoleAvvisiEnte(const claPagoPaCfg& cfg);

// Queues, in the caller's transaction, the deletion of the published notice of
// a position (the outbox kind PagoPaEliminaAvviso, made after the commit). The
// call carries what the notice's name is made of, so it deletes what was
// published even if the position changes meanwhile. 0 when there is no such
// position.
qint64 AccodaEliminaAvviso(db::Connection& c, long IdPagoPaRiga);

// The deletion of a queued notice (what the outbox kind makes), through the
// publication's removal (FTP, SFTP, the hosted portal's documents row): true
// when done (also a notice already gone); false with the reason in testo, a
// failure the outbox makes again.
bool EseguiEliminaAvviso(db::Connection& c, const QJsonObject& dati, QString& testo);

// The removal of the published notices of positions no longer payable: of the
// positions given, in their order, each collected, reversed or cancelled one
// has its notice removed through the outbox (queued in a transaction of its
// own, then made at once). At the first removal that fails continua is asked,
// with no transaction open: false ends the run. A failed removal stays on the
// outbox, which makes it again.
struct EsitoAvvisiChiusi {
    int Eliminati = 0;
    int Falliti = 0;
    bool Interrotta = false;
};
EsitoAvvisiChiusi EliminaAvvisiPosizioniChiuse(db::Connection& c, const QList<long>& posizioni,
                                               const std::function<bool()>& continua);

// Registers the outbox kind PagoPaEliminaAvviso.
void RegistraChiamataEliminaAvviso();

}  // namespace PagoPA
