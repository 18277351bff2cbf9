#pragma once
// The subject, body and attachments of a mail, reviewed before a bulk send. The
// caller fills the public fields, calls email, shows the window modally and,
// when flOk is true, reads the fields back.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class frmEmail;
}

class frmEmail : public QDialog {
    Q_OBJECT
  public:
    explicit frmEmail(QWidget* parent = nullptr);
    ~frmEmail() override;

    QString Oggetto;
    QString contenuto;
    QStringList Allegati;
    bool flOk = false;

    // Loads the fields into the window; a caption that is not empty becomes the
    // window's.
    void email(const QString& caption);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void txtContenuto_Change();
    void cmdVisualizzaHTML_Click();
    void cmdAggiungiAllegato_Click();
    void lstAllegati_KeyDown();
    void cmdConferma_Click();
    std::unique_ptr<Ui::frmEmail> ui_;
};
