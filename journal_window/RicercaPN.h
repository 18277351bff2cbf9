#pragma once
// The search of the journal entry window, headless: the query of the current
// year's entries from the search fields, with every value bound (the
// description is a LIKE pattern in which "%" and "_" match themselves), the
// parties of a set of entries read in one look-up, and whether an entry pays
// entries that carry a paid total.

#include "common/db/Db.h"
#include "common/grid/GridBand.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVector>

class GridRow;

struct CriteriRicercaPN {
    QDate DataDal, DataAl;  // registration dates; null: no bound
    qint64 NumReg = 0;      // 0 or below: any number
    QString Causale;        // "": any causal
    QString Descrizione;    // part of the description; "": any
    bool SplitPayment = false;
    int RegIVA = 0;   // 0: any VAT register
    int RegFat = -1;  // "Registro Fat.": -1 nothing chosen, 0 blank, 1 in the register, 2 passive documents
};

namespace RicercaPN {

// The entries' order in the list.
inline constexpr char16_t kOrdine[] = u"DataReg, NumReg";

struct Interrogazione {
    QString select;  // SELECT * FROM PrimaNotaTesta WHERE ..., without ORDER BY
    QVariantList valori;
};
// The search of year anno by the criteria; a typed text holding a NUL or longer
// than its column throws db::TestoRifiutato (common/db/TestoRicerca.h).
Interrogazione Componi(const CriteriRicercaPN& c, int anno, const Dialect& d);

// The search grid's band: the query with its order, the columns in their places
// (audit columns only for administrators), every other column of the table
// hidden but readable; rows are only read.
GridBand Banda(const Interrogazione& q, bool amministratore);
// The columns an invoice-register search shows besides.
const QStringList& ColonneRegistroFatture();

// What the search list and the loader read of a party.
struct Anagrafica {
    QString RagSocExt;  // code (or category and number) " - " name
    QString CodFisc, Piva, IdPaese, CodPag;
    int Mastro = 0, Conto = 0, Partita = 0;
};
// The parties of these codes in one reading; a code not found is absent.
QHash<int, Anagrafica> Anagrafiche(const QSet<int>& codici, db::Connection& c);

// The parties of the search list's rows, read a page of rows at a time: their
// names, and which of them lack a valid fiscal code.
class AnagraficheRicerca {
  public:
    // Reads the parties of these rows not read yet, in one look-up; a failed
    // reading leaves their names empty.
    void Leggi(const QVector<GridRow>& righe, db::Connection& c);
    QString Nome(int cliFor) const { return nomi_.value(cliFor); }
    bool CodiceFiscaleErrato(int cliFor) const { return errati_.contains(cliFor); }
    void Clear();

  private:
    QHash<int, QString> nomi_;
    QSet<int> errati_;
};

// Whether entry numReg of year anno pays (by its reference rows) an entry whose
// paid total is not zero. A failed reading answers false.
bool ControllaPagamentoDocumento(int anno, int numReg, db::Connection* cn = nullptr);

}  // namespace RicercaPN
