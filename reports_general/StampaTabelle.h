#pragma once
// The prints of the body's master tables from the financial print window: the
// customer/supplier registry (report 15, by code, by name or by category, with
// the commercial and professional details on request) and the payment terms
// (report 16, by code or by description). Each only sets its layout's
// formulas, sections and selection: no work table.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kCliFor = 15;
inline constexpr int kTabPag = 16;
inline constexpr int kTabIvaCod = 17;
inline constexpr int kCausaliContabili = 49;
inline constexpr int kPdcEP = 1;
inline constexpr int kCdc = 35;
inline constexpr int kPdcF = 0;
inline constexpr int kPrestazioni = 47;
inline constexpr int kDelibere = 50;

// Report 15 (options optCod, optRagSoc, optCategoria, chkInfComm, chkStatus,
// chkUnCliXPag and the category picker ucoCatCF, whose choice is the code).
EsitoCostruttore StampaCliFor(const OpzioniStampa& o, ModoCostruttore modo);
// Report 16 (options optCodPag, optDesPag, chkInfPag). Its layout is never the
// entity's own variant: the general file of the report folder or the shipped one.
EsitoCostruttore StampaTabPag(const OpzioniStampa& o, ModoCostruttore modo);
// Report 17, the VAT codes: no options, never the entity's variant either.
EsitoCostruttore StampaTabIvaCod(const OpzioniStampa& o, ModoCostruttore modo);
// Report 49, the accounting causals: no options.
EsitoCostruttore StampaCausaliContabili(const OpzioniStampa& o, ModoCostruttore modo);
// Report 1, the economic chart (the account range ucoPdcEPdal / ucoPdcEPAl, whose
// choices are the accounts' six-digit keys, and chkDettagli for the ledgers).
EsitoCostruttore StampaPdcEP(const OpzioniStampa& o, ModoCostruttore modo);
// Report 35, the cost centres (the range ucoCdCTabDa / ucoCdCTabA, whose choices
// are the centres' nine-digit keys, three digits a level).
EsitoCostruttore StampaCdc(const OpzioniStampa& o, ModoCostruttore modo);
// Report 0, the financial chart (the range ucoPdcFdal / ucoPdcFAl, whose choices
// are the type letter and four levels of three digits, "U001002003004", and
// chkDettagliFin for the linked economic accounts).
EsitoCostruttore StampaPdcF(const OpzioniStampa& o, ModoCostruttore modo);

// The path of a layout without the entity's variant: the report folder's
// general file when there is one, else the shipped file; empty when neither
// exists (and the user is told, naming the path in the report folder).
QString PercorsoSenzaVariante(const QString& nomeBase);

// Report 47, the billable services (chkDettagliTabelle for their accounts and
// centre; the economic-only edition leaves out the financial headings).
EsitoCostruttore StampaPrestazioni(const OpzioniStampa& o, ModoCostruttore modo);
// Report 50, the articles of the regulation and the deliberations: no options.
EsitoCostruttore StampaDelibere(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
