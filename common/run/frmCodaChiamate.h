#pragma once
// "Chiamate ad altri sistemi in sospeso": the calls to other systems that are
// not done (to do, being made, failed), each with its document, kind, state,
// attempts and last error. "Riprova" makes the chosen call again, "Conferma
// esito" marks a call whose outcome is to be checked ("Esito da verificare")
// done once the user has found it made on the other system, "Mostra
// registrazione" opens its journal entry, "Esegui" makes every call to do.
// The main menu's command "mnuCodaChiamate" opens it (apps/main).

#include "common/run/CodaChiamate.h"

#include <QDialog>
#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;

class frmCodaChiamate : public QDialog {
  public:
    explicit frmCodaChiamate(QWidget* parent = nullptr);
    ~frmCodaChiamate() override;

    QTableWidget* lstChiamate;
    QPushButton* cmdRiprova;
    QPushButton* cmdConferma;
    QPushButton* cmdMostra;
    QPushButton* cmdEsegui;
    QPushButton* cmdChiudi;

    // Reads the calls again.
    void Carica();
    void cmdRiprova_Click();
    void cmdConferma_Click();
    void cmdMostra_Click();
    void cmdEsegui_Click();
    void lstChiamate_SelectionChanged();

  private:
    std::vector<Chiamate::Voce> voci_;
    const Chiamate::Voce* voce() const;  // the chosen call, null when none
};
