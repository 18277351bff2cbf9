#pragma once
// The entity catalogue window: the entities of the installation; administrators
// add, rename, delete and back them up; everybody selects the one to work on.

#include "common/run/Servizi.h"

#include <QDialog>
#include <functional>
#include <optional>

class Grid;
class QLabel;
class QToolBar;

class frmAziende : public QDialog {
    Q_OBJECT
  public:
    explicit frmAziende(QWidget* parent = nullptr);
    void Messaggio(const QString& testo);
    void Toolbar_ButtonClick(const QString& chiave);
    void SelezionaAzienda();
    // Scelto when an entity was opened, Annullato when the window closed without one.
    EsitoScelta esito() const {
        return result() == QDialog::Accepted ? EsitoScelta::Scelto : EsitoScelta::Annullato;
    }
    Grid* griglia() const { return dbgAziende_; }
    QToolBar* barra() const { return Toolbar_; }
    // The file dialog of "Backup" (replaceable in tests): the chosen path or nothing.
    std::function<std::optional<QString>(const QString& proposto, const QString& filtro)> dlgSalva;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void backup();
    Grid* dbgAziende_;
    QToolBar* Toolbar_;
    QLabel* lblMsg_;
};
