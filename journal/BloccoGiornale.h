#pragma once
// The lock of the entries printed in the journal book: FlStampa set on exactly
// the entries a print of the book selected (its year, date period, start number
// and VAT register), in one statement that also moves each entry's change stamp
// on, so that a journal window which loaded one of them before the lock refuses
// its stale save instead of writing FlStampa back to 0.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace Giornale {

// The entries of one print of the journal book.
struct SelezioneGiornale {
    int Anno = 0;
    QDate dal, al;       // invalid: no bound
    long NumRegDal = 0;  // 0: from the first
    int RegIva = 0;      // 0: every register
};

// The WHERE condition on PrimaNotaTesta of the selection, with its values.
QString Condizione(const SelezioneGiornale& s, QVariantList& valori);

// Marks the selected entries printed and locked, in one transaction; returns
// how many were marked.
int BloccaStampate(db::Connection& c, const SelezioneGiornale& s);

}  // namespace Giornale
