#pragma once
// The first tab of the PagoPA window, "Genera Posizioni Debitorie": the search
// parameters, the generation list in the grid dbgGenera (the candidate
// positions, or the debtors with their instalments beneath), the generation
// parameters. The list's rules are the engine's (pagopa/ListaGenerazione.h);
// the page shows its rows and forwards the commands. The window places the
// page on its tab and may hide the page's own command row when its toolbar
// carries the same commands.

#include "pagopa/ListaGenerazione.h"
#include "pagopa/LogPagoPA.h"

#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class QAction;

namespace Ui {
class ucoGeneraPosizioni;
}

class QComboBox;

// A service choice with no service: its empty box says where services are set.
void SegnalaServiziMancanti(QComboBox* c);

class ucoGeneraPosizioni : public QWidget {
    Q_OBJECT
  public:
    explicit ucoGeneraPosizioni(QWidget* parent = nullptr);
    ~ucoGeneraPosizioni() override;

    PagoPA::ListaGenerazione& lista() { return *lista_; }
    Grid* griglia() const;

    // The toolbar's commands of the tab, shown and hidden as the list allows.
    QAction* actRateizza;
    QAction* actGenera;
    QAction* actExcel;

    // Menu "Genera nuove posizioni debitorie": the search parameters made ready.
    void mnuGeneraPD_Click();
    // "Calcola".
    void CalcolaPosizioni();
    // "Rateizza".
    void RateizzaPosizioni();
    // "Genera": the generator over the list with the boxes' parameters; true
    // when a flow was generated.
    bool GeneraPosizioniDebitorie();
    // "Elabora" (the PagoPA-only edition).
    void ImportaPosizioniXLS();
    // "Seleziona il file XLS".
    void cmdFileXLS_Click();
    // The category list, from TabCategorieCF and "Altri (senza categoria)".
    void CaricaCategorie();
    // The edition: in the PagoPA-only one the list comes from a sheet.
    void ImpostaEdizione(bool soloPagoPA);
    // The node's web service switched on in the configuration: every flow goes
    // there, so "Usa WS" is shown ticked and locked; off, it is unticked and free.
    void ImpostaWebService(bool ws);

    // Called after a cell was changed (the window shows "Salva" with the modify right).
    std::function<void()> onModifica;

  private:
    void mostraElenco(const QString& didascalia);
    void nascondiElenco();
    void aggiornaTotale();
    void dbgGenera_InitializeRow(GridRow& r, bool reInit);
    void dbgGenera_BeforeRowsDeleted(const QVector<GridRow>& righe, bool& cancel, bool& prompt);
    void dbgGenera_AfterRowsDeleted();
    bool dbgGenera_KeyDown(int key, Qt::KeyboardModifiers m);
    void actRateizza_Changed();
    void dbgGenera_AfterCellUpdate(GridRow& r, const QString& key);
    void controllaRate(const GridRow& debitore);
    void chkCapitoli_Click();
    void chkDaPostalizzare_Click();
    void chkRaggruppa_Click();
    void abilitaDataSca();
    // The service list: the configured services' codes.
    void caricaServizi();
    PagoPA::FiltriAccertamenti filtri() const;

    std::unique_ptr<Ui::ucoGeneraPosizioni> ui;
    std::unique_ptr<PagoPA::ListaGenerazione> lista_;
    std::unique_ptr<PagoPA::LogPagoPA> log_;
    bool soloPagoPA_ = false;
};
