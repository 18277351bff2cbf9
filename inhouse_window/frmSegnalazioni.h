#pragma once
// The warning window of a customer whose register state calls for attention: the
// customer's name as caption, a coloured banner with the state ("ANAGRAFICA
// CESSATA", "ANAGRAFICA ALLERTATA", "ANAGRAFICA BLOCCATA") and the help-desk
// notes. One window per customer, modeless beside the call ledger.

#include <QWidget>
#include <memory>

namespace Ui {
class frmSegnalazioni;
}

class frmSegnalazioni : public QWidget {
    Q_OBJECT
  public:
    explicit frmSegnalazioni(QWidget* parent = nullptr);
    ~frmSegnalazioni() override;

    // Loads the customer and shows its banner and notes.
    void Display(qint32 CliFor);
    qint32 CliFor() const { return cliFor_; }

    // The open warning window of the customer, if any.
    static frmSegnalazioni* Aperta(qint32 CliFor);
    // Opens a window for the customer unless one is open, over the main window.
    static void Apri(qint32 CliFor);

  private:
    std::unique_ptr<Ui::frmSegnalazioni> ui_;
    qint32 cliFor_ = 0;
};
