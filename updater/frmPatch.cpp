/*
 * Shows the loaded patch and installs it on request. The patch list must already have been read
 * when Carica is called, because title and root folder come from modGlobale::Patch(). Installa
 * hands that same global patch to an InstallazionePatch, with Riepilogo as the callback that shows
 * its messages, and returns the outcome.
 */
#include "updater/frmPatch.h"

#include "shell/Connessioni.h"
#include "updater/PatchList.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

frmPatch::frmPatch(Variante variante, QWidget* parent)
    : FinestraAggiornamento(QStringLiteral("frmPatch"), QStringLiteral("red"), parent), variante_(variante) {
    Label2 = new QLabel(QStringLiteral("Percorso Database"), this);
    lblAppPath = new QLabel(this);
    lblAppPath->setObjectName(QStringLiteral("lblAppPath"));
    lblAppPath->setFrameShape(QFrame::Box);
    lblAppPath->setStyleSheet(QStringLiteral("background: white"));
    txtBox = new QPlainTextEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setReadOnly(true);
    QFont g = txtBox->font();
    g.setBold(true);
    txtBox->setFont(g);
    cmdAggiorna = new QPushButton(QStringLiteral("Aggiorna"), this);
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    cmdAggiorna->setDefault(true);
    corpo->addWidget(Label2);
    corpo->addWidget(lblAppPath);
    corpo->addWidget(txtBox, 1);
    corpo->addWidget(cmdAggiorna);
    resize(560, 420);
    connect(cmdAggiorna, &QPushButton::clicked, this, [this] { Installa(); });
}

void frmPatch::Carica() {
    const auto& p = modGlobale::Patch();
    setWindowTitle(p.TitleForm);
    MostraPatch();
    lblAppPath->setText(p.CartellaRadice);
}

void frmPatch::Riepilogo(const QString& testo, bool aCapo) {
    // A click in the read-only box can move the cursor, and text goes in where the cursor is, so
    // it is sent to the end first. The repaint draws the line at once: Installa keeps the GUI
    // thread busy, and the event loop would not draw it until the end.
    txtBox->moveCursor(QTextCursor::End);
    txtBox->insertPlainText(testo + (aCapo ? QStringLiteral("\n") : QString()));
    txtBox->verticalScrollBar()->setValue(txtBox->verticalScrollBar()->maximum());
    txtBox->repaint();
}

InstallazionePatch::Esito frmPatch::Installa() {
    txtBox->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InstallazionePatch inst(modGlobale::Patch(), variante_,
                            [this](const QString& t, bool a) { Riepilogo(t, a); });
    inst.programmaInEsecuzione = programmaInEsecuzione;
    if (variante_ == Variante::Server) {
        // Read at each installation, so a repeated attempt uses the settings as they are then. The
        // file variant leaves server, user and password unset.
        const Globale::ImpostazioniServer s = Globale::LeggiImpostazioniServer(nomeImpostazioni);
        inst.server = s.SQLServerName;
        inst.utente = s.SQLUser;
        inst.password = s.SQLPassword;
    }
    const auto esito = inst.Installa();
    // One installation per opening; after a failure it can be repeated.
    if (esito != InstallazionePatch::Esito::Interrotta) cmdAggiorna->setEnabled(false);
    QApplication::restoreOverrideCursor();
    return esito;
}
