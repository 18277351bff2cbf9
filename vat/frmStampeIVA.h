#pragma once
// The VAT print window: one instance per menu choice, its page chosen by Nome
// (51 registers, 52 settlement, 53 period summary, 54 yearly summary, 55 periodic
// settlement communication, 56 publishing print-run register, 93 invoice-data
// communication). "Anteprima" prepares the page's report and shows it; "Genera"
// writes the page's communication file.

#include "common/report/Report.h"
#include "vat/LiquidazioneIva.h"

#include <QWidget>
#include <memory>

class ComboColonne;
class claIva2017;
class QAction;
class QMenu;
class QMenuBar;

namespace Ui {
class frmStampeIVA;
}

namespace Globale {
// Fills the period list with the months or the quarters of the body's VAT
// management; false, after saying so and disabling the list, when the body
// manages no VAT.
bool CaricaPeriodiIVA(ComboColonne* cmb);
}  // namespace Globale

class frmStampeIVA : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Nome READ Nome WRITE setNome)
  public:
    explicit frmStampeIVA(QWidget* parent = nullptr);
    ~frmStampeIVA() override;

    int Nome() const { return nome_; }
    void setNome(int nome);

    void Toolbar_ButtonClick(const QString& chiave);
    // The page's report, ready to be shown; null after a refusal or an error.
    std::unique_ptr<report::Report> StampaIVA();
    void ucoCodSep_Change();
    void mnuRettificaFatture_Click();
    void mnuAnnullamentoFatture_Click();
    void cmdTestComFat_Click();

    QMenu* mnuStrumenti = nullptr;
    QAction* mnuRettificaFatture = nullptr;
    QAction* mnuAnnullamentoFatture = nullptr;
    // The viewer last opened by "Anteprima".
    QWidget* visore() const { return visore_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void ImpostaToolbar();
    void GeneraComunicazioneLiquidazione();
    bool GeneraComunicazioneFatture(bool flRettifica);
    void paginaComunicazione();
    void attivitaScelta();

    std::unique_ptr<Ui::frmStampeIVA> ui;
    QMenuBar* menu_ = nullptr;
    int nome_ = 0;
    std::unique_ptr<claIva2017> iva_;
    LiquidazioneIva liq_;
    QWidget* visore_ = nullptr;
};

// Registers the VAT windows for their menu items and the VAT services.
void RegistraFinestreStampeIva();
