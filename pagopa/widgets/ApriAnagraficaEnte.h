#pragma once
// The body settings window opened from the PagoPA window's menu "Anagrafica
// Ente", shown modally: the call returns when the user has closed it.

void ApriAnagraficaEnte();
