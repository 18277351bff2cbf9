/*
 * Pairs a text box with a search button and keeps apart a text that stands for a choice from one
 * merely typed. The button, F9 and Enter lead to Ricerca, which runs the derived control's Cerca
 * and then raises AfterClick. Cerca ends in mostraScelta, which locks the text, or in a clearing
 * that unlocks it through pulisciTesto. conservaTesto decides whether Enter searches and whether
 * the text survives the loss of focus.
 */
#include "common/widgets/CampoRicerca.h"

#include "common/run/Errors.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Caselle.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// Twips of the original layout rules as pixels of this screen.
int pixel(const QWidget* w, int twips) {
    // A twip is 1/1440 of an inch: at 96 dots per inch, 100 twips are 6.67 pixels, rounded to 7.
    return qRound(twips * w->logicalDpiX() / 1440.0);
}
}  // namespace

CampoRicerca::CampoRicerca(const QString& nomeTesto, const QString& nomePulsante, QWidget* parent)
    : QWidget(parent), testo_(new QLineEdit(this)), pulsante_(new QPushButton(u"...."_s, this)) {
    testo_->setObjectName(nomeTesto);
    pulsante_->setObjectName(nomePulsante);
    // A click must not take the focus from the text box: the FocusOut would erase a typed text
    // before Cerca could read it.
    pulsante_->setFocusPolicy(Qt::NoFocus);
    Globale::ImpostaAspettoControllo(testo_);
    Globale::ImpostaAspettoControllo(pulsante_);
    testo_->setReadOnly(false);
    setFocusProxy(testo_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(testo_->sizeHint().height());
    resize(testo_->sizeHint().width() * 2, testo_->sizeHint().height());
    testo_->installEventFilter(this);
    connect(pulsante_, &QPushButton::clicked, this, &CampoRicerca::Ricerca);
}

QString CampoRicerca::Text() const {
    return testo_->text();
}

bool CampoRicerca::Enabled() const {
    return pulsante_->isEnabled();
}

void CampoRicerca::Enabled(bool abilitato) {
    testo_->setEnabled(abilitato);
    pulsante_->setEnabled(abilitato);
}

QSize CampoRicerca::sizeHint() const {
    return testo_->sizeHint();
}

QSize CampoRicerca::minimumSizeHint() const {
    return testo_->minimumSizeHint();
}

void CampoRicerca::Ricerca() {
    // Needed for callers other than the button, since F9 and the public call do not pass through
    // its enabled state.
    if (!pulsante_->isEnabled()) return;
    try {
        // Only the search is guarded; an exception thrown by a handler of AfterClick is not caught
        // here.
        Cerca();
    } catch (const std::exception& e) {
        Errori::Confine(e, objectName());
        return;
    }
    Q_EMIT AfterClick();
}

void CampoRicerca::testoAbbandonato() {
    testo_->clear();
}

void CampoRicerca::mostraScelta(const QString& testo) {
    testo_->setText(testo);
    testo_->setReadOnly(true);
}

void CampoRicerca::pulisciTesto() {
    Globale::SvuotaTesto(testo_);
    testo_->setReadOnly(false);
}

bool CampoRicerca::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == testo_) {
        if (evento->type() == QEvent::KeyPress && testo_->isEnabled()) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            // Enter on a typed text that stands for no choice yet searches with it, as
            // F9 does: what was typed is used, not dropped when the box is left.
            const bool invio = tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
            if (tasto == Qt::Key_F9 || (invio && !conservaTesto() && !testo_->text().trimmed().isEmpty())) {
                Ricerca();
                return true;
            }
            // Works on a read-only text too, and empties the whole choice instead of one
            // character.
            if (tasto == Qt::Key_Delete) {
                Cancella();
                Q_EMIT AfterClick();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // The reason for the loss of focus is not looked at, so a window opened by Cerca
            // triggers this as well. Cerca must therefore read the typed text before opening one.
            if (!conservaTesto() && !testo_->text().isEmpty()) testoAbbandonato();
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

void CampoRicerca::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (width() <= pixel(this, 100)) return;
    testo_->setGeometry(0, 0, width(), height());
    const int alto = qMax(height() - 4, 1);
    // The button is at least as wide as it is high, and never wider than the control. At 96 dots
    // per inch, in a control 200 by 24 pixels, a button 20 wide starts at x = 200 - 20 - 1 = 179
    // and is 20 high.
    const int largo = qMin(qMax(pulsante_->fontMetrics().horizontalAdvance(u"...."_s) + 8, alto), width());
    pulsante_->setGeometry(width() - largo - pixel(this, 20), 2, largo, alto);
}
