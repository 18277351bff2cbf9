/*
 * Turns the command line into Argomenti, sets the prompt that Seams hands out for the run, and
 * prints the run logs so that an unattended run leaves its text on standard output.
 */
#include "updater/widgets/AvvioAggiornatore.h"

#include "common/run/Seams.h"
#include "shell/widgets/WindowSeams.h"
#include "updater/frmPatch.h"

#include <memory>

namespace AvvioAggiornatore {

Argomenti Leggi(const QStringList& argomenti, bool ammettiRuoli) {
    Argomenti a;
    for (int i = 0; i < argomenti.size(); ++i) {
        const QString& x = argomenti.at(i);
        if (x == QStringLiteral("--batch")) continue;
        if (ammettiRuoli && x == QStringLiteral("--ruoli")) {
            a.conRuoli = true;
            a.ruoli = argomenti.mid(i + 1, 2);
            // Steps over the two names, while the loop's own ++i steps over --ruoli; mid returns
            // fewer than two when the line ends early, so ruoli may be short.
            i += 2;
        } else if (x == QStringLiteral("--senza-firma")) {
            a.senzaFirma = true;
        } else if (x.startsWith(QStringLiteral("--cartella="))) {
            a.cartella = x.mid(11);
            a.conCartella = true;
        } else {
            // Loose words are joined again with one space: Archivio Prova gives the name "Archivio
            // Prova".
            a.nome = (a.nome.isEmpty() ? QString() : a.nome + u' ') + x;
        }
    }
    return a;
}

void ImpostaPrompt(bool batch, std::function<void(const QString&)> riga) {
    if (batch)
        Seams::setPrompt(
            std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::Decline, std::move(riga)));
    else
        Seams::setPrompt(std::make_unique<WidgetPrompt>());
}

void Stampa(const QPlainTextEdit* box) {
    std::fputs(box->toPlainText().toUtf8().constData(), stdout);
}

int Installa(frmPatch& p) {
    const auto e = p.Installa();
    Stampa(p.txtBox);
    return e == InstallazionePatch::Esito::Interrotta ? 1 : 0;
}

}  // namespace AvvioAggiornatore
