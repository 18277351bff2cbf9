#include "shell/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Sorvane"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);

    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < kPannelli; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel_%1").arg(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(60);
        sb->addPermanentWidget(l, i == 0 ? 1 : 0);
        pannelli_ << l;
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setRange(0, 100);
    progress_->setMaximumWidth(200);
    progress_->setVisible(false);
    sb->addPermanentWidget(progress_);
    resize(1200, 800);
}

void frmMain::Percentuale(int valore) {
    if (valore < 0) {
        progress_->setVisible(false);
        progress_->setValue(0);
        return;
    }
    progress_->setVisible(true);
    progress_->setValue(qMin(valore, 100));
}

void frmMain::ImpostaPannello(int indice, const QString& testo) {
    if (indice >= 0 && indice < pannelli_.size()) pannelli_[indice]->setText(testo);
}

QString frmMain::Pannello(int indice) const {
    return indice >= 0 && indice < pannelli_.size() ? pannelli_[indice]->text() : QString();
}
