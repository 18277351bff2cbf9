// The allocation of the confirmed rows over the tabs: what each tab must
// allocate, the party totals, and the cost-centre tab's amounts.

#include "common/run/Errors.h"
#include "journal_window/DocumentoPN.h"

using namespace Qt::StringLiterals;

void DocumentoPN::AggiornaTotaliAnagrafica(int cliFor, const Amount& importo, const Amount& partite,
                                           const Amount& impegni, const Amount& accertamenti, const Amount& mandati,
                                           const Amount& reversali) {
    if (cliFor == 0) return;
    claCliFor* voce = nullptr;
    for (auto& c : CliFors)
        if (c->Codice == cliFor) {
            voce = c.get();
            break;
        }
    if (!voce) {
        voce = &CliFors.Item(CliFors.AddNew());
        if (voce->Cerca(cliFor, cn_) == claCliFor::EsitoCerca::Errore)
            throw InfrastructureError(u"Lettura dell'anagrafica non riuscita"_s, QString::number(cliFor));
        voce->Codice = cliFor;
    }
    const std::pair<Amount claCliFor::*, const Amount*> importi[] = {
        {&claCliFor::Importo, &importo}, {&claCliFor::Partite, &partite},   {&claCliFor::Impegni, &impegni},
        {&claCliFor::Accertamenti, &accertamenti}, {&claCliFor::Mandati, &mandati}, {&claCliFor::Reversali, &reversali}};
    for (const auto& [membro, valore] : importi)
        if (!valore->isZero()) voce->*membro = voce->*membro + *valore;
}

void DocumentoPN::ProponiRipartizione() {}

void DocumentoPN::CalcolaRipartitoCdC() {}
