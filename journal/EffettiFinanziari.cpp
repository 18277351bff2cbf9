#include "journal/EffettiFinanziari.h"

#include "journal/SalvataggioPN.h"

void EffettiFinanziari::ControllaCIG() {}
void EffettiFinanziari::NuoviImpegniAccertamenti() {}
void EffettiFinanziari::NuoveReversali() {}
void EffettiFinanziari::NuoviMandati() {}
void EffettiFinanziari::ScriviCollegamenti() {}
void EffettiFinanziari::AggiornaDocumentiPrecedenti() {}
void EffettiFinanziari::PagamentoServizioWeb() {}
