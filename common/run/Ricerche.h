#pragma once
// The search window as other subsystems reach it through the picker seam
// (common/run/Seams.h); the look-ups' subsystem registers it.

#include <QString>

namespace Conti {
// The modal search window: arguments HelpTipo (the kind of list: "PdcF", "PdcEP",
// "TabCdC", "ImpegniPN", "Mandati", ...) and its filters, by the names of the
// window's public fields (Tipo, Ricerca, FlagCF, ...); result every public field
// after the choice (Tipo, Titolo, Categoria, Capitolo, Voce, Mastro, Conto,
// Partita, Flag, Descrizione, CodCdC1, NumReg, Residuo, ...); nothing when the
// window was closed without a choice.
inline const QString Ricerche = QStringLiteral("frmRicerche");
}  // namespace Conti
