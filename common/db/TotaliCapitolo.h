#pragma once
// The committed, assessed and ordered totals of each account and date (table
// TotaliCapitolo), read by the availability guards instead of every row of the
// chapter.
//
// One row per side ('I' commitments, 'A' assessments, 'O' order rows on
// commitment rows), year, account (type, title, category, chapter, item, centre,
// unit) and date, holding the sum of the rows of that key whose head is not a
// residue. For 'I' and 'A' the year and date are the row's; for 'O' the year is
// the order row's, the account the commitment row's and the date the order's
// (rows of payment and collection orders alike, those on commitments of a
// residue head left out). The document engines that write those rows and heads
// keep them, in the transaction of the write: before writing a document they
// take out what its rows count (Conta with -1), after writing they add it back
// (Conta with +1), so each chapter and date the document touches changes by the
// difference. Bulk writes (the updater, the copies of the movements between
// bodies and years) rebuild them once at the end. A missing account part is
// stored as -1 (type as '-') and a missing date as 9999-12-31, so that every key
// is a plain value and the primary key merges them.

#include "common/db/Db.h"

#include <optional>

namespace TotaliCapitolo {

// A document whose rows count in the totals: a commitment (its rows, and the
// order rows on them, whose account they give), an assessment, or a payment or
// collection order.
struct Documento {
    enum class Tipo { Impegno, Accertamento, Mandato, Reversale };
    Tipo tipo;
    int anno = 0;
    int numero = 0;
    int serie = 0;  // orders only
};

// Adds to the totals what the document's rows, as stored now, count (segno 1),
// or takes it out (segno -1): a few statements over the document's rows only.
// A writer calls it with -1 before changing the document (under its old number)
// and with 1 after (under its new one), in the same transaction; two documents
// written together are each taken out and added back on their own, never one
// inside the other's pair.
void Conta(db::Connection& c, const Documento& d, int segno);

// Drops the triggers that kept the totals in former versions; changes no row.
void TogliInneschi(db::Connection& c);

// Rebuilds the totals (every side) from the rows: of one year, or of every year. Returns the
// count of keys whose stored total differed (missing, extra or another sum).
int Ricostruisci(db::Connection& c, std::optional<int> anno = std::nullopt);

// A run that writes many documents in one transaction keeps the totals once
// instead of twice a document: while a Rinvio lives on a connection, Conta only
// notes the year of each document, and Chiudi (called inside the run's
// transaction, before its commit) rebuilds those years, with the later years of
// the order rows on the commitments noted. Meanwhile the totals are those before
// the run: a run whose documents are checked against the availability of one
// another keeps counting them one by one. A Rinvio ended without Chiudi (the run
// rolled back) changes nothing; one opened inside another leaves the work to the
// outer one.
class Rinvio {
  public:
    explicit Rinvio(db::Connection& c);
    ~Rinvio();
    Rinvio(const Rinvio&) = delete;
    Rinvio& operator=(const Rinvio&) = delete;
    // Rebuilds the years noted (nothing when none was); the deferral ends.
    void Chiudi();

  private:
    db::Connection& c_;
    bool attivo_ = false;
};

}  // namespace TotaliCapitolo
