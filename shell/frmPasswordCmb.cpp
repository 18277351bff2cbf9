/*
 * Runs one dialog in two modes, chosen by prompt_: changing a user's password, or asking for a
 * single one. The constructor builds the change form, and GetPassword reduces it to the prompt and
 * must be called before the window is shown. In both modes OK ends in cmdOK_Click, which in the
 * change form hands the typed texts to CambioPassword::Cambia and closes the window when the
 * change was recorded. Results go back through Password and flCambioPwd.
 */
#include "shell/frmPasswordCmb.h"

#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "shell/CambioPassword.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPasswordCmb::frmPasswordCmb(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPasswordCmb"));
    setWindowTitle(QStringLiteral("Procedura di cambio Chiave "));
    auto* v = new QVBoxLayout(this);
    auto* alto = new QGridLayout;
    lblChiaveOld = new QLabel(QStringLiteral("Inserimento vecchia password"), this);
    lblChiaveOld->setObjectName(QStringLiteral("lblChiaveOld"));
    txtChiaveOld = new QLineEdit(this);
    txtChiaveOld->setObjectName(QStringLiteral("txtChiaveOld"));
    txtChiaveOld->setEchoMode(QLineEdit::Password);
    alto->addWidget(lblChiaveOld, 0, 0);
    alto->addWidget(txtChiaveOld, 0, 1);
    v->addLayout(alto);

    frmChiave = new QFrame(this);
    frmChiave->setObjectName(QStringLiteral("frmChiave"));
    frmChiave->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(frmChiave);
    lblChiave1 = new QLabel(QStringLiteral("Inserimento nuova password"), frmChiave);
    lblChiave1->setObjectName(QStringLiteral("lblChiave1"));
    txtChiave1 = new QLineEdit(frmChiave);
    txtChiave1->setObjectName(QStringLiteral("txtChiave1"));
    lblChiave2 = new QLabel(QStringLiteral("Conferma nuova password"), frmChiave);
    lblChiave2->setObjectName(QStringLiteral("lblChiave2"));
    txtChiave2 = new QLineEdit(frmChiave);
    txtChiave2->setObjectName(QStringLiteral("txtChiave2"));
    // maxLen_ already holds its default of 10 here, because member initialisers run before the
    // constructor's body. GetPassword later changes the limit of the first box.
    for (QLineEdit* t : {txtChiave1, txtChiave2}) {
        t->setEchoMode(QLineEdit::Password);
        t->setMaxLength(maxLen_);
    }
    // Only the first box is filtered: the confirmation box has the same limit but stops there
    // without a message.
    txtChiave1->installEventFilter(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), frmChiave);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    g->addWidget(lblChiave1, 0, 0);
    g->addWidget(txtChiave1, 0, 1);
    g->addWidget(lblChiave2, 1, 0);
    g->addWidget(txtChiave2, 1, 1);
    g->addWidget(cmdOK, 2, 1, Qt::AlignRight);
    v->addWidget(frmChiave);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // The old password is the first thing typed (the prompt form starts in its one box).
    txtChiaveOld->setFocus();
    Globale::CentraForm(this);
}

// senzaVecchia_ is also passed to CambioPassword::Cambia. The focus has to move because a disabled
// box cannot take typing.
void frmPasswordCmb::setSenzaVecchia(bool senza) {
    senzaVecchia_ = senza;
    txtChiaveOld->setEnabled(!senza);
    lblChiaveOld->setEnabled(!senza);
    (senza ? txtChiave1 : txtChiaveOld)->setFocus();
}

// The limit goes both into the box, which enforces it, and into maxLen_, which eventFilter
// compares and quotes in its message. With MaxLen 6 the sixth character is accepted and the
// seventh key press brings the message.
void frmPasswordCmb::GetPassword(int MaxLen) {
    prompt_ = true;
    maxLen_ = MaxLen;
    setWindowTitle(QStringLiteral("Accesso limitato"));
    lblChiave1->setText(QStringLiteral("Inserire la password"));
    txtChiave1->setMaxLength(MaxLen);
    for (QWidget* w : {static_cast<QWidget*>(txtChiaveOld), static_cast<QWidget*>(lblChiaveOld),
                       static_cast<QWidget*>(txtChiave2), static_cast<QWidget*>(lblChiave2)})
        w->hide();
    txtChiave1->setFocus();
    adjustSize();
}

// Selected text exempts the key, since typing then replaces the selection and the text does not
// grow. The event is passed on in any case; the box itself drops the extra character.
bool frmPasswordCmb::eventFilter(QObject* o, QEvent* e) {
    if (o == txtChiave1 && e->type() == QEvent::KeyPress && txtChiave1->text().size() >= maxLen_ &&
        !txtChiave1->hasSelectedText()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // A key that would type into the full box is told the limit; keys that
        // delete, move the focus or select (Backspace, Tab, arrows, Home/End,
        // Ctrl+A, Ctrl+C) type nothing and say nothing.
        const bool carattere =
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            !k->text().isEmpty() && k->text().at(0).isPrint();
        if (carattere)
            Seams::prompt().error(QStringLiteral("La password può avere lunghezza massima di ") +
                                  QString::number(maxLen_) + QStringLiteral(" caratteri!"));
    }
    return QDialog::eventFilter(o, e);
}

void frmPasswordCmb::cmdOK_Click() {
    if (prompt_) {
        // The prompt returns the text as typed, neither normalised nor checked, so an empty
        // password is possible and judging it is up to the caller.
        Password = txtChiave1->text();
        accept();
        return;
    }
    // The normalised texts are put back in the boxes, so that what Cambia receives and what
    // Password later returns are the same string.
    txtChiave1->setText(CambioPassword::Normalizza(txtChiave1->text()));
    txtChiave2->setText(CambioPassword::Normalizza(txtChiave2->text()));
    RunState& r = Globale::Run();
    if (!r.cnDitte) return;
    // Without a call to setUtente the change concerns the user currently logged in.
    const QString utente = utente_.isEmpty() ? r.UtenteCorrente.Nome : utente_;
    const auto esito = CambioPassword::Cambia(*r.cnDitte, {utente, txtChiaveOld->text(), txtChiave1->text(),
                                                           txtChiave2->text(), senzaVecchia_, scrivi_});
    // After either of these two refusals the box keeps its look.
    if (esito != CambioPassword::Esito::NonValida && esito != CambioPassword::Esito::VecchiaErrata) {
        txtChiave1->setToolTip(QString());
        txtChiave1->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    }
    // Any other outcome leaves the window open for another attempt, with flCambioPwd unchanged.
    if (esito == CambioPassword::Esito::Registrata) {
        Password = txtChiave1->text();
        flCambioPwd = true;
        accept();
    }
}
