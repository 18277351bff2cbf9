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
#include "common/widgets/Applicazione.h"
#include "updater/RegistraCreazioneDatabase.h"
#include "updater/frmPatch.h"
#include "updater/frmQuadrel.h"
#include "updater/widgets/AvvioAggiornatore.h"

#include <QApplication>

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

    const AvvioAggiornatore::Argomenti arg =
        AvvioAggiornatore::Leggi(QApplication::arguments().mid(1), false);
    frmQuadrel w(arg.nome);
    if (!arg.cartella.isEmpty()) w.setPath(arg.cartella);
    w.senzaFirma = arg.senzaFirma;
    if (const auto uscita = AvvioAggiornatore::Carica(w, batch)) return *uscita;

    if (batch) {
        if (!AvvioAggiornatore::Esegui(w)) return 1;
        if (!w.patchInSospeso()) return 1;
        frmPatch p(frmPatch::Variante::File);
        p.strPath = w.Path();
        p.programmaInEsecuzione = QApplication::applicationFilePath();
        p.Carica();
        return AvvioAggiornatore::Installa(p);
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
