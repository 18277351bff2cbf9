/*
 * Works out from one contract row's cells and the working year what the grid shows: total,
 * percentages, edit permissions and colours. It keeps no state; only the background depends on
 * more than the arguments, since Globale::ColoreStatoContratto also looks at the program's mode.
 * What does not apply stays at the defaults of RigaContratto, so an empty percentage differs from
 * a computed 0.
 */
#include "inhouse/contracts/RigaContratti.h"

#include "inhouse/contracts/RoutineInterne.h"

using namespace Qt::StringLiterals;

namespace Interna {

RigaContratto InizializzaRigaContratto(const CelleContratto& c, int anno) {
    RigaContratto r;
    r.Totale = c.Prezzo + c.Rivalutazione;
    const QString stato = c.Stato.trimmed();
    const Amount cento = Amount::fromUnits(100);
    if (stato.isEmpty() || stato == u"T"_s) {
        r.ProposteModificabili = true;
        auto percentuale = [&](const std::optional<Amount>& proposta, std::optional<Amount>& perc,
                               Aspetto& a) {
            // A zero price has no percentage: the division below would fail on it.
            if (!proposta || proposta->isZero() || c.Prezzo.isZero()) return;
            // Price 200 and proposal 210 give 10 * 100 / 200 = 5.00 and Dare; proposal 190 gives
            // -5.00 and Avere. Equal amounts give 0 and Dare.
            perc = (*proposta - c.Prezzo)
                       .mulDiv(cento, c.Prezzo, Rounding::HalfEven)
                       .rounded(2, Rounding::HalfEven);
            a = *proposta < c.Prezzo ? Aspetto::Avere : Aspetto::Dare;
        };
        percentuale(c.PropPrezzo1, r.PropPerc1, r.AspettoPerc1);
        percentuale(c.PropPrezzo2, r.PropPerc2, r.AspettoPerc2);
    }
    // Only years are compared: a line that ended earlier in the working year can still be changed,
    // and a missing date sets no limit.
    r.RivalutazioneModificabile =
        !((c.DataFine.isValid() && c.DataFine.year() < anno) ||
          (c.DataInizio.isValid() && c.DataInizio.year() > anno) || stato == u"C"_s || !c.FlIstat);
    if (r.RivalutazioneModificabile && !c.Prezzo.isZero())
        r.PercIstat =
            c.Rivalutazione.mulDiv(cento, c.Prezzo, Rounding::HalfEven).rounded(2, Rounding::HalfEven);
    r.Sfondo = Globale::ColoreStatoContratto(stato, c.GGScadenza);
    if (c.TipoPrestazione == u"M"_s || c.TipoPrestazione == u"R"_s) {
        // Year 0 stands for a missing date, which the "Mai" case below tests for.
        const int installazione = c.DataInstallazione.isValid() ? c.DataInstallazione.year() : 0;
        const int contratto = c.DataContratto.isValid() ? c.DataContratto.year() : 0;
        if (installazione == anno) {
            r.ColoreInstallazione = QColor(255, 128, 128);
            r.AnnoInstallazione = QString::number(installazione);
        } else if (installazione == anno - 1 && contratto == anno - 1) {
            r.ColoreInstallazione = QColor(255, 255, 128);
            r.AnnoInstallazione = QString::number(installazione);
        } else if (installazione == 0 && contratto >= anno - 1) {
            r.ColoreInstallazione = QColor(255, 128, 128);
            r.AnnoInstallazione = u"Mai"_s;
        }
    }
    return r;
}

}  // namespace Interna
