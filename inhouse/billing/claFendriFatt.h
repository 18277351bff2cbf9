#pragma once
// The in-house billing of the vendor's contracts: the yearly invoicing, the
// protocol-flow invoicing and its conservation contracts, the yearly
// revaluation by the ISTAT index and the renewal-price proposals (the window
// that runs them makes one instance per run). Each run asks its questions first, then holds one
// transaction; the result is empty when stored, else the message to show.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
}

class claFendriFatt {
  public:
    explicit claFendriFatt(db::Connection* cn = nullptr) : cn_(cn) {}

    // Revaluation of the ISTAT contracts of index year AnnoISTAT: the computing
    // pass writes Rivalutazione (the yearly price raised by Perc percent and
    // rounded up to ten, less the price); the applying pass (AggPrezzo) adds it
    // to Prezzo and moves AnnoIstat to the next year.
    QString AggiornaISTAT(int AnnoISTAT, Amount Perc, bool AggPrezzo);
    // The three- and five-year renewal prices of the maintenance contracts
    // ending within six months of the control date (today when it is no date)
    // or open-ended, rounded up to five.
    QString AggiornaProposteFendri(Amount Perc1, Amount Perc2, const QVariant& DataCtrl = {});
    // Rounds up to a multiple of the step (0 for a step of 0).
    static Amount ArrotondaX(Amount dNumero, Amount dArrot);

    // The yearly invoicing of the contracts (annual fees, or the consumption of
    // the second line): checks, then the questions of every doubtful contract in
    // one pass over the selection, then the invoices written in one transaction
    // through the sales-document engine. Empty when stored (the summary then
    // shown), else the text to show: an error, or the run stopped by the user.
    QString GeneraFatture(int TipoFatturazione, int CodIvaRegN, int CodIvaRegPA, const QDate& DataReg,
                          bool TipoAzienda, const QString& Descrizione, qint32 CliFor, bool FlPrezzoInGiorni,
                          const QString& DataInizioContratto, bool FlSplitPayment);
    // The service-type letters of a selector ("M,E,R" for "0"; "" when unknown).
    static QString TrovaTipoPrestazione(const QString& Tipo);
    // The numbers the last run wrote in each register (0 when none) and the
    // warnings on the invoices it wrote.
    qint32 MinNumRegN() const { return minNumRegN_; }
    qint32 MaxNumRegN() const { return maxNumRegN_; }
    qint32 MinNumRegPA() const { return minNumRegPA_; }
    qint32 MaxNumRegPA() const { return maxNumRegPA_; }
    QString WarningDoc() const { return warningDoc_; }
    // The summary of the last stored run, as the text window shows it.
    QString Riepilogo() const { return riepilogo_; }

    // The flow invoicing of the protocol conservation service: asks for the flow
    // file, then invoices it (GeneraFattureProtocolloDaTesto).
    QString GeneraFattureProtocollo(int CodIvaRegN, int CodIvaRegPA, const QDate& DataReg);
    // The same on the flow's text: the lines checked and planned first (each
    // failure shown, then "Importazione interrotta!"), then every invoice written
    // in one transaction. Empty unless a register or date check fails or the
    // totals cannot be stored.
    QString GeneraFattureProtocolloDaTesto(const QString& testo, int CodIvaRegN, int CodIvaRegPA,
                                           const QDate& DataReg);
    // A conservation contract at price 0 for every customer with a protocol
    // contract; the count and total line, an error text, or empty when declined.
    QString InsertContrattiManutenzioneProtocollo();
    // The customer's highest contract number; 0 when it has none.
    qint32 MaxContratto(qint32 CliFor) const;
    // A number typed either way ("1.234,5", "1,234.5", "-2,25"); 0 when it is none.
    static double StrToDouble(const QString& Stringa);
    // The VAT code of a service for a customer (the split-payment one for a
    // split-payment customer); empty with the message shown, or the text of an
    // unknown service.
    QString TrovaCodiceIva(qint32 CliFor, const QString& Prestazione) const;
    // An empty table of contract periods.
    struct Periodo {
        qint32 Progressivo = 0;
        QDate DataInizio, DataFine;
        Amount Prezzo;
    };
    static void CreaTabellaPeriodi(std::vector<Periodo>& periodi) { periodi.clear(); }
    // Reserved for utilities on a contract content: does nothing.
    static int UtilitaFendriContratti(int) { return 0; }

    // Rounds to the cent the rows of the working year's fixed number range and
    // recomputes their invoices' totals, in one transaction; a document already
    // sent to the exchange system is left as it is and named in the closing box.
    // Empty when done or declined, else the error shown.
    QString ElaboraFatture();

    qint32 NrCliFor() const { return nrCliFor_; }
    qint32 NrContratti() const { return nrContratti_; }
    Amount IstatImp() const { return istatImp_; }
    Amount IstatArr() const { return istatArr_; }

  private:
    db::Connection* connessione() const;

    db::Connection* cn_;
    qint32 nrCliFor_ = 0, nrContratti_ = 0;
    qint32 minNumRegN_ = 0, maxNumRegN_ = 0, minNumRegPA_ = 0, maxNumRegPA_ = 0;
    QString warningDoc_, riepilogo_;
    Amount istatImp_, istatArr_;
};
