#include "pagopa/render/GeneraAvviso.h"

#include "pagopa/LinkPosizione.h"

#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "pagopa/MotorePagoPA.h"
#include "pagopa/PdfLibreriaPagoPA.h"
#include "pagopa/render/PdfAvviso.h"

#include <QFileInfo>

namespace PagoPA {

namespace {

// The IUV as part of a file name: only letters and digits are kept, so that a
// stored value can never lead the file out of its folder.
QString NomeDaIUV(const QString& prefisso, const QString& IUV) {
    QString n;
    for (const QChar c : IUV) n += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return FilePrivati::CartellaDellaRun() + QLatin1Char('/') + prefisso + n + QStringLiteral(".pdf");
}

// The postal-account documents are written on the program's own layouts.
ScrittorePdf ScrittoreLayout(const DatiAvviso& d, const QString& layout, const QString& didascalia) {
    return [d, layout, didascalia](const RichiestaPdf& r, QString& motivo) {
        bool personalizzato = false;
        const QString percorso =
            Globale::PercorsoFileStampa(layout, QStringLiteral(".json"), &personalizzato);
        if (percorso.isEmpty()) {
            motivo = QStringLiteral("report non trovato (") + layout + QLatin1Char(')');
            return false;
        }
        LavoroStampa lavoro;
        return PreparaAvviso(d, percorso, didascalia, lavoro, motivo) &&
               ScriviPdfAvviso(lavoro, r.PathName, motivo);
    };
}

}  // namespace

bool ControllaZint(const QString&) {
    return true;
}

bool ControllaRisoluzioneStampe(StatoAvvisi& s) {
    s.flControlloRisoluzione = true;
    return true;
}

QString FileLogoEnte() {
    QString cartella = Globale::Run().CartellaReport;
    if (!cartella.isEmpty() && !cartella.endsWith(QLatin1Char('/'))) cartella += QLatin1Char('/');
    return cartella + QStringLiteral("Logo") + QString::number(Globale::Run().AziendaCorrente) +
           QStringLiteral(".jpg");
}

QString MessaggioCodiceFiscaleEnte() {
    return QStringLiteral("Attenzione, codice fiscale dell'ente mancante o errato!");
}

DatiAvviso DatiAvvisoPosizione(const MotorePagoPA& m, const PosizioneElenco& p) {
    const claPagoPaCfg& cfg = m.PagoPaCfg;
    DatiAvviso d;
    d.IdPagoPaRiga = p.IdPagoPaRiga;
    d.IUV = p.IUV;
    d.NumeroAvviso = p.NumeroAvviso;
    d.Importo = p.Importo;
    d.EnteDenominazione = m.EnteDenominazione;
    d.EnteCodiceFiscale = m.EnteCodiceFiscale;
    d.EnteTelefono = m.EnteTelefono;
    d.EnteFax = m.EnteFax;
    d.EnteEmail = m.EnteEmail;
    d.EntePec = m.EntePec;
    d.EnteIndirizzo = m.EnteIndirizzo;
    d.EnteLocalita = m.EnteLocalita;
    d.IndEnteAvviso = m.flIndEnteAvviso;
    d.CodEnte = cfg.PagoPaCodEnte;
    d.CodiceSIA = cfg.PagoPaCodiceSIA;
    d.GLN = cfg.PagoPaGLN;
    d.AvvisoRP = cfg.PagoPaAvvisoRP;
    d.BasePortale = BasePortalePagamenti();
    return d;
}

bool GeneraAvviso(MotorePagoPA& m, StatoAvvisi& s, const PosizioneElenco& p, const QString& NomeFile,
                  const QString& didascalia, AvvisoPronto* pronto) {
    DatiAvviso d = DatiAvvisoPosizione(m, p);
    // 1. The body's fiscal code, which the QR code carries.
    const QString cf = d.EnteCodiceFiscale.trimmed();
    if (cf.isEmpty() || !Globale::ControllaCodiceFiscale(cf)) {
        Seams::prompt().error(MessaggioCodiceFiscaleEnte());
        return false;
    }
    // 2. Asked once for this notice.
    if (!AccettaSenzaCbill(d.CodiceSIA)) return false;
    d.SenzaCbillAccettato = true;

    QString motivo;
    // 3. A postal current account: the notice written as PDF, then opened by the caller.
    if (m.PagoPaCfg.PagoPaFlCCP) {
        QString file = NomeFile;
        try {
            if (file.isEmpty()) file = NomeDaIUV(QStringLiteral("AvvisoPagoPA_"), p.IUV);
        } catch (const InfrastructureError& e) {
            Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") +
                                  QString::fromUtf8(e.what()));
            return false;
        }
        const ScrittorePdf scrivi = ScrittoreLayout(d, NomiLayout::AvvisoPagoPA, didascalia);
        const bool ok = Globale::Run().FlDebug
                            ? CreatePdfAvvisoTest(m.PagoPaCfg, p.IUV, file, scrivi)
                            : CreatePdfAvviso(m.PagoPaCfg, m.Log, p.IUV, file, scrivi, Seams::today());
        if (ok && NomeFile.isEmpty() && pronto) pronto->pdf = file;
        return ok;
    }

    // 4. The notice layout: the installation's own, else the shipped one.
    (void)ControllaRisoluzioneStampe(s);
    bool personalizzato = false;
    const QString percorso = Globale::PercorsoReport(NomiLayout::AvvisoPagoPA, personalizzato);
    if (percorso.isEmpty()) return false;
    // The logo: told missing once in the window's life, the notice made without it.
    const QString logo = FileLogoEnte();
    if (QFileInfo(logo).isFile()) {
        d.Logo = QFileInfo(logo).absoluteFilePath();
    } else if (!s.flAvvisoLogoSegnalato) {
        Seams::prompt().error(QStringLiteral("Attenzione, file contenente il logo dell'ente non trovato! (") +
                              logo + QLatin1Char(')'));
        s.flAvvisoLogoSegnalato = true;
    }
    // 5-12. The GLN of the older layout, the barcodes' texts, the formulas and the selection.
    LavoroStampa lavoro;
    if (!PreparaAvviso(d, percorso, didascalia, lavoro, motivo)) {
        if (!motivo.isEmpty()) Seams::prompt().error(motivo);
        return false;
    }
    // 15. To the file, or handed back to be shown or printed.
    if (!NomeFile.isEmpty()) {
        if (ScriviPdfAvviso(lavoro, NomeFile, motivo)) return true;
        Seams::prompt().error(motivo);
        return false;
    }
    if (pronto) pronto->lavoro = std::move(lavoro);
    return true;
}

bool GeneraBollettino(MotorePagoPA& m, const PosizioneElenco& p, QString& file) {
    DatiAvviso d = DatiAvvisoPosizione(m, p);
    d.SenzaCbillAccettato = true;
    try {
        file = NomeDaIUV(QStringLiteral("BollettinoPagoPA_"), p.IUV);
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return CreatePdfBollettino(
        m.PagoPaCfg, p.IUV, file,
        ScrittoreLayout(d, NomiLayout::BollettinoPagoPA, QStringLiteral("Bollettino")));
}

}  // namespace PagoPA
