#pragma once
// The check window of Italian bank coordinates ("Controllo Cin e IBAN"): an IBAN
// (or national part) typed in "Codice" is split into its boxes; "Esegui" computes
// the CIN and the check digits and says whether the typed ones are right.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmIBAN : public QDialog {
    Q_OBJECT
  public:
    explicit frmIBAN(QWidget* parent = nullptr);

    QLineEdit* txtCodice;
    QLineEdit* txtStato;
    QLineEdit* txtCheck;
    QLineEdit* txtCin;
    QLineEdit* txtAbi;
    QLineEdit* txtCab;
    QLineEdit* txtCC;
    QPushButton* cmdGo;

    // Leaving "Codice": the code split into the boxes.
    void txtCodice_LostFocus();
    void cmdGo_Click();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
