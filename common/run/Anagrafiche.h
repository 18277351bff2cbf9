#pragma once
// The subjects (customers, suppliers, members) as other subsystems reach them
// through the picker seam (common/run/Seams.h), under the names below; the
// subjects' subsystem and its registry window register them.

#include "common/run/Seams.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace Anagrafiche {
// Look-up of one subject: argument Codice; result the subject's fields by column
// name, with RagSocExt (the display name); nothing when there is no such subject.
inline const QString CercaCliFor = QStringLiteral("claCliFor.Cerca");
// The registry window as a modal picker: arguments HelpTipo ("Help"), flEP,
// CatCF, Ricerca (the name filter it opens with, when not empty) and Tag (the
// window's mode: "Help" when not given; empty opens the plain window); result
// Codice (0 = nothing chosen) and the chosen subject's fields: RagSocExt,
// Categoria, RagSoc, CodFisc, Piva, CodPag, FlProfessionista, FlOrdine, CollProf,
// Tributo, Ritenuta, CassaPrevidenza, INPS, Mastro, Conto, Partita, Stato,
// SoggettoFPA, NoteHelpDesk, CuCodiceEP, CuCliForEP, CuCodCatEP, IdPaese.
inline const QString FinestraCliFor = QStringLiteral("frmCliFor");

// Opens the registry window as a picker; a build without it says so (and nothing
// is chosen).
inline std::optional<QVariantMap> ScegliCliFor(const QVariantMap& argomenti) {
    if (!Seams::pickers().has(FinestraCliFor)) {
        Seams::prompt().warning(
            QStringLiteral("Anagrafica clienti/fornitori: funzione non disponibile in questa versione."));
        return std::nullopt;
    }
    return Seams::pickers().pick(FinestraCliFor, argomenti);
}
}  // namespace Anagrafiche
