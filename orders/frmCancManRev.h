#pragma once
// The window "Elenco Mandati/Reversali cancellati": the log of deleted orders of
// the current fiscal year, two lines per entry with its rows below, filtered by
// kind, number and date range; entries can be removed.

#include "common/security/claAutorizzazione.h"

#include <QWidget>

class ComboColonne;
class Grid;
class QLineEdit;
class QToolBar;
class ucoData;

class frmCancManRev : public QWidget {
    Q_OBJECT
  public:
    explicit frmCancManRev(QWidget* parent = nullptr);

    void Toolbar_ButtonClick(const QString& chiave);
    // "Trova": the entries that match the filters, collapsed.
    void Trova();
    // "Elimina": the active entry, or the entry of the active row with a warning.
    void Elimina();

    QToolBar* Toolbar;
    Grid* dbgRicerche;
    ComboColonne* cmbTipo;
    QLineEdit* txtNumReg;
    ucoData* txtDataDal;
    ucoData* txtDataAl;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    claAutorizzazione autorizzazione_;
};

// Registers the window that the menu item "Mandati e Reversali cancellati" opens,
// and the command of "Controlla totali Mandati/Reversali".
void RegistraFinestreOrdini();
