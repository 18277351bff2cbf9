#pragma once
// The download window: what is being downloaded, and a blinking
// "Download in corso ...". Closing it by its close box asks whether to stop;
// Yes stops the download and ends the run.

#include <QDialog>

class QLabel;
class QTimer;

class frmAggiornamento : public QDialog {
    Q_OBJECT
  public:
    explicit frmAggiornamento(QWidget* parent = nullptr);
    void setVersione(const QString& versione);
    // Unloads the window from code: no question.
    void Scarica();

    QLabel* lblVersione() const { return versione_; }
    QLabel* lblAggiornamento() const { return aggiornamento_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    QLabel* versione_;
    QLabel* aggiornamento_;
    QTimer* lampeggio_;
    bool daCodice_ = false;
};

class frmMain;
// Installs the download window and the closing of the main window before an
// update (the update check itself is a step of the shell's services).
void installaAggiornamenti(frmMain* main);
