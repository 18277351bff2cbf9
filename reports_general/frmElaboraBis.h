#pragma once
// The window of two elaborations, chosen by its mode Elaborazione before it is
// shown. Mode 0 ("Creazione conti per IVA Split Payment", modal over the body
// settings window): the split-payment chapters and accounts copied from the
// withholding template; the revenue chapter created is left in PdcF_SP. Mode 2
// ("Aggiornamento della Piattaforma per la Certificazione del Credito (PCC)",
// from the main menu): the platform's payments sheet loaded and matched, its
// rows reviewed and corrected in the grid, and the platform's upload file. The
// rules live in the engines (CertificazioneCrediti, ContiSplitPayment); the
// window shows and forwards.

#include "common/security/claAutorizzazione.h"
#include "reports_general/ContiSplitPayment.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

class GridRow;

namespace Ui {
class frmElaboraBis;
}

class frmElaboraBis : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Elaborazione READ elaborazione WRITE setElaborazione)
  public:
    explicit frmElaboraBis(QWidget* parent = nullptr);
    ~frmElaboraBis() override;

    // Setting the mode prepares the window.
    void setElaborazione(int elaborazione);
    int elaborazione() const { return elaborazione_; }

    // Mode 0: the revenue chapter created; its Tipo stays empty when nothing was.
    ContiSplitPayment::Capitolo PdcF_SP;

    void Toolbar_ButtonClick(const QString& chiave);
    bool CaricaFatturePCC();
    void EsportaModello003();
    // The rows of the work table in the grid, with its caption.
    void MostraFatture();
    void cmdCreaPdc_Click();
    void ucoPdcF_SP_AfterClick();

    // The journal entry picked for a manual link (year, number; 0, 0 when none),
    // given the row's supplier: the ledger window as a picker, modal over this one.
    std::function<std::pair<int, int>(int cliFor)> sceltaRegistrazione;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void dbgFatture_InitializeRow(GridRow& r);
    void dbgFatture_BeforeRowUpdate(GridRow& r, bool& annulla);
    void dbgFatture_AfterCellUpdate(GridRow& r, const QString& chiave);
    void dbgFatture_ClickCellButton(GridRow& r, const QString& chiave);
    void dbgFatture_BeforeEnterEdit(GridRow& r, const QString& chiave, bool& annulla);
    void erroreComando(const std::exception& e);

    std::unique_ptr<Ui::frmElaboraBis> ui_;
    claAutorizzazione autorizzazione_;
    int elaborazione_ = -1;
    bool pulsanteLiquidazione_ = false;  // a row in error was shown: NumLiq gets its cell button
};
