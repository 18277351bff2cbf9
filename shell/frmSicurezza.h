#pragma once
// The window "Gestione Sicurezza": the menu tree of procedures down to three
// levels with the rights rows of groups and users under each, for every entity
// or for one. For administrators only (ApriSicurezza).

#include <QWidget>

class Grid;
class QToolBar;

class frmSicurezza : public QWidget {
    Q_OBJECT
  public:
    explicit frmSicurezza(QWidget* parent = nullptr);

    void Toolbar_ButtonClick(const QString& chiave);
    // "Autorizzazione Utente" or "Autorizzazione Gruppo" for the active row.
    void Nuovo(const QString& voce);

    Grid* dbgSicurezza;
    QToolBar* Toolbar;
};

namespace Globale {
// Opens the security window; others than administrators are refused.
frmSicurezza* ApriSicurezza(QWidget* parent);
}  // namespace Globale
