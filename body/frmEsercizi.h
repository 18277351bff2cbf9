#pragma once
// The year window: the entity's fiscal years; the choice sets the current year,
// "Indietro" asks for the entity list again. The window's result says which.

#include "common/run/Servizi.h"

#include <QDialog>

class ucoEsercizi;

class frmEsercizi : public QDialog {
    Q_OBJECT
  public:
    explicit frmEsercizi(QWidget* parent = nullptr);
    ucoEsercizi* esercizi() const { return ucoEsercizi_; }
    void ucoEsercizi_DblClick(int Anno);
    // Scelto (a year chosen), Indietro (back to the entity list) or Annullato.
    EsitoScelta esito() const { return esito_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

  private:
    ucoEsercizi* ucoEsercizi_;
    bool chiudendo_ = false;
    EsitoScelta esito_ = EsitoScelta::Annullato;
};
