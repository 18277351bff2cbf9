/*
 * Holds a line edit whose typed characters are checked one by one against a mode and its digit
 * counts. A key press reaches eventFilter before the box does; tasto reports it through KeyDown
 * and, unless a handler dropped it, hands it to FiltraTasto, which edits the box itself. Change
 * then tells the window. The same mode and counts give the control its width, through the sample
 * text built by maschera. Derived controls supply uscita, which runs when the box loses the focus,
 * and may switch the mode.
 */
#include "common/widgets/CampoMascherato.h"

#include "common/values/Cp1252.h"
#include "common/values/FiltriInput.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Caselle.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace {

// The longest text a mode and its digits allow: a whole date, an amount with every
// digit, its thousands separators and decimals.
QString maschera(const QString& modo, int intere, int decimali) {
    const QString m = modo.toUpper();
    if (m == QLatin1String("D")) return QStringLiteral("00/00/0000");
    if (m == QLatin1String("T")) return QStringLiteral("00.00.00");
    if (m == QLatin1String("NV") || m == QLatin1String("NVNP")) {
        QString cifre(std::max(intere, 1), u'0');
        // Separators go in from the right, and stopping above 0 keeps one from leading the number:
        // 7 whole digits and 2 decimals give 0.000.000,00, while 6 whole digits give 000.000 with
        // no point in front.
        for (qsizetype i = cifre.size() - 3; i > 0; i -= 3) cifre.insert(i, u'.');
        if (m == QLatin1String("NVNP")) cifre.prepend(u'-');
        return decimali > 0 ? cifre + u',' + QString(decimali, u'0') : cifre;
    }
    // The remaining modes get a bare run of digits, at least one, so that the control has a width
    // even with both counts at zero.
    return QString(std::max(intere + decimali, 1), u'0');
}

}  // namespace

CampoMascherato::CampoMascherato(const QString& nome, const QString& modo, int intere, int decimali,
                                 QWidget* parent)
    : QWidget(parent), casella_(new QLineEdit(this)), modo_(modo), intere_(intere), decimali_(decimali) {
    casella_->setObjectName(nome);
    casella_->installEventFilter(this);
    setFocusProxy(casella_);
    Globale::ImpostaAspettoControllo(casella_);
    // Comes after the look is applied, so that sizeHint measures the font the box ended up with.
    resize(sizeHint());
}

QSize CampoMascherato::sizeHint() const {
    // The box's own hint holds 17 average characters and its frame: the frame is
    // kept, the characters become the mask's, with room for the caret.
    const QSize box = casella_->sizeHint();
    const QFontMetrics fm(casella_->font());
    // With a hint of 150 pixels and an x 7 pixels wide, 150 - 119 leaves 31 for the frame. The
    // lower bound of 0 covers a style whose hint is narrower than 17 characters.
    const int cornice = std::max(0, box.width() - fm.horizontalAdvance(u'x') * 17);
    return {cornice + fm.horizontalAdvance(maschera(modo_, intere_, decimali_)) + fm.horizontalAdvance(u'0'),
            box.height()};
}

QSize CampoMascherato::minimumSizeHint() const {
    return sizeHint();
}

void CampoMascherato::Clear() {
    casella_->clear();
}
QString CampoMascherato::Text() const {
    return casella_->text();
}
// Raises no Change: in this class only tasto does, for a key press.
void CampoMascherato::Text(const QString& testo) {
    Globale::ImpostaTesto(casella_, testo);
}
bool CampoMascherato::Enabled() const {
    return casella_->isEnabled();
}
void CampoMascherato::Enabled(bool abilitato) {
    casella_->setEnabled(abilitato);
}

void CampoMascherato::BackColor(const QColor& colore) {
    QPalette p = casella_->palette();
    p.setColor(QPalette::Base, colore);
    casella_->setPalette(p);
}

QColor CampoMascherato::backColor() const {
    return casella_->palette().color(QPalette::Base);
}

void CampoMascherato::coloreNormale() {
    // Read from the application's palette for this kind of widget, because the box's own palette
    // still holds the colour BackColor put there.
    BackColor(QApplication::palette(casella_).color(QPalette::Base));
}

void CampoMascherato::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The box keeps its height and takes the control's full width.
    casella_->setGeometry(0, 0, width(), casella_->height());
}

int CampoMascherato::codiceTasto(int k) {
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Delete:
            return 46;
        default:
            break;
    }
    // F5, for instance, gives 112 + 4 = 116. A key that is neither listed above nor a function key
    // keeps Qt's own number.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    return k;
}

// Returns true when the key is dealt with and must not reach the box, false to let the box edit as
// usual.
bool CampoMascherato::tasto(QKeyEvent* ke) {
    int codice = codiceTasto(ke->key());
    int shift = 0;
    if (ke->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (ke->modifiers() & Qt::ControlModifier) shift |= 2;
    if (ke->modifiers() & Qt::AltModifier) shift |= 4;
    // Handlers may write to both values, but only a code set to 0 has an effect: the filter below
    // reads the event, not the code. They must be connected directly, so that the change is back
    // before the next line.
    Q_EMIT KeyDown(codice, shift);
    if (codice == 0) return true;

    // Character keys (and Backspace) pass the filter; the others edit as usual. A
    // character outside the code page never fits a date or an amount.
    if (Globale::FiltraTasto(casella_, ke, modo_, intere_, decimali_) == EsitoTasto::NonCarattere)
        return false;
    Q_EMIT Change();
    return true;
}

bool CampoMascherato::eventFilter(QObject* o, QEvent* e) {
    if (o == casella_) {
        switch (e->type()) {
            case QEvent::KeyPress:
                return tasto(static_cast<QKeyEvent*>(e));
            case QEvent::FocusIn:
                // Runs before the selection is made, so a text set by entrata is selected too.
                entrata();
                // When a mouse press gives the focus, the press itself is handled later and places
                // the caret, which drops the selection; the timer selects again afterwards. With
                // the box as context, the call is cancelled if the box is destroyed first.
                QTimer::singleShot(0, casella_, [c = casella_] { c->selectAll(); });
                casella_->selectAll();
                break;
            case QEvent::FocusOut:
                uscita();
                break;
            case QEvent::FontChange:
                // The width hint is measured in the box's font, so the layout has to ask for it
                // again.
                updateGeometry();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(o, e);
}

namespace Globale {

EsitoTasto FiltraTasto(QLineEdit* casella, const QKeyEvent* ke, const QString& modo, int intere,
                       int decimali) {
    // Backspace travels as 8 and a printable character as its number in the code page. Control
    // characters and combinations with Ctrl or Alt stay with the box.
    int carattere = 0;
    if (ke->key() == Qt::Key_Backspace)
        carattere = 8;
    else if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !ke->text().isEmpty() &&
             ke->text().at(0).unicode() >= 32)
        carattere = Cp1252::code(ke->text().at(0));
    else
        return EsitoTasto::NonCarattere;
    if (carattere < 0) return EsitoTasto::Scartato;
    // Over a selection the caret counts from where the selection starts.
    const int posizione = casella->hasSelectedText() ? casella->selectionStart() : casella->cursorPosition();
    // The verdict comes back in carattere: 0 swallows the key, 8 deletes, and another positive
    // value is typed, which need not be the character pressed.
    ControllaTasto(carattere, casella->text(), modo, intere, decimali, posizione,
                   int(casella->selectedText().size()));
    // Both edits act on the selection when there is one, which is why its start and length were
    // passed to the filter.
    if (carattere == 8)
        casella->backspace();
    else if (carattere > 0)
        casella->insert(Cp1252::decode(QByteArray(1, char(carattere))));
    return EsitoTasto::Filtrato;
}

}  // namespace Globale
