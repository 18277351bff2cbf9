#pragma once
// The received-invoice window: one received electronic invoice laid out in a
// grid of eight bands over the work tables (document, outcomes, sender,
// recipient, linked documents, lines, VAT summaries, payments), where the user
// matches the sender with the registry, chooses how each line is posted and
// fills the registration fields above the grid (causal or VAT registers, date,
// supply description, self-invoice data). The posting windows open it modally
// and read the public fields after it closes.

#include "body/claTabIvaCod.h"
#include "common/grid/GridBuffer.h"
#include "common/security/claAutorizzazione.h"
#include "einvoice/claFPA.h"
#include "einvoice_window/TabelleFattura.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ComboColonne;
class Grid;
class ProtocolloAutomatico;
class QAction;
namespace Ui {
class frmFPA;
}

class frmFPA : public QDialog {
    Q_OBJECT
  public:
    explicit frmFPA(QWidget* parent = nullptr);
    ~frmFPA() override;

    // --- set by the opener before CaricaFattura -------------------------------------
    QString Procedura;  // "mnuPN" or "mnuPNFatt": the menu item whose rights govern the toolbar
    QString PathName;   // the received invoice's file
    QString Ente_CodiceFiscale;
    QString Ente_GestIVA;               // "N": the body keeps no VAT
    bool flSeparata = false;            // the year keeps separate accounting by activity
    bool flCdC = false;                 // the year keeps cost centres (journal window only)
    int CodiceCliFor = 0;               // the supplier expected; 0 = any
    bool flOperazioniMultiple = false;  // batch mode: the protocol services are called without asking

    // --- set by the loading and by the commands, read by the opener ------------------
    int Anno = 0;
    bool flConferma = false;
    bool flRegMan = false;
    QString Causale;
    QDate DataReg;
    bool FlIva = false;
    int IvaReg = 0;
    QString Descrizione;
    bool flContabilizzaTotale = false;
    bool FlAutofattura = false;
    QString ContoCF;
    int A_IvaReg = 0;
    QString A_ContoCF;
    QString A_ContoRicavo;
    bool flLockProt = false;  // option "LockProt": protocol number and date are required

    // Fills the causal combo, or (economic-only edition) the VAT-register combos.
    void SetCausali();
    // Prepares the window for the transmission: reads its file, fills the work
    // tables and the grid, the registration fields and the self-invoice settings.
    // False when the invoice cannot be shown (the reader said why).
    bool CaricaFattura(claFPA& oFPA, int anno, bool ScegliLotto);
    // An invoice from the web service: its registration references (record's
    // protocol and registration) copied into the document row, the registration
    // columns shown, editable when asked.
    void SetDatiReg(bool flModDatiReg);
    // Appends a line to the checks box (shown when it holds text).
    void MsgAdd(const QString& Messaggio);

    // Fills a combo with the VAT registers of the side (FlagCF "F" purchases, "C"
    // sales), selecting the default register when asked.
    void CaricaRegistriIva(ComboColonne* combo, bool SelezionaDefault, const QString& FlagCF);
    // The registration date box: empty or a date of the window's year. Otherwise
    // says why, puts the focus back and answers false.
    bool ControllaDataRegistrazione();
    // The text without its control characters (accented letters kept).
    static QString PulisciTesto(const QString& testo);

    // Runs the command of a toolbar key; false when it stopped on a check.
    bool ButtonClick(const QString& chiave);
    // The search of a grid cell (sender's registry entry, line account or
    // commitment, supplier account), from its button (tasto empty) or F9/F10.
    void CercaValoreCella(GridRow riga, const QString& colonna, const QString& tasto);

    // The buyer's outcome: acceptance or refusal (its reason asked), sent to the
    // web service for an invoice listed there, else written as an outcome file
    // from the metadata file the user chooses. True when sent or written.
    bool NotificaEsito(bool Accettazione);
    // The exchange system's notifications of a web-service invoice read again
    // into the band "Esiti" (its earlier rows replaced).
    bool CaricaEsiti();
    // The notification of the active "Esiti" row fetched, transformed by the
    // stylesheet of its message type and opened.
    void VisualizzaNotifica();
    // The stylesheet of a notification file by its name: the last of the message
    // types named in it ("_MT_", "_NS_", "_RC_", "_MC_", "_SE_", "_NE_", "_DT_",
    // "_EC_", with case) decides; empty when none is.
    static QString FoglioNotifica(const QString& nomeFile);
    // The invoice handed to the external protocol program ("protocollo in
    // ingresso"); its answer file is then looked for every 2 seconds.
    void ProtocolloAutomatico();
    ::ProtocolloAutomatico& protocollo() const { return *protocollo_; }
    // The annotations file of the invoice read (0) or written (1). False without
    // an invoice or on a failure (said).
    bool FileAnnotazioni(int modo);
    // The invoice report with the annotations in its fields: printed (Stampa,
    // NumeroCopie), exported to ExportPDF when named, else previewed.
    bool StampaReport(bool Stampa, int NumeroCopie, QString& ExportPDF);
    // The layout's choices that are not geometry: the "Protocollo" button shown
    // while the first body has no protocol and a protocol service, or the
    // external program, is there.
    void DisponiControlli();
    // The unload: the annotations written, the protocol's answer no longer awaited.
    void done(int r) override;

    // Whether a column group of the document band ("FT", "RA", "CP") is shown.
    bool GruppoVisibile(const QString& gruppo) const;
    // The name of the status picture of a cell ("SemRosso", "Attenzione",
    // "Annulla", "Nuovo"; empty: none) and its tooltip.
    static QString Figura(const GridRow& riga, const QString& colonna);
    static QString Suggerimento(const GridRow& riga, const QString& colonna);
    // Runs the rules of every row again (pictures, locks, shown columns).
    void AggiornaRighe();

    Grid* griglia() const;
    // How many times the rows read the registry (the sender row's rules).
    int LettureAnagrafica() const { return lettureAnagrafica_; }
    claFPA* fattura() const { return fpa_; }
    // The band layout of the grid (groups, captions, widths, formats, access).
    void ImpostaLayout(QVector<GridBand>& bande) const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void ImpostaFinestra();
    void impostaGriglia();
    void colonneCombo(ComboColonne* c);
    bool Toolbar_ButtonClick(const QString& chiave);
    void dbgFPA_InitializeRow(GridRow& r, bool reInit);
    void rigaDocumento(GridRow& r);
    void rigaMittente(GridRow& r);
    void rigaDettaglio(GridRow& r);
    bool dbgFPA_KeyDown(int tasto, Qt::KeyboardModifiers m);
    void dbgFPA_AfterCellUpdate(GridRow& r, const QString& colonna);
    void dbgFPA_BeforeCellUpdate(GridCellUpdate& u);
    void dbgFPA_BeforeEnterEdit(GridRow& r, const QString& colonna, bool& cancel);
    void dbgFPA_ClickCellButton(GridRow& r, const QString& colonna);
    void dbgFPA_AfterRowUpdate(GridRow& r);
    void dbgFPA_BeforeRowUpdate(GridRow& r, bool& cancel);
    bool Conferma();
    bool Aggiorna();
    bool Protocollo();
    bool inviaRiferimenti();
    bool righeInSospeso();
    void impostaComandi();
    static bool eDaTendina(const QString& chiave);
    void menuClick(const QString& chiave);
    void aggiornaProtocollo(const QString& numero, const QDate& data);
    void txtAnnotazioni_Focus(bool entrata);
    const claTabIvaCod* codiceIva(const QString& codice);
    void txtData_GotFocus();
    void txtData_LostFocus();
    void chkIVA_Click();
    void chkLiqMultiImpegno_Click();
    void chkAutofattura_Click();
    void mnuAutofattura_Click();
    void txtConto_KeyDown(bool ricavo);
    void lstAllegati_DblClick();
    void impostazioniAutofattura();
    void mostraPulsante(const QString& chiave, bool visibile);
    bool pulsanteVisibile(const QString& chiave) const;
    void mostraGruppo(const QString& gruppo, bool visibile);
    void mostraColonna(int banda, const QString& colonna, bool visibile);
    void figura(GridRow& r, const QString& colonna, const QString& nome, const QString& suggerimento = {});
    void rigaBloccata(GridRow& r);
    bool economico() const;

    std::unique_ptr<Ui::frmFPA> ui_;
    claAutorizzazione aut_;
    claFPA* fpa_ = nullptr;
    QHash<QString, QStringList> gruppi_;  // group key -> its columns of band 0
    QHash<QString, bool> gruppiVisibili_;
    bool caricamento_ = false;  // the grid is being bound: rows are initialised after
    bool copiaInCorso_ = false;
    bool flSdiPec_ = false;
    bool flEnteAnnotazioni_ = false;
    bool flX_ = false;             // option FatturaPA_X, read when the invoice is loaded
    bool firmaAccettata_ = false;  // the user chose to go on with a signature not checked
    int lettureAnagrafica_ = 0;
    bool flDatiReg_ = false;  // SetDatiReg is writing the grid: no row checks
    QDate dataDocumento_;
    std::map<QString, std::optional<claTabIvaCod>> codiciIva_;  // each VAT code read once
    std::unique_ptr<::ProtocolloAutomatico> protocollo_;
    QString cartellaNotifiche_;  // private temporary folder of the fetched notifications
    bool annotazioniScritte_ = false;
};

namespace Globale {
// The customer/supplier window on the sender row made current by the
// received-invoice window, filled with the invoice's sender: a new entry
// (Nuovo true) or the row's IN_CliFor in modify mode. Shown modally; the row is
// shown again after it closes. Nothing without a current sender row.
void AnagraficaDaFattura(bool Nuovo);
// The sender row the received-invoice window made current (none: invalid row).
GridRow& RigaMittenteCorrente();
}  // namespace Globale

namespace FinestraFPA {
// The installation's specially configured body: its fiscal code, read from the
// installation's settings file (key "FatturaPA/CodiceFiscaleEnteAnnotazioni");
// empty when none is set.
QString CodiceFiscaleEnteAnnotazioni();
}  // namespace FinestraFPA
