/*
 * Checks and completes the values of a PDF request, then hands them to the caller's writer, whose
 * answer decides the result. CreatePdfAvviso adds the version gates and reports a writer's failure
 * in the log, while the other two share RichiestaConfigurata and report it to the user.
 */
#include "pagopa/PdfLibreriaPagoPA.h"

#include "common/run/Seams.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/Aggiornamenti.h"

namespace PagoPA {

namespace {

bool ControllaIdApplicazione(const claPagoPaCfg& cfg) {
    if (!cfg.PagoPaIdApplicazione.isEmpty()) return true;
    Seams::prompt().error(MessaggioIdApplicazione());
    return false;
}

bool Scrivi(const RichiestaPdf& r, const ScrittorePdf& scrivi, QString& motivo) {
    motivo.clear();
    // Calling an empty std::function would throw, so a missing writer becomes an ordinary failure
    // with its reason.
    if (!scrivi) {
        motivo = QStringLiteral("nessuno scrittore del documento");
        return false;
    }
    return scrivi(r, motivo);
}

bool RichiestaConfigurata(const claPagoPaCfg& cfg, const QString& IUV, const QString& PathName,
                          const ScrittorePdf& scrivi) {
    if (!ControllaIdApplicazione(cfg)) return false;
    // The values are matched by position, so their order must follow the fields of RichiestaPdf.
    const RichiestaPdf r{cfg.PagoPaCodEnte, cfg.PagoPaCodServizio, IUV, cfg.PagoPaIdApplicazione, PathName};
    QString motivo;
    if (Scrivi(r, scrivi, motivo)) return true;
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + motivo);
    return false;
}

}  // namespace

QString MessaggioIdApplicazione() {
    return QStringLiteral("Attenzione, IdApplicazione non specficata fra i parametri di configurazione!");
}

bool CreatePdfAvviso(const claPagoPaCfg& cfg, LogPagoPA& log, const QString& IUV, const QString& PathName,
                     const ScrittorePdf& scrivi, const QDate& oggi, const QString& CodServizio,
                     const QString& IdApplicazione) {
    QString versione;
    QString chiedi = QStringLiteral("-");
    versione = QStringLiteral("1.0.1.0");
    if (!Condivisa::ControllaLibreria(versione, chiedi)) return false;
    versione = QStringLiteral("1.0.2.1");
    chiedi = QStringLiteral("-");
    // The date counts only when the check fails: with oggi 19/05/2025 the work goes on, with
    // 20/05/2025 it ends here.
    if (!Condivisa::ControllaLibreria(versione, chiedi) && oggi >= QDate(2025, 5, 20)) return false;
    // The configured id is required even when the caller passes its own IdApplicazione.
    if (!ControllaIdApplicazione(cfg)) return false;
    // A CodServizio of blanks counts as not given and takes the configured one; a value that is
    // not blank is passed on untrimmed.
    RichiestaPdf r{cfg.PagoPaCodEnte, CodServizio.trimmed().isEmpty() ? cfg.PagoPaCodServizio : CodServizio,
                   IUV, IdApplicazione.trimmed().isEmpty() ? cfg.PagoPaIdApplicazione : IdApplicazione,
                   PathName};
    log.AggLog(QStringLiteral("CreatePdfAvviso: CodEnte=") + r.CodEnte + QStringLiteral(" CodServizio=") +
               r.CodServizio + QStringLiteral(" IUV=") + r.IUV + QStringLiteral(" IdApplicazione=") +
               r.IdApplicazione + QStringLiteral(" PathName=") + r.PathName);
    QString motivo;
    if (Scrivi(r, scrivi, motivo)) return true;
    log.AggLog(QStringLiteral("Si è verificato un errore: ") + motivo, kStileErrore, true);
    return false;
}

bool CreatePdfAvvisoTest(const claPagoPaCfg& cfg, const QString& IUV, const QString& PathName,
                         const ScrittorePdf& scrivi) {
    return RichiestaConfigurata(cfg, IUV, PathName, scrivi);
}

bool CreatePdfBollettino(const claPagoPaCfg& cfg, const QString& IUV, const QString& PathName,
                         const ScrittorePdf& scrivi) {
    return RichiestaConfigurata(cfg, IUV, PathName, scrivi);
}

}  // namespace PagoPA
