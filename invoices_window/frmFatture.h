#pragma once
// The customer invoices and credit notes window: tab 0 lists the working year's
// documents by its filters, tab 1 edits one document (header, rows, VAT summary,
// totals), tabs 2 to 5 belong to the in-house billing and are filled by its
// services. Two toolbars: the main one (search, new, delete, save, cancel,
// prints, exports, mailing, electronic invoice) and the rows one; both show only
// what the user's rights on "mnuFatture" allow.
//
// The editor is always in one of four states (list, new, modify, view); each is
// set by one routine that changes only what it names. A command runs its steps in
// order; a step that fails with an error ends the command there and the error
// reaches the program's error boundary once.

#include "common/report/LavoroStampa.h"
#include "common/run/FinestraUtilitaInterne.h"
#include "common/security/claAutorizzazione.h"
#include "common/widgets/DescrizioniConti.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/claRicevute.h"
#include "invoices_window/ElencoFatture.h"
#include "parties/claCliFor.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FormBinder;
class Grid;
class GridRow;
struct GridBand;
class QCheckBox;
class QLineEdit;
class ucoData;
class frmCRV;
class frmFattureCalcRiga;
class QAction;
class QToolBar;
class ServiziInterna;
namespace Ui {
class frmFatture;
}

class frmFatture : public QWidget, public FinestraUtilitaInterne {
    Q_OBJECT
    Q_PROPERTY(int CliForCod READ CliForCod WRITE CliForCod)
  public:
    enum class Stato { Ricerca, Nuovo, Modifica, Visualizza };

    explicit frmFatture(QWidget* parent = nullptr);
    ~frmFatture() override;

    // The customer the window was opened with (in-house mode only); set before
    // the window is shown.
    int CliForCod() const { return cliForCod_; }
    void CliForCod(int codice);

    Stato stato() const { return stato_; }
    // "F" invoice, "N" credit note; empty with no document in the editor.
    QString Tipo() const { return tipo_; }
    // The number the document was loaded or last saved under; 0 for a new one.
    int NumRegCaricato() const { return numRegCaricato_; }
    QDate DataAttivazionePiva() const { return dataAttivazione_; }
    const claAutorizzazione& diritti() const { return aut_; }

    // Commands of the main toolbar by key (buttons and their items), and of the
    // rows toolbar. Each traps its errors at the boundary.
    void Toolbar_ButtonClick(const QString& chiave);
    void ToolbarDett_ButtonClick(const QString& chiave);
    // Mails the editor's document or every listed one to its customer as a PDF
    // ("Email": false, false; "Pec": true, false; "Solleciti": true, true, the
    // payment reminders), recording each sending on the document.
    void InviaPosta(bool pec, bool solleciti);

    // The list.
    void NuovaRicerca();
    void CercaDocumenti();
    void AnnullaDocumento();
    // Opens the list row's document in the editor (the list's double click).
    void ApriDocumento(const GridRow& riga);
    // The list's filters as they stand.
    FiltriElencoFatture Filtri() const;
    // What the last search built: the statement, the payment-terms statement (empty
    // until a search found rows), the in-house export statements and the totals.
    const InterrogazioneElenco& Elenco() const { return elenco_; }
    const QString& QueryPagamenti() const { return queryPagamenti_; }
    const EsportazioniInterne& Esportazioni() const { return esportazioni_; }
    const TotaliElencoFatture& TotaliElenco() const { return totaliElenco_; }

    // What the in-house utilities of the "Esporta" menu read and show.
    CampiRicerca CampiUtilita() const override;
    Istruzione DocumentiSelezionati() const override;
    Istruzione EsportazioneElenco(const QString& chiave) const override;
    void AggiornaEsitiSdI() override { RecuperaEsitiSdI(); }
    QPlainTextEdit* LogInvio() override;
    void MostraLogInvio() override;

    // Prints: the document of the editor or of the list's active row (preview or
    // printer; false when nothing was printed) and the list.
    bool StampaDocumento(bool anteprima);
    void StampaElenco();
    // The print jobs (nullopt: nothing to print, the user told where needed).
    std::optional<LavoroStampa> LavoroDocumento();
    std::optional<LavoroStampa> LavoroElenco() const;
    // The rows: the look-ups of the active cell (F9, the cell button) and the
    // consumption calculator (F10).
    void ApriTabellaRiga();
    void CalcolaConsumi();
    // Shows the consumption calculator modally (tests replace it).
    std::function<void(frmFattureCalcRiga&)> apriCalcolatore_;
    // Instalments: "Calcola", the terms' text of a document, the text shown.
    void cmbCalcola_Click();
    void chkPagamenti_Click();
    static QString TestoScadenze(const QString& codPag, const QDate& data, const Amount& imponibile,
                                 const Amount& iva, const Amount& ivaSP);
    void MostraScadenze();
    // The viewer of the last preview.
    frmCRV* visore() const { return visore_; }

    // The editor.
    void NuovoDocumento(const QString& tipo);
    void Pulisci();
    void BloccaCampi();
    void SbloccaCampi();
    void ImpostaCampiFPA(bool nuovo);
    void ImpostaPartitaIva(const QString& data);
    void MostraProvvisorio();
    void AbilitaMenuFPA();
    // The stamp duty shown, computed from the rows unless the caller has it already.
    void CalcolaBollo(std::optional<Amount> calcolato = std::nullopt);
    void CaricaRighe();
    // Writes the header of the document in the editor; false when a check refused.
    bool SalvaDocumento();
    // Deletes the list row's document after the checks and the question.
    void EliminaDocumento();
    // Recomputes the totals, the stamp duty and the VAT summary, then saves the header.
    void AggiornaTotali();
    // The Natura of an electronic invoice's row for a VAT code (its type,
    // reverse-charge flag and stored Natura).
    static QString NaturaIVA(const QString& tipo, bool reverseCharge, const QString& natura);
    // False, after its message, for the in-house billing's documents of the
    // working years up to 2018: their electronic invoices are not made here.
    static bool ElaborazioneConsentita();
    // The sender's code in the names of the electronic-invoice files: before
    // 2019 in the in-house billing, the code of the company that ran it (the
    // installation's setting "FatturaPA/CodiceFiscaleMittenteFendri"); else
    // the body's fiscal code.
    static QString CodiceFiscaleMittente();
    // The differences between the recipient's VAT number and fiscal code in an
    // electronic-invoice file and those stored: the line of the last test that
    // applies (each ends with a line break), or empty.
    static QString ConfrontaDatiFiscali(const QString& pivaXml, const QString& cfXml, const QString& piva,
                                        const QString& cf);
    // The electronic invoice of a document of the working year (widgets/FatturaElettronicaDocumento.cpp).
    // Makes it from the document and has the e-invoicing service write it; true
    // when the file was written and the document's send progressive stored. A
    // document keeps its progressive when generated again, unless a new one is
    // asked for (a rejected document sent again).
    static bool GeneraFatturaPA(int IvaReg, const QString& Tipo, int NumReg, bool flSilenzioso,
                                bool flNuovoProgressivo = false);
    // The path of the working year's issued e-invoice file of a send progressive;
    // empty without the e-invoicing service or a valid progressive.
    static QString PercorsoFatturaPA(int progressivo);
    // Regenerates the document's file, checks it against the document and sends it
    // to the exchange system; true when sent (identifier and date stored).
    static bool InviaSdI(int IvaReg, const QString& Tipo, int NumReg);
    // Asks the exchange system's outcome of a sent document and stores it.
    static bool RecuperaEsitoSdI(int IvaReg, const QString& Tipo, int NumReg, bool flMostra);
    // Copies the recipient's VAT number and fiscal code from the document's file.
    static bool AggiornaDatiFiscaliFattura(int IvaReg, const QString& Tipo, int NumReg);
    // The editor's exchange-system label: identifier, outcome, delivery.
    static QString TestoStatoSdI(const claRicevute& d);
    // True when every payment code of the active list row's document (flElenco
    // false) or of the listed documents has instalments, or the user goes on.
    bool ControllaCondizioniPagamento(bool flElenco);
    // The electronic-invoice commands on the listed documents (or the editor's).
    void InvioMassivoSdI(bool flSoloXML);
    void RecuperaEsitiSdI();
    void AggiornaDatiFiscaliDaXML();
    void MostraStatoSdI(const QString& Tipo, int IvaReg, int NumReg);
    // The in-house billing-period lock of a document's date (see the .cpp).
    bool PeriodoContabilizzato(const QDate& data, bool conferma);

    // Event handlers the tests drive too.
    void ucoIvaReg_LostFocus();
    void ucoCliFor_AfterClick();
    void ucoCIG_Change();
    void ucoPdcEP_AfterClick();
    void cmbTipoDocumentoFPA_Click();
    void dbgRicerche_AfterRowActivate();
    void dbgRicerche_DblClick();
    void dbgRicerche_InitializeRow(GridRow& r);
    void chkStatoSDI_Click(int indice);
    void chkSoloDaInviare_Click();
    void TabRicFatt_Click(int indice);

    QAction* pulsante(const QString& chiave) const;
    QAction* pulsanteDett(const QString& chiave) const;
    // An item of a main toolbar button's menu, by its key.
    QAction* voce(const QString& chiave) const;
    Grid* dbgRicerche() const;
    Grid* dbgElencoPrestazioni() const;
    Grid* dbgIVA() const;
    claRicevute& documento() { return ricevute_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QLineEdit* importoRata(int i) const;
    ucoData* scadenzaRata(int i) const;
    void Form_Load();
    void ImpostaToolbar();
    void ImpostaGrigliaRicerche();
    GridBand BandaRighe() const;
    void ImpostaGrigliaPrestazioni();
    void dbgElencoPrestazioni_InitializeRow(GridRow& r);
    void dbgElencoPrestazioni_AfterCellUpdate(GridRow& r, const QString& chiave);
    void dbgElencoPrestazioni_BeforeRowUpdate(GridRow& r, bool& annulla);
    bool codiceEditoria(const QString& codice);
    claCliFor& ClienteRighe();
    // The kind of a VAT code of the rows ("N", "P", ...), none when the code is not
    // coded; each code found is read once per document.
    std::optional<QString> TipoIvaRighe(const QString& codice);
    Amount ImportoRata(int i) const;
    QStringList ControllaPagamenti() const;
    void ScriviPagamenti(claRicevute& d) const;
    void CollegaGrigliaRicerche();
    GridBand BandaRicerche() const;
    void MostraTotaliElenco();
    QCheckBox* statoSDI(int i) const;
    void RiempiTipiDocumento();
    void StatoRicerca();
    void StatoNuovo();
    void StatoModifica();
    void StatoVisualizza();
    void Toolbar_ButtonMenuClick(const QString& chiave);
    // The electronic-invoice commands of the E-Fattura menu.
    struct ChiaveDocumento {
        QString Tipo;
        int IvaReg = 0;
        int NumReg = 0;
    };
    std::optional<ChiaveDocumento> DocumentoAttivo() const;
    QVector<ChiaveDocumento> DocumentiElencati() const;
    bool SchedaEditor() const;
    void ComandoFPA(const QString& chiave);
    void DopoGenerazione(const ChiaveDocumento& k);
    void Esegui(const std::function<void()>& comando);
    void NonDisponibile(const QString& funzione);
    void InHouse(const QString& funzione, const std::function<void(ServiziInterna&)>& f);
    void MostraAvviso(const QString& testo);
    void MostraImporti();
    void RigaDocumento(QVariantMap& record) const;
    QAction* aggiungi(QToolBar* barra, const QString& chiave, const QString& didascalia,
                      const QString& immagine, const QString& tooltip, int tipo,
                      const QVector<std::pair<QString, QString>>& voci, bool dettaglio);
    QString TipoSelezionato() const;
    bool inHouse() const;

    std::unique_ptr<Ui::frmFatture> ui_;
    FormBinder* legame_ = nullptr;
    claAutorizzazione aut_;
    // The document in the editor, as the engine holds it, and its header.
    DocumentoRicevuta documento_{LatoRicevuta::Fatture};
    claRicevute& ricevute_ = documento_.Testa;
    Stato stato_ = Stato::Ricerca;
    QString tipo_;
    int numRegCaricato_ = 0;
    QString dataCaricata_;
    bool flInserito_ = false;
    bool flControlloRighe_ = true;
    bool flPrimaRicerca_ = true;
    bool flPiva_ = false;
    int cliForCod_ = 0;
    QDate dataAttivazione_;
    QHash<QString, QAction*> voci_;
    // The list.
    InterrogazioneElenco elenco_;
    bool elencoAperto_ = false;
    bool ricercaInCorso_ = false;
    Globale::DescrizioniContiElenco contiElenco_;  // the accounts of the list's rows
    QString queryPagamenti_;
    EsportazioniInterne esportazioni_;
    std::optional<QVector<ContoTipoPrestazione>> tipiPrestazione_;
    TotaliElencoFatture totaliElenco_;
    frmCRV* visore_ = nullptr;
    // The rows: the header's customer as last read, the publishing VAT codes seen.
    claCliFor cliente_;
    // The document's stamp-duty mode, read once per document; whether totali_ holds
    // the totals of the stored rows (they were computed after the last row written).
    std::optional<QString> modoBollo_;
    bool totaliRighe_ = false;
    QHash<QString, QString> tipiIva_;  // the kinds of the rows' VAT codes read for this document
    QHash<QString, bool> codiciEditoria_;
    // The document's totals as computed (never read back from the labels).
    struct Importi {
        Amount Imponibile, ImportoIVA, ImportoIVASP, Totale, ImportoBollo;
    } totali_;
};
