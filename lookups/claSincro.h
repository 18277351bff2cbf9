#pragma once
// Copying master tables from the open body into its child bodies, and the
// consolidation of the movements of two bodies into a third.
//
// The plan is the catalogue's table TabelleSincro: one row per table, parent
// body and child body (codes kept as text, compared trimmed). A copy opens each
// child's database read-write by the shell's naming, and writes it inside one
// transaction of its own: a child is either brought up to date or left as it
// was. The four tables with a composite key are paired with the child's rows by
// an ordered merge on their key text (child rows the parent lacks are deleted);
// every other table by its key column (child rows the parent lacks stay). Both
// copies go through the one row copy, CopiaTabella.
//
// These copies are the one writer of other bodies' tables, and they copy rows
// as they stand, by table names read at run time; that is why they go through
// no engine of this body. They are confined to what a copy between bodies may
// write: a table copy writes only master tables of the entity database (never
// a table a document engine owns: the movements, the sales documents, the
// queue of calls; see TabellaCopiabile), and the movement consolidation writes
// only the movement tables of the consolidated body's working year, deleted
// and rebuilt whole inside one transaction.
//
// One instance serves the run (Istanza()); it keeps nothing between calls.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace claSincro {

// Who the current body is for a table in the plan.
enum TipoSincro : int {
    Qualsiasi = 0,  // listed as parent or as child
    Padre = 1,
    Figlia = 2,
};

// What a copy did, summed over the children (read by tests and benchmarks).
struct Riepilogo {
    int Figlie = 0;  // children brought up to date (committed)
    int Aggiunte = 0;
    int Aggiornate = 0;
    int Eliminate = 0;
};

class Motore {
  public:
    // True when TabelleSincro has a row for the table (any table when empty)
    // that lists the current body as its parent (Padre), as its child (Figlia),
    // or either (Qualsiasi). Any error gives false, without a message.
    bool CtrlTabellaSincro(const QString& tabella, int tipo) const;

    // Copies the table, or only the rows of one key when codice is given, from
    // the current body into every child body of the plan. Errors are shown as
    // "Errore durante la sincronizzazione della tabella …".
    Riepilogo SincronizzaTabella(const QString& tabella, const QVariant& codice = {});

    // Rebuilds the working year's movements of body 3 as the union of those of
    // bodies 1 and 2 (customer "ZAPU3" only), and shows the report.
    void SincronizzaMovimenti();

    // The movement tables, in the order of the copy.
    static const QStringList& TabelleMovimenti();

    // True when a table copy may write the table into a child body: a table of
    // the entity database that no document engine owns (not a movement table,
    // not Ricevute or RicevuteRighe, not CodaChiamate).
    static bool TabellaCopiabile(const QString& tabella);
};

// The run's one instance.
Motore& Istanza();

}  // namespace claSincro
