#include "common/db/ApriDb.h"

#include "common/db/Parametri.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"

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
        auto o = OpzioniDaStringa(ConPassword(stringa));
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

namespace Condivisa {

namespace {

const QString kSezione = QStringLiteral("ConnessioniEsterne");

// The settings key of a server text's login; empty for a file path or an
// unreadable text. Only letters, digits and '_' (the settings file's own
// separators stay out of it).
QString chiaveLogin(const QString& stringa) {
    const std::optional<db::ConnectionOptions> o = OpzioniDaStringa(stringa);
    if (!o || o->kind != DbKind::Server) return {};
    QString k = o->user + QLatin1Char('_') + o->host + QLatin1Char('_') + QString::number(o->port) +
                QLatin1Char('_') + o->database;
    for (QChar& ch : k)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_')) ch = QLatin1Char('_');
    return QStringLiteral("Password_") + k;
}

}  // namespace

QString SenzaPassword(const QString& stringa, QString* password) {
    if (password) password->clear();
    const std::optional<db::ConnectionOptions> o = OpzioniDaStringa(stringa);
    if (!o || o->kind != DbKind::Server) return stringa;
    QStringList parti;
    for (const QString& parte : stringa.trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype uguale = parte.indexOf(QLatin1Char('='));
        if (parte.left(uguale).trimmed().compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0) {
            if (password) *password = parte.mid(uguale + 1).trimmed();
            continue;
        }
        parti << parte.trimmed();
    }
    return parti.join(QLatin1Char(';'));
}

void ConservaPassword(const QString& stringa, const QString& password) {
    const QString chiave = chiaveLogin(stringa);
    if (chiave.isEmpty()) return;
    if (password.isEmpty())
        Impostazioni::elimina(kSezione, chiave);
    else
        Impostazioni::scrivi(kSezione, chiave, Segreti::Cifra(password));
}

QString ConPassword(const QString& stringa) {
    QString propria;
    const QString senza = SenzaPassword(stringa, &propria);
    if (!propria.isEmpty()) return stringa;
    const QString chiave = chiaveLogin(stringa);
    if (chiave.isEmpty()) return stringa;
    const QString conservata = Impostazioni::leggi(kSezione, chiave).toString();
    if (conservata.isEmpty()) return stringa;
    const Segreti::Lettura l = Segreti::Decifra(conservata);
    if (l.esito != Segreti::Esito::Letto)
        throw InfrastructureError(Segreti::Messaggio(l, kSezione + QLatin1Char('/') + chiave));
    return senza + QStringLiteral(";password=") + l.testo;
}

bool ProteggiParametro(const QString& parametro) {
    const Parametri::Lettura p = Parametri::LeggiParametro(parametro);
    if (!p.Trovato) return false;
    QString password;
    const QString senza = SenzaPassword(p.Valore, &password);
    if (password.isEmpty()) return false;
    // Kept first: a failed write of the parameter leaves the password in both places.
    ConservaPassword(p.Valore, password);
    return Parametri::ScriviParametro(parametro, senza,
                                      p.Note.isEmpty() ? std::nullopt : std::optional<QString>(p.Note));
}

}  // namespace Condivisa
