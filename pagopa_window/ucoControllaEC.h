#pragma once
// The check of a bank statement on the payments tab of the PagoPA window: the
// frame "Parametri di verifica movimenti EC" with the statement's columns,
// "Avvia" and "Contabilizza", and the grid dbgControllaEC of the checked
// movements in place of the payments list. The check and the posting are the
// engine's (pagopa/ControlloEstrattoConto.h); the page shows its rows, lets the
// user clear "Errato" on a row in error that has payments, and forwards the
// commands. The window places the page on its tab and gives it the payments
// tab's date filters, the user's insert right and the search of the payments
// list to run after a posting.

#include "pagopa/ControlloEstrattoConto.h"
#include "pagopa/LogPagoPA.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class Grid;
class GridRow;

namespace Ui {
class ucoControllaEC;
}

class ucoControllaEC : public QWidget {
    Q_OBJECT
  public:
    explicit ucoControllaEC(QWidget* parent = nullptr);
    ~ucoControllaEC() override;

    Grid* griglia() const;

    // The payments tab's "dalla data" and "alla data" (invalid: no bound).
    QDate DataPagDal, DataPagAl;
    // The user may insert (the posting needs it).
    bool flInserimento = true;
    // The payments list searched again after a posting.
    std::function<void()> CercaVersamenti;

    // Menu "Controlla versamenti con estratto conto": the frame made ready from
    // the settings of the note.
    void mnuControllaVersamentiEC_Click();
    // "Avvia".
    void cmdControllaEC_Click();
    // "Contabilizza".
    void cmdContabilizzaEC_Click();

  private:
    void mostraElenco();
    void dbgControllaEC_InitializeRow(GridRow& r, bool reInit);
    void dbgControllaEC_AfterCellUpdate(GridRow& r, const QString& key);
    PagoPA::ImpostazioniEC impostazioni() const;

    std::unique_ptr<Ui::ucoControllaEC> ui;
    std::unique_ptr<PagoPA::LogPagoPA> log_;
    std::unique_ptr<PagoPA::ControlloEstrattoConto> controllo_;
    PagoPA::ImpostazioniEC letti_;
};
