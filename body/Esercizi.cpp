/*
 * Changes the run's current year, asking the user first where that year calls for caution.
 * ScegliEsercizio writes the year into the RunState before the checks, because
 * EsisteContabilitaFinanziaria reads it from there, and puts the old one back on a refusal. The
 * invoice switches come last, as one of them depends on the accepted year.
 */
#include "body/Esercizi.h"

#include "body/ApriAzienda.h"
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"

namespace Globale {

bool EsisteContabilitaFinanziaria() {
    const RunState& r = Run();
    if (!r.FlCoGe || !r.cnAzienda) return false;
    try {
        return r.cnAzienda->scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrevFinGest WHERE Anno = ?"),
                                      {r.AnnoCorrente}) > 0;
    } catch (const std::exception& e) {
        // A failed query is shown and counts as "no movements", so the choice of the year goes on.
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()) +
                              QStringLiteral(" (0)"));
        return false;
    }
}

void ImpostaSwitchFatturaElettronica() {
    RunState& r = Run();
    const QDate oggi = Seams::today();
    r.FlFE16 = oggi >= QDate(2020, 11, 1);
    // Needs both conditions: year 2025 gives false on 31 March 2025 and true from 1 April, while
    // year 2024 gives false on any date.
    r.FlFPA123 = r.AnnoCorrente > 2024 && oggi >= QDate(2025, 4, 1);
}

bool ScegliEsercizio(int anno) {
    RunState& r = Run();
    const int prima = r.AnnoCorrente;
    const QString primaTesto = r.AnnoCorrenteTesto;
    r.AnnoCorrente = anno;
    r.AnnoCorrenteTesto = QString::number(anno);
    auto ripristina = [&] {
        r.AnnoCorrente = prima;
        r.AnnoCorrenteTesto = primaTesto;
    };
    // Year 0 skips the questions and the loading, but the switches are still computed again.
    if (anno > 0) {
        if (r.FlCoGe && EsisteContabilitaFinanziaria() &&
            Seams::prompt().message(
                QStringLiteral("Attenzione, l'esercizio selezionato contiene movimenti sulla "
                               "contabilità finanziaria! Continuo?"),
                Buttons::YesNo, Icon::Warning) != Answer::Yes) {
            ripristina();
            return false;
        }
        Seams::progress().setStatus(PannelloAnno, QStringLiteral("Anno: ") + QString::number(anno));
        (void)Esercizio().Load(anno);
        if (Ente().FlGestFendri && Esercizio().Stato == QStringLiteral("C") &&
            Seams::prompt().message(QStringLiteral("Attenzione, l'esercizio selezionato è chiuso! Continuo?"),
                                    Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes) {
            // The refused year's record must not stay loaded; with no earlier year it remains
            // empty.
            Esercizio().Clear();
            ripristina();
            // Changing from another year: that year's record comes back.
            if (prima > 0) (void)Esercizio().Load(prima);
            return false;
        }
        if (auto* s = Servizi::di<ServiziShell>()) s->RegoleAnno();
    }
    ImpostaSwitchFatturaElettronica();
    return true;
}

}  // namespace Globale
