#pragma once
// The tax of one VAT code on the taxable amount of an entry, by the two rules the
// program uses: the VAT rows of the journal entry window (the tax rounded first,
// the non-deductible part what the deductible part leaves of it) and the amount
// calculator of the quick entry (tax and non-deductible part each rounded from
// four decimals, the deductible part what is left). They differ by a cent on some
// amounts (33.33 at 22% with 50% non-deductible: 3.67/3.66 and 3.66/3.67), and
// each window keeps its own.

#include "common/values/Amount.h"

#include <QString>

// What a VAT code gives on one taxable amount.
struct ImpostaIVA {
    Amount Imponibile;
    Amount Imposta;       // deductible tax
    Amount ImpostaSP;     // split-payment tax
    Amount Indetraibile;  // non-deductible tax
};

class CalcoloIVA {
  public:
    enum class Regola {
        RigheIVA,     // the journal entry's VAT rows
        Calcolatore,  // the quick entry's amount calculator
    };

    // The code as the computation reads it (TabIvaCod): Tipo "N" normal, "P" split
    // payment, others exempt or outside VAT; rates in percent.
    struct Codice {
        QString Tipo;
        Amount Aliquota;
        Amount Indetraibile;
    };

    // The tax on `base`. With gestIVA false (the body does not manage VAT) the base
    // includes the tax, which is taken out of it. A code that is neither "N" nor "P"
    // (an unknown code too) gives the base with no tax.
    static ImpostaIVA Calcola(Regola regola, const Codice& codice, Amount base, bool gestIVA);
};
