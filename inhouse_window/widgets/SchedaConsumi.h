#pragma once
// The usage tab of the invoices window (frame "fraFattNamirial"): the kind of
// traffic and the options of the usage elaboration, the grid of the work table
// it builds, where the operator excludes lines, and the invoices made from the
// lines left. The elaboration and the invoices are the billing engine's
// (claFendriFatt); the tab only collects, shows and forwards.

#include <QWidget>

class Grid;
class GridRow;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class ucoData;
class ucoIvaReg;
class ucoToolbar;

class SchedaConsumi : public QWidget {
    Q_OBJECT
  public:
    // Rows may be changed by the window's change right (the exclusion flag).
    explicit SchedaConsumi(bool modifica = true, QWidget* parent = nullptr);

    // The grid of the work table read again, with its caption and totals.
    void CaricaGrigliaNamirial();
    void EscludiTuttoNamirial();
    void GeneraFattureNamirialDaFinestra();
    Grid* griglia() const { return dbgFattNamirial_; }

    // The usage rows of a kind ("F", "P", "S") still to invoice, totalled by
    // customer, year and month, shown by the export window; a message when
    // there are none.
    static void EsportaDaFatturare(const QString& tipo, QWidget* parent);

  private:
    void Pulsante(const QString& chiave);
    void Elabora();
    void TipoCambiato(int indice);
    void InizializzaRiga(GridRow& r);
    QString tipoGenerazione() const;

    QComboBox* cmbTipoNam_;
    ucoData* ucoDataRegFN_;
    ucoIvaReg* ucoIvaRegNam_;
    QCheckBox *chkAggPrezzo_, *chkMensile_, *chkSoloDaFatt_, *chkExcVelpa_, *chkExcAltri_, *chkExcCdL_,
        *chkRaggrVelpa_;
    QLineEdit *txtAnno_, *txtMese_;
    QGroupBox *fraMensile_, *fraEscludi_;
    Grid* dbgFattNamirial_;
    ucoToolbar* ucoTbFendriFattNamirial_;
    QLabel* lblShowNamirial_;
    bool modifica_;
};
