#pragma once
// The page "IVA Sospesa" of the elaboration window (mode 22): the filters (party,
// VAT register, "Registrate in", "Incassate in", "Solo fatture da incassare o
// pagare"), the grid dbgIvaS of the entries with suspended VAT, where only the
// chargeability date is typed, and the page's toolbar (Trova, Salva, Annulla,
// Anteprima). A date is checked before its row is written, the user is asked
// when it touches a period already settled as final, and it is written by one
// bound UPDATE (elaborations/IvaSospesa.h).

#include "common/grid/GridBuffer.h"
#include "elaborations/IvaSospesa.h"

#include <QPointer>
#include <QWidget>

class ComboColonne;
class Grid;
class QCheckBox;
class QToolBar;
class frmElabora;
class ucoCliFor;
class ucoIvaReg;

class PaginaIvaSospesa : public QWidget {
    Q_OBJECT
  public:
    explicit PaginaIvaSospesa(QWidget* parent = nullptr);

    static PaginaIvaSospesa* DellaFinestra(frmElabora& f);
    // Registers mode 22.
    static void RegistraModo();

    // The mode's set-up: false when the body's VAT periods cannot be listed.
    bool Imposta(frmElabora& f);
    void CaricaIvaSospesa();
    void StampaIvaSospesa();
    // "Salva": the pending date written (after its checks); false when refused.
    bool Salva();
    void Annulla();
    FiltriIvaSospesa Filtri() const;

    QToolBar* ucoToolbarIvaS = nullptr;
    ucoCliFor* ucoCliForIvaS = nullptr;
    ucoIvaReg* ucoIvaRegIvaS = nullptr;
    QCheckBox* chkIvaDaIncassare = nullptr;
    ComboColonne *cmbPeriodoReg = nullptr, *cmbPeriodoInc = nullptr;
    Grid* dbgIvaS = nullptr;
    QWidget* visore() const { return visore_; }
    GridBuffer& Righe() { return righe_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void validaRiga(GridRow& r, bool& annulla);

    GridBuffer righe_;
    QPointer<QWidget> visore_;
};
