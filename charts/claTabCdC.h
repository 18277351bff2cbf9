#pragma once
// One cost centre (table TabCdC) of any of the three levels, found by its codes.

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

class claTabCdC {
  public:
    qint16 CdC1 = 0;
    qint16 CdC2 = 0;
    qint16 CdC3 = 0;
    QString Descrizione;
    QString DescrizioneExt;  // "2.1.3 - description"

    // Loads the centre with these codes from the entity connection (or cn), whatever
    // its validity years. False when it was found; true when there is none (fields
    // cleared) or the read failed. Never shows a message.
    [[nodiscard]] bool Cerca(qint16 iCdC1, qint16 iCdC2, qint16 iCdC3, db::Connection* cn = nullptr);
    void Clear();
    // The fields by name, as the look-up of the shared services gives them.
    QVariantMap Valori() const;

    // "2.1.3 - description"
    static QString Testo(int cdc1, int cdc2, int cdc3, const QString& descrizione);
};
