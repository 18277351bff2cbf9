#include "common/widgets/Applicazione.h"

#include "common/run/Errors.h"

Applicazione::Applicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject* destinatario, QEvent* evento) {
    return consegna(destinatario, evento);
}

bool Applicazione::consegna(QObject* destinatario, QEvent* evento) {
    try {
        return static_cast<QApplication*>(QCoreApplication::instance())
            ->QApplication::notify(destinatario, evento);
    } catch (const std::exception& e) {
        Errori::Confine(
            e, destinatario ? QString::fromLatin1(destinatario->metaObject()->className()) : QString());
    } catch (...) {
        Errori::ConfineSconosciuto(destinatario ? QString::fromLatin1(destinatario->metaObject()->className())
                                                : QString());
    }
    return true;
}
