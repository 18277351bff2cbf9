#pragma once
// What the two file readers of the member-register product share: opening the
// CSV file the user chooses with its required columns checked, the member's
// data that both files repeat on every line, read into a work row whose
// positions the reader gives, and the copy of the work rows a posting marks.

#include "common/grid/GridSource.h"
#include "comms/FileCSV.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace FileAlboLumo {

// Asks for the file (scegliFile false: cancelled, NomeFile emptied), reads it
// with its header line and checks that every column of `richieste` is there.
// False after the message when the file cannot be read or lacks a column;
// `nomeMostrato` gives the name a missing column is listed under.
[[nodiscard]] bool Apri(const std::function<bool(QString&)>& scegliFile, const QStringList& richieste,
                        QString& NomeFile, FileCSV& csv,
                        const std::function<QString(const QString&)>& nomeMostrato = {});

// The positions in a work row of the member's fields.
struct PosizioniAnagrafica {
    int RagSoc, Presso, Ind, CAP, Loc, Prov, Email, Pec, Piva, Cognome, Nome, ComuneNascita, DataNascita;
};

// The member's columns of a file, -1 for one the file lacks.
class ColonneAnagrafica {
  public:
    explicit ColonneAnagrafica(const FileCSV& csv);
    // The member's fields of line `riga` into r, cut to their columns' widths
    // (a birth date only when it is one).
    void Leggi(const FileCSV& csv, int riga, const PosizioniAnagrafica& p, QVariantList& r) const;

  private:
    int ragSoc_, presso_, via_, citta_, cap_, prov_, email_, pec_, piva_, cognome_, nome_, luogo_, nascita_;
};

// The work rows of a posting, worked on a copy that is written back to the
// work set however the posting ends, so that the marks of what was written
// stay whatever stops the run.
class CopiaRighe {
  public:
    explicit CopiaRighe(MemoryGridSource& s) : righe(s.rows()), s_(s) {}
    ~CopiaRighe() { s_.setRows(std::move(righe)); }
    CopiaRighe(const CopiaRighe&) = delete;
    CopiaRighe& operator=(const CopiaRighe&) = delete;
    GridSource::Rows righe;

  private:
    MemoryGridSource& s_;
};

}  // namespace FileAlboLumo
