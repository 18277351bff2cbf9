/*
 * Runs the modal sign-in and leaves its result in the current user name of the run state. The
 * constructor clears that name and, if the cnDitte connection exists, creates the claAccesso that
 * judges the attempts. cmdOK_Click hands it the typed name and password and then closes, waits or
 * clears the password according to the outcome. A wrong attempt can uncover the reset link, which
 * fills in the new password but leaves the sign-in to the user.
 */
#include "shell/frmLogin.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "shell/Accesso.h"
#include "shell/CodiceReset.h"
#include "shell/frmPasswordCmb.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Identificazione utente"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Utente"), this), 0, 0);
    txtUtente = new QLineEdit(this);
    txtUtente->setObjectName(QStringLiteral("txtUtente"));
    txtUtente->setMaxLength(50);
    txtUtente->installEventFilter(this);
    g->addWidget(txtUtente, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    txtChiave = new QLineEdit(this);
    txtChiave->setObjectName(QStringLiteral("txtChiave"));
    txtChiave->setEchoMode(QLineEdit::Password);
    txtChiave->setMaxLength(10);
    g->addWidget(txtChiave, 1, 1);
    lblResetPassword = new QLabel(QStringLiteral("<a href=\"#\">Reimposta password</a>"), this);
    lblResetPassword->setObjectName(QStringLiteral("lblResetPassword"));
    lblResetPassword->hide();
    g->addWidget(lblResetPassword, 2, 1);
    auto* b = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    b->addStretch();
    b->addWidget(cmdOK);
    b->addWidget(cmdAnnulla);
    g->addLayout(b, 3, 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(lblResetPassword, &QLabel::linkActivated, this, [this] { lblResetPassword_Click(); });
    Globale::CentraForm(this);

    // Accedi tests this name after the dialog closes, so a name left from an earlier sign-in must
    // not survive here.
    Globale::Run().UtenteCorrente.Nome.clear();
    if (Globale::Run().cnDitte) {
        Accesso::ApriAccesso(*Globale::Run().cnDitte);
        accesso_ = std::make_unique<claAccesso>(*Globale::Run().cnDitte);
    }
}

// Defined here because the header only declares claAccesso, and unique_ptr needs the complete type
// to delete it.
frmLogin::~frmLogin() = default;

void frmLogin::setUtenteProposto(const QString& utente) {
    txtUtente->setText(utente.toUpper());
    // With a name already proposed, typing starts in the password field.
    if (!utente.isEmpty()) txtChiave->setFocus();
}

bool frmLogin::eventFilter(QObject* o, QEvent* e) {
    // The name turns to capitals when the field loses the focus, so "admin" becomes "ADMIN"; the
    // event still goes on to the base class.
    if (o == txtUtente && e->type() == QEvent::FocusOut) txtUtente->setText(txtUtente->text().toUpper());
    return QDialog::eventFilter(o, e);
}

void frmLogin::cmdOK_Click() {
    // Without a connection there is nothing to check against, and OK has no effect.
    if (!accesso_) return;
    lblResetPassword->hide();
    // Lets the attempt open the password change window over this one; the result says whether the
    // password was really changed.
    auto cambio = [this](const QString& utente) {
        frmPasswordCmb f(this);
        f.setUtente(utente);
        f.exec();
        return f.flCambioPwd;
    };
    switch (accesso_->Tentativo(txtUtente->text(), txtChiave->text(), cambio)) {
        case claAccesso::Esito::Entrato:
            accept();
            return;
        case claAccesso::Esito::Attendere:
            attendi();
            return;
        case claAccesso::Esito::NonEntrato:
            Globale::Run().UtenteCorrente.Nome.clear();
            return;
        case claAccesso::Esito::Errato:
            break;
    }
    // Only a wrong attempt gets this far: the password is cleared, the name stays for correction,
    // and claAccesso decides whether the reset link is offered.
    lblResetPassword->setVisible(accesso_->OffriReset());
    txtChiave->clear();
    txtUtente->setFocus();
    attendi();
}

void frmLogin::attendi() {
    // Attempts wait a little longer after each failure.
    const qint64 attesa = accesso_->Attesa();
    if (attesa > 0) {
        cmdOK->setEnabled(false);
        // The dialog is the timer's context object, so the callback is dropped if the window is
        // destroyed during the delay.
        QTimer::singleShot(int(attesa), this, [this] { cmdOK->setEnabled(true); });
    }
}

void frmLogin::lblResetPassword_Click() {
    if (!Globale::Run().cnDitte) return;
    // Unlike the change made during sign-in, this one does not ask for the old password, saves
    // through the function it receives and returns the new password, or nullopt if the user gives
    // up.
    auto cambio = [this](const QString& utente,
                         const std::function<QString(const QString&)>& scrivi) -> std::optional<QString> {
        frmPasswordCmb f(this);
        f.setUtente(utente);
        f.setSenzaVecchia(true);
        f.setScrittura(scrivi);
        f.exec();
        if (!f.flCambioPwd) return std::nullopt;
        return f.Password;
    };
    // A blank field does not fall back to the user of the last attempt. Otherwise that user is
    // preferred, and the typed text serves when there is none.
    const QString utente = txtUtente->text().trimmed().isEmpty() ? QString() : accesso_->UtenteTentativo();
    const auto nuova = ResetPassword::Reimposta(*Globale::Run().cnDitte,
                                                utente.isEmpty() ? txtUtente->text() : utente, cambio);
    if (nuova) {
        txtChiave->setText(*nuova);
        lblResetPassword->hide();
    }
}

bool Accedi(QWidget* finestraPrincipale, const QString& utenteProposto) {
    frmLogin f(finestraPrincipale);
    f.setUtenteProposto(utenteProposto);
    // An accepted dialog is not enough: the attempt must also have left a user name in the run
    // state.
    return f.exec() == QDialog::Accepted && !Globale::Run().UtenteCorrente.Nome.isEmpty();
}
