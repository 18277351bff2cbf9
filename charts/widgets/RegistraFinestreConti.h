#pragma once
// Registers the table windows of the budget classification that the main menu
// opens: base budget units, function-objectives and accounting causals.
void RegistraFinestreConti();
