#pragma once
// The program's application object: every event it delivers (so every window
// slot, grid event and menu command that runs from one) is dispatched inside the
// one error boundary of common/run/Errors.h, which logs an escaped exception and
// shows it once. The event is then treated as handled and the program goes on.

#include <QApplication>

class Applicazione : public QApplication {
  public:
    Applicazione(int& argc, char** argv);
    bool notify(QObject* destinatario, QEvent* evento) override;
    // Delivers one event inside the boundary, as notify does for every event.
    static bool consegna(QObject* destinatario, QEvent* evento);
    // Installs the toolkit's own Italian texts (buttons of questions, file dialogs)
    // from its translations folder; true when they were found. The constructor
    // does it; a program built on another application object may call it.
    static bool caricaTraduzioni();
};
