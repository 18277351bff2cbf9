/*
 * Edits either the SMTP account or a set of credentials in one dialog, with TipoOperazione
 * choosing the page. CaricaDati copies the public fields into that page's widgets and
 * cmdConferma_Click copies them back, so both must see the same TipoOperazione. The caller's
 * fields change only on confirmation.
 */
#include "comms/frmParametri.h"

#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"

#include "ui_frmParametri.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

frmParametri::frmParametri(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmParametri>()) {
    ui_->setupUi(this);
    // The port takes digits only.
    ui_->txtPorta->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), this));
    // Every page hidden until CaricaDati shows the one asked for.
    for (int i = 0; i < ui_->tabParametri->count(); ++i) ui_->tabParametri->setTabVisible(i, false);
    flConferma = false;
    connect(ui_->cmdConferma, &QPushButton::clicked, this, &frmParametri::cmdConferma_Click);
    Globale::CentraForm(this);
}

frmParametri::~frmParametri() = default;

void frmParametri::CaricaDati() {
    try {
        if (TipoOperazione == 0) {
            ui_->txtAccount->setText(SmtpAccount);
            ui_->txtEmail->setText(SmtpEmail);
            ui_->txtServer->setText(SmtpServer);
            ui_->txtUtente->setText(SmtpUtente);
            ui_->txtPassword->setText(SmtpPassword);
            ui_->chkSSL->setChecked(SmtpSSL);
            ui_->txtPorta->setText(QString::number(SmtpPorta));
            ui_->txtCCN->setText(SmtpCCN);
            // Locks the account name unless the caller allows editing; a locked name is still read
            // back unchanged on confirmation.
            ui_->txtAccount->setEnabled(flEditAccount);
            ui_->tabParametri->setTabVisible(0, true);
            ui_->tabParametri->setCurrentIndex(0);
            setWindowTitle(u"Parametri SMTP"_s);
            ui_->txtEmail->setFocus();
        } else {
            ui_->txtUtenteCredenziali->setText(Utente);
            ui_->txtPasswordCredenziali->setText(Password);
            ui_->tabParametri->setTabVisible(1, true);
            ui_->tabParametri->setCurrentIndex(1);
            setWindowTitle(u"Credenziali di accesso"_s);
            // Types other than 0 share the tab at index 1. Type 2 differs by its title and by the
            // identifier's label and box, which are hidden for the rest.
            const bool idEnte = TipoOperazione == 2;
            if (idEnte) {
                setWindowTitle(u"Parametri API Vendamo"_s);
                ui_->txtIdEnte->setText(IdEnte);
            }
            ui_->lblIdEnte->setVisible(idEnte);
            ui_->txtIdEnte->setVisible(idEnte);
            ui_->txtUtenteCredenziali->setFocus();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: \r\n"_s + QString::fromUtf8(e.what()));
    }
}

void frmParametri::cmdConferma_Click() {
    try {
        if (TipoOperazione == 0) {
            SmtpAccount = ui_->txtAccount->text();
            SmtpEmail = ui_->txtEmail->text();
            SmtpServer = ui_->txtServer->text();
            SmtpUtente = ui_->txtUtente->text();
            SmtpPassword = ui_->txtPassword->text();
            SmtpSSL = ui_->chkSSL->isChecked();
            // The leading digits of the port; 0 when there are none.
            const QString t = ui_->txtPorta->text().trimmed();
            // Counts at most nine digits, so the number fits an int: the largest, 999999999, is
            // below 2147483647. "587" gives 587 and an empty box gives 0.
            qsizetype n = 0;
            while (n < t.size() && n < 9 && t.at(n).isDigit()) ++n;
            SmtpPorta = n ? t.left(n).toInt() : 0;
            SmtpCCN = ui_->txtCCN->text();
        } else {
            Utente = ui_->txtUtenteCredenziali->text();
            Password = ui_->txtPasswordCredenziali->text();
            // Emptied for types other than 2, whose page does not show it, so a value set by the
            // caller does not come back.
            IdEnte = TipoOperazione == 2 ? ui_->txtIdEnte->text() : QString();
        }
        // Set once the fields are filled and before accept closes the window. An exception above
        // skips both, leaving the dialog open after the message.
        flConferma = true;
        accept();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: \r\n"_s + QString::fromUtf8(e.what()));
    }
}
