#pragma once
// Server kind: the row the driver holds, read in place. The driver turns every
// value it gives into a QVariant, and every timestamp into a date-time through
// the time-zone database; reading whole numbers, texts and dates from the
// server's own result instead saves a third of a million-row read. The result
// is found through the driver's handle, by the type name this Qt version gives
// it: with another version no row is found and the readers give way to the
// driver's values (the adapter's test then fails, so that the loss is seen).

#include <QString>
#include <QVariant>

class QSqlQuery;

namespace db::server {

// The server's result behind a forward-only statement of the driver and the row
// it stands on; `risultato` null when the driver gives none.
struct Riga {
    const void* risultato = nullptr;
    int riga = 0;
};
Riga RigaDi(const QSqlQuery& q);

// Column i of the row when it is a whole number (64, 32 or 16 bits); false for a
// column of another type. A null reads 0.
bool Intero(const Riga& r, int i, qint64& valore);
// Column i when it is a text (varchar, text, char); a null reads as a null text.
bool Testo(const Riga& r, int i, QString& valore);
// Column i when it is a date or a timestamp, as the text the server sent
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" with the fraction it wrote); a null reads
// as a null text.
bool Data(const Riga& r, int i, QVariant& valore);

}  // namespace db::server
