#pragma once
// What a user does at the screen, for tests of windows: keys go to the widget
// that has the focus at that moment, as a keyboard sends them; clicks land at a
// control's visible position; a modal window is found as the active modal window
// once it is up, and answered by its buttons or keys.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace utente {

// The widget a key would reach now (the focus widget, else the active window).
inline QWidget* fuoco() {
    if (QWidget* w = QApplication::focusWidget()) return w;
    return QApplication::activeWindow();
}

// What the program posted in answer to an input runs before the next one, as it
// does between a user's key strokes.
inline void attendi() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// One key, with modifiers, to the widget that has the focus.
inline void premi(Qt::Key tasto, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    if (QWidget* w = fuoco()) QTest::keyClick(w, tasto, mod);
    attendi();
}

// Text typed key by key; each key goes where the focus is when it is pressed.
inline void digita(const QString& testo) {
    for (QChar c : testo) {
        QWidget* w = fuoco();
        if (!w) return;
        QTest::keyClicks(w, QString(c));
        attendi();
    }
}

// A left click at the middle of the control (or at a point of it).
inline void clicca(QWidget* w, QPoint dove = {}) {
    if (!w) return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, dove.isNull() ? w->rect().center() : dove);
    attendi();
}

// Runs `risposta` on the modal window that comes up after this call (a question,
// a picker, a file dialog), from the event loop of that window. Gives up after
// the time given.
inline void quandoModale(std::function<void(QWidget*)> risposta, int attesaMs = 10000) {
    QWidget* prima = QApplication::activeModalWidget();
    auto scadenza = std::make_shared<QDeadlineTimer>(attesaMs);
    auto prova = std::make_shared<std::function<void()>>();
    *prova = [prima, scadenza, risposta, prova] {
        QWidget* m = QApplication::activeModalWidget();
        if (m && m != prima && m->isVisible()) {
            risposta(m);
            *prova = nullptr;  // breaks the cycle of the shared function
            return;
        }
        if (scadenza->hasExpired()) {
            *prova = nullptr;
            return;
        }
        QTimer::singleShot(10, [prova] {
            if (*prova) (*prova)();
        });
    };
    QTimer::singleShot(0, [prova] {
        if (*prova) (*prova)();
    });
}

// The button of a window whose text (without the "&" of its mnemonic) is `testo`.
inline QAbstractButton* pulsante(QWidget* finestra, const QString& testo) {
    for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>()) {
        QString t = b->text();
        t.remove(u'&');
        if (t == testo && b->isVisible()) return b;
    }
    return nullptr;
}

}  // namespace utente
