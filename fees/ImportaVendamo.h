#pragma once
// The member-register service as a source of the fee work set, through the
// window's client (claVendamo): in one run either the write-offs of the year
// (one row per fee share reduced, to be posted against the assessment its fee
// made), or the members of one category and then, when asked, their fees of
// the year (one row per fee not posted yet).
//
// No transaction is held across the paged calls: the client writes each member
// record at once (AggiornaAnagrafica), so a stop keeps the members written
// before it, each whole, and every question is asked with no transaction open.
// A stop of the write-offs or fees pass empties the work set, so that nothing
// of that pass is offered for posting. A re-run finds the members again by key
// or fiscal code and skips the fees and write-offs already posted (an
// assessment row carries their key as Travaso).
//
// The paged reads stop at the service's page count or at a page that brings no
// member or write-off not seen before, whatever count the service gives. A
// member that cannot be saved is logged, its fee is not offered, and the run
// ends with a warning naming the members not saved instead of the success.

#include "fees/ImportaAlbo.h"
#include "fees/InsiemeQuote.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class claVendamo;
namespace db {
class Connection;
}

// The options of the page "Albo" that the service reads besides the register's.
struct OpzioniImportaVendamo : OpzioniImportaAlbo {
    int TipoQuota = 1;        // "Tipo Contributo": 1 annual, 2 late payment, 3 new registration, 4 other
    int Emissione = 0;        // "Emissione": 0 "Principale", 1 "Suppletiva"
    int MetodoPagamento = 0;  // "Metodo Pag." (debug mode only)
    bool QuotaAgg = false;    // "Quota Aggiuntiva" or "Suddividi il contributo Aggiuntivo"
};

class ImportazioneVendamo {
  public:
    // cn: the entity connection (null: the run's).
    ImportazioneVendamo(InsiemeQuote& quote, claVendamo& ws, OpzioniImportaVendamo opzioni,
                        db::Connection* cn = nullptr);

    // Each line of the log box ("[" label "] " and the member's name).
    std::function<void(const QString&)> Log;
    // The common last step of the sources (the window's MostraQuoteImportate):
    // called with whether the rows are write-offs, before the closing message.
    std::function<void(bool abbuoni)> Mostra;

    // The whole import; true when it reached its end.
    bool ImportaQuoteVendamo();

    // The service's category asked: 1 register, 2 special list, 3 trainees, 4 companies, 0 none.
    int Categoria() const;
    // Its label in the log ("Professionista", "Elenco Speciale", "Praticante", "STP", "").
    QString EtichettaCategoria() const;
    // The recipient types in order for "Recapito Albo e E.S.".
    QList<qint32> SequenzaIndirizzo() const;
    // The amounts of a fee row: a late payment (type 2) whole, else split by the boxes.
    static void Importi(const OpzioniImportaVendamo& o, bool mora, const Amount& totale, const Amount& ente,
                        const Amount& cn, const Amount& altro, RigaQuota& r);

  private:
    bool abbuoni(qint16 escludi);
    // Writes the member read (ws_.Anagrafica); false when it could not be saved,
    // with its name kept for the closing warning.
    bool salva();
    bool soloIscritti();
    bool quote(qint16 escludi);
    // The closing step: the rows shown, or the message that there are none.
    void fine(bool abbuoni);

    InsiemeQuote& quote_;
    claVendamo& ws_;
    OpzioniImportaVendamo o_;
    db::Connection* cn_;
    QStringList nonSalvati_;
};
