#pragma once
// The frame of the PagoPA configuration tab that edits the accounting keys of
// spontaneous payments: the grid dbgSpontanee over the work table
// TmpSpontanee, the row checks, the excess key "####" and "Conferma", which
// writes the keys back into the configuration's tagged text. Loading and
// saving the keys are the configuration record's (claPagoPaCfg).

#include <QWidget>
#include <memory>

class Grid;
class GridRow;
class claPagoPaCfg;
struct GridCellUpdate;

namespace Ui {
class ucoChiaviSpontanee;
}

class ucoChiaviSpontanee : public QWidget {
    Q_OBJECT
  public:
    explicit ucoChiaviSpontanee(QWidget* parent = nullptr);
    ~ucoChiaviSpontanee() override;

    Grid* griglia() const;

    // Opens the frame on the keys of the pending configuration `cfg` (nothing
    // while it is open already); false when the keys could not be loaded. With
    // rettificaPD (the option "RettificaPD") "Eccedenze" is offered.
    bool MostraConfigurazioneSpontanee(claPagoPaCfg& cfg, bool rettificaPD);
    // "Conferma": the grid's rows written, the keys copied into the pending
    // configuration and the frame closed; false (the frame stays open) when a
    // row is refused or the keys cannot be written.
    bool cmdConferma_Click();
    // "Eccedenze": a new row with the excess key.
    void cmdEccedenze_Click();

  private:
    void dbgSpontanee_InitializeRow(GridRow& r, bool reInit);
    void dbgSpontanee_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgSpontanee_AfterCellUpdate(GridRow& r, const QString& key);
    void dbgSpontanee_ActiveRowChanged(GridRow& r);
    void dbgSpontanee_ClickCellButton(GridRow& r, const QString& key);
    void controllaEccedenze(GridRow& r);

    std::unique_ptr<Ui::ucoChiaviSpontanee> ui;
    claPagoPaCfg* cfg_ = nullptr;
    bool listeCaricate_ = false;
};
