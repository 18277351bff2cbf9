#pragma once
// Text boxes given their text by the program (a document opened, a form emptied).
// Setting a box's text lays it out again, and tells the accessibility layer, even
// when the text is the one shown: a form emptied twice, or opened on fields that
// stay empty, pays for every box.

class QLineEdit;
class QString;

namespace Globale {

// As QLineEdit::setText. A box that already shows that text as setText would
// leave it (nothing selected, nothing to undo or redo, not modified, the cursor at
// the end), and was given a text here before, is left as it is; one with the
// focus, a mask, a hidden echo or read-only is always given it, as setText may
// still change something there.
void ImpostaTesto(QLineEdit* casella, const QString& testo);
// As QLineEdit::clear. An empty box in the same state is left as it is.
void SvuotaTesto(QLineEdit* casella);

}  // namespace Globale
