#pragma once
// The window "Utenti/Gruppi": users and groups of the catalogue and the switch of
// the forced password change policy. For administrators only (ApriUtenti).

#include <QDialog>

class Grid;
class QCheckBox;
class QTabWidget;
class QToolBar;
class GridValueList;
namespace db {
class Connection;
}

class frmUtenti : public QDialog {
    Q_OBJECT
  public:
    explicit frmUtenti(QWidget* parent = nullptr);

    void Toolbar_ButtonClick(const QString& chiave);
    void Nuovo(const QString& voce);  // "Utente" or "Gruppo"
    void chkAuth196_Click(bool attiva);

    QCheckBox* chkAuth196;
    QTabWidget* tabUtentiGruppi;
    Grid* dbgUtenti;
    Grid* dbgGruppi;
    QToolBar* Toolbar;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    Grid* corrente() const;
    void inattivo();
    void inModifica(int scheda);
};

namespace Globale {
// The users list and the groups list of the catalogue (value and text both the name).
void ListaUtenti(db::Connection& ditte, GridValueList& lista);
void ListaGruppi(db::Connection& ditte, GridValueList& lista);
// Opens the users window modally; others than administrators are refused.
void ApriUtenti(QWidget* parent);
}  // namespace Globale
