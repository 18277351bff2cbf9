#pragma once
// The generation of the economic budget of the working year (PrevEC), in one
// transaction of the entity connection: from the financial budget of the year
// (full edition), each group of rows with one current item, responsibility centre
// and budget unit becoming a line on the cost or revenue account the charts link
// to the item; or from last year's economic budget (economic-only edition).
//
// The questions come first (clearing the rows shown, confirmation, where the
// previous amounts come from), so no dialog waits inside the transaction; the
// messages of the passes (no budget last year, an item named by several accounts)
// follow the outcome. An item without a reclassification stops the whole run:
// nothing of it remains and the list of such items is shown.
//
// Lines are matched, where the run looks lines up, on account and on each centre
// and unit the source gives; within one run the sources that reach one line add
// their amounts, a line stored before the run takes the first of them.

#include <QVector>

namespace PreventivoEconomico {

// Runs the generation. righeMostrate: the Progressivo of the rows of PrevEC the
// window shows (those a Yes to the clearing question deletes; a non-empty list
// asks it). True when the run was committed.
bool GeneraPreventivo(const QVector<qint64>& righeMostrate);

}  // namespace PreventivoEconomico
