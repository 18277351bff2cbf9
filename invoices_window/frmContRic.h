#pragma once
// The window "Contabilizzazione Ricevute" ("Contabilizza Ricevute Passive" for
// passive receipts): the range of receipts to post, the registration date and
// the series of the collection (payment) orders; "Conferma" runs the posting
// (ContabilizzaRicevute), "Annulla" closes the window.

#include "invoices_window/widgets/FinestraContabilizzazione.h"

#include <memory>

namespace Ui {
class frmContRic;
}

class frmContRic : public FinestraContabilizzazione {
    Q_OBJECT
    Q_PROPERTY(bool RicevutePassive READ RicevutePassive WRITE setRicevutePassive)
  public:
    explicit frmContRic(QWidget* parent = nullptr);
    ~frmContRic() override;

    bool RicevutePassive() const { return passive_; }
    void setRicevutePassive(bool passive);

    void Toolbar_ButtonClick(const QString& chiave) override;
    void ContabilizzaRicevute();

  protected:
    // The order's number only in the full edition.
    bool NumeroOrdine() const override;

  private:
    std::unique_ptr<Ui::frmContRic> ui_;
    bool passive_ = false;
    QString codBollo_;
};

// Registers the window that the items "Contabilizza Ricevute" and "Contabilizza
// Ricevute Passive" open.
void RegistraFinestraContRic();
