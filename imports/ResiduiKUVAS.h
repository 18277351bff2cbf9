#pragma once
// The residues of one body's former accounting, read from the table Residui of
// a database file opened read-only: each record adds one row to the residue
// assessment (type "A") or commitment (type "I") of its number in the working
// year, the header created when missing, through the commitment and assessment
// engine. Every row written carries in Travaso the marker "TRAVASO" with the
// record's key (type, number and its place among the records of that number),
// so that reading the same file again skips what an earlier run wrote.
//
// The two questions (active, passive) are asked before the one transaction
// opens; a refusal of the engine rolls the whole run back.

#include <QString>

namespace db {
class Connection;
}

class ResiduiKUVAS {
  public:
    struct Esito {
        bool Fatto = false;
        int Scritte = 0;  // rows written
        int Saltate = 0;  // records already imported by an earlier run
        QString Log;      // parties not found, one line each (CR LF)
        QString Msg;      // the refusal when not done
    };
    // Reads the residues of origine (table Residui) into the entity database of the run.
    static Esito ImportaResidui(db::Connection& origine);

    // The chapter code read by position: side letter, title (2-3), category (4-5), chapter (8-9).
    struct Capitolo {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0;
    };
    static Capitolo LeggiCapitolo(const QString& codice);
};
