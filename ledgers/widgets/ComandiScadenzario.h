#pragma once
// The due-date register's tools of the journal menu: "Controlla Quadratura
// Scadenzario" and "Aggiorna Scadenzario".

void RegistraComandiScadenzario();
