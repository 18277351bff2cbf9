#pragma once
// One set of access data: the body's mail or certified-mail account (page 0) or
// a user name and password, with an identifier of the body at the service
// (pages 1 and 2). The caller sets TipoOperazione and the page's fields, calls
// CaricaDati, shows the window modally and reads the fields back when
// flConferma is true.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmParametri;
}

class frmParametri : public QDialog {
    Q_OBJECT
  public:
    explicit frmParametri(QWidget* parent = nullptr);
    ~frmParametri() override;

    QString SmtpAccount;
    QString SmtpServer;
    QString SmtpEmail;
    QString SmtpUtente;
    QString SmtpPassword;
    bool SmtpSSL = false;
    int SmtpPorta = 0;
    QString SmtpCCN;
    QString Utente;
    QString Password;
    QString IdEnte;
    bool flEditAccount = false;
    bool flConferma = false;
    // 0 the mail-account page, 1 the credentials, 2 the credentials with IdEnte.
    int TipoOperazione = 0;

    void CaricaDati();

  private:
    void cmdConferma_Click();
    std::unique_ptr<Ui::frmParametri> ui_;
};
