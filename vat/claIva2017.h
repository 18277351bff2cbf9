#pragma once
// The telematic VAT files: the identity of the body, of its declarant and of the
// intermediary that sends them, the folder where they are written, and the
// periodic settlement communication (the IVP file of a quarter, built from the
// period totals of TotaleIVA).
//
// Every question and every refusal of a communication comes before its
// transaction, which holds only the writes of DataInvio: nothing waits for the
// user while rows are locked. The file is written beside its name and renamed
// over it once it is valid and the transaction is committed.

#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace report {
class Report;
}
namespace db {
class Connection;
class RecordWriter;
}  // namespace db
class claIva2017;
namespace Iva {
struct SceltaFatture;
bool RaccogliFatture(claIva2017& iva, const SceltaFatture& s, QStringList& errori);
}  // namespace Iva

class claIva2017 {
  public:
    QString DenominazioneEnte;
    QString CodiceFiscaleEnte;
    QString PartitaIvaEnte;
    QString CodiceFiscaleDichiarante;
    qint16 CodiceCarica = 0;
    QString CFIntermediario;  // empty when the body sends the file itself
    QDate DataImpegno;        // null when not given
    bool FirmaDichiarazione = false;
    int ImpegnoPresentazione = 0;  // 1 prepared by the body, 2 by the intermediary; 0 is read as 1
    bool FirmaIntermediario = false;
    bool FlagConferma = false;  // values that fail the checks are written all the same
    Amount TotImponibile, TotImposta;

    // Shows the control print of the communication (the window runs it in the
    // report viewer).
    std::function<void(const LavoroStampa&)> MostraStampa;

    // The output folder of the year's telematic VAT files ("ComunicazioniIVA/<year>/"
    // under the installation's root), created when missing; empty after saying so
    // when it cannot be created.
    QString PathFlussi(int Anno) const;

    // The four quarter options of the settlement communication: enabled when the
    // quarter's settlement is printed in final form, ticked when it is also not
    // yet communicated (for a monthly body the last month of the quarter decides).
    struct Trimestre {
        bool abilitato = false;
        bool selezionato = false;
    };
    std::array<Trimestre, 4> AbilitaTrimestri(int Anno, const QString& TipoLiquidazione);

    // Writes the communication of quarter Trimestre (1 to 4) of year Anno for the
    // body's settlement kind ("M" or "T"). True only when the file was saved.
    bool ComunicazioneTrimestrale(int Anno, const QString& TipoLiquidazione, int Trimestre);

    // The window of the intermediary's commitment date of a quarter: from the
    // quarter's last day to the deadline (moved off a weekend to the Monday after).
    static QDate InizioImpegno(int Anno, int Trimestre);
    static QDate ScadenzaImpegno(int Anno, int Trimestre);

    // An amount as the file writes it: digits, a comma and two decimals ("1234,50").
    static QString Importo(const Amount& a);

    // The last file written by ComunicazioneTrimestrale.
    QString UltimoFile() const { return ultimoFile_; }

    // --- invoice-data communication -------------------------------------------

    // One VAT line of a document, as the gathering hands it to AddDocumento.
    struct DocumentoFattura {
        int TipoOperazione = 0;  // 1 issued, 2 received
        int TipoDocumento = 0;   // 1, 4, 5, 10 or 11
        qint32 NumReg = 0;
        QDate DataReg;
        qint32 CliFor = 0;
        QString Denominazione, Cognome, Nome, CodiceFiscale, PartitaIVA, IdPaese, Indirizzo, Comune,
            Provincia;
        QDate DataDoc;
        QString NumDoc;
        Amount TotDoc, ImponibileImporto, Imposta, Aliquota;
        QString Natura;
        Amount Detraibile;
        QString EsigibilitaIVA;
        QString MotivoEsclusione;
    };

    // Empties the work table TmpFatture (drops and creates it); false after saying why.
    bool CreaTmpFatture();
    // Checks one VAT line, notes its errors and appends it to TmpFatture; false
    // after an unexpected error, said.
    bool AddDocumento(const DocumentoFattura& d, bool flDatoAssente, bool flEscludiAltriDatiIdentificativi);
    // The control print of TmpFatture (only the included lines with flSoloIncluse).
    bool StampaFatture(int Anno, bool flSoloIncluse);
    // Shows the control print (the window opens it in the report viewer).
    std::function<void(std::unique_ptr<report::Report>)> MostraReport;

    // Writes the communication files from TmpFatture: issued invoices first, then
    // received ones. True when every file was written, proved and the marks committed.
    bool ComunicazioneFatture(int Anno, const QString& TipoLiquidazione, int UltimoMese, bool flRettifica,
                              bool flEscludiAltriDatiIdentificativi);
    // Reads an invoice-data file (asks for it when PathName is empty) and gives its
    // listing; sets TotImponibile and TotImposta. Empty when nothing could be read.
    QString LeggiComunicazioneFatture(const QString& PathName);
    // Writes the file that cancels a file already sent, by the identifier the
    // receiving system gave it (asked for). True when the file was saved.
    bool ComunicazioneAnnullamentoFatture(int Anno);

    // The choice of the correction window: which rows of TmpFatture are sent
    // (their FlRettifica and Posizione) and the identifier of the file they correct.
    struct SceltaRettifica {
        bool FlGenera = false;
        QString IdFile;
    };
    // Opens the correction window for the year (set by the VAT print window).
    std::function<SceltaRettifica(int Anno)> ApriRettifica;
    // Failure injection for tests: called with each written file before its proof.
    std::function<void(const QString& file)> PrimaDellaVerifica;

    // An amount as the invoice-data files write it: "1234.50", whatever the locale.
    static QString FormattaImporto(const Amount& a);
    // Upper case, accents folded, characters the files do not take dropped.
    static QString NormalizzaTesto(const QString& testo);

    // The files written by the last run, in writing order.
    QStringList FileScritti() const { return fileScritti_; }

  private:
    friend bool Iva::RaccogliFatture(claIva2017& iva, const Iva::SceltaFatture& s, QStringList& errori);
    bool CreaTmpLiqIVA();
    // AddDocumento's work; throws on an unexpected error.
    void aggiungiDocumento(const DocumentoFattura& d, bool flDatoAssente, bool flEscludi);
    QString ultimoFile_;
    QStringList fileScritti_;
    qint64 progressivoFatture_ = -1;  // the last row number of TmpFatture, -1 unknown
    // The writer of TmpFatture's lines, kept from line to line, and its connection.
    std::shared_ptr<db::RecordWriter> scrittoreFatture_;
    const db::Connection* cnFatture_ = nullptr;
};

namespace Iva {

// What the VAT print window passes to the invoice-data communication.
struct SceltaFatture {
    int Anno = 0;
    int Opzione = -1;          // the ticked period option (0 to 3), -1 none
    bool Trimestrale = false;  // quarters instead of half-years
    bool Rettifica = false;    // correction files instead of the normal ones
    bool DatoAssente = false;
    bool EscludiAltriDatiIdentificativi = true;
};

// Gathers the period's documents into TmpFatture with their checks: the errors of
// the heads are added to `errori`; false after saying why the run stops.
bool RaccogliFatture(claIva2017& iva, const SceltaFatture& s, QStringList& errori);

// Gathers the period's documents (RaccogliFatture), shows the errors of the heads,
// offers the control print (normal run) and writes the files. The declarant's fields of
// `iva` are set by the caller; the body's are taken here.
bool GeneraComunicazioneFatture(claIva2017& iva, const SceltaFatture& s);

}  // namespace Iva
