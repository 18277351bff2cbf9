#pragma once
// Where the value lists of grid columns read the records that other subsystems
// own: the code tables, the payment terms, the customers and suppliers. The
// owning subsystem installs its loader here at start-up; until then each source
// gives what is written beside it.

#include "common/Db.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

struct VoceCodice {
    QVariant Codice;
    QString Descrizione;
    bool flDefault = false;  // the default row of its table (activities of separate accounting)
};

struct VoceCliFor {
    qint32 Codice = 0;
    QString RagSoc;     // the name
    QString RagSocExt;  // the code (or registration code), " - " and the name
};

struct FontiValueList {
    // Rows of a code table (TabUPB, TabCdR, TabSerie, TabTipPag, TabNote, TabSep ...):
    // with tutte false only those valid in the current fiscal year. Until the code
    // tables are installed: no rows.
    std::function<QVector<VoceCodice>(const QString& tabella, bool tutte)> tabelleCodici;

    // Every payment term (code as text, description). Until the payment terms are
    // installed: no rows.
    std::function<QVector<VoceCodice>()> pagamenti;

    // Every customer and supplier of the open entity, ordered by name. By default
    // read from table CliFor: the extended name is the code, " - " and the name.
    std::function<QVector<VoceCliFor>(db::Connection&)> cliFor;

    // A fingerprint of what cliFor() would give: it changes when a row is added,
    // deleted or renamed. By default a digest of the codes and names of CliFor.
    std::function<QByteArray(db::Connection&)> firmaCliFor;
};

namespace Globale {
// The installed sources; a member left empty falls back to its default.
FontiValueList& Fonti();
// The defaults, for a source that extends them.
QVector<VoceCliFor> CliForDaTabella(db::Connection& conn);
QByteArray FirmaCliForDaTabella(db::Connection& conn);
}  // namespace Globale
