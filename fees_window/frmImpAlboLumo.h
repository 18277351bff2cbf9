#pragma once
// The window "Importa Dati da AlboLumo": the exports of the member-register
// product brought into the accounting. Pages of TabAS: 0 "Importa Quote" (the
// members-and-fees file, fees/QuoteAlboLumo.h), 1 "Importa Versamenti" and
// 2 "Importa Fatture" (the movements file, fees/MovimentiAlboLumo.h), 3 "Tabelle"
// (the code mappings, fees/TabelleAlboLumo.h), hidden until "Strumenti" >
// "Tabelle". One progress bar below the pages serves every load and posting.
//
// Rights are those of the menu item "mnuQuote". The four debug options show
// only with the user's option "Debug". The window shows and forwards: the
// load, the checks and the posting are the engine's.

#include "common/security/claAutorizzazione.h"
#include "fees/MovimentiAlboLumo.h"
#include "fees/QuoteAlboLumo.h"
#include "fees/TabelleAlboLumo.h"

#include <QWidget>
#include <functional>
#include <memory>

class GridRow;
class QAction;
class QMenu;
class QMenuBar;
namespace Ui {
class frmImpAlboLumo;
}

class frmImpAlboLumo : public QWidget {
    Q_OBJECT
  public:
    explicit frmImpAlboLumo(QWidget* parent = nullptr);
    ~frmImpAlboLumo() override;

    // The fee page.
    void cmdCaricaQuote_Click();
    void cmdCreaQuote_Click();
    void cmdAnnullaQuote_Click();
    void cmdEsportaQuote_Click();
    void chkAggPN_Click();
    void ucoPdcCN_AfterClick();
    // The movements pages: loads, postings, discards, the payments' export.
    void cmdCaricaVersamenti_Click();
    void cmdCreaVersamenti_Click();
    void cmdAnnullaVersamenti_Click();
    void cmdEsportaVersamenti_Click();
    void cmdCaricaFatture_Click();
    void cmdCreaFatture_Click();
    void cmdAnnullaFatture_Click();
    // "Strumenti" > "Tabelle": the page shown and both mappings read again.
    void MostraTabelle();
    // F9 or the cell button in a mapping grid: the picker of the cell's column.
    void ApriRicercaTabella(const QString& colonna, const QString& tipo);

    // The loads of the movements pages (the invoices' one after its register check).
    std::function<void()> CaricaVersamenti;
    std::function<void()> CaricaFatture;

    // The window's three flags of the last complete load.
    const SegnalazioniQuote& Segnalazioni() const { return segnalazioni_; }
    QuoteAlboLumo& Quote() { return quote_; }
    MovimentiAlboLumo& Versamenti() { return versamenti_; }
    MovimentiAlboLumo& Fatture() { return fatture_; }
    const SegnalazioniQuote& SegnalazioniVersamenti() const { return segnVersamenti_; }
    const SegnalazioniQuote& SegnalazioniFatture() const { return segnFatture_; }
    QMenu* mnuStrumenti() const { return mnuStrumenti_; }
    QAction* mnuTabelle() const { return mnuTabelle_; }

  private:
    void dbgQuote_InitializeRow(GridRow& r);
    void dbgPagamenti_AfterRowUpdate(GridRow& r);
    void ScegliContoPagamento(const QString& tipo);
    void ScegliCodiceIVA();
    // The grid bound to the work set as it stands, with its row check.
    void mostraQuote();
    ParametriQuoteAlboLumo parametri() const;
    // A movements load into its page's grid, count label and buttons.
    void caricaMovimenti(MovimentiAlboLumo& m);
    void mostraMovimenti(MovimentiAlboLumo& m);

    std::unique_ptr<Ui::frmImpAlboLumo> ui;
    claAutorizzazione autorizzazione_;
    QuoteAlboLumo quote_;
    TabelleAlboLumo tabelle_;
    SegnalazioniQuote segnalazioni_;
    MovimentiAlboLumo versamenti_{MovimentiAlboLumo::Pagina::Versamenti};
    MovimentiAlboLumo fatture_{MovimentiAlboLumo::Pagina::Fatture};
    SegnalazioniQuote segnVersamenti_, segnFatture_;
    QMenuBar* menu_ = nullptr;
    QMenu* mnuStrumenti_ = nullptr;
    QAction* mnuTabelle_ = nullptr;
};

// Registers the window under "frmImpAlboLumo".
void RegistraFinestraImpAlboLumo();
