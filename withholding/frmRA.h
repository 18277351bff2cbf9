#pragma once
// The window "Ritenute Erariali e IRAP": the register of the journal documents
// on which the body withheld tax. The user searches them by registration dates,
// payment month, unpaid documents, collaboration type and party, completes a
// document's withholding data row by row ("Modifica", "Salva", "Annulla"), reads
// the totals of withheld tax and IRAP, exports the list and the payees, and
// gathers the yearly CU certificate of the working year on the second tab.

#include "common/security/claAutorizzazione.h"
#include "common/values/Amount.h"
#include "journal/RitenutePN.h"
#include "withholding/RegistroRA.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class GridRow;
class claConvertiNomi;
class QMenu;

namespace Ui {
class frmRA;
}

class frmRA : public QWidget {
    Q_OBJECT
  public:
    explicit frmRA(QWidget* parent = nullptr);
    ~frmRA() override;

    void Toolbar_ButtonClick(const QString& chiave);
    // "Trova": the register for the filters, then the totals.
    void CercaRitenute();
    void CalcolaTotali();
    const RegistroRA::Totali& Totali() const { return totali_; }
    // The CU command of the year's button (file) or of the "Stampa" menu (print):
    // the first press shows the certificate page, later ones gather.
    void ElaboraCU(int annoCU, bool stampa);
    void EsportaAnagrafiche();
    void EsportaGriglia();
    void StampaElencoRitenute();
    void StampaCertificati();
    // Customer code PEW: the certificates of the second print window.
    void ApriStampaCertificati();
    void cmdControllaFile_Click();

    // The name split of a natural person (frmScegli); tests put their own.
    std::function<void(claConvertiNomi&)> ScegliNome;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ImpostaFinestra();
    RegistroRA::Filtro filtro(bool caricamento = false) const;
    void dbgPN_InitializeRow(GridRow& r);
    void dbgPN_BeforeRowUpdate(GridRow& r, bool& cancel);
    void dbgPN_BeforeEnterEdit(GridRow& r, const QString& key, bool& cancel);
    void Blocca();
    QMenu* menu(const QString& chiave);

    std::unique_ptr<Ui::frmRA> ui_;
    claAutorizzazione autorizzazione_;
    std::shared_ptr<RitenutePN::ScrittoreRegistro> scrittore_;
    RegistroRA::Totali totali_;
    std::optional<QPair<int, qint64>> sbloccata_;  // the row "Modifica" unlocked
    bool cercato_ = false;
    int annoCU_ = 0;  // the year of the CU button; 0 none
};

// Registers the window that the menu item "Gestione Ritenute Erariali e IRAP" opens.
void RegistraFinestraRA();
