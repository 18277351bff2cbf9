#pragma once
// The sign-in window ("Identificazione utente"), shown modally by the start-up
// before the entity is chosen. Closing it without signing in ends the run.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class claAccesso;

class frmLogin : public QDialog {
    Q_OBJECT
  public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // The user name proposed by the settings; it signs nobody in.
    void setUtenteProposto(const QString& utente);

    void cmdOK_Click();
    void lblResetPassword_Click();

    QLineEdit* txtUtente;
    QLineEdit* txtChiave;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    QLabel* lblResetPassword;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Keeps OK disabled while the delay after failed attempts runs.
    void attendi();
    std::unique_ptr<claAccesso> accesso_;
};

// The start-up's sign-in step: the sign-in window with the proposed user; true
// when somebody signed in.
bool Accedi(QWidget* finestraPrincipale, const QString& utenteProposto);
