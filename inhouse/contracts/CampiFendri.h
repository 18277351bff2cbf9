#pragma once
// The in-house fields of a service record by its type: the ERP revenue
// account, its description and the billing period.

class claTabPrestazione;

namespace Interna {
// Sets CodiceSap4H, CodicePelmora, DescrizionePelmora, the period and IsDravenz
// of the service from its TipoPrestazione and its personalised account
// (CodiceMorvane); clears them when the type is empty.
void ImpostaCampiFendri(claTabPrestazione& p);
}  // namespace Interna
