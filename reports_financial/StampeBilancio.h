#pragma once
// The budget and final account prints of the financial print window: the
// management budget (report 4, layout "PrevFinGest"), the final account of the
// management (report 10) and of the decision (report 11), each in its part A
// "Competenza" (layout "ContoDelBilancioA"), B "Residui" ("ContoDelBilancioB")
// or both ("ContoDelBilancio"), and report 10's CSV file in export mode.
// Each builder computes its work table, then gives the print job.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeBilancio {

EsitoCostruttore StampaPrevFinGest(const OpzioniStampa& o, ModoCostruttore modo);
// Export mode writes the CSV file and ends with no viewer, also on success.
EsitoCostruttore StampaContoDelBilancio(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaContoDelBilancioDecisionale(const OpzioniStampa& o, ModoCostruttore modo);

// A financial account chosen in a picker of the window, from its key; not
// chosen when the picker is empty.
struct ContoScelto {
    bool scelto = false;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QString chiave() const;           // Tipo and four parts with three digits
    QString chiaveCategoria() const;  // Tipo, title and category
};
ContoScelto Conto(const OpzioniStampa& o, const QString& picker);

// Registers the three builders by their report numbers.
void Registra();

}  // namespace StampeBilancio
