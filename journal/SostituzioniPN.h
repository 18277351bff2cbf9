#pragma once
// Bulk corrections of the journal's tables, on the caller's connection and
// transaction, one bound statement per table: a party replaced by another on
// every journal table, an account replaced by another on the rows and financial
// links of the year's entries not yet printed in the final journal. Opening and
// closing entries ("BA", "BC") and year-end adjustments ("RT") are recognised by
// their causal alone.

namespace db {
class Connection;
}

namespace SostituzioniPN {

struct ConteggioAnagrafica {
    int Fin = 0, RigheRif = 0, Righe = 0, Scad = 0, Testa = 0;
    int Totale() const { return Fin + RigheRif + Righe + Scad + Testa; }
};

// Party OldCliFor becomes NewCliFor on the financial links, references, rows,
// due dates and headers, of year Anno (0 = every year), printed entries too.
// Without AperturaChiusura the rows and headers of "BA"/"BC" entries keep the
// old party (their due dates, links and references change all the same).
ConteggioAnagrafica SostituisciAnagrafica(db::Connection& c, int OldCliFor, int NewCliFor, int Anno,
                                          bool AperturaChiusura);

struct Conto {
    int Mastro = 0, Conto = 0, Partita = 0;
};
struct ConteggioConto {
    int Righe = 0, Fin = 0;
};

// Account Da becomes A on the rows and financial links of the entries of year
// Anno not printed in the final journal; CliFor 0 = every party, else only that
// party's rows and links. "BA"/"BC" entries only with AperturaChiusura, "RT"
// entries only with Rettifica; an entry without causal always.
ConteggioConto SostituisciConto(db::Connection& c, int Anno, int CliFor, const Conto& Da, const Conto& A,
                                bool AperturaChiusura, bool Rettifica);

}  // namespace SostituzioniPN
