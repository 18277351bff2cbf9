#include "parties/ucoCIG.h"

#include "common/run/Seams.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoCIG::ucoCIG(QWidget* parent) : QWidget(parent), casella_(new QLineEdit(this)) {
    setObjectName(u"ucoCIG"_s);
    casella_->setObjectName(u"txtCIG"_s);
    casella_->setMaxLength(20);
    setMinimumHeight(casella_->sizeHint().height());
    connect(casella_, &QLineEdit::textEdited, this, [this] {
        // A code typed by hand belongs to no contract of the register.
        IdCIG = 0;
        CliFor = 0;
        Q_EMIT Change();
    });
}

// The host calls Apri from its Apertura handler: Apri itself raises nothing, or
// the two would call each other without end.
void ucoCIG::Apri(int codiceCliFor, bool, bool, bool, bool ModoCUP) {
    modoCUP_ = ModoCUP;
    CliFor = codiceCliFor;
}

void ucoCIG::ClearAll() {
    casella_->clear();
    IdCIG = 0;
    CliFor = 0;
}

QString ucoCIG::Text() const {
    return casella_->text().trimmed();
}

void ucoCIG::CIG(const QString& codice) {
    casella_->setText(codice);
}

void ucoCIG::CUP(const QString& codice) {
    if (!modoCUP_) {
        Seams::prompt().warning(u"Assegnazione errata al CUP!"_s);
        return;
    }
    casella_->setText(codice);
}

bool ucoCIG::Enabled() const {
    return casella_->isEnabled();
}

void ucoCIG::Enabled(bool abilitato) {
    casella_->setEnabled(abilitato);
}

void ucoCIG::resizeEvent(QResizeEvent*) {
    casella_->setGeometry(0, 0, width(), height());
}
