#pragma once
// The statement of the invoices list (invoices and credit notes of Ricevute with
// their customer) from the list's filters, for both kinds of database: its
// condition, its key and order (so that the grid reads it page by page by key),
// the per-customer CIG table, the totals, the payment-terms statement kept for
// the electronic invoice, and the in-house export statements. Headless: the
// window and the benchmark build the list with it.
//
// Every typed value reaches the statement as a bound value; the condition texts
// of the exchange-system and ERP states are the program's own.

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Dialect;
class GridRow;
namespace db {
class Connection;
}

struct FiltriElencoFatture {
    int anno = 0;  // the working year
    bool sollecitiDaInviare = false;
    bool interna = false;  // the in-house mode: the ERP-export states apply
    bool sapInviati = false, sapErrati = false, sapMassivo = false, sapManuale = false;
    QDate dal, al;
    std::optional<qint64> numDal, numAl;
    int ivaReg = 0;  // 0: any register
    int cliFor = 0;  // 0: any customer
    int tipo = -1;   // -1 both, 0 invoices, 1 credit notes
    bool soloDaInviare = false;
    bool tuttiClienti = false;  // e-invoices go to every customer
    bool soloEmail = false, soloPec = false;
    bool conCIG = false, senzaCIG = false;
    // "Stato SDI": to send, sent, without outcome, not delivered, outcome to update.
    bool sdiDaInviare = false, sdiInviati = false, sdiSenzaEsito = false, sdiNonConsegnati = false,
         sdiDaAggiornare = false;
    bool primaRicerca = false;  // the list stays empty
};

struct InterrogazioneElenco {
    QString from;         // "(Ricevute LEFT JOIN CliFor ...)" with the CIG table when used
    QVariantList valori;  // values of the ?s of `from` then of `condizione`
    QString condizione;   // without WHERE
    QString ordine;       // output columns of the select

    // The list's rows: every column of Ricevute and the customer's mail, PEC, town,
    // province and office code, and what names the customer in the list (its
    // code, name, category and progressive, register code) and its public-body
    // flag, so that a page of rows needs no look-up per row.
    QString select() const;
    // The four totals (TotImpo, TotDoc, TotIva, TotIvaSP), read exactly.
    QString totali(const Dialect& d) const;
    // The payment-terms statement of the listed documents: kind, payment code and
    // count, grouped.
    QString pagamenti() const;
};

// The customer's name as a list row shows it (as the registry's look-up names
// it), from the customer's columns of select(); none when the document's
// customer is not in the registry.
std::optional<QString> NomeClienteElenco(const GridRow& r);

// The key the list is read by.
inline const QStringList& ChiaveElencoFatture() {
    static const QStringList k{QStringLiteral("Anno"), QStringLiteral("Tipo"), QStringLiteral("IvaReg"),
                               QStringLiteral("NumReg")};
    return k;
}

InterrogazioneElenco ComponiElencoFatture(const FiltriElencoFatture& f, const Dialect& d);

struct TotaliElencoFatture {
    Amount TotImpo, TotDoc, TotIva, TotIvaSP;
};
TotaliElencoFatture LeggiTotaliElencoFatture(const InterrogazioneElenco& q, db::Connection& c);

// The position of a document in the list (0-based), counted in the list's order;
// nullopt when it is not listed.
std::optional<int> PosizioneInElenco(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                     const QString& tipo, int ivaReg, qint64 numReg);
// The document the list stands on after it was rebuilt: the remembered one, or the
// one numbered just before it in the same register and kind of the working year;
// the number found, or nullopt.
std::optional<qint64> DocumentoRicordato(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                         const QString& tipo, int ivaReg, qint64 numReg);
// The document a list row stands on, remembered across a rebuild of the list.
struct DocumentoElencato {
    QString tipo;
    int ivaReg = 0;
    qint64 numReg = 0;
};
// The document of the list's active row (none without one).
std::optional<DocumentoElencato> DocumentoDellaRiga(const GridRow& riga);
// The position in the rebuilt list of that document (DocumentoRicordato), or
// nullopt when neither it nor one before it is listed.
std::optional<int> PosizioneRicordata(const InterrogazioneElenco& q, db::Connection& c, int anno,
                                      const DocumentoElencato& d);

// The in-house export statements built by a search: one row per document row
// under the list's condition, and the monthly statistics of the working year by
// account. `tipi` maps each service type to the vendor's account code and
// description.
struct EsportazioniInterne {
    QString righe;
    QVariantList valoriRighe;
    QString statistica;
    QVariantList valoriStatistica;
};
struct ContoTipoPrestazione {
    QString tipo, codice, descrizione;
};
EsportazioniInterne ComponiEsportazioniInterne(const InterrogazioneElenco& q, int anno,
                                               const QVector<ContoTipoPrestazione>& tipi, const Dialect& d);
// The service types of TabPrestazioni with the vendor's account of each (read once
// per window).
QVector<ContoTipoPrestazione> LeggiContiTipiPrestazione(db::Connection& c);
