#pragma once
// "Impostazione Stampe": the printer and the copies of each kind of document
// printed directly, and the automatic print of the documents of the quick entry
// (settings mode, Tipo "ImpostaStampante"); or the confirmation of a direct
// print (Tipo "StampaDiretta"), which reads Conferma afterwards.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QCheckBox;
class QGroupBox;
class QPushButton;

class frmImpStampa : public QDialog {
    Q_OBJECT
  public:
    // The mode is given before the window loads, as the callers set Tipo before showing it.
    explicit frmImpStampa(const QString& tipo = QStringLiteral("ImpostaStampante"),
                          QWidget* parent = nullptr);

    QString Tipo;
    QString TipoMovimento, NumMovimento, SerieMovimento;
    bool Conferma = false;

    QComboBox* cmbStampante;
    QLineEdit* txtNCopieFatture;
    QLineEdit* txtNCopieRicevute;
    QLineEdit* txtNCopieMandati;
    QLineEdit* txtNCopieReversali;
    QCheckBox* chkStampaAuto;
    QGroupBox* fraPnRapida;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

    void ok();       // "&Ok"
    void annulla();  // "&Annulla"

  private:
    void CaricaStampanti();
};
