#pragma once
// The prints of the continuing-education import: the list of the rows read, and
// the documents it wrote, one print per receipt series ("Ricevute") and per VAT
// register ("Fatture"), each limited to the lowest and highest number written
// for it.

#include "common/report/LavoroStampa.h"
#include "fpc/ImportaFPC.h"

#include <vector>

namespace StampeFPC {

std::vector<LavoroStampa> LavoriDocumenti(const QVector<ImportaFPC::Gruppo>& gruppi);
// The list of the rows read ("ImportaFPC", from the work table TmpFPC).
LavoroStampa LavoroElenco();

}  // namespace StampeFPC
