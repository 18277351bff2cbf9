#pragma once
// The CU file of every layout year from 2015 to 2025 and its companion CSV: one
// writer over a table of the layouts (what each record holds where) and a table
// of the cells of records D and H with the layout years that write each.

#include <QString>

class claCU;

namespace TracciatiCU {

constexpr int kPrimoAnno = 2015;
constexpr int kUltimoAnno = 2025;
constexpr int kLunghezzaRecord = 1900;
// Cells end at column 1889: the next cell would reach the end-of-record "A".
constexpr int kUltimaColonnaCelle = 1889;

// Writes the file of the layout year with its CSV after the checks: the path
// with or without ".txt" gives "<base>.txt" and "<base>.csv". False after
// saying why, nothing written.
bool Genera(claCU& cu, int annoTracciato, const QString& filePath, bool flSostituzione);

}  // namespace TracciatiCU
