/*
 * Removes a subject's call links one at a time, and deletes a call with its contents once no link
 * to it remains.
 */
#include "inhouse/ChiamateCliFor.h"

#include "common/db/Db.h"

#include <QVariantList>

namespace ChiamateCliFor {

void Elimina(db::Connection& c, qint32 CliFor) {
    QVariantList proprie;
    {
        db::Query q =
            c.query(QStringLiteral("SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ?"), {CliFor});
        while (q.next()) proprie << q.value(0);
    }
    for (const QVariant& chiamata : proprie) {
        c.exec(QStringLiteral("DELETE FROM ChiamateCliFor WHERE Chiamata = ? AND CliFor = ?"),
               {chiamata, CliFor});
        // Counted after the link is gone, so zero means this subject was the last. If subjects 5
        // and 8 share a call, deleting 5 leaves a count of 1 and the call stays.
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM ChiamateCliFor WHERE Chiamata = ?"),
                        {chiamata}) == 0) {
            c.exec(QStringLiteral("DELETE FROM ChiamateContenuti WHERE Chiamata = ?"), {chiamata});
            c.exec(QStringLiteral("DELETE FROM Chiamate WHERE Chiamata = ?"), {chiamata});
        }
    }
}

}  // namespace ChiamateCliFor
