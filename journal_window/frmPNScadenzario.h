#pragma once
// The "Scadenzario" page of the journal entry window (tab 4): the party items to
// allocate above, and the rows that allocate them below, as due dates or as
// payment references by the year's switches. It shows and edits the window's
// DocumentoPN; the engine checks the rows and keeps the tab's balance.

#include "common/grid/GridBuffer.h"

#include <QWidget>
#include <memory>

class DocumentoPN;
class Grid;
namespace Ui {
class frmPNScadenzario;
}

class frmPNScadenzario : public QWidget {
    Q_OBJECT
  public:
    frmPNScadenzario(DocumentoPN& doc, QWidget* parent = nullptr);
    ~frmPNScadenzario() override;

    Grid* dbgEC() const;
    Grid* dbgRigheEC() const;

    // The picker of a rows cell (cell button or F9): for AnnoPN and NumRegPN the
    // registration of the row's party that the row pays.
    void ApriRicercaCella(GridRow riga, const QString& colonna);

  private:
    void dbgEC_InitializeRow(GridRow& r);
    void dbgRigheEC_InitializeRow(GridRow& r);
    bool dbgRigheEC_KeyDown(int key, Qt::KeyboardModifiers mod);

    DocumentoPN& doc_;
    std::unique_ptr<Ui::frmPNScadenzario> ui_;
};
