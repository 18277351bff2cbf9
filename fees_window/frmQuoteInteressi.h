#pragma once
// The window "Calcolo Interessi sulle Quote": the interest at the body's legal
// rate on member fees paid late or not paid (fees/InteressiQuote.h), by
// customer or category, year and open item, shown as four bands (the open
// item, its dues, its payments, its interest) and printed ("QuoteInteressi").
// Nothing is posted. The buttons follow the rights of the menu item
// "mnuQuoteInteressi": Calcola insert, Annulla modify, Stampa print.

#include "common/security/claAutorizzazione.h"
#include "fees/InteressiQuote.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmQuoteInteressi;
}

class frmQuoteInteressi : public QWidget {
    Q_OBJECT
  public:
    explicit frmQuoteInteressi(QWidget* parent = nullptr);
    ~frmQuoteInteressi() override;

    void Toolbar_ButtonClick(const QString& chiave);
    // The work table made again, the interest computed and shown.
    void CaricaPartite();
    // The print previewed.
    void StampaInteressi();
    // The filters as the controls hold them.
    FiltriInteressi Filtri() const;
    const InteressiQuote& Calcolo() const { return calcolo_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ucoCatCF_Change();
    std::unique_ptr<Ui::frmQuoteInteressi> ui;
    claAutorizzazione autorizzazione_;
    InteressiQuote calcolo_;
};

// Registers the window under "frmQuoteInteressi".
void RegistraFinestraQuoteInteressi();
