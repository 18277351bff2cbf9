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
//
// ImportaSaldi posts the opening balances of those residues: one journal entry
// "BA" for the residue assessments of the year recorded in earlier years, one
// for the residue commitments, each row on the patrimonial account the file
// names (NUOVO_CONTO) against the closing account 31.1.1. The entries are
// described as residue openings (DescrizioneSaldi), which the patrimonial
// opening of the year does not count as its own. A residue, account or party
// that cannot be matched is left out of its entry and listed, so each entry
// balances; a side with nothing to post gets no entry; each entry is saved in
// its own transaction, its journal questions asked before.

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

    struct EsitoSaldi {
        bool Fatto = false;
        int NumAttivo = 0, NumPassivo = 0;  // the entries' numbers (0: not written)
        QString Log;                        // what was left out, one line each (CR LF)
    };
    // Asks the confirmation, then writes the two entries; the messages are shown.
    static EsitoSaldi ImportaSaldi(db::Connection& origine);
    // "Apertura saldi residui attivi" / "... passivi".
    static QString DescrizioneSaldi(bool passivi);

    // The chapter code read by position: side letter, title (2-3), category (4-5), chapter (8-9).
    struct Capitolo {
        QString Tipo;
        int Titolo = 0, Categoria = 0, Capitolo = 0;
    };
    static Capitolo LeggiCapitolo(const QString& codice);
};
