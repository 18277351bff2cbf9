#pragma once
// The opening balances taken from another entity of the catalogue: when a body's
// accounts move to a new entity database, that entity has no previous year of
// its own to open from. CalcolaAperturaEnte reads the asset and liability rows
// of the other entity's closing entries ("BC") of the previous year into the
// work table TmpBilApe, each with its side reversed, and flags ("Da Verificare")
// the rows whose account or party does not match this entity's; the user checks
// them in the grid, and ElaboraAperturaEnte posts the table as the opening entry
// "BA" of the current year through the journal engine, in one transaction.
//
// The grid works on Righe, the rows of TmpBilApe with the two unbound columns
// (the account's extended description and its party flag); Salva writes them
// back to the table, Annulla reads them again. The other entity is only read.

#include "common/values/Amount.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
class claPdcEP;

struct RigaApertura {
    int Mastro = 0, Conto = 0, Partita = 0;
    QString OldPdcEP;   // the account's description in the other entity
    int CliFor = 0;     // 0 = none (null)
    QString Segno;      // "D" or "A": the opening side
    QString OldCliFor;  // the party's name in the other entity
    Amount Apertura;
    bool flVerifica = false;  // "Da Verificare"
    // Unbound: this entity's account as "M.C.P - description", and its party flag.
    QString DesPdcEP, FlagCF;
    // Only the rows to check can be edited; the party cell only where the account
    // takes a party and the other entity named one.
    bool Modificabile() const { return flVerifica; }
    bool CliForModificabile() const { return !FlagCF.isEmpty() && !OldCliFor.isEmpty(); }
};

class AperturaEnte {
  public:
    AperturaEnte();
    ~AperturaEnte();

    int EnteOrigine = 0;  // the other entity's code; 0 = none chosen
    QString TestoEnte;    // the text the entity picker shows

    // The check when the mode is set: with an opening entry already in the
    // current year, asks whether to go on. False: the options stay disabled.
    bool ControlloImpostazione();
    // Fills TmpBilApe and Righe; true when the rows balance (the grid is bound).
    bool CalcolaAperturaEnte();
    bool Calcolato = false;
    // After a failed computation: true when the other entity has nothing sound
    // to open from (no closing entry, or one out of balance), so the options
    // are closed; false when another entity may be chosen (none chosen, its
    // database not opened, an error).
    bool OpzioniChiuse = false;

    std::vector<RigaApertura> Righe;
    // The row initialisation of the grid: this entity's account and flag looked up,
    // a party dropped where the account takes none, flags set where a check is due.
    void InizializzaRiga(RigaApertura& r);
    // The account chosen for a row from the search window.
    static void ImpostaConto(RigaApertura& r, const claPdcEP& conto);
    // The grid's pending edits into TmpBilApe (rows in the grid's order); Annulla
    // drops them and reads the table again.
    bool Salva();
    bool Annulla();

    // Posts TmpBilApe dated DataReg ("dd/mm/yyyy"); true when the entry was saved.
    bool ElaboraAperturaEnte(const QString& DataReg);

    // Opens the other entity's database read-only; by default the catalogue's
    // entity of that code. False after its own message.
    std::function<bool(int codice, std::unique_ptr<db::Connection>& cn)> ApriOrigine;
    // Called inside the posting's transaction after the entry is saved; a throw
    // undoes it. Tests stop a run with it.
    std::function<void()> dopoSalvataggio;

    static QString Descrizione(const QString& ente, int anno);

  private:
    void leggiTabella();
};
