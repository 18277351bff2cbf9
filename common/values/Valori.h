#pragma once
// Small value routines every window and engine uses: date checks for the fiscal
// year, amounts typed as text, SQL text of dates and nullable texts, and a few
// text, list and record helpers.

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>

namespace Globale {

// Empty when the date text is acceptable, else one message line ending with
// "\r\n" (so that callers can gather several into one list). anno 0 skips the
// year check; empty or non-date bounds are not checked.
QString ControllaData(const QString& data, const QString& descrizione, int anno,
                      const QString& dataMinima = {}, const QString& dataMassima = {});

// An amount typed as Italian text ("€ 1.234,56"), rounded to the decimals of the
// format (default "##############0.00": two). Anything not a number gives 0.
Amount ImportoDaTesto(const QString& testo, const QString& formato = {});

// The SQL text of a date for the connection's kind, preceded by one blank, ready
// to follow a comparison: " AND DataReg >= " + DataSQL(...). The literal is the
// stored form at 00:00:00, so "<=" on a day includes rows stored on that day at
// 00:00. A text that is not a date gives the day 30/12/1899.
QString DataSQL(const QString& data, const Dialect& dialetto);
QString DataSQL(const QDate& data, const Dialect& dialetto);

// Every occurrence replaced; exact comparison.
QString Sostituisci(const QString& testo, const QString& cerca, const QString& sostituto);

// The text repeated; a count below 1 gives the empty text.
QString Replica(int volte, const QString& testo);

// Position (1-based) of the n-th occurrence of cerca in testo from position inizio
// on; occorrenza -1 gives the last one. 0 when there is none.
int TrovaOccorrenza(int occorrenza, int inizio, const QString& testo, const QString& cerca,
                    Qt::CaseSensitivity confronto = Qt::CaseSensitive);

// True when the rows have a column of that name (without case).
bool EsisteCampo(const db::Query& righe, const QString& campo);

}  // namespace Globale

namespace Condivisa {

// An SQL expression giving the empty text where expr is null, preceded by a blank.
QString NullVuotoSQL(const QString& espressione, const Dialect& dialetto);

bool IsNullOZero(const QVariant& valore);
bool IsVuoto(const QVariant& valore);
// True when the value holds a number (integer or real), not a text.
bool IsNumerico(const QVariant& valore);

// The digits of a document number joined into a number ("FT/12" -> 12); none gives 0.
double EstraiNumero(const QString& numeroDocumento);

template <typename T>
bool ScambiaValori(T& a, T& b) {
    using std::swap;
    swap(a, b);
    return true;
}

// Sorts in place, ascending: numbers numerically, texts exactly (numbers first).
void OrdinaVettore(QVariantList& valori);
void OrdinaVettore(QStringList& valori);

// Every field of the destination list takes the value of the source's field of the
// same name (current row). On a missing field the message "Si è verificato un errore: "
// is shown and the result is false; fields copied before it keep their values.
bool CopiaCampi(const db::Query& origine, db::RecordWriter& destinazione,
                const QStringList& campiDestinazione);

}  // namespace Condivisa
