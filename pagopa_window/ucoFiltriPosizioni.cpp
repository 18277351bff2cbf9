/*
 * Limits what can be typed in the fiscal code and IUV boxes, by validators for characters and
 * length and by an edit handler for capitals.
 */
#include "pagopa_window/ucoFiltriPosizioni.h"

#include "ui_ucoFiltriPosizioni.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

ucoFiltriPosizioni::ucoFiltriPosizioni(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoFiltriPosizioni>()) {
    ui->setupUi(this);
    // Letters and digits, upper-cased; the IUV digits only.
    ui->txtCodFiscRic0->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9]{0,16}"_s), ui->txtCodFiscRic0));
    // setText does not emit textEdited, so the handler does not call itself.
    connect(ui->txtCodFiscRic0, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end. Typing "b" between A and C must leave it at 2
            // in "ABC", not at 3.
            const int pos = ui->txtCodFiscRic0->cursorPosition();
            ui->txtCodFiscRic0->setText(t.toUpper());
            ui->txtCodFiscRic0->setCursorPosition(pos);
        }
    });
    ui->txtIUV_PD->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,20}"_s), ui->txtIUV_PD));
}

ucoFiltriPosizioni::~ucoFiltriPosizioni() = default;
