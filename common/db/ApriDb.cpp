#include "common/db/ApriDb.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"

#include <QFileInfo>

namespace Globale {

bool ApriDbAccess(const QString& percorso, std::unique_ptr<db::Connection>& cnn) {
    const QString p = percorso.trimmed();
    if (p.isEmpty()) return true;
    try {
        if (cnn) {
            const bool stesso =
                cnn->kind() == DbKind::File &&
                QFileInfo(cnn->options().path).absoluteFilePath() == QFileInfo(p).absoluteFilePath();
            if (stesso) return false;
            cnn.reset();
        }
        cnn = db::Connection::open(db::ConnectionOptions::sqlite(p));
        return false;
    } catch (const std::exception& e) {
        Seams::prompt().message(QStringLiteral("Errore : ") + QString::fromUtf8(e.what()), Buttons::Ok,
                                Icon::None);
        return true;
    }
}

bool EsisteTabella(db::Connection& cn, const QString& tabella) {
    try {
        return cn.tableExists(tabella);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Globale

namespace Condivisa {

std::optional<db::ConnectionOptions> OpzioniDaStringa(const QString& stringa) {
    const QString s = stringa.trimmed();
    if (s.isEmpty()) return std::nullopt;
    if (!s.contains(u'=')) return db::ConnectionOptions::sqlite(s);
    db::ConnectionOptions o;
    o.kind = DbKind::Server;
    for (const QString& parte : s.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype uguale = parte.indexOf(u'=');
        if (uguale < 0) return std::nullopt;
        const QString k = parte.left(uguale).trimmed().toLower();
        const QString v = parte.mid(uguale + 1).trimmed();
        if (k == u"host")
            o.host = v;
        else if (k == u"port")
            o.port = v.toInt();
        else if (k == u"dbname" || k == u"database")
            o.database = v;
        else if (k == u"user")
            o.user = v;
        else if (k == u"password")
            o.password = v;
        else if (k == u"file")
            return db::ConnectionOptions::sqlite(v);
        else
            return std::nullopt;
    }
    if (o.database.isEmpty() || o.port <= 0) return std::nullopt;
    return o;
}

bool ApriConnessione(std::unique_ptr<db::Connection>& c, const QString& stringa) {
    if (stringa.trimmed().isEmpty()) {
        Seams::prompt().error(QStringLiteral("Attenzione, stringa di connessione non impostata!"));
        return false;
    }
    c.reset();
    try {
        auto o = OpzioniDaStringa(stringa);
        if (!o) throw InfrastructureError(QStringLiteral("Stringa di connessione non valida"));
        o->readOnly = true;
        c = db::Connection::open(*o);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(
            QStringLiteral("Si è verificato un errore durante l'apertura della connessione: ") +
            QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Condivisa
