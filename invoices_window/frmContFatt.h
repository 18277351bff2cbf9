#pragma once
// The window "Contabilizzazione Fatture" ("Contabilizzazione Note di Accredito"
// in mode "NA"): the range of customer invoices or credit notes to post, the
// registration date and the series of the collection orders; "Conferma" runs the
// posting (ContabilizzaFatture) and the message area shows what it reported.
// The rights are those of the menu item that opened it.

#include "common/security/claAutorizzazione.h"

#include <QWidget>
#include <memory>

class QEvent;
class QObject;

namespace Ui {
class frmContFatt;
}

class frmContFatt : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Tipo READ Tipo WRITE setTipo)
  public:
    explicit frmContFatt(QWidget* parent = nullptr);
    ~frmContFatt() override;

    // "Fatture" (invoices, item mnuFattCont) or "NA" (credit notes, item
    // mnuNACont); setting it prepares the window for that mode.
    QString Tipo() const { return tipo_; }
    void setTipo(const QString& tipo);

    void Toolbar_ButtonClick(const QString& chiave);
    void ContabilizzaFatture();
    // "Reversale N." only for a one-document range of invoices.
    void txtNumeri_Change();

    const claAutorizzazione& autorizzazione() const { return autorizzazione_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Apertura();

    std::unique_ptr<Ui::frmContFatt> ui_;
    claAutorizzazione autorizzazione_;
    QString tipo_ = QStringLiteral("Fatture");
    int tipPagOI_ = 0;
};

// Registers the window that the items "Contabilizza Fatture Clienti" and
// "Contabilizza Note di Accredito" open.
void RegistraFinestraContFatt();
