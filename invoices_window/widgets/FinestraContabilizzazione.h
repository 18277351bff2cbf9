#pragma once
// What the two posting windows (frmContFatt, frmContRic) share: the toolbar with
// the rights of the menu item, the proposed dates, the order-number box shown
// only for a one-number range, the key filters, the choices common to every
// posting and the run with its busy pointer and message area. Each window's own
// file keeps its Designer form, its mode and its own choices.

#include "common/security/claAutorizzazione.h"
#include "invoices/ContabilizzaDocumenti.h"

#include <QWidget>

class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QToolBar;
class ucoData;
class ucoSerie;

class FinestraContabilizzazione : public QWidget {
    Q_OBJECT
  public:
    const claAutorizzazione& autorizzazione() const { return autorizzazione_; }
    // The order-number box and its label only for a one-number range, where the mode allows it.
    void txtNumeri_Change();

  protected:
    explicit FinestraContabilizzazione(QWidget* parent);
    // After the form's set-up: the form's shared controls (by their names), their
    // key filters and the number boxes' change.
    void Collega();
    // The rights of the menu item and the toolbar ("Annulla", "Conferma").
    void Pulsanti(const QString& voce);
    // The dates of the working year: "Dalla data" 1 January, "Alla data" (and the
    // registration date when asked) the proposed end of the range.
    void DateProposte(bool dataReg);
    // The choices common to every posting, as the controls hold them.
    ScelteContabilizzazione Scelte() const;
    // The run with the busy pointer and the message area.
    void Esegui(ContabilizzaDocumenti& run);
    bool eventFilter(QObject* o, QEvent* e) override;

    virtual void Toolbar_ButtonClick(const QString& chiave) = 0;
    // Whether this mode gives the order its number ("Reversale N." / "Mandato N.").
    virtual bool NumeroOrdine() const = 0;

    QToolBar* Toolbar_ = nullptr;
    QLineEdit *txtDalN_ = nullptr, *txtAlN_ = nullptr, *txtNumRev_ = nullptr;
    QLineEdit* txtSerie_ = nullptr;  // the receipts' series, where the form has it
    QLabel *lblNumRev_ = nullptr, *lblSerie_ = nullptr;
    ucoSerie* ucoSerie_ = nullptr;
    ucoData *ucoDallaData_ = nullptr, *ucoAllaData_ = nullptr, *ucoDataReg_ = nullptr;
    QPlainTextEdit* txtMsg_ = nullptr;
    claAutorizzazione autorizzazione_;
    int tipPagOI_ = 0;
};
