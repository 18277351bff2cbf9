#pragma once
// The invoice-run panel of the invoices window's generation tab (frame
// "frmParametri"): the parameters of the yearly invoicing, its start, the
// outcome of the runs and the print of the range the last run numbered. The
// run is the billing engine's (claFendriFatt::GeneraFatture); the panel only
// collects, asks for confirmation and shows.

#include "common/report/LavoroStampa.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class ucoCliFor;
class ucoData;
class ucoIvaReg;
class ucoToolbar;

class PannelloFatturazione : public QWidget {
    Q_OBJECT
  public:
    explicit PannelloFatturazione(QWidget* parent = nullptr);

    // The print of invoices first..last of the working year in a register: the
    // invoice layout of the year, its number formula, titled with the register.
    static LavoroStampa StampaIntervalloFatture(int registro, qint64 primo, qint64 ultimo,
                                                const QString& testoRegistro);

    // The range the last stored run numbered (0 after a failed run).
    int RegistroStampa() const { return registro_; }
    qint64 PrimaStampa() const { return primo_; }
    qint64 UltimaStampa() const { return ultimo_; }

    // "Stampa" on, as after a run of this window's contracts tab.
    void AbilitaStampa();

  private:
    void Elabora();
    void Stampa();

    QRadioButton *optFendri_, *optDravenz_, *optCanone_, *optConsumi_;
    QCheckBox *chkPrezzoInGiorni_, *chkSplitPayment_;
    QLineEdit* txtDescrizioneGen_;
    ucoCliFor* ucoCliForFendri_;
    ucoData *ucoDataRegGen_, *ucoDataInizioCdA_;
    ucoIvaReg *ucoIvaRegGen_, *ucoIvaRegGenPA_;
    QLabel* lblShow_;
    ucoToolbar* ucoTbFendriFatt_;
    int registro_ = 0;
    qint64 primo_ = 0, ultimo_ = 0;
    QString testoRegistro_;
};
