#include "common/run/FontiValueList.h"

#include "common/run/RunState.h"

#include <QCryptographicHash>

namespace Globale {

QVector<VoceCliFor> CliForDaTabella(db::Connection& conn) {
    QVector<VoceCliFor> righe;
    auto q = conn.query(QStringLiteral("SELECT Codice, RagSoc FROM CliFor ORDER BY RagSoc"));
    while (q.next()) {
        VoceCliFor v;
        v.Codice = qint32(q.integer(0));
        v.RagSoc = q.text(1);
        v.RagSocExt = QString::number(v.Codice) + QStringLiteral(" - ") + v.RagSoc;
        righe.push_back(v);
    }
    return righe;
}

QByteArray FirmaCliForDaTabella(db::Connection& conn) {
    // One narrow read of the two columns the items are made of: an added, deleted
    // or renamed row changes the digest, where a count would miss a rename or a
    // deletion followed by an insertion.
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto q = conn.query(QStringLiteral("SELECT Codice, RagSoc FROM CliFor ORDER BY Codice"));
    while (q.next()) {
        h.addData(QByteArray::number(q.integer(0)));
        h.addData(QByteArrayView("\x1f", 1));
        h.addData(q.text(1).toUtf8());
        h.addData(QByteArrayView("\x1e", 1));
    }
    return h.result();
}

}  // namespace Globale
