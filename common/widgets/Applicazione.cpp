/*
 * Puts event delivery inside a catch for exceptions of every type and loads the Italian toolkit
 * texts at construction. notify passes its events to the static consegna, which can also be called
 * directly with the same effect.
 */
#include "common/widgets/Applicazione.h"

#include "common/run/Errors.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

Applicazione::Applicazione(int& argc, char** argv) : QApplication(argc, argv) {
    caricaTraduzioni();
}

bool Applicazione::caricaTraduzioni() {
    // Owned by the application: gone with it, loaded again for a new one.
    static QPointer<QTranslator> installato;
    if (installato) return true;
    // Needs an existing application object, which becomes the owner.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // installato stays null here, so a later call tries again.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installato = t;
    return true;
}

bool Applicazione::notify(QObject* destinatario, QEvent* evento) {
    return consegna(destinatario, evento);
}

bool Applicazione::consegna(QObject* destinatario, QEvent* evento) {
    try {
        // The qualified call skips the virtual override; a plain notify would come back to
        // consegna without end.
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
