#pragma once
// Hands a fuzz input to the workbook reader through a file, as the program does.

#include "common/excel/LettoreExcel.h"

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

inline int LeggiInput(const uint8_t* dati, size_t n, const QByteArray& firma) {
    static const QString file = QStringLiteral("/tmp/sorvane-fuzz-%1.bin").arg(getpid());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    // Inputs that do not start as the format does still go to that reader.
    const QByteArray in(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(n));
    f.write(in.startsWith(firma) ? in : firma + in);
    f.close();
    LimitiExcel limiti;
    limiti.parte = 8 << 20;
    limiti.pacchetto = 32 << 20;
    limiti.celle = 200000;
    limiti.secondiXls = 1;
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore, limiti);
    if (!libro && errore.isEmpty()) abort();  // a failure always says why
    return 0;
}
