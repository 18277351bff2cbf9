/*
 * Splits a taxable amount into net, deductible and non-deductible tax, working at four decimals
 * and rounding to cents where each rule says. One part is always found by subtraction, so the
 * parts add up to the rounded tax.
 */
#include "journal_window/CalcoloIVA.h"

#include "common/values/Arrotondamenti.h"

using namespace Qt::StringLiterals;

namespace {

const Amount kCento = Amount::fromUnits(100);

// A percentage of an amount at four decimals, halves to even.
Amount quota(Amount importo, Amount numeratore, Amount denominatore) {
    return importo.mulDiv(numeratore, denominatore, Rounding::HalfEven);
}

Amount centesimi(Amount importo) {
    return Arrotondamenti::MezzoLontanoDaZero(importo, 2);
}

}  // namespace

ImpostaIVA CalcoloIVA::Calcola(Regola regola, const Codice& codice, Amount base, bool gestIVA) {
    ImpostaIVA r;
    r.Imponibile = base;
    const bool normale = codice.Tipo == u"N"_s;
    if (!normale && codice.Tipo != u"P"_s) return r;

    if (!gestIVA) {
        // Gross amounts: the tax is taken out of the base, the non-deductible part
        // stays in the taxable amount.
        const Amount imposta4 = quota(base, codice.Aliquota, kCento + codice.Aliquota);
        const Amount indetraibile =
            centesimi(quota(imposta4, codice.Indetraibile, kCento + codice.Indetraibile));
        r.Imposta = centesimi(imposta4) - indetraibile;
        r.Indetraibile = indetraibile;
        // With 122 at 22% and nothing non-deductible, the tax is 122 * 22 / 122 = 22 and 100
        // remains.
        r.Imponibile = base - r.Imposta;
        return r;
    }

    Amount detraibile;
    if (regola == Regola::RigheIVA) {
        const Amount imposta = centesimi(quota(base, codice.Aliquota, kCento));
        detraibile = centesimi(quota(imposta, kCento - codice.Indetraibile, kCento));
        // For 33.33 at 22%, 7.3326 becomes 7.33; half of it, 3.665, goes up to 3.67 and leaves
        // 3.66.
        r.Indetraibile = imposta - detraibile;
    } else {
        const Amount imposta4 = quota(base, codice.Aliquota, kCento);
        // Here half is taken of 7.3326 itself: 3.6663 gives 3.67, and the deductible part is what
        // is left, 3.66.
        r.Indetraibile = centesimi(quota(imposta4, codice.Indetraibile, kCento));
        detraibile = centesimi(imposta4) - r.Indetraibile;
    }
    if (normale)
        r.Imposta = detraibile;
    else
        r.ImpostaSP = detraibile;
    return r;
}
