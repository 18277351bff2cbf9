#include "comms/frmHTML.h"

#include "common/widgets/Aspetto.h"

#include "ui_frmHTML.h"

frmHTML::frmHTML(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmHTML>()) {
    ui_->setupUi(this);
    // Only the text itself: no links followed, no pages or images looked up.
    ui_->txtHTML->setOpenExternalLinks(false);
    ui_->txtHTML->setSearchPaths({});
    Globale::CentraForm(this);
}

frmHTML::~frmHTML() = default;

void frmHTML::Carica(const QString& HTML, const QString& Caption) {
    if (!Caption.isEmpty()) setWindowTitle(Caption);
    ui_->txtHTML->setHtml(HTML);
}
