#pragma once
// The window "Contabilizzazione Ricevute" ("Contabilizza Ricevute Passive" for
// passive receipts): the range of receipts to post, the registration date and
// the series of the collection (payment) orders; "Conferma" runs the posting
// (ContabilizzaRicevute), "Annulla" closes the window.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class QEvent;
class QObject;

namespace Ui {
class frmContRic;
}

class frmContRic : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool RicevutePassive READ RicevutePassive WRITE setRicevutePassive)
  public:
    explicit frmContRic(QWidget* parent = nullptr);
    ~frmContRic() override;

    bool RicevutePassive() const { return passive_; }
    void setRicevutePassive(bool passive);

    void Toolbar_ButtonClick(const QString& chiave);
    void ContabilizzaRicevute();
    // The order's number only for a one-number range.
    void txtNumeri_Change();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    std::unique_ptr<Ui::frmContRic> ui_;
    claAutorizzazione autorizzazione_;
    bool passive_ = false;
    int tipPagOI_ = 0;
    QString codBollo_;
};

// Registers the window that the items "Contabilizza Ricevute" and "Contabilizza
// Ricevute Passive" open.
void RegistraFinestraContRic();
