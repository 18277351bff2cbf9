#pragma once
// The quick journal entry window "Prima Nota Rapida": one document (an invoice, a
// fee, a cash movement) typed once and saved as its journal entry, VAT
// registration, invoice register, commitment and assessment rows and the order it
// generates. The document is DocumentoPNFatt; the window shows and binds it.
//
// The window is in one of three modes (Modo): idle, entry and saved; the mode alone
// decides which toolbar buttons, tabs and frames are enabled.

#include "common/security/claAutorizzazione.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmPNFatt;
}
class QAction;
class QCloseEvent;
class FormBinder;
class claFPA;
class claPN;
class frmImpStampa;
class GridRow;

class frmPNFatt : public QWidget {
    Q_OBJECT
  public:
    enum class Modo { Inattivo, Inserimento, Salvato };

    // The rights on "mnuPNFatt" are read from the catalogue unless given.
    explicit frmPNFatt(QWidget* parent = nullptr, std::optional<claAutorizzazione> diritti = std::nullopt);
    ~frmPNFatt() override;

    Modo modo() const { return modo_; }
    DocumentoPNFatt& documento() { return doc_; }

    // The set-up, run once when the window is made.
    void PrimaNota();
    // Loads a received e-invoice (the one given, or one the user chooses).
    void FatturaPA(claFPA* fattura = nullptr);
    void Salva();
    void Toolbar_ButtonClick(const QString& chiave);

    void ImpostaControlliIniziali();
    void ImpostaControlliInserimento();
    void DuplicaRegistrazione();
    void PulisciControlli();
    void AzzeraTotali();
    void DimensionaControlli(bool generale);

    // Header (causal, date, party, VAT, invoice register).
    [[nodiscard]] DocumentoPNFatt::EsitoCausale ImpostaCausale();
    bool ControllaDataReg();
    int ImpostaRegistroIVA();
    void ImpostaRegistroFatture();
    void MostraRegistroFatture(bool visibile);
    void ImpostaAnagrafica();
    void ImpostaContoAnagrafica();
    void CalcolaSaldoConto();
    void ucoCliFor_Change();
    void ucoPdcCF_AfterClick();
    void ucoCIG_Apertura();
    void ucoCUP_Apertura();
    void chkIVA_Click();
    void chkSplitPayment_Click();
    void optIVA_Click();
    void ucoDataReg_GotFocus();
    void ucoDataReg_LostFocus();
    void cmbCausali_LostFocus();
    void cmbIvaReg_Click();

    // The amount calculator over the fields; false as DocumentoPNFatt::CalcolaImporti.
    bool CalcolaImporti(bool ask);
    void chkRitenuta_Click();
    void ucoCollProf_Change();
    void ucoToolbarImpAcc_ButtonClick(const QString& chiave);

    // The detail grid: its layout, a row's display and the rules of the active row.
    void CreaDettaglioImpAcc();
    void dbgImpAcc_InitializeRow(GridRow& r);
    void ImpostaRigaImpAcc(GridRow r);
    // The budget position of the active row's financial account (when the body
    // follows the budget while typing commitments).
    void VisualizzaPrevisione();
    // The picker of a detail cell (its button, F9, F10 or F11).
    void dbgImpAcc_Cerca(GridRow r, const QString& colonna, DocumentoPNFatt::Tasto tasto);

    // Order data.
    void ImpostaContropartita(int indice);
    void CaricaTipiPagamento(const DocumentoPNFatt::QueryTipiPag& query);
    void ImpostaTipoPagamento();
    void CreaProvvisori();
    void ucoSerie_Change(int indice);
    void cmbBollo_Click();
    void txtProvvisorio_F9();

    // The saved mode and the summary.
    void ImpostaControlliDopoSalva(bool duplica);
    void ImpostaRecordsetRiepilogo();
    void AggiornaRiepilogo(claPN& pn);
    void dbgRiepilogo_AfterRowActivate();
    void StampaDocumento();
    void EsportaPDFDocumento();
    void EsportaT2000();
    void AllegaDocumentiFattura(claPN& pn, claFPA& fattura);
    // Shows the confirmation of the automatic print modally (replaced by the tests).
    std::function<void(frmImpStampa&)> mostraImpStampa;

    // The window's control of that name, not one inside a look-up control.
    QWidget* controllo(const QString& nome) const;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void ImpostaModo(Modo m);
    QAction* pulsante(const QString& chiave) const;
    void leggiTestata();
    void leggiDatiSalvataggio();
    void mostraFatturaPA();
    void dopoSalva(claPN& pn);
    void mostraContropartita(int indice);
    void impostaFiltri();
    void mostraProvvisori(bool visibile);
    void leggiTotali();
    void mostraTotali();
    void campoLasciato(QObject* campo);
    bool filtroTotali(QObject* o, QKeyEvent* k);

    std::unique_ptr<Ui::frmPNFatt> ui_;
    DocumentoPNFatt doc_;
    FormBinder* legame_ = nullptr;
    claAutorizzazione aut_;
    Modo modo_ = Modo::Inattivo;
    std::unique_ptr<claFPA> fpa_;  // the received invoice of the entry (the save's references)
    bool stampaDiretta_ = false, senzaDialogo_ = false;  // while printing directly
};

void RegistraFinestraPrimaNotaRapida();
