/*
 * Wraps a plain text editor in a dialog, passing text and locking straight on to it.
 */
#include "common/widgets/frmShow.h"
#include "common/run/RunState.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

frmShow::frmShow(QWidget* parent) : QDialog(parent), txt_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmShow"));
    txt_->setObjectName(QStringLiteral("txtShow"));
    setWindowTitle(Globale::TitoloApplicazione() + QStringLiteral(" - Informazioni"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(txt_);
    resize(640, 480);
}

QString frmShow::Text() const {
    return txt_->toPlainText();
}
void frmShow::setText(const QString& testo) {
    txt_->setPlainText(testo);
}
void frmShow::setLocked(bool bloccato) {
    txt_->setReadOnly(bloccato);
    // Set after setReadOnly, which chooses interaction flags of its own and would overwrite these.
    // Keyboard selection is included so that locked text can be copied without a mouse.
    txt_->setTextInteractionFlags(bloccato ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           : Qt::TextEditorInteraction);
}
