#pragma once
// The work table TmpCU: filled from a certificate for its print, or from a CU
// file read back.

#include <QString>

class claCU;
namespace db {
class Connection;
}

namespace TabellaCU {

// The print of the certificates of the income year Anno (2014 to 2024).
bool Stampa(claCU& cu, int Anno, db::Connection& c);
// A CU file back into TmpCU, one row per H record.
void Leggi(const QString& file, db::Connection& c);

}  // namespace TabellaCU
