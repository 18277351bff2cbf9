#pragma once
// "Chiamate ad altri sistemi in sospeso": the calls to other systems that are
// not done (to do, being made, failed), each with its document, kind, state,
// attempts and last error. "Riprova" makes the chosen call again, "Mostra
// registrazione" opens its journal entry, "Esegui" makes every call to do.

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui {
class frmCodaChiamate;
}

class QPushButton;
class QTableWidget;

class frmCodaChiamate : public QDialog {
  public:
    explicit frmCodaChiamate(QWidget* parent = nullptr);
    ~frmCodaChiamate() override;

    QTableWidget* lstChiamate;
    QPushButton* cmdRiprova;
    QPushButton* cmdMostra;
    QPushButton* cmdEsegui;
    QPushButton* cmdChiudi;

    // Reads the calls again.
    void Carica();
    void cmdRiprova_Click();
    void cmdMostra_Click();
    void cmdEsegui_Click();
    void lstChiamate_SelectionChanged();

  private:
    std::unique_ptr<Ui::frmCodaChiamate> ui_;
    qint64 scelta() const;  // the id of the chosen call, 0 when none
    std::vector<qint64> ids_;
};

// The maintenance command "mnuCodaChiamate" of the main menu: the window above.
void RegistraComandoCodaChiamate();
