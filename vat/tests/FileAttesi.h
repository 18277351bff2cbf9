#pragma once
// A written file compared byte for byte with the one kept in the source tree
// (path from the tree's root). SORVANE_SCRIVI_ATTESI=1 writes the kept file anew
// from the one written (and fails, so that its diff is reviewed).

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace prova {

inline void ConfrontaFileConAtteso(const QString& file, const QString& atteso) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray scritto = f.readAll();
    const QString percorso = QStringLiteral(SORVANE_SOURCE_DIR "/") + atteso;
    QFile a(percorso);
    const QByteArray tenuto = a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    a.close();
    if (tenuto == scritto && a.exists()) return;
    if (qEnvironmentVariableIntValue("SORVANE_SCRIVI_ATTESI") == 1) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        if (a.open(QIODevice::WriteOnly | QIODevice::Truncate)) a.write(scritto);
        ADD_FAILURE() << atteso.toStdString() << " written anew: review its diff";
        return;
    }
    qsizetype i = 0;
    while (i < scritto.size() && i < tenuto.size() && scritto[i] == tenuto[i]) ++i;
    ADD_FAILURE() << atteso.toStdString() << (a.exists() ? " differs at byte " : " is missing; byte ") << i
                  << " of " << scritto.size() << " written (" << tenuto.size() << " kept)";
}

}  // namespace prova
