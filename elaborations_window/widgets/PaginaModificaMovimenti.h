#pragma once
// The pages of the elaboration window that replace a party (mode 4, page
// "Modifica Anagrafiche") or an account (modes 5 and 18, page "Modifica Conto")
// on the movements. The page shows the pickers and the options and forwards
// them to the engine (elaborations/ModificaMovimenti.h), which checks, asks and
// runs; a committed run closes the window.

#include <QWidget>

class QCheckBox;
class frmElabora;
class ucoCliFor;
class ucoPdcEP;

class PaginaModificaMovimenti : public QWidget {
    Q_OBJECT
  public:
    PaginaModificaMovimenti(int modo, QWidget* parent = nullptr);

    // The page of the window for its mode, made and put on its tab the first time.
    static PaginaModificaMovimenti* DellaFinestra(frmElabora& f);

    void Elabora(frmElabora& f);

    // Mode 4.
    ucoCliFor *ucoCliForDa = nullptr, *ucoCliForA = nullptr;
    QCheckBox *chkEsercizio = nullptr, *chkAperturaCliFor = nullptr;
    // Modes 5 and 18.
    ucoCliFor* ucoCliForConto = nullptr;  // mode 5 only
    ucoPdcEP *ucoPdcEPErrato = nullptr, *ucoPdcEPCorretto = nullptr;
    QCheckBox *chkApertura = nullptr, *chkRettifica = nullptr;

  private:
    // The pickers' filters of the mode, set at the start and after every pick.
    void filtroConti(ucoPdcEP& p) const;

    int modo_;
};

// Registers modes 4, 5 and 18 of the elaboration window.
void RegistraModiModificaMovimenti();
