#pragma once
// The "Centri di Costo" page of the journal entry window: the amounts of the
// entry's rows on accounts that move cost centres (by account and side) and the
// allocation rows that split them over cost centres, responsibility centres and
// budget units. It shows and edits the window's DocumentoPN; the entry keeps
// the allocated amounts and the tab's balance.

#include "common/grid/GridBuffer.h"

#include <QWidget>
#include <memory>

class DocumentoPN;
class Grid;
namespace Ui {
class frmPNCdC;
}

class frmPNCdC : public QWidget {
    Q_OBJECT
  public:
    explicit frmPNCdC(DocumentoPN& doc, QWidget* parent = nullptr);
    ~frmPNCdC() override;

    // The two bands again from the entry (after an allocation run, a reset or a
    // load), with the accounts the allocation rows may choose.
    void Carica();
    // The picker of an allocation row's cell (the cost centre), its choice
    // written into the row.
    void ApriRicercaCella(GridRow riga, const QString& colonna);

    Grid* dbgCdC() const;
    Grid* dbgRigheCdC() const;

  private:
    void dbgCdC_InitializeRow(GridRow& r);
    void dbgRigheCdC_InitializeRow(GridRow& r);
    void dbgRigheCdC_AfterCellUpdate(GridRow& r, const QString& key);
    void dbgRigheCdC_AfterRowInsert(GridRow& r);
    void dbgRigheCdC_EditKeyPress(GridKeyPress& k);
    bool dbgRigheCdC_KeyDown(int key);
    void dbgRigheCdC_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgRigheCdC_AfterRowUpdate(GridRow& r);
    void collegaEventi();

    DocumentoPN& doc_;
    std::unique_ptr<Ui::frmPNCdC> ui_;
};
