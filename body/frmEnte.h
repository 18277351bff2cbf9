#pragma once
// The window of the body's settings: tab "Dati Generali" (registry, VAT, electronic
// invoicing, access to the e-invoicing hub, fiscal years) and tab "Opzioni"
// (switches, customer code, legal interest, contingent accounts, split payment).
//
// The controls bound to claEnte's columns go through a FormBinder, which marks the
// window modified at any change; the others mark it themselves. The split-payment
// parameter is written only when the settings were saved; "Cancel" on the closing
// question keeps the window open with its changes.

#include "common/security/claAutorizzazione.h"

#include <QHash>
#include <QWidget>
#include <utility>

class CampoConto;
class FormBinder;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class ucoEsercizi;
class ucoValuta;

class frmEnte : public QWidget {
    Q_OBJECT
  public:
    explicit frmEnte(QWidget* parent = nullptr);

    void Toolbar_ButtonClick(const QString& chiave);
    // Saves the settings; true when they were written.
    bool Salva();
    void CaricaDati();
    bool modificato() const { return modificato_; }
    void cmdPdcIvaSP_Click();

    QTabWidget* tabEnte;
    QToolBar* Toolbar;
    QHash<QString, QLineEdit*> testi;    // txtRagSoc, ... by name
    QHash<QString, QCheckBox*> caselle;  // chk... by name
    QRadioButton* optIVA[3];
    QComboBox* cmbRegimeFiscaleFPA;
    ucoValuta* ucoCapitaleFPA;
    CampoConto *ucoPdcEPIVA, *ucoPdcFIVA, *ucoPdcEPIVAa, *ucoPdcFIVAa, *ucoPdcEPSA, *ucoPdcEPSP;
    CampoConto *ucoPdcFIvaSP, *ucoPdcFIvaSP2, *ucoPdcEPIvaSP;
    QPushButton* cmdPdcIvaSP;
    ucoEsercizi* esercizi;

  protected:
    void closeEvent(class QCloseEvent* e) override;

  private:
    // The steps that build the window.
    std::pair<QWidget*, QWidget*> CreaPagine();
    void CreaPulsanti();
    void CreaAnagrafica(QVBoxLayout* gl);
    QGroupBox* CreaIva(QWidget* generali, QVBoxLayout* gl, bool coge);
    QGroupBox* CreaFatturaPA(QWidget* generali, QVBoxLayout* gl, bool coge);
    QGroupBox* CreaAccessoHub(QWidget* generali, QVBoxLayout* gl);
    void CreaEsercizi(QWidget* generali, QVBoxLayout* gl);
    void CreaOpzioni(QWidget* opzioni, bool coge);
    void CollegaConti();
    void Apri(QWidget* generali, QWidget* opzioni);
    QLineEdit* NuovoTesto(const QString& nome, QFormLayout* f, const QString& etichetta);
    QCheckBox* NuovaCasella(const QString& nome, const QString& didascalia, QWidget* padre);
    CampoConto* NuovoConto(const QString& nome, bool fin, QFormLayout* f, const QString& etichetta);

    void segna() { modificato_ = true; }
    void gestioneIva(int indice);
    void regolaCreaConto();
    void splitPayment(bool attivo);
    void filtri();

    claAutorizzazione aut_;
    FormBinder* legame_ = nullptr;  // the controls bound to claEnte's columns
    bool modificato_ = false;
};

// The text stored in the parameter "SplitPayment": a blank when off, "S" when on
// without an account, else the account's text.
QString ValoreSplitPayment(bool attivo, const QString& testoConto);
