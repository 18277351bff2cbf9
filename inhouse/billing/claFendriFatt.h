#pragma once
// The in-house billing of the vendor's contracts: the yearly invoicing, the
// protocol-flow invoicing and its conservation contracts, the yearly
// revaluation by the ISTAT index and the renewal-price proposals (the window
// that runs them makes one instance per run). Each run asks its questions first, then holds one
// transaction; the result is empty when stored, else the message to show.

#include "common/values/Amount.h"
#include "invoices/claRicevute.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class claCliFor;
class claTabPrestazione;
class Dialect;
class QFile;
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

    // --- the ERP exports: field conversions --------------------------------------
    // The value a conversion gives a field it has no value for; never a real value.
    static const QString kCampoVuoto;
    // The log of a run (references of the documents, positions of empty fields).
    QString Warnings;
    void AggiungiWarning(const QString& testo);

    // Letters and digits upper-cased, accented letters to their base letter, the
    // 21 marks kept unless strict; every other character dropped.
    static QString FiltraCaratteri(const QString& testo, bool stretto);
    // The upper-cased name with the standard abbreviations, applied in their order.
    static QString AbbreviaRagSoc(const QString& nome);
    // A member state of the European Union other than Italy.
    static bool IsPaeseUE(const QString& paese);
    // The ERP payment code of a payment term (of the customer master, or of the
    // invoice); empty for a term it does not know.
    static QString CodPagSap(const QString& codPag, bool perFattura);
    // The ERP tax code of a VAT code whose type is the one expected; else empty.
    QString CodIvaSap(const QString& codIva);
    // The posting key of an amount by document type ("F", "N"), for the customer
    // item or a revenue item; a credit note's amount is made positive. Empty when
    // the amount does not fit the type.
    static QString ChiaveContabile(Amount& importo, bool perCliente, const QString& tipo);
    // A date the window or a table gives as a date, a date and time, or a text
    // dd/mm/yyyy or ISO; invalid otherwise.
    static QDate DataDaValore(const QVariant& v);
    // A tag of the service's DatiFPA: kCampoVuoto when optional and absent; empty
    // (after saying so) when its length is outside the limits.
    static QString LeggiTagDatiFPA(const claTabPrestazione& p, const QString& tag, bool obbligatorio,
                                   int minimo, int massimo);
    // The first due date of the term at the date, "dd/mm/yyyy"; empty without one.
    QString PrimaScadenza(const QString& codPag, const QDate& data);

    // --- the ERP batch-input files --------------------------------------------
    // Writes one field into the record from `posizione` (1-based) and moves past
    // it: an empty value or kCampoVuoto as "/", blanks as blanks, any other value
    // filtered and cut to the length. An empty or blank value is logged with its
    // position ("Pos= 197|Len= 35|").
    void ScriviCampo(QString& record, const QString& valore, int& posizione, int lunghezza);
    // "0000000000,00": ten digits, a comma whatever the machine's locale, two
    // decimals; a leading minus when negative.
    static QString FormattaImportoSap(const Amount& importo);
    // A file of records, one a line ended by CR LF, in ASCII.
    class FileSap {
      public:
        explicit FileSap(const QString& percorso);
        ~FileSap();
        FileSap(const FileSap&) = delete;
        FileSap& operator=(const FileSap&) = delete;
        bool aperto() const;
        void scrivi(const QString& record);

      private:
        std::unique_ptr<QFile> f_;
    };
    void ScriviTestataSessione(FileSap& file, const QString& sessione);
    // The item being written: posting key, amount text, ERP tax code, cost centre,
    // internal order, the two dates (a date text, else no value), assignment,
    // item text, ERP payment code, flag, account.
    struct VoceBBSEG {
        QString Chiave, Importo, CodIva, CdC, Ordine, Data1, Data2, Assegnazione, Testo, CodPag, Flag, Conto;
    } BBSEG;
    // The tax line being written: posting key, VAT amount, VAT code.
    struct VoceBBTAX {
        QString Chiave;
        Amount Iva;
        QString CodIVA;
    } BBTAX;
    void ScriviRigaBBSEG(FileSap& file);
    void ScriviRigaBBTAX(FileSap& file);

    // --- competence period of an invoice line ---------------------------------
    // The period read from the description (invoices before October 2019): true
    // when no problem was found, false when the period was dropped (kCampoVuoto).
    bool PeriodoDaDescrizione(const QString& tipoRiga, const QString& tipoPrestazione, bool flPeriodo,
                              int anniPeriodo, QString& inizio, QString& fine, int annoRiga,
                              const QString& descrizione, const QString& riferimento, FileSap* diagnostica);
    // The checks of the period columns (invoices from October 2019): messages only.
    struct RigaPeriodo {
        QString Tipo, Descrizione;
        int Anno = 0;
        QDate DataInizioPeriodo, DataFinePeriodo;
    };
    void ControllaPeriodoCompetenza(const RigaPeriodo& riga, const claTabPrestazione& p,
                                    const QString& riferimento, FileSap* diagnostica);
    // The trimmed `lunghezza` characters after the key and the blanks after it.
    static bool EstraiDopo(const QString& testo, const QString& chiave, QString& valore, int lunghezza);
    // A date text as is, "dd.mm.yyyy" as "dd/mm/yyyy", a text that is no date as "".
    static QString NormalizzaData(const QString& testo);

    // --- VAT summary ----------------------------------------------------------
    // The summary by VAT code of the document of that year (rows in RiepilogoIVA);
    // the VAT, or only the split-payment VAT.
    Amount CalcolaTotaleIVA(int Anno, const QString& Tipo, int IvaReg, int NumReg, bool soloSP);
    QVector<RigaRiepilogoIVA> RiepilogoIVA;

    // --- the export -----------------------------------------------------------
    // The customers and invoices of the dates to the ERP's two files, in the folder
    // of setting "Interna/CartellaSap" (default the program's folder); SapCliFor
    // is written in one transaction, rolled back on any stop. Returns "".
    QString EsportaSap(const QVariant& DataInizio, const QVariant& DataFine);

    // --- the utilities of the invoices window ---------------------------------
    // Runs one utility by its name ("StatisticaContratti", "StatisticaFatture",
    // "ExportSAP", "ExportS4H" the customers, "ExportS4F" customers and invoices,
    // "ImportCliForSAP4H") on the period, number range and listed documents given;
    // any other name does nothing. A non-empty result is also shown as a warning;
    // an error is shown as such and what was set so far returned.
    struct SelezioneDocumenti;
    // The contracts of the period (a date each) in TmpStatistica, a table of this
    // run on the entity connection, one row a contract with its period revenue
    // and the forecasts of the next years, then exported to a workbook. Returns
    // the summary, or the message that stopped the run.
    QString StatisticaContratti(const QVariant& DataInizio, const QVariant& DataFine);
    // The invoice lines of the period (the working year when a bound is no date)
    // in TmpStatistica, one row a line with its month, and the ten-year
    // conservation lines of the nine years before spread over their years; the
    // maintenance lines only counted. Exported to a workbook; returns the summary
    // or the message that stopped the run.
    QString StatisticaFatture(const QVariant& DataInizio, const QVariant& DataFine);
    QString UtilitaFendri(const QString& utilita, const QVariant& DataInizio, const QVariant& DataFine,
                          const QVariant& NumIni, const QVariant& NumFin, const SelezioneDocumenti& W);

    // --- the cloud ERP export -------------------------------------------------
    // The documents the invoice window lists: its statement's FROM and condition
    // (without WHERE) with their bound values; an empty FROM is Ricevute with
    // its customer.
    struct SelezioneDocumenti {
        QString from, condizione;
        QVariantList valori;
    };
    // The customers of the listed documents, and with FlFatture the documents,
    // sent to the cloud ERP through the queue of calls: each send a row of the
    // queue written in a short transaction of its own and made at once, its
    // answer stored with SapCliFor4H and the Travaso of customer and document;
    // every question asked with no transaction open. In debug mode (per-user
    // setting Options/Debug) nothing leaves the program and nothing is written:
    // the messages go to the debug log. NumIni/NumFin only name the range in the
    // confirmation. Returns "": everything is told through the log and its boxes.
    QString EsportaSap4H(const QVariant& DataInizio, const QVariant& DataFine, bool FlFatture,
                         const QVariant& NumIni, const QVariant& NumFin, const SelezioneDocumenti& W);
    // Compares the business partners of the previous ERP's customer list with
    // the stored ones: one summary of every mismatch; writes nothing. Returns "".
    QString ImportaClientiSap4H();
    // One entry of the export's log (file and Warnings); style 16 or 64 also
    // shows it in a box with the context, -1 only logs it.
    void ScriviLogSap4H(const QString& messaggio, const QString& contesto, int stile);
    // The business partner of the customer for that fiscal code and VAT number;
    // empty when none.
    QString TrovaBusinessPartner(qint32 Codice, const QString& CodFisc, const QString& Piva);
    // The log folder (installation folder, "Sap4Hana/", the entity code and the
    // sub-folder), made when missing, ending with '/'; empty without an entity code.
    QString CartellaSap4H(const QString& codiceEnte, const QString& sottocartella);
    static QString Ripeti(int n, const QString& testo);
    // The absolute amount with two decimals and '.', then the sign text.
    static QString ImportoSap4H(const Amount& importo, const QString& segno);
    // The result record of an answer text, cut to its last `lunghezza` characters.
    static QString EsitoInvio(const QString& esito, int lunghezza);

  private:
    QString fileLogSap4H_;  // the current run's log file; empty: no file

  public:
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

    // Customers revalued; after a usage invoice run, the usage rows stamped for its last head.
    qint32 NrCliFor() const { return nrCliFor_; }
    qint32 NrContratti() const { return nrContratti_; }
    Amount IstatImp() const { return istatImp_; }
    Amount IstatArr() const { return istatArr_; }

    // --- usage billing (provider traffic in FatturazioneNamirial) --------------
    // The run's inputs, set by the caller before ElaboraFattureNamirial: the
    // registration date, the kind (0 FattPA, 1 VersaD, 2 Dravenz; -1 none), the
    // period of a monthly run and the switches.
    QDate DataReg;
    int TipoFatt = -1;
    int Anno = 0, Mese = 0;
    bool FlMensile = false, FlSoloDaF = false, FlAggPrezzo = false, FlExcOPI = false;

    // The condition that leaves out the contracts whose note marks them as
    // cancelled, replaced, suspended or excluded from usage billing, to follow a
    // WHERE clause on Contratti (case ignored).
    static QString IsContrattoEsclusoSql();
    // The day of the month (0: its last day); Null for a month outside 1..12 or
    // a day other than the last.
    static QVariant EncDate(int anno, int mese, int giorno = 0);
    // Appends the line and CR LF when the line is not empty.
    static void AggiungiRiga(QString& testo, const QString& riga);
    // Appends the message and CR LF unless it is empty, already listed, or
    // contained in the exclusion text.
    static void AggiungiMessaggio(QString& lista, const QString& messaggio, const QString& escludi = {});
    // Two decimals, a dot, no grouping: "1234.50".
    static QString FormattaImportoSql(const Amount& importo);
    // False for the service priced with the reported price ("S227").
    static bool UsaPrezzoContratto(const QString& prestazione);
    // The customer's usage rows still to invoice for a tender code (and grouping
    // key when given), channel "ESCLUSO" and error rows left out; 0 for customer 0.
    Amount TotaleDaFatturare(qint32 cliFor, const QString& cig, const QString& chiave = {});
    // The one customer holding a contract of the service for the fiscal code /
    // VAT number at DataReg: "" with its code, price and line; else a text
    // starting "<Errore>" and ending "CF=<customers>|<fiscal code>|<VAT>".
    QString TrovaContratto(const QString& codFisc, const QString& piva, const QString& prestazione,
                           qint32& cliFor, Amount& prezzo, qint32& progressivo);
    // The customer with that fiscal code that has exactly one contract of the
    // service type (and row kind): "" with the customer loaded; else "Non trovato".
    QString TrovaClienteContratto(const QString& codFisc, const QString& tipoPrestazione,
                                  const QString& tipoRiga, claCliFor& cliente);
    // The same, giving only the customer's code (0 when "Non trovato").
    QString TrovaClienteContratto(const QString& codFisc, const QString& tipoPrestazione,
                                  const QString& tipoRiga, qint32& codice);
    // The fiscal codes of the intermediaries through whom a Dravenz row is
    // attributed to its second party (setting "Interna/CFIntermediariDravenz").
    static QStringList CodiciFiscaliIntermediari();

    // The usage rows of one kind (bound as the only value) still to invoice,
    // totalled by customer, year and month: the export of the invoices to issue.
    static QString SqlDaFatturare(const Dialect& d);

    // Rebuilds TmpFattNamirial from the usage rows of the kind: questions first,
    // then one transaction. Empty when done; else the text (already shown).
    QString ElaboraFattureNamirial();
    // Every line of the work table excluded ("Escludi tutto").
    static void EscludiTutteNamirial(db::Connection& c);
    // The work table's lines not excluded turned into invoices of register and
    // date, the usage rows stamped; one transaction. Empty when stored, else the
    // text to show (nothing written, no range).
    QString GeneraFattureNamirial(int CodIvaReg, const QDate& DataRegFatt, const QString& Tipo,
                                  const QString& Descrizione, qint32 CliFor);
    // The June 2016 usage invoices of register 3 billed to 30/06 corrected to
    // 31/05: rows, heads and totals in one transaction, logged in "Namirial
    // Giugno2016.txt" of the folder, written only when the correction is stored.
    // `registro` 0 is refused. Empty when done (the boxes shown), else the text.
    QString DecrementaFattureNamirial(int registro, const QString& cartella);

  private:
    // The run both ERP exports share, split into named steps (EsportazioneSap.h).
    class EsportazioneSap;
    db::Connection* connessione() const;
    // The customer records of the export and its document header.
    void scriviBKNA1(FileSap& file, const claCliFor& cli, const QString& nomeSap, const QString& ricerca,
                     bool persona, bool italiano, const QString& paese, const QString& codFisc,
                     const QString& campoPiva, const QString& pivaUE);
    void scriviBKNB1(FileSap& file, const QString& conto, const QString& codPag);
    void scriviBBKPF(FileSap& file, const QDate& dataReg, const QString& tipoDoc, const QString& numero,
                     const QString& riferimento);
    // The conservation services' check of the line's start date (years before 2019).
    void controllaConservazione(const claTabPrestazione& s, const QString& descrizione, QString& fine,
                                const QString& riferimento);

    db::Connection* cn_;
    qint32 nrCliFor_ = 0, nrContratti_ = 0;
    qint32 minNumRegN_ = 0, maxNumRegN_ = 0, minNumRegPA_ = 0, maxNumRegPA_ = 0;
    QString warningDoc_, riepilogo_;
    Amount istatImp_, istatArr_;
};
