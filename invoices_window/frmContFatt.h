#pragma once
// The window "Contabilizzazione Fatture" ("Contabilizzazione Note di Accredito"
// in mode "NA"): the range of customer invoices or credit notes to post, the
// registration date and the series of the collection orders; "Conferma" runs the
// posting (ContabilizzaFatture) and the message area shows what it reported.
// The rights are those of the menu item that opened it.

#include "invoices_window/widgets/FinestraContabilizzazione.h"

#include <memory>

namespace Ui {
class frmContFatt;
}

class frmContFatt : public FinestraContabilizzazione {
    Q_OBJECT
    Q_PROPERTY(QString Tipo READ Tipo WRITE setTipo)
  public:
    explicit frmContFatt(QWidget* parent = nullptr);
    ~frmContFatt() override;

    // "Fatture" (invoices, item mnuFattCont) or "NA" (credit notes, item
    // mnuNACont); setting it prepares the window for that mode.
    QString Tipo() const { return tipo_; }
    void setTipo(const QString& tipo);

    void Toolbar_ButtonClick(const QString& chiave) override;
    void ContabilizzaFatture();

  protected:
    // "Reversale N." only for invoices in the full edition.
    bool NumeroOrdine() const override;

  private:
    void Apertura();

    std::unique_ptr<Ui::frmContFatt> ui_;
    QString tipo_ = QStringLiteral("Fatture");
};

// Registers the window that the items "Contabilizza Fatture Clienti" and
// "Contabilizza Note di Accredito" open.
void RegistraFinestraContFatt();
