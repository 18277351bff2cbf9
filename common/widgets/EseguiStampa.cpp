/*
 * Prepares a print job and sends the report to one of three destinations, returning what came of
 * it. Each refusal or failure handled here returns early with eseguita still false, so the job's
 * dopoStampa is reached only by a run that worked.
 */
#include "common/widgets/EseguiStampa.h"

#include "common/render/ReportRenderer.h"
#include "common/report/frmCRV.h"
#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"

using namespace Qt::StringLiterals;

namespace Stampe {

EsitoStampa EseguiStampa(const LavoroStampa& lavoro, Destinazione destinazione, const QString& file,
                         QWidget* parent, bool gruppi) {
    EsitoStampa esito;
    Clessidra clessidra;
    QString motivo;
    std::unique_ptr<report::Report> r = PreparaLavoro(lavoro, motivo);
    if (!r) {
        // An empty reason means that the job ends without a message.
        if (!motivo.isEmpty()) Seams::prompt().error(motivo);
        return esito;
    }
    try {
        switch (destinazione) {
            case Destinazione::Anteprima: {
                auto* v = new frmCRV(std::move(r), parent);
                if (!v->Aggiorna()) {  // the error has been shown
                    // The viewer was never shown or handed to the caller, so it is deleted here
                    // rather than left to its parent.
                    delete v;
                    return esito;
                }
                v->DisplayGroupTree(gruppi);
                if (!lavoro.didascalia.isEmpty()) v->setWindowTitle(lavoro.didascalia);
                v->show();
                esito.visore = v;
                break;
            }
            case Destinazione::Stampante:
                esito.pagine = report::StampaDiretta(*r, lavoro.chiaveCopie, lavoro.copieOrdine);
                break;
            case Destinazione::Pdf:
                esito.pagine = report::EsportaPdf(*r, file);
                break;
        }
    } catch (const report::ReportError& e) {
        Seams::prompt().error(lavoro.prefissoErrore + e.text());
        return esito;
    }
    esito.eseguita = true;
    // Laid out without error: what the print commits to (a lock of the entries
    // printed) runs now, once.
    if (lavoro.dopoStampa) lavoro.dopoStampa();
    return esito;
}

}  // namespace Stampe
