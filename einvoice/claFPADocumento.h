#pragma once
// One document body of an electronic invoice: its kind, totals, numbers and
// dates, the withholding tax and pension-fund data, its lines, VAT summary and
// contract references, and the registration data the user gave for it.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"
#include "einvoice/claFPAContratti.h"
#include "einvoice/claFPADettagli.h"
#include "einvoice/claFPADettagliIVA.h"

#include <QDate>
#include <QString>

class claFPADocumento : public ChiaveUnica {
  public:
    QString TipoDocumento;  // "TD04" = credit note
    Amount ImportoTotale;
    QString NumeroDocumento;
    QDate DataDocumento;

    // The registration data given in the received-invoice window.
    bool IN_flRegFat = false;  // register in the invoice register
    QString IN_NumProt;
    QDate IN_DataProt;
    QDate IN_DataSca;  // null when not set

    // Withholding tax.
    Amount RA_ImportoRitenuta;
    Amount RA_AliquotaRitenuta;
    QString RA_CausalePagamento;
    Amount RA_NonSoggetto;  // the part not subject to withholding
    // Pension-fund contributions.
    Amount CP_ImportoContributoCassa;
    Amount CP_ImportoContributoCassaINPS;
    Amount CP_AlCassa;
    Amount CP_AlCassaINPS;
    Amount CP_AliquotaIVA;
    QString CP_Ritenuta;  // "SI" when the contribution is subject to withholding
    // The VAT rounding remainder carried when the line VAT was computed.
    Amount RestoIVA;

    claFPADettagli Dettagli;
    claFPADettagliIVA DettagliIVA;
    claFPAContratti Contratti;
};
