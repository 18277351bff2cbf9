#pragma once
// The vendor's own maintenance operations of the in-house mode, one chosen by
// TipoOperazione: 0 "Aggiorna Anagrafica su Telefonate" carries the contacts and
// help-desk calls of an old customer record (OLD) over to a new one (NEW).

#include <QVariant>
#include <QWidget>
#include <memory>

namespace Ui {
class frmFendri;
}

class frmFendri : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant TipoOperazione READ TipoOperazione WRITE setTipoOperazione)
  public:
    explicit frmFendri(QWidget* parent = nullptr);
    ~frmFendri() override;

    QVariant TipoOperazione() const { return tipo_; }
    // Shows the operation's tab (only 0 has one).
    void setTipoOperazione(const QVariant& tipo);

    // "A&vvio" of operation 0.
    void AggiornaTelefonate();

  private:
    void MostraOperazione();

    std::unique_ptr<Ui::frmFendri> ui_;
    QVariant tipo_;
};

// Registers the window "frmFendri".
void RegistraFinestraFendri();
