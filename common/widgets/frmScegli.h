#pragma once
// "Scelta del cognome e nome": the user chooses how a full name splits into
// surname and first name, among the splits of its words, or types them.

#include <QDialog>
#include <QStringList>
#include <QVector>

class claConvertiNomi;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class frmScegli : public QDialog {
    Q_OBJECT
  public:
    explicit frmScegli(QWidget* parent = nullptr);

    // The person to complete; set before showing. Not owned.
    void setDati(claConvertiNomi* dati) { Dati_ = dati; }
    claConvertiNomi* Dati() const { return Dati_; }

    // Added to the caption after a blank.
    QString strFormCaption;

    // Fills the window from Dati (done when it is shown).
    void Carica();

    QLineEdit* txtCognome;
    QLineEdit* txtNome;
    QLabel* lblCodiceFiscale;
    QGroupBox* fraScegli;
    QVector<QRadioButton*> Option1;  // element 0 is "Salta"
    QPushButton* cmdOK;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void scegli(int indice);
    void cmdOK_Click();

    claConvertiNomi* Dati_ = nullptr;
    QVBoxLayout* scelte_;
    QStringList cognomi_;
    QStringList nomi_;
    bool caricato_ = false;
};
