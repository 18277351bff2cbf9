#pragma once
// The "Impegni" (5) and "Accertamenti" (6) pages of the journal entry window: one
// class made twice, the side given as data. The upper grid shows the chapters to
// allocate, the lower one the rows that cover them, each laid on two lines; the
// entry (DocumentoPN) keeps the rows, checks them and computes the balance.

#include "journal_window/DocumentoPN.h"

#include <QWidget>
#include <memory>

struct LatoImpAccPN;
namespace Ui {
class frmPNImpAcc;
}

class frmPNImpAcc : public QWidget {
    Q_OBJECT
  public:
    frmPNImpAcc(DocumentoPN& doc, DocumentoPN::LatoImpAcc lato, QWidget* parent = nullptr);
    ~frmPNImpAcc() override;

    // The grids again over the entry's bands, with their lists and layout.
    void Carica();
    // The picker of the lower grid's active cell (cell button and F9).
    void ApriRicerca();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void dbgRighe_InitializeRow(GridRow& r, bool reInit);
    void dbgRighe_BeforeCellUpdate(GridCellUpdate& u);
    void dbgRighe_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel);
    bool dbgRighe_KeyDown(int key, Qt::KeyboardModifiers mod);
    void dbgRighe_EditKeyPress(GridKeyPress& k);
    void dbgRighe_ClickCellButton(GridRow& r, const QString& key);
    void aggiornaListe();

    DocumentoPN& doc_;
    const LatoImpAccPN& lato_;
    std::unique_ptr<Ui::frmPNImpAcc> ui_;
    QString testoCliFor_;  // a party name typed as the picker's search text
};
