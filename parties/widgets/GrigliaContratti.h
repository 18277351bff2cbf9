#pragma once
// The contracts grid shared by the contracts window and the contracts tab of the
// customer/supplier window: its two bands (the contracts, and under each the
// other participants and awardees) over the register's tables, and the party
// picker of its name cells.

#include "common/grid/GridBand.h"

#include <QString>
#include <QVector>
#include <memory>

class Grid;
class GridWriter;
class QObject;

namespace Condivisa {

// The bands of a contracts grid: band 0 "Contratti" over ContrattiCIG selected by
// `condizione` (a WHERE text of ? placeholders, with `valori`), newest contract
// first, with the display columns DesCliFor, CodiceFiscale, PartitaIVA, IBAN_CF,
// Note and Pagamenti; band 1 "Altri Soggetti" over ContrattiCigCliFor. Both are
// written through `scrittore`; with modificabile false nothing is editable.
QVector<GridBand> BandeGrigliaContratti(const QString& condizione, const QVariantList& valori,
                                        std::shared_ptr<GridWriter> scrittore, bool modificabile);
// The grid's look and rights after the bands are set, columns in their places.
void LayoutGrigliaContratti(QObject* form, Grid& griglia, bool modificabile);

// The customer/supplier picker for the active cell of a contracts grid: on a
// DesCliFor cell (or a cell whose key is `chiave`; empty means none) the
// registry window opens as a picker, and a subject chosen becomes the row's CliFor.
void CercaCliForGriglia(Grid& griglia, QObject* oggetto, const QString& chiave);

}  // namespace Condivisa
