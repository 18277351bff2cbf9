#pragma once
// The "Dettagli" page of the journal entry window: the entry rows with their
// editing toolbar, the VAT rows, and the document totals with the withholding
// amounts. It shows and edits the window's DocumentoPN; the engine keeps the
// balances and totals, the page shows them and says when they changed.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "common/grid/GridBuffer.h"

class DocumentoPN;
class QLineEdit;
namespace Ui {
class frmDettaglio;
}

class frmDettaglio : public QWidget {
    Q_OBJECT
  public:
    frmDettaglio(DocumentoPN& doc, QWidget* parent = nullptr);
    ~frmDettaglio() override;

    // The rows and VAT rows again from the document (after its reset or a load).
    void Carica();
    // The totals boxes from the document.
    void MostraTotali();
    // Columns that follow the header: VAT code and VAT rows with "Registrazione
    // IVA", residues with "Variazione Residui".
    void MostraColonneRighe();
    // Stores the pending edit of the rows and of the VAT rows (the rows' checks run);
    // false when a row was refused and stays in edit.
    bool ConfermaRighe();

    // The picker of a row's cell (account, party, financial account, commitment
    // account, VAT code), from the cell's button or F9; its choice is written into
    // the row. Nothing for another column.
    void ApriRicercaDettaglio(GridRow riga, const QString& colonna);
    // The budget pop-up beside the window, on the active row's account or
    // commitment account.
    void MostraPreventivoConto();
    void MostraPreventivoImpegno();

  Q_SIGNALS:
    // Balances or totals changed (the window refreshes its Quadratura and tab icons).
    void Aggiornato();

  private:
    void dbgRighe_InitializeRow(GridRow& r, bool reInit);
    void dbgRighe_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel);
    void dbgRighe_BeforeCellUpdate(GridCellUpdate& u);
    void dbgRighe_EditKeyPress(GridKeyPress& k);
    bool dbgRighe_KeyDown(int key, Qt::KeyboardModifiers mod);
    void dbgRighe_BeforeRowInsert(int band, GridRow& parent, bool& cancel);
    void dbgRighe_ClickCellButton(GridRow& r, const QString& key);
    void dbgRigheIVA_InitializeRow(GridRow& r, bool reInit);
    void txtTotImp_LostFocus();
    void txtTotIVA_LostFocus();
    void txtTotDoc_LostFocus();
    void txtRitenuta_LostFocus();
    void txtTotINPS_Change();
    void impostaColonne();
    void ricercaContoEP(GridRow& r);
    void ricercaCliFor(GridRow& r);
    void ricercaPdcF(GridRow& r);
    void ricercaImpCoGe(GridRow& r);
    void ricercaCodIVA(GridRow& r);
    void mostraPreventivo(const GridRow& r, bool impegno);
    void testoRicerca(QVariantMap& argomenti, const GridRow& r, const QString& codice,
                      const QString& cella) const;
    void leggiRitenuta();
    Amount importo(QLineEdit* e) const;

    DocumentoPN& doc_;
    std::unique_ptr<Ui::frmDettaglio> ui_;
    std::function<void(int, GridRow&, bool&)> beforeRowInsertDoc_;
    QString testoDigitato_;  // typed in the description cell whose picker is open
    // Text confirmed in a description cell without its code: the cell's picker opens
    // with it as its search text (from the event loop, unless the button did first).
    QString digitatoInAttesa_;
    QString colonnaInAttesa_;
};
