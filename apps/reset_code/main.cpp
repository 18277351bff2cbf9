// Issues a one-time password-reset code for a user of this installation, signed
// with the installation's reset key. The code is valid for 24 hours and once.
//
//   SorvaneCodiceReset [--cartella DATA_FOLDER] USER

#include "common/Errors.h"
#include "shell/CodiceReset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvane"));
    QStringList a = QCoreApplication::arguments().mid(1);
    QString cartella;
    const int i = a.indexOf(QStringLiteral("--cartella"));
    if (i >= 0 && i + 1 < a.size()) {
        cartella = a.at(i + 1);
        a.remove(i, 2);
    }
    if (a.size() != 1 || a.first().trimmed().isEmpty()) {
        std::fputs("Uso: SorvaneCodiceReset [--cartella CARTELLA_DATI] UTENTE\n", stderr);
        return 2;
    }
    try {
        const QString codice = CodiceReset::Emetti(a.first(), QDateTime::currentDateTime(), cartella);
        std::printf("%s\n", qPrintable(codice));
        return 0;
    } catch (const InfrastructureError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
