#pragma once
// The page "Dati Aggiuntivi" of the elaboration window (mode 17, the yearly
// list of customers and suppliers): the obligated subject's fiscal code, the
// commitment to transmit with its intermediary, the chosen file and the list's
// errors. Calcola gathers the year's documents into a new list builder and
// prints the list; Elabora writes the file with the same builder. The rules are
// the gathering's (elaborations/ElencoIvaCF.h) and the builder's.

#include "elaborations/ElencoIvaCF.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class claElencoIVA;
class frmElabora;
class ucoData;

class PaginaElencoIva : public QWidget {
    Q_OBJECT
  public:
    explicit PaginaElencoIva(QWidget* parent = nullptr);
    ~PaginaElencoIva() override;

    // The page of the window, made and put on its tab the first time.
    static PaginaElencoIva* DellaFinestra(frmElabora& f);
    // Registers mode 17.
    static void RegistraModo();

    // The mode's set-up: false (after the error, the window closing) for a body
    // without VAT management or a year before 2006.
    bool Imposta(frmElabora& f);
    void CalcolaElencoIvaCF(frmElabora& f);
    void StampaElencoIvaCF();
    bool GeneraFileElencoIvaCF();

    const claElencoIVA* Elenco() const { return elenco_.get(); }
    const TotaliElencoIvaCF& Totali() const { return totali_; }
    QWidget* visore() const { return visore_; }

    QLineEdit *txtCodFisc = nullptr, *txtCodFiscIntermediario = nullptr;
    QCheckBox* chkImpegno = nullptr;
    QGroupBox* fraIntermediario = nullptr;
    ucoData* ucoDataImpegno = nullptr;
    QRadioButton *optPredisposto_0 = nullptr, *optPredisposto_1 = nullptr;
    QLabel* lblPercorso = nullptr;
    QPlainTextEdit* lblIVA = nullptr;

  private:
    std::unique_ptr<claElencoIVA> elenco_;
    TotaliElencoIvaCF totali_;
    QPointer<QWidget> visore_;
};
