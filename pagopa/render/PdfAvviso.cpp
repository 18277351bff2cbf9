/*
 * Prepares the notice's job and exports it as PDF; a failed preparation returns false at once,
 * while an exception becomes false with the job's error prefix before the exception's own text.
 */
#include "pagopa/render/PdfAvviso.h"

#include "common/render/ReportRenderer.h"

namespace PagoPA {

bool ScriviPdfAvviso(const LavoroStampa& lavoro, const QString& file, QString& motivo) {
    std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(lavoro, motivo);
    if (!r) return false;
    try {
        report::EsportaPdf(*r, file);
    } catch (const report::ReportError& e) {
        motivo = lavoro.prefissoErrore + e.text();
        return false;
    } catch (const std::exception& e) {
        motivo = lavoro.prefissoErrore + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

}  // namespace PagoPA
