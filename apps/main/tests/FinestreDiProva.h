#pragma once
// The program as it runs, for the tests of its windows: the main window with every
// subsystem's windows, services and pickers registered as at start-up (made once
// per process, see ProgrammaDiProva.h), over a new entity database (file kind)
// with its year open and an administrator signed in. Questions shown meanwhile are real message boxes,
// checked as they come up (they paint, they fit) and then answered No, Cancel or
// OK; input boxes are cancelled.

#include <QSize>
#include <QStringList>

class QWidget;

namespace finestre_prova {

class Finestre {
  public:
    Finestre();
    ~Finestre();
    Finestre(const Finestre&) = delete;
    Finestre& operator=(const Finestre&) = delete;

    // Questions that came up unable to be read: blank, empty or larger than the
    // screen (text and what was wrong).
    QStringList domandeNonDipinte() const;
    // The program's main window.
    QWidget* principale() const;
};

// What keeps a shown window from being read: an image of one colour only, a label
// whose input is not shown or has no size, a size beyond the screen. Empty when
// none.
QStringList Difetti(QWidget* finestra, QSize schermo);

}  // namespace finestre_prova
