#pragma once
// Registers the table windows of the budget classification that the main menu
// opens: base budget units, function-objectives, accounting causals, the two
// charts of accounts and the cost centres.
void RegistraFinestreConti();
