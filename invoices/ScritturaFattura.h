#pragma once
// The journal entry of one sales invoice or credit note (table Ricevute): the
// header, the customer and collection rows, the revenue rows with their
// publishing VAT adjustments and cost-centre rows, the non-deductible VAT, the
// VAT rows and their account rows, split payment, the open items and, in the
// full edition, the financial rows that make the journal's save create one
// assessment for the document and, when it was collected, one collection order
// whose rows are tied pairwise to the assessment's. The order covers what
// reaches the collection account: the whole document, or for a document
// collected in instalments its down payment spread over the rows (none when
// there is no down payment).
//
// Nothing is written here and nothing is asked: the customer's account comes
// resolved from the caller, which asked its questions before its transaction.
// A stop raises Interruzione with the message to show once the caller has
// rolled back.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace Scrittura {
struct Registrazione;
}
class claTabPrestazione;
class claPdcEP;
class claTabIvaCod;

// A stop of the posting: the text, and where it is shown.
struct Interruzione {
    enum class Dove { Errore, Avviso, Messaggi };
    QString testo;
    Dove dove = Dove::Errore;
};

// An account of the economic chart.
struct ContoPdcEP {
    int Mastro = 0, Conto = 0, Partita = 0;
    bool operator==(const ContoPdcEP&) const = default;
};

// One document head as the posting reads it.
struct TestaFattura {
    int Anno = 0;
    QString Tipo;  // "F" invoice, "N" credit note
    int IvaReg = 0;
    int NumReg = 0;
    QDate DataReg;
    int CliFor = 0;
    Amount Totale, Imponibile, ImportoIVA, ImportoIVASP;
    bool conIncasso = false;  // the collection account is set (all three levels not Null)
    ContoPdcEP ContoIncasso;
    QString Descrizione;
    bool FlIvaSospesa = false;
    bool FlPagamenti = false;
    Amount Acconto;
    std::array<Amount, 5> ImportoR;
    std::array<QDate, 5> ScadenzaR;
    QString IUV;
    QString Provvisorio;
    int NumPN = 0;
};

// The records an entry of a sales document reads from tables the posting leaves
// as they are (services, accounts, VAT codes), each read once and kept: the
// entries of one run share them.
class LettureScrittura {
  public:
    LettureScrittura();
    ~LettureScrittura();
    // The service (empty when it is not stored). A failed read raises InfrastructureError.
    const claTabPrestazione& Prestazione(const QString& codice);
    // The account of the economic chart (empty when it is not stored).
    const claPdcEP& Conto(int mastro, int conto, int partita);
    // The VAT code; a stop (Interruzione) when it is not in the table.
    const claTabIvaCod& CodiceIva(const QString& codice);

  private:
    struct Dati;
    std::unique_ptr<Dati> d_;
};

// What the run decided for the whole range, and the customer of the document.
struct ParametriScrittura {
    QDate DataReg;       // the entry's registration date
    int Serie = 0;       // series of the orders
    int NumOrd = 0;      // the number of the order; 0 = the next one
    int TipPagOI = 0;    // payment type of the treasury payment-order flow
    QString CodBollo;    // stamp-duty code of the receipts' order rows in that flow
    ContoPdcEP Cliente;  // the customer's account chosen for this invoice
    QString RagSoc;      // the customer's name
    QString CodPag;      // the customer's payment terms
    // The run's records read so far; null: the entry reads its own.
    LettureScrittura* Letture = nullptr;
};

class ScritturaFattura {
  public:
    // Fills pn (a fresh entry) for head t. Raises Interruzione on a stop.
    static void Costruisci(Scrittura::Registrazione& pn, const TestaFattura& t, const ParametriScrittura& p);

    // The shares of a down payment over the amounts of the collection rows, in
    // proportion to them: each rounded to the cent, halves away from zero, and
    // what the roundings leave over put on the largest row (the first of equal
    // ones), so that the shares add up to the down payment. Amounts that add up
    // to 0 are given back as they are.
    static std::vector<Amount> RipartisciAcconto(Amount acconto, const std::vector<Amount>& importi);

    // Cents as the "0.00" format rounds them (halves away from zero).
    static Amount Centesimi(Amount a);
    // The VAT of the publishing trade of one row: copies x price, less the flat-rate
    // return, less its VAT-free part at the code's publishing rate.
    static Amount IvaEditoria(int copie, Amount prezzo, Amount resaForfettaria, Amount aliquota);
};
