#pragma once
// What every collections mode of the elaboration window shares: the work table
// each mode reads into, the treasury codes and payment types of the posting
// frame, and the posting data of the page as the posting reads them.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

namespace db {
class Connection;
}

namespace Riscossioni {

// The share of an amount `importo` given to one of the rows that together are
// open for `totale`, this row being open for `riga`: in proportion, rounded to
// cents, and on the row where the running total `assegnato` comes within a cent
// of the amount, that cent too (so the shares add up to the amount). `assegnato`
// grows by the share. Every reader that spreads one payment over several rows
// uses it.
Amount RipartizioneProporzionale(const Amount& riga, const Amount& importo, const Amount& totale,
                                 Amount& assegnato);

// The collections modes of the elaboration window.
constexpr int kPrimoModo = 8;
constexpr int kUltimoModo = 16;
inline bool ModoRiscossioni(int modo) {
    return modo >= kPrimoModo && modo <= kUltimoModo;
}

// The work table a mode fills ("" for mode 15 and outside 8..16).
QString TabellaLavoro(int modo);

// One item of a treasury combo: the text shown and the code stored.
struct Voce {
    QString testo;
    QString codice;
};
// "Bollo": the four items of the T2000 flow, then the three of the electronic
// order flow, each group when its flow is on.
QVector<Voce> CodiciBollo(bool t2000, bool oi);
// "Spese": the three items of the T2000 flow when it is on.
QVector<Voce> CodiciSpese(bool t2000);

// A payment type of the electronic order flow.
struct TipoPagamento {
    QString Codice;
    QString Descrizione;
    QString FlagOI;
};
// The payment types with a FlagOI whose CodMR is "T" or "R", by Codice.
QVector<TipoPagamento> TipiPagamentoOI(db::Connection& c);
// A FlagOI that asks for a provisional receipt number ("RE", "PR").
bool RichiedeProvvisorio(const QString& flagOI);

// The exemption settings of the electronic order flow, read from the note of
// parameter "OI": a "BolloEsente" tag gives the exemption causal and selects the
// first stamp-duty item, a "SpeseEsente" tag the first charges item.
struct EsenzioniOI {
    bool bolloEsente = false;
    QString causale;
    bool speseEsente = false;
};
EsenzioniOI LeggiEsenzioniOI();

// A collections file read (its name and the SHA-256 of its records): a flow is
// posted once, known by its records whatever its name, line ends and trailing blanks.
struct FileRiscossioni {
    QString nome;
    QByteArray impronta;  // empty: the rows come from no file
};
// The message that refuses a flow whose records were posted already, naming that
// posting and when; nullopt when it was not. improntaFile: the SHA-256 of the
// file's bytes, by which flows posted before were recorded.
std::optional<QString> FileGiaContabilizzato(db::Connection& c, const QByteArray& impronta,
                                             const QByteArray& improntaFile = {});
// Records the posting of a file (inside the posting's transaction: a second
// posting of the same content is refused by the table's key).
void RegistraFileContabilizzato(db::Connection& c, const FileRiscossioni& f, int anno, int numRegPN);

// The posting data of the page, read by the posting of the chosen rows.
struct DatiContabilizzazione {
    int modo = 0;
    QDate DataRisc;                          // registration date of the entries (invalid: none typed)
    int Serie = 0;                           // series of the collection orders
    int Mastro = 0, Conto = 0, Partita = 0;  // the cash or bank account debited
    QString Bollo, Spese;                    // treasury codes ("" none)
    QString TipPag, FlagOI;                  // payment type of the order flow
    QString Provvisorio;                     // provisional receipt number
    QString CausaleEsenzione;                // exemption causal of the order flow
    Amount Riscosso;                         // the running total of the page
    bool Abbuoni = false;                    // mode 14's write-off switch
    QString Flusso;                          // the active flow of modes 11 and 16 ("" none)
    FileRiscossioni File;                    // mode 10: the bank file read
    // The text of the last row check of the grid: not empty stops the posting.
    QString UltimoControllo;
};

// The posting of the chosen rows of a mode's work table, registered by the
// subsystem that posts them (null until it does): true when it posted, after
// which the page reads its source again; false leaves the rows as they are.
using Contabilizzazione = std::function<bool(const DatiContabilizzazione&)>;
void RegistraContabilizzazione(Contabilizzazione posting);
const Contabilizzazione& ContabilizzazioneRegistrata();

// The deletion of the source rows of one receipt of the external register
// (mode 13), by their IDs, registered by that register's reader (null until it
// does): true when the register deleted them.
using CancellazioneRicevuta = std::function<bool(const QVector<qint64>& ids)>;
void RegistraCancellazioneRicevuta(CancellazioneRicevuta cancella);
const CancellazioneRicevuta& CancellazioneRicevutaRegistrata();

}  // namespace Riscossioni
