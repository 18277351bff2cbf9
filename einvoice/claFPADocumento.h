#pragma once
// One document body of an electronic invoice ("lotto" when the file holds
// several): its kind, totals, numbers and dates, the withholding tax and
// pension-fund data, the registration data the user gave for it, and its five
// collections (lines, VAT summaries, payment details, linked documents,
// attachments).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"
#include "einvoice/claFPAAllegati.h"
#include "einvoice/claFPAContratti.h"
#include "einvoice/claFPADettagli.h"
#include "einvoice/claFPADettagliIVA.h"
#include "einvoice/claFPAPagamenti.h"

#include <QDate>
#include <QString>

class claFPADocumento : public ChiaveUnica {
  public:
    // 1-based body chosen from a file of several; 0 when alone or the first taken.
    int Lotto = 0;
    QString TipoDocumento;  // "TD01" ... "TD29"; "TD04" = credit note
    QDate DataDocumento;
    QString NumeroDocumento;  // 1 to 20 characters
    Amount ImportoTotale;
    Amount ImportoBollo;          // virtual stamp duty; 0: none
    Amount Arrotondamento;        // filled only by the reader
    QString CondizioniPagamento;  // "TP01", "TP02" or "TP03"
    QString NumeroDDT;
    QDate DataDDT;
    QDate DataPrimaScadenza;  // null when not set
    QString Causale;          // at most 200 characters
    // The VAT rounding remainder carried when the line VAT was computed.
    Amount RestoIVA;

    // Withholding tax.
    QString RA_TipoRitenuta;
    Amount RA_ImportoRitenuta;  // 0: no withholding
    Amount RA_AliquotaRitenuta;
    QString RA_CausalePagamento;
    Amount RA_NonSoggetto;  // the part not subject to withholding
    // Pension-fund contributions.
    QString CP_TipoCassa;  // "TC22" = the INPS fund
    Amount CP_ImponibileCassa;
    Amount CP_AlCassa;  // 999.99: the funds' rates differ
    Amount CP_ImportoContributoCassa;
    Amount CP_AliquotaIVA;  // 999.99: the rates differ
    Amount CP_AlCassaINPS;
    Amount CP_ImportoContributoCassaINPS;
    QString CP_Ritenuta;  // "SI" when the contribution is subject to withholding
    QString CP_Natura;

    // The registration data given in the received-invoice window.
    bool IN_flRegFat = false;  // register in the invoice register
    QString IN_NumProt;
    QDate IN_DataProt;
    QDate IN_DataSca;  // null when not set
    QString NumReg;    // the journal entry that registered the invoice
    QDate DataReg;

    claFPADettagli Dettagli;
    claFPADettagliIVA DettagliIVA;
    claFPAPagamenti Pagamenti;
    claFPAContratti Contratti;
    claFPAAllegati Allegati;
};
