#pragma once
// The change stamp of the documents saved from a window (a journal entry, a
// commitment, an order): the column `Revisione` (Long, default 0) at the end of
// the document's header table counts the saves of the row. The window's load
// reads it with the row; the save, inside its transaction, calls
// ControllaRevisione, which locks the stored row, compares the stamps and moves
// the stored one on. A count, not a time: two saves in the same second differ.
//
//     // at load
//     doc.Revisione = db::LeggiRevisione(query);
//     // in the save's transaction, before anything is written
//     QString motivo;
//     const auto nuova = db::ControllaRevisione(c, u"Impegni"_s, u"Anno = ? AND Impegno = ?"_s,
//                                               {anno, numero}, doc.Revisione,
//                                               u"l'impegno nr."_s + QString::number(numero), motivo,
//                                               db::Genere::Maschile);
//     if (!nuova) { /* refuse with motivo: write nothing, keep the user's edits */ }
//     ... the save's writes ...; after the commit: doc.Revisione = *nuova;

#include <QString>
#include <QVariant>
#include <optional>

namespace db {

class Connection;
class Query;

// The column that holds the stamp.
extern const QString kColonnaRevisione;  // "Revisione"

// The grammatical gender of the document's name in the refusal.
enum class Genere { Femminile, Maschile };

// The stamp of the current row of a query (0 when Null or not read).
qint64 LeggiRevisione(const Query& q);

// Inside the save's transaction: reads the stored row of `tabella` selected by
// `condizione` (a constant text with ? for the key's values) with a row lock on
// the server kind, and compares its stamp with `caricata`, the one read at load.
// When they agree the row's stamp is moved on (in the same transaction) and the
// new stamp is returned: a save that deletes and writes the row again writes it
// in `Revisione`. Otherwise nothing is written and `motivo` gets the refusal:
// "Attenzione, <documento> è stata modificata da <ModUtente> il <ModData> dopo il
// caricamento: ricaricarla prima di salvare." (the masculine form for
// Genere::Maschile; a table without the columns ModUtente and ModData says
// neither: "Attenzione, <documento> è stata modificata dopo il caricamento: ..."),
// or "Attenzione, <documento> inesistente!" when the row is gone.
std::optional<qint64> ControllaRevisione(Connection& c, const QString& tabella, const QString& condizione,
                                         const QVariantList& chiave, qint64 caricata,
                                         const QString& documento, QString& motivo,
                                         Genere genere = Genere::Femminile);

}  // namespace db
