/*
 * Limits the typing in the boxes of the payments filters and shows the choice of date kind only
 * while a starting date is present.
 */
#include "pagopa_window/ucoFiltriVersamenti.h"

#include "ui_ucoFiltriVersamenti.h"

#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

ucoFiltriVersamenti::ucoFiltriVersamenti(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ucoFiltriVersamenti>()) {
    ui->setupUi(this);
    // Checks characters and length only: "99/99/9999" is accepted, so whoever reads the box must
    // still parse the date.
    for (QLineEdit* data : {ui->txtDataPagDal, ui->txtDataPagAl})
        data->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9/]{0,10}"_s), data));
    ui->txtCodFiscRic2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9]{0,16}"_s), ui->txtCodFiscRic2));
    connect(ui->txtCodFiscRic2, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // Saved because setText would send the cursor to the end in the middle of a
            // correction.
            const int pos = ui->txtCodFiscRic2->cursorPosition();
            ui->txtCodFiscRic2->setText(t.toUpper());
            ui->txtCodFiscRic2->setCursorPosition(pos);
        }
    });
    ui->txtIUV_Pag->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,20}"_s), ui->txtIUV_Pag));
    // The choice between payment and settlement date shows with a "from" date.
    const auto opzioni = [this] {
        const bool data = !ui->txtDataPagDal->text().trimmed().isEmpty();
        ui->optFiltroData0->setVisible(data);
        ui->optFiltroData1->setVisible(data);
    };
    // Unlike textEdited, textChanged also fires when the program sets or clears the date.
    connect(ui->txtDataPagDal, &QLineEdit::textChanged, this, opzioni);
    // Sets the starting state, as no signal has fired yet.
    opzioni();
}

ucoFiltriVersamenti::~ucoFiltriVersamenti() = default;
