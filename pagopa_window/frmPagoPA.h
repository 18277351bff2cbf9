#pragma once
// The PagoPA window: on six tabs the list of flows and positions, the
// generation of positions, the reported payments (with the bank-statement
// check), the configuration (hidden except while it is edited), the activity
// log and the import of positions from a sheet; a toolbar with the commands of
// the visible tab, and the menus "&Tabelle" and "&Strumenti".
//
// Three settings: the full edition (modeless, owned by the main window, the
// rights of "mnuPagoPA", its set-up when it is made), the PagoPA-only edition
// (the program's main window: made hidden, set up when the shell calls
// ImpostazioniIniziali, its closing ends the program) and the unattended run,
// which never makes the window: it works the engine object (MotorePagoPA) the
// window is the face of.
//
// The lists of tabs 0 and 2, their filters and the commands of notices and
// mailings are filled in by their own code through the hooks below: a toolbar
// key or menu item with a function in Comandi runs it; CercaPosizioni and
// CercaVersamenti fill the two lists.

#include "common/security/claAutorizzazione.h"
#include "pagopa/MotorePagoPA.h"

#include <QHash>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class Grid;
class GridRow;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class ucoServizioPagoPA;
class ucoFiltriPosizioni;
class ucoFiltriVersamenti;

namespace Ui {
class frmPagoPA;
}
namespace PagoPA {
struct FiltriPosizioni;
}

class frmPagoPA : public QWidget {
    Q_OBJECT
  public:
    // The tabs of tabPagoPA.
    enum Scheda { Elenco = 0, Genera = 1, Rendicontazione = 2, Configurazione = 3, Monitor = 4, Importa = 5 };

    explicit frmPagoPA(QWidget* parent = nullptr);
    ~frmPagoPA() override;

    PagoPA::MotorePagoPA& motore() { return motore_; }
    QToolBar* barra() const;
    // A toolbar button by key, a menu item by name (null when absent).
    QAction* pulsante(const QString& chiave) const;
    QAction* voce(const QString& nome) const;
    // Whether ImpostazioniIniziali has run.
    bool impostata() const { return impostata_; }

    // Hooks of the tabs' lists and of the later commands.
    QHash<QString, std::function<void()>> Comandi;
    std::function<void()> CercaPosizioni;
    std::function<void()> CercaVersamenti;

    // The rights of the set-up; when not given, those of Procedura for the
    // signed-in user over the catalogue.
    std::function<claAutorizzazione()> CreaAutorizzazione;

    // The flags the window's commands share.
    bool flImpostazioneIniziale = false;
    bool flInvioAvvisi = false;
    bool flRateizzazione = false;
    bool flNoTastoInvia = false, flAlboEsterno = false, flEsportaPI = false;
    bool flServerInterno = false;

    void ImpostazioniIniziali();
    void ImpostaControlli();
    void ImpostaToolbar();
    void MostraScheda(int n);
    void DimensionaControlli();
    void Clear();
    void AggLog(const QString& messaggio, int stile = -1, bool flTab = false);

    void CaricaParametri();
    bool ControllaRicevute_PeP();
    bool ControllaVersamenti_PeP(bool flManuale, bool flRilettura);
    bool ControllaRiversamenti_PeP(bool flRilettura);
    bool EsportaAlboLumo(int IdPagoPA, QString& oPathName, bool flRiversamento);
    bool EsportaExtAlbo();

    void Toolbar_ButtonClick(const QString& chiave);
    void tabPagoPA_Click(int precedente);

    // The configuration tab.
    void cmdConfigurazione_Click();
    bool CaricaSchedaConfigurazione();
    bool SalvaSchedaConfigurazione();
    void cmdSalvaConfigurazione_Click();
    void CaricaServizi();
    void MostraConfigurazioneSpontanee();
    void VerificaServerInterno();
    void chkPosizioniSpontanee_Click();
    void cmdAltriServizi_Click();
    void cmdSpontanee_Click();
    void cmdVisualizzaHTML_Click();
    void txtPagoPaCorpoEmail_Change();
    void chkFendri4k_Click();

    // Menu items whose work is here.
    void mnuGeneraPD_Click();
    void mnuControllaRicevute_Click();
    void mnuControllaVersamenti_Click();
    void mnuRileggiRiversamenti_Click();
    void mnuControllaVersamentiEC_Click();
    void mnuAggPwdSMTP_Click();
    void mnuConfigurazioneDB_Click();
    void mnuCfgSpontanee_Click();
    void mnuImportaPrec_Click();
    void mnuImportaVersamentiSucc_Click();
    void mnuEnte_Click();
    void mnuCambioAnno_Click();

    // The toolbar's commands.
    void EseguiRicerca();
    void CalcolaPosizioni();
    void RateizzaPosizioni();
    void ImportaPosizioniXLS();
    void GeneraPosizioniDebitorie();
    void ContabilizzaSelezione();
    void PubblicaWS();
    void EsportazioneAlboLumo();
    void EsportaExcel();
    void Salva();
    // Alt+Y: the removal of duplicate payments, always behind the service password.
    void EliminaDoppiVersamenti();

    // The list of flows and positions of the first tab (dbgElenco) and the rows
    // its commands work on: the selected rows, else the active row (empty when
    // none); RigaAttivaElenco the active row alone (invalid when none). A row
    // is a flow, a position or a receipt: PagoPA::RigaFlusso / RigaPosizione
    // (pagopa_window/widgets/ElencoPosizioni.h) tell which.
    Grid* elenco() const;
    QVector<GridRow> RigheAttiveElenco() const;
    GridRow RigaAttivaElenco() const;
    // The payments list of the payments tab (dbgVersamenti).
    Grid* versamenti() const;
    // Re-applies the interplay of the notice and collection boxes and searches.
    void AggiornaFiltriAvvisi();
    // Alt+V: the removal of the active payment or reporting flow of the payments tab.
    void EliminaVersamento();

    // The service password was given in this window.
    bool flServizio = false;

    // The keys frame's "Conferma" saves the whole configuration when marked "M".
    bool SalvaConChiavi = false;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // The two lists: their filters, row rules and toolbar by the active row
    // (ElencoPagoPA.cpp).
    void impostaElenchi();
    // The payments list's commands on its active row.
    void impostaComandiVersamenti();
    void cercaPosizioni();
    void cercaVersamenti();
    void rigaAttivaElenco(const GridRow& r);
    void rigaAttivaVersamenti(const GridRow& r);
    void filtriDaCancellare(bool attivo);
    void filtriDaPubblicare(bool attivo);
    // The filters of the first tab as they stand.
    PagoPA::FiltriPosizioni filtriElenco() const;
    // "Elimina avvisi di pagamento da server esterno": the published notices of
    // the listed positions no longer payable.
    void eliminaAvvisiChiusi();
    ucoFiltriPosizioni* filtriPosizioni_ = nullptr;
    ucoFiltriVersamenti* filtriVersamenti_ = nullptr;
    bool domandeIniziali_ = false;  // the start-up questions were asked
    bool primaNotaDetta_ = false;   // the sibling product's journal band said not available

    void creaMenu();
    void creaToolbar();
    // Runs a hook, or says the command is not in this version.
    bool eseguiComando(const QString& nome);
    void mostraPulsante(const QString& chiave, bool diritto);
    ucoServizioPagoPA* servizio(int n) const;  // 0: the base service
    void cmdConfermaChiavi_Click();

    std::unique_ptr<Ui::frmPagoPA> ui;
    PagoPA::MotorePagoPA motore_;
    claAutorizzazione autorizzazione_;
    QMenuBar* menu_ = nullptr;
    QMenu* mnuTabelle_ = nullptr;
    QMenu* mnuStrumenti_ = nullptr;
    QHash<QString, QAction*> voci_;
    // The pending keys text and the configuration the keys frame edits.
    QString chiaviPendenti_;
    std::unique_ptr<claPagoPaCfg> cfgChiavi_;
    struct Attivita;
    std::unique_ptr<Attivita> attivita_;
    bool impostata_ = false;
    bool toolbarCreata_ = false;
    int schedaCorrente_ = 0;
};

// Registers the window, its menu command and the PagoPA services of the
// window tier (which replace the engine's).
void RegistraFinestraPagoPA();
