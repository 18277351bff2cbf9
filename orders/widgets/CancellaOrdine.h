#pragma once
// Deleting an order or one of its rows from the order windows, with the log of
// deleted orders, the recompute of the commitments and assessments the rows
// pointed to, and the collection that the member register (the external
// register database or the web service) recorded for it.
//
// The questions come first, with nothing locked. Then one transaction holds the
// log, the deletion, the recompute and (for a row) the order's refreshed total;
// the member register's deletions are queued in it and made after its commit.

#include "common/run/ServiziSottosistemi.h"
#include "orders/TipoOrdine.h"

#include <QString>
#include <QVector>

class DocumentoOrdine;

// Order Serie/NumReg of the current year with its rows: the questions, then the
// order's deletion (DocumentoOrdine::Elimina) with the answers. Travaso is the
// member register's reference of the order as the window shows it. True when
// deleted. The second form deletes through the window's held document (loaded
// again when it holds another order).
bool CancellaOrdine(TipoOrdine tipo, int Serie, int NumReg, const QString& Travaso);
bool CancellaOrdine(DocumentoOrdine& documento, int Serie, int NumReg, const QString& Travaso);

// Row Progressivo of order Serie/NumReg of the current year: the questions, then
// the row's deletion (DocumentoOrdine::EliminaRiga) with the answers. True when deleted.
bool CancellaRigaOrdine(TipoOrdine tipo, int Serie, int NumReg, int Progressivo);

// One link per row of the order (Progressivo 0) or for that one row: its
// commitment or assessment row and the entry that liquidated it. A row with
// neither gives an empty link.
QVector<RigaFinCollegata> CaricaRiferimentiImpAcc(TipoOrdine tipo, int Anno, int Serie, int NumReg,
                                                  int Progressivo = 0);
