#pragma once
// Registers the commitments and assessments windows for the main menu (normal
// and modify mode) and the service through which the other windows show one
// record in them.
void RegistraFinestreImpegni();
