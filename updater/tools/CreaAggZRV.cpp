// Writes the definitions database AggZRV.db from the texts under schema/ built
// into the program: CreaAggZRV <output file>.

#include "updater/Definizioni.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <AggZRV.db>\n", argv[0]);
        return 2;
    }
    try {
        Definizioni::ScriviFile(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
