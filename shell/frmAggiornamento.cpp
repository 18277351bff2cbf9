/*
 * Shows the progress window of an update download and connects it to Aggiornamenti.
 * installaAggiornamenti hands over callbacks that open the window, take it down, disable the menu
 * item and close the main window. Both ways of closing meet in closeEvent, where daCodice_
 * separates the end of the download from a close by the user.
 */
#include "shell/frmAggiornamento.h"

#include "common/run/Seams.h"
#include "shell/Aggiornamenti.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

frmAggiornamento::frmAggiornamento(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAggiornamento"));
    setWindowTitle(QStringLiteral("Aggiornamento Sorvane"));
    auto* l = new QVBoxLayout(this);
    versione_ = new QLabel(this);
    versione_->setObjectName(QStringLiteral("lblVersione"));
    aggiornamento_ = new QLabel(QStringLiteral("Download in corso ..."), this);
    aggiornamento_->setObjectName(QStringLiteral("lblAggiornamento"));
    l->addWidget(versione_);
    l->addWidget(aggiornamento_);
    lampeggio_ = new QTimer(this);
    lampeggio_->setInterval(1000);
    // The timer flips the label once a second, so a full blink takes two seconds.
    connect(lampeggio_, &QTimer::timeout, this,
            [this] { aggiornamento_->setVisible(!aggiornamento_->isVisible()); });
    lampeggio_->start();
    resize(360, 110);
}

void frmAggiornamento::setVersione(const QString& versione) {
    versione_->setText(versione);
}

void frmAggiornamento::Scarica() {
    // The flag has to be set first, because close() runs closeEvent before it returns.
    daCodice_ = true;
    close();
}

// With a 1200x800 parent at 0,0 the centres are 599,399 and 179,54 for a 360x110 window, which
// moves it to 420,345.
void frmAggiornamento::showEvent(QShowEvent* e) {
    // Centred in the main window.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    QDialog::showEvent(e);
}

void frmAggiornamento::closeEvent(QCloseEvent* e) {
    if (daCodice_) return QDialog::closeEvent(e);
    // Any answer but Yes keeps the window open and the download running.
    if (Seams::prompt().message(QStringLiteral("Vuoi interrompere il download dell'aggiornamento?"),
                                Buttons::YesNo, Icon::Question) != Answer::Yes) {
        e->ignore();
        return;
    }
    Aggiornamenti::InterrompiDownload();
    QApplication::exit(0);
    QDialog::closeEvent(e);
}

void installaAggiornamenti(frmMain* main) {
    // The QPointer becomes null once deleteLater has destroyed the window, so the next download
    // creates a new one; until then the existing one is reused.
    static QPointer<frmAggiornamento> finestra;
    Aggiornamenti::setFinestraDownload({[main](const QString& versione) {
                                            if (!finestra) finestra = new frmAggiornamento(main);
                                            finestra->setVersione(versione);
                                            finestra->show();
                                            // Override cursors are stacked, so each opening needs
                                            // the matching restore in the closing callback.
                                            QApplication::setOverrideCursor(Qt::WaitCursor);
                                        },
                                        [] {
                                            QApplication::restoreOverrideCursor();
                                            if (finestra) {
                                                finestra->Scarica();
                                                finestra->deleteLater();
                                            }
                                        }});
    Aggiornamenti::setDisabilitaVoceAggiornamenti([main] {
        if (QAction* a = main->voce(QStringLiteral("mnuControllaAggiornamenti"))) a->setEnabled(false);
    });
    Aggiornamenti::setChiudiPerAggiornamento([main] { main->ChiudiPerComando(); });
}
