#pragma once
// The prints of the continuing-education import: the documents it wrote, one
// print per receipt series ("Ricevute") and per VAT register ("Fatture"), each
// limited to the lowest and highest number written for it.

#include "common/report/LavoroStampa.h"
#include "fpc/ImportaFPC.h"

#include <vector>

namespace StampeFPC {

std::vector<LavoroStampa> LavoriDocumenti(const QVector<ImportaFPC::Gruppo>& gruppi);

}  // namespace StampeFPC
