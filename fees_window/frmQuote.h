#pragma once
// The member fee window "Generazione Quote Ordini/Collegi/Iscritti": the fee
// work set (fees/InsiemeQuote.h) gathered from one source, checked and edited in
// the fee grid, and posted with "Crea" (fees/ContabilizzazioneQuote.h).
//
// Pages of tabQuote: 0 "Parametri" (the category filter, the posting
// parameters, the total), 1 "Quote" (the fee grid and its editing toolbar),
// 2 "Albo" (the register database or the member-register service, with the
// options of their imports), 3 "Importa da Excel" (the sheet's field list).
//
// Sources. Every source empties the work set (InsiemeQuote::InizializzaQuote),
// fills it, and ends with MostraQuoteImportate, which binds the grid and says
// which source the rows came from (SorgenteQuote) and whether they are
// write-offs; "Crea" posts them as that source. "Calcola" (the registry) is the
// source of this window; the register database, the service and the sheet are
// run from pages 2 and 3 through the options read by the accessors below.
//
// The rules live in the engines: the checks of "Crea" in ControllaCreaQuote
// (fees/ParametriQuote.h), the posting in ContabilizzazioneQuote, the editions
// of the register database in EdizioniAlbo. The window shows and forwards.

#include "common/security/claAutorizzazione.h"
#include "fees/ContabilizzazioneQuote.h"
#include "fees/ImportaAlbo.h"
#include "fees/ImportaXLS.h"
#include "fees/InsiemeQuote.h"
#include "fees/ParametriQuote.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class claVendamo;
namespace db {
class Connection;
}
namespace Ui {
class frmQuote;
}

class frmQuote : public QWidget {
    Q_OBJECT
  public:
    explicit frmQuote(QWidget* parent = nullptr);
    ~frmQuote() override;

    void Toolbar_ButtonClick(const QString& chiave);
    // "Calcola": the fees of the registry by the category and the fee typed.
    void CalcolaQuote();
    // "Crea": the checks, then the posting of the work set.
    void Crea();
    // "Annulla": the parameters emptied and the grid unbound; the work set,
    // the cost centre, budget unit, activity and category kept.
    void Annulla();
    // The common last step of every source: the grid bound to the work set,
    // its page shown, the fee per member box disabled after an import.
    void MostraQuoteImportate(SorgenteQuote sorgente, bool abbuoni);

    // The posting parameters as the controls hold them, and the state the
    // checks of "Crea" read.
    ParametriContabilizzazioneQuote Parametri() const;
    StatoCreaQuote StatoCrea() const;

    // "Parametri Vendamo": the service credentials edited and stored.
    void mnuParamVendamo_Click();
    // The debug buttons of the service.
    void cmdTestWS_Click();
    // The edition chosen in cmbAlbo: its database path, or a warning.
    void cmbAlbo_Click();
    // The register's edition key from the open register connection.
    void LeggiAppAlbo();
    // The page "Albo"'s toolbar: "Cerca" (the register file) and "Importa"
    // (its checks, then the subject import of the category ticked).
    void ToolbarAlbo_ButtonClick(const QString& chiave);
    // "Seleziona il file XLS": the sheet chosen (".xls" or ".xlsx"), "Controlla" enabled.
    void cmdSelezionaXLS_Click();
    // "Controlla" (importa false) and "Importa" (true) of the page "Importa da Excel".
    bool LeggiFileXLS(bool importa);
    // A line of the import log; the box is emptied when it would exceed 32,000 characters.
    void ScriviLog(const QString& riga);

    // Fill the two combos of the posting parameters.
    void CaricaPagamenti();
    void CaricaDelibere();

    InsiemeQuote& Quote() { return quote_; }
    claVendamo* Vendamo() const { return vendamo_.get(); }
    // The register connection the register imports open (null until then).
    std::unique_ptr<db::Connection> ConnessioneAlbo;
    // The register's edition key read by LeggiAppAlbo.
    QString AppAlbo;
    // Whether the window is posting (the close is refused).
    bool InCorso() const;

    // The parameter dialog of the service credentials; tests answer it.
    std::function<bool(claVendamo&)> ApriParametri;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void PreparaFinestra();
    void chkAggAlbo_Click();
    void lblPath_Change();
    void chkCategoria_Click(QObject* casella);
    void chkQuote_Click();
    void chkAbbuoni_Click();
    void chkIscrittiConQuote_Click();
    void chkQuotaCN_Click();
    void chkQuotaAgg_Click();
    void chkQuotaImpCN_Click();
    void ucoDataSca_LostFocus();
    void cmbPagamento_GotFocus();
    void cmbPagamento_LostFocus();
    void ucoPdcEPCli_AfterClick();
    void ucoPdcEpConto_AfterClick(QObject* conto);
    void ucoPdcFinanziario_AfterClick(QObject* conto);
    void impostaPath(const QString& percorso);
    void cmdCercaAlbo();
    void cmdImportaAlbo();
    void importaVendamo(const OpzioniImportaAlbo& o);
    void mostraTotale(const QString& totale, const QString& etichetta);
    bool eventFilter(QObject* o, QEvent* e) override;

    std::unique_ptr<Ui::frmQuote> ui;
    claAutorizzazione autorizzazione_;
    InsiemeQuote quote_;
    std::unique_ptr<claVendamo> vendamo_;
    QMenuBar* menu_ = nullptr;
    QMenu* mnuStrumenti_ = nullptr;
    QAction* mnuParamVendamo_ = nullptr;
    SorgenteQuote sorgente_ = SorgenteQuote::Calcolate;
    bool abbuoni_ = false;
    ContabilizzazioneQuote* contabilizzazione_ = nullptr;
    std::unique_ptr<ImportazioneXLS> xls_;  // from a check to the next: its work table in the grid
};

// Registers the fee window under "frmQuote" (a new instance each time).
void RegistraFinestreQuote();
