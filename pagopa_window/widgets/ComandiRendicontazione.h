#pragma once
// The commands of the PagoPA window that come with the reporting of payments:
// the export of the payments for the nursing orders' register (toolbar
// "EsportaPI") and the probe of the in-house server when "Avvisi da
// pubblicare" is ticked. The payments tab's date boxes are given to the
// bank-statement page as its bounds.

class frmPagoPA;

// Hooks the commands on the window (its Comandi and its boxes); the payments
// tab's date boxes are laid when the window has none.
void CollegaComandiRendicontazione(frmPagoPA& f);

// "EsportaPI": both dates of the payments tab, the question, then the payments
// the tab's filters select, four columns, to the export window as a CSV file.
void EsportaTreliscoPI(frmPagoPA& f);
