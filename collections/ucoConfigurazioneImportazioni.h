#pragma once
// The page of mode 15 of the elaboration window, "Configurazione importazioni
// da Albo": the grid dbgIACR over the account mappings of the register imports
// (ConfigurazioneImportazioni.h), one row per mapping. The button of a Valore
// cell opens the account picker on the chart of the row's kind; the account
// chosen is written at once, and nothing else saves.

#include <QWidget>
#include <memory>

class frmElabora;
class Grid;
class GridRow;

namespace Ui {
class ucoConfigurazioneImportazioni;
}

class ucoConfigurazioneImportazioni : public QWidget {
    Q_OBJECT
  public:
    explicit ucoConfigurazioneImportazioni(QWidget* parent = nullptr);
    ~ucoConfigurazioneImportazioni() override;

    // The page of the window, made on its page of the list at the first call.
    static ucoConfigurazioneImportazioni& Di(frmElabora& finestra);

    // Fills the list again from the entity's parameters.
    void CaricaConfigurazioneImportazioni();
    // The picker of the active row's Valore.
    void ScegliValore(GridRow& r);
    Grid& Griglia() const;

  private:
    void PreparaGrigliaParametri();
    std::unique_ptr<Ui::ucoConfigurazioneImportazioni> ui;
    Grid* dbgIACR_ = nullptr;
};
