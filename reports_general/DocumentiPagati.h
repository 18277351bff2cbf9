#pragma once
// The payments of a fiscal year charged to commitment rows, and the journal
// entry that registered the document each one paid: what the average payment
// times (report 89), the payments list (90) and the split-payment list (92)
// read. The payment and collection order rows are read as one list; the
// document of a row is found among the journal's financial rows of its party on
// its commitment row (or on the commitment a residue came from), by the row's
// own journal reference, or by matching its amount against them one by one and
// as a running total.

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

namespace StampeGenerali {

// One order row charged to a commitment row.
struct PagamentoOrdine {
    QString tipo;  // "Mandato" or "Reversale"
    int anno = 0, numReg = 0, serie = 0;
    qint64 cliFor = 0;
    int annoI = 0, impegno = 0, progressivoI = 0;
    int annoPN = 0, numRegPN = 0;  // the row's journal reference, 0 when none
    QDate dataPag, dataVal, dataImp;
    Amount importo;
    QString note, descrizione;
    int annoR = 0, serieR = 0, reversale = 0;  // a payment order's linked collection order
};

struct FiltriPagamenti {
    QString parolaOrdine;  // a word the order's note must not hold (without case), "" none
    QString parolaParte;   // a word the party's note must not hold, "" none
    qint64 cliFor = 0;     // one party, 0 all
    QDate dal, al;         // the order's date, each when valid
    // Party categories (character codes; 0 = the parties without one), empty = all.
    QVariantList categorie;
};

// The order rows of year `anno` charged to a commitment row, payment orders
// first, each order's rows in their order; two equal rows of one order are two
// payments.
std::vector<PagamentoOrdine> LeggiPagamenti(db::Connection& c, int anno, const FiltriPagamenti& f);

// A commitment or commitment row a payment points to that does not exist.
class ImpegnoNonTrovato : public std::runtime_error {
  public:
    ImpegnoNonTrovato() : std::runtime_error("Impegno non trovato!") {}
};

struct RegoleDocumento {
    int anno = 0;  // the fiscal year
    // The payment-times rules (report 89); false: the split-payment ones (92),
    // one query of candidates, no scan for register entries, no register mark,
    // no rule for register rows of 0.
    bool tempiPagamento = true;
    bool escludiPartiteDiGiro = false;  // payments on partite di giro left out (89)
    bool soloFattPA = false;            // only entries with an e-invoice identifier (89)
    bool soloRegFat = false;            // only invoice-register entries (89)
    // An entry already written for the payment's party: passed over by the matching.
    std::function<bool(int anno, int numReg)> giaScritto;
};

struct EsitoDocumento {
    enum class Tipo { Trovato, NonTrovato, Escluso } tipo = Tipo::NonTrovato;
    int anno = 0, numReg = 0;  // the entry, when found
};

// The entry of the document a payment paid. Throws ImpegnoNonTrovato for a
// missing commitment (or commitment row, when it must be read).
EsitoDocumento RisolviDocumento(db::Connection& c, const PagamentoOrdine& p, const RegoleDocumento& r);

// The line that lists a payment whose document was not found.
QString DocumentoNonTrovato(const PagamentoOrdine& p);

}  // namespace StampeGenerali
