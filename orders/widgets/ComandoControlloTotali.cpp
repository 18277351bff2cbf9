/*
 * Runs the correction of the stored order totals once the user has agreed, and reports the outcome
 * in one of three ways: an error, a message that all was right, or the list of corrections. The
 * callback handed to Correggi drives the progress bar.
 */
#include "orders/widgets/ComandoControlloTotali.h"

#include "common/run/Errors.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "orders/ControlloTotali.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void ControllaTotaliOrdini() {
    Prompt& p = Seams::prompt();
    if (p.message(u"Vuoi eseguire il controllo dei totali dei Mandati e delle Reversali?"_s, Buttons::YesNo,
                  Icon::Question) != Answer::Yes)
        return;
    std::vector<ControlloTotali::Correzione> fatte;
    try {
        int ultimo = -1;
        fatte = ControlloTotali::Correggi(Globale::ConnessioneEnte(), [&ultimo](int fatti, int tutti) {
            // With nothing to check the share is 100, which also keeps the division from a zero
            // divisor; 5 of 8 gives 62.
            const int percento = tutti > 0 ? fatti * 100 / tutti : 100;
            // Starting from -1, ultimo lets even a first 0 through; after that only a change of
            // the whole percent reaches the bar.
            if (percento != ultimo) Seams::progress().setPercent(ultimo = percento);
            Seams::progress().keepAlive();
        });
        Seams::progress().setPercent(-1);
    } catch (const std::exception& e) {
        Seams::progress().setPercent(-1);
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Si è verificato un errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return;
    }
    if (fatte.empty()) {
        p.info(u"Controllo completato: i totali dei Mandati e delle Reversali sono corretti"_s);
        return;
    }
    QStringList righe{u"Controllo completato: corretti %1 totali"_s.arg(fatte.size())};
    for (const ControlloTotali::Correzione& k : fatte) righe << ControlloTotali::Descrizione(k);
    FinestraTesto::mostra(righe.join(u"\r\n"_s), true);
}
