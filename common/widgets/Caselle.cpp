#include "common/widgets/Caselle.h"

#include <QLineEdit>
#include <QVariant>

namespace {

// Set on a box once it was given a text here: a box never given one still tells of
// its first cursor position at the first setText or clear, even to the same nothing.
constexpr char kImpostata[] = "sorvaneTestoImpostato";

// Whether setText(testo) or clear() would leave the box exactly as it is.
bool comeLasciata(const QLineEdit* c, const QString& testo) {
    // The cheap tests first: most boxes given a text again show another one.
    return c->text() == testo && c->cursorPosition() == testo.size() && !c->hasSelectedText() &&
           !c->isModified() && !c->isUndoAvailable() && !c->isRedoAvailable() && !c->hasFocus() &&
           !c->isReadOnly() && c->echoMode() == QLineEdit::Normal && c->inputMask().isEmpty() &&
           c->property(kImpostata).isValid();
}

void segna(QLineEdit* c) {
    if (!c->property(kImpostata).isValid()) c->setProperty(kImpostata, true);
}

}  // namespace

namespace Globale {

void ImpostaTesto(QLineEdit* casella, const QString& testo) {
    if (comeLasciata(casella, testo)) return;
    casella->setText(testo);
    segna(casella);
}

void SvuotaTesto(QLineEdit* casella) {
    if (comeLasciata(casella, QString())) return;
    casella->clear();
    segna(casella);
}

}  // namespace Globale
