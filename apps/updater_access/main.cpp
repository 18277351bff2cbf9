// The file-kind updater: brings the databases of one installation to the
// definitions beside the program, then installs the patch.
//
//   AggZRV [nome impostazioni] [--batch] [--cartella=<cartella della patch>] [--senza-firma]
//
// The patch folder is used only when its signed manifest verifies with the
// installation's public key; --senza-firma applies a locally built patch without
// that check, and the run log records who did so and when.
// --batch runs without a display: the update runs at once, every question is
// declined (answered No, or Cancel, or Ok where it is the only button) and the
// question with its answer is written into the run log; the patch installer
// follows when a patch is pending. The exit code is 0 only when both completed.

#include "common/run/Schermo.h"
#include "common/run/Seams.h"
#include "common/widgets/Applicazione.h"
#include "shell/widgets/WindowSeams.h"
#include "updater/RegistraCreazioneDatabase.h"
#include "updater/frmPatch.h"
#include "updater/frmQuadrel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>

namespace {

const char kUso[] =
    "Uso: AggZRV [nome impostazioni] [--batch] [--cartella=<cartella della patch>] [--senza-firma]\n"
    "Aggiorna i database di un'installazione su file, poi installa la patch. Con --batch lavora\n"
    "senza schermo e declina ogni domanda.\n";

}  // namespace

int main(int argc, char** argv) {
    // Without a display (--batch) the windows are made off screen and never shown.
    bool batch = false;
    if (const auto uscita = Schermo::Avvio(
            argc, argv, QStringLiteral("AggZRV"), QStringLiteral("build/apps/updater_access/AggZRV"),
            "--batch", QStringLiteral("Senza schermo: AggZRV --batch (AggZRV --help per l'uso)."), batch,
            kUso))
        return *uscita;
    Applicazione app(argc, argv);  // with the toolkit's Italian texts, as the program
    QApplication::setApplicationName(QStringLiteral("AggZRV"));
    RegistraCreazioneDatabase();

    QString nome, cartella;
    bool senzaFirma = false;
    for (const QString& a : QApplication::arguments().mid(1)) {
        if (a == QStringLiteral("--batch")) continue;
        if (a == QStringLiteral("--senza-firma"))
            senzaFirma = true;
        else if (a.startsWith(QStringLiteral("--cartella=")))
            cartella = a.mid(11);
        else
            nome = (nome.isEmpty() ? QString() : nome + u' ') + a;
    }

    frmQuadrel w(nome);
    if (!cartella.isEmpty()) w.setPath(cartella);
    w.senzaFirma = senzaFirma;
    if (batch) {
        Seams::setPrompt(std::make_unique<UnattendedPrompt>(
            UnattendedPrompt::Policy::Decline, [&w](const QString& riga) { w.Riepilogo(riga, true); }));
    } else {
        Seams::setPrompt(std::make_unique<WidgetPrompt>());
    }
    if (!w.Carica()) {
        if (batch) std::fputs(w.txtRiepilogo->toPlainText().toUtf8().constData(), stdout);
        return 1;
    }

    if (batch) {
        const auto esito = w.EseguiAggiornamento();
        std::fputs(w.txtRiepilogo->toPlainText().toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        if (!esito || *esito != EsitoRun::Terminato) return 1;
        if (!w.patchInSospeso()) return 1;
        frmPatch p(frmPatch::Variante::File);
        p.strPath = w.Path();
        p.programmaInEsecuzione = QApplication::applicationFilePath();
        p.Carica();
        const auto e = p.Installa();
        std::fputs(p.txtBox->toPlainText().toUtf8().constData(), stdout);
        return e == InstallazionePatch::Esito::Interrotta ? 1 : 0;
    }

    w.show();
    app.exec();
    if (!w.patchInSospeso()) return 0;
    frmPatch p(frmPatch::Variante::File);
    p.strPath = w.Path();
    p.programmaInEsecuzione = QApplication::applicationFilePath();
    p.Carica();
    p.show();
    return app.exec();
}
