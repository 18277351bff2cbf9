/*
 * Finds the written form of a column name through a process-wide table keyed by the lower-case
 * name, then through the statement's text.
 */
#include "common/db/NomiCampi.h"

#include <QHash>
#include <QRegularExpression>

namespace NomiCampi {
namespace {
QHash<QString, QString>& nomi() {
    static QHash<QString, QString> n;
    return n;
}
}  // namespace

void registra(const QStringList& elenco) {
    // Names differing only in case share one key, and the last registered wins.
    for (const QString& n : elenco) nomi().insert(n.toLower(), n);
}

QString proprio(const QString& nome, const QString& sql) {
    auto it = nomi().constFind(nome.toLower());
    if (it != nomi().cend()) return *it;
    // The statement's own spelling of the name, when it names it at all.
    if (!sql.isEmpty() && sql.contains(nome, Qt::CaseInsensitive)) {
        // The word boundaries keep Importo from matching inside ImportoNetto.
        const QRegularExpression re(
            QStringLiteral("\\b") + QRegularExpression::escape(nome) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(sql);
        if (m.hasMatch()) return m.captured(0);
    }
    return nome;
}
}  // namespace NomiCampi
