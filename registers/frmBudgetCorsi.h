#pragma once
// The window "Budget Corsi Formativi": the planned costs of one training course
// (a cost centre of the third level) for a year, with supplier, reference date,
// hours, unit amount and total, and whether the supplier's invoice has arrived.
// The total is hours times unit amount, not editable, while both are given.
// Opened from the menu, or by the journal entry window on a row's cost centre.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class GridRow;
struct GridCellUpdate;

namespace Ui {
class frmBudgetCorsi;
}

class frmBudgetCorsi : public QWidget {
    Q_OBJECT
  public:
    explicit frmBudgetCorsi(QWidget* parent = nullptr);
    ~frmBudgetCorsi() override;

    void Form_Load();
    // Sets the course (its three levels and its text) and loads its rows.
    void ApriCdC(int CdC1, int CdC2, int CdC3, const QString& Descrizione);
    void CaricaBudget();
    void ScegliFornitore();
    void StampaCorso();
    void Toolbar_ButtonClick(const QString& chiave);
    void txtAnno_LostFocus();
    void ucoCdC_AfterClick();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void LayoutGrigliaCorsi();
    void svuota();
    void dbgCorsi_InitializeRow(GridRow& r);
    void dbgCorsi_AfterRowInsert(GridRow& r);
    void dbgCorsi_BeforeRowUpdate(GridRow& r, bool& annulla);
    void dbgCorsi_BeforeCellUpdate(GridCellUpdate& u);
    void dbgCorsi_AfterCellUpdate(GridRow& r, const QString& chiave);
    bool dbgCorsi_KeyDown(int tasto);
    void aggiornaTotale(GridRow& r, bool calcola);
    int anno() const;

    std::unique_ptr<Ui::frmBudgetCorsi> ui_;
    claAutorizzazione autorizzazione_;
    bool caricato_ = false;
};

void RegistraFinestraBudgetCorsi();
