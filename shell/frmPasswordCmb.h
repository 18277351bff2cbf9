#pragma once
// The password-change window ("Procedura di cambio Chiave ") and, turned by
// GetPassword, the prompt that asks one password ("Accesso limitato").
//
// Normal form: the caller names the user (setUtente), shows the window modally
// and reads flCambioPwd and, when true, Password (the new password, upper-cased).
// The old password typed is checked against the stored one; after a reset code
// the old-password box is disabled (setSenzaVecchia) and not checked.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class frmPasswordCmb : public QDialog {
    Q_OBJECT
  public:
    explicit frmPasswordCmb(QWidget* parent = nullptr);

    QString Password;          // prompt: the text typed; normal form: the new password after a change
    bool flCambioPwd = false;  // a change was written

    void setUtente(const QString& utente) { utente_ = utente; }
    void setSenzaVecchia(bool senza);
    // Who writes the new password instead of the ordinary update (see CambioPassword::Richiesta).
    void setScrittura(std::function<QString(const QString& hash)> scrivi) { scrivi_ = std::move(scrivi); }
    // Turns the window into the prompt of one password of at most MaxLen characters.
    void GetPassword(int MaxLen);

    // The OK button (also reached by Enter).
    void cmdOK_Click();

    QLineEdit* txtChiaveOld;
    QLineEdit* txtChiave1;
    QLineEdit* txtChiave2;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    QLabel* lblChiaveOld;
    QLabel* lblChiave1;
    QLabel* lblChiave2;
    QFrame* frmChiave;
    QPushButton* cmdOK;
    QString utente_;
    bool prompt_ = false;
    bool senzaVecchia_ = false;
    std::function<QString(const QString& hash)> scrivi_;
    int maxLen_ = 10;
};
