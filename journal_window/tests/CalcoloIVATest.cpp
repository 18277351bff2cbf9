/*
 * Checks how CalcoloIVA::Calcola splits the tax of one VAT code into deductible, split-payment and
 * non-deductible parts. A table of cases runs the same function under both rules, with net and
 * gross bases, and a separate test covers a gross base with a partly non-deductible code. The
 * calls share no state, so cases can be added or reordered freely.
 */
#include "journal_window/CalcoloIVA.h"
#include "journal_window/tests/ImportoProva.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using prova::importo;

namespace {

// One table row: the inputs of Calcola, then the four expected results. Amounts are kept as text
// and turned into Amount by importo, so no binary fraction enters the comparison.
struct Caso {
    const char* nome;
    CalcoloIVA::Regola regola;
    const char* tipo;
    const char* aliquota;
    const char* indetraibile;
    // When false the base is gross and the tax is taken out of it: 122 at 22% gives 100 + 22. When
    // true the tax is added on top of the base.
    bool gestIVA;
    const char* base;
    // expected: Imponibile, Imposta, ImpostaSP, Indetraibile
    const char* imponibile;
    const char* imposta;
    const char* impostaSP;
    const char* nonDetraibile;
};

using R = CalcoloIVA::Regola;

TEST(CalcoloIVA, TaxPerCodeByEachRule) {
    const Caso casi[] = {
        {"normale", R::RigheIVA, "N", "22", "0", true, "100", "100", "22", "0", "0"},
        {"indetraibile 40%", R::RigheIVA, "N", "22", "40", true, "100", "100", "13.2", "0", "8.8"},
        {"split payment", R::RigheIVA, "P", "22", "0", true, "100", "100", "0", "22", "0"},
        {"esente", R::RigheIVA, "E", "0", "0", true, "100", "100", "0", "0", "0"},
        {"codice sconosciuto", R::RigheIVA, "", "22", "0", true, "100", "100", "0", "0", "0"},
        {"ente senza IVA", R::RigheIVA, "N", "22", "0", false, "122", "100", "22", "0", "0"},
        {"nota di credito", R::RigheIVA, "N", "22", "40", true, "-100", "-100", "-13.2", "0", "-8.8"},
        // The same half cent goes to the deductible part by one rule, to the
        // non-deductible part by the other.
        {"33,33 al 50% righe IVA", R::RigheIVA, "N", "22", "50", true, "33.33", "33.33", "3.67", "0", "3.66"},
        {"33,33 al 50% calcolatore", R::Calcolatore, "N", "22", "50", true, "33.33", "33.33", "3.66", "0",
         "3.67"},
        {"split payment calcolatore", R::Calcolatore, "P", "22", "50", true, "100", "100", "0", "11", "11"},
        {"ente senza IVA calcolatore", R::Calcolatore, "N", "22", "0", false, "122", "100", "22", "0", "0"},
    };
    for (const Caso& c : casi) {
        // Names the case in a failure message, since all cases share the same four checks.
        SCOPED_TRACE(c.nome);
        const ImpostaIVA r = CalcoloIVA::Calcola(
            c.regola, {QString::fromLatin1(c.tipo), importo(c.aliquota), importo(c.indetraibile)},
            importo(c.base), c.gestIVA);
        EXPECT_EQ(r.Imponibile, importo(c.imponibile));
        EXPECT_EQ(r.Imposta, importo(c.imposta));
        EXPECT_EQ(r.ImpostaSP, importo(c.impostaSP));
        // The three tax parts add up to the whole tax: 13.2 + 8.8 = 22, or 3.67 + 3.66 = 7.33 on
        // 33.33.
        EXPECT_EQ(r.Indetraibile, importo(c.nonDetraibile));
    }
}

TEST(CalcoloIVA, GrossAmountsOfABodyWithoutVatKeepTheNonDeductiblePartInTheTaxableAmount) {
    // 122 at 22% with 50% non-deductible: tax 22, non-deductible 22 x 50 / 150.
    const ImpostaIVA r =
        CalcoloIVA::Calcola(R::RigheIVA, {u"N"_s, importo("22"), importo("50")}, importo("122"), false);
    EXPECT_EQ(r.Indetraibile, importo("7.33"));
    EXPECT_EQ(r.Imposta, importo("14.67"));
    // 100 net plus the 7.33 that cannot be deducted; with the tax of 14.67 this gives back the
    // gross 122.
    EXPECT_EQ(r.Imponibile, importo("107.33"));
}

}  // namespace
