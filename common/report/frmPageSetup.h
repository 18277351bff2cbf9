#pragma once
// "Imposta Pagina": the four page margins (cm) the viewer applies, or the
// layout's own ("Valori predefiniti"), kept per user in "PageSection".

#include <QDialog>

class QLineEdit;
class QCheckBox;

class frmPageSetup : public QDialog {
    Q_OBJECT
  public:
    explicit frmPageSetup(QWidget* parent = nullptr);
    bool OK = false;  // the user saved the margins

    QLineEdit* mskTop;
    QLineEdit* mskBottom;
    QLineEdit* mskLeft;
    QLineEdit* mskRight;
    QCheckBox* chkPredefinito;

    void conferma();  // "OK"
};
