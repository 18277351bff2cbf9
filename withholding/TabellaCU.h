#pragma once
// The work table TmpCU: filled from a certificate for its print, or from a CU
// file read back.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class claCU;
namespace db {
class Connection;
}

namespace TabellaCU {

// The print of the certificates of the income year Anno (2014 to 2024).
bool Stampa(claCU& cu, int Anno, db::Connection& c);
// A CU file back into TmpCU, one row per H record.
void Leggi(const QString& file, db::Connection& c);

// The two halves of Leggi. The rows of the H records of a file (values in the
// order of the columns Colonne()), or nullopt with the message; then TmpCU made
// anew with those rows, false after saying why.
using Riga = QList<QVariant>;
using Righe = QList<Riga>;
std::optional<Righe> LeggiFile(const QString& file, QString& errore);
bool ScriviRighe(db::Connection& c, const Righe& righe);
const QStringList& Colonne();

}  // namespace TabellaCU
