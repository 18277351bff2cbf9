#pragma once
// The "Cassa (M/R)" page of the journal entry window: the cash accounts to allocate
// and the payment and collection orders that cover them, laid on two lines; the
// entry (DocumentoPN) keeps the rows, checks them and computes the balance.

#include "journal_window/DocumentoPN.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmPNCassa;
}

class frmPNCassa : public QWidget {
    Q_OBJECT
  public:
    explicit frmPNCassa(DocumentoPN& doc, QWidget* parent = nullptr);
    ~frmPNCassa() override;

    // The grids again over the entry's bands, with their lists and layout.
    void Carica();
    // The picker of the lower grid's active cell (cell button and F9).
    void ApriRicerca();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void dbgRigheMR_InitializeRow(GridRow& r, bool reInit);
    void dbgRigheMR_ActiveRowChanged(GridRow& r);
    void dbgRigheMR_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel);
    bool dbgRigheMR_KeyDown(int key, Qt::KeyboardModifiers mod);
    void dbgRigheMR_ClickCellButton(GridRow& r, const QString& key);
    void aggiornaListe();

    DocumentoPN& doc_;
    std::unique_ptr<Ui::frmPNCassa> ui_;
};
