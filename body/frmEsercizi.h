#pragma once
// The year window: the entity's fiscal years; the choice sets the current year,
// "Indietro" asks for the entity list again.

#include <QDialog>

class ucoEsercizi;

class frmEsercizi : public QDialog {
    Q_OBJECT
  public:
    explicit frmEsercizi(QWidget* parent = nullptr);
    ucoEsercizi* esercizi() const { return ucoEsercizi_; }
    void ucoEsercizi_DblClick(int Anno);

  protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

  private:
    ucoEsercizi* ucoEsercizi_;
    bool chiudendo_ = false;
};
