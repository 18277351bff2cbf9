/*
 * Prints a received invoice from work tables that must already be filled. The free function
 * StampaReport describes the job once and sends it to one of three outputs: a PDF, a printer or
 * the viewer. The service method of the same name first makes sure that the tables hold this
 * invoice, filling them if needed, and then calls the free function.
 */
#include "einvoice_window/widgets/StampaFatturaPA.h"

#include "einvoice_window/widgets/ServiziFinestreFatturaPA.h"

#include "common/grid/GridBuffer.h"
#include "common/render/ReportRenderer.h"
#include "common/report/ImpostazioniStampa.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/frmCRV.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/EseguiStampa.h"
#include "einvoice/claFPA.h"
#include "einvoice_window/TabelleFattura.h"

#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace {

// A text as a literal of the formula language.
QString letterale(const QString& s) {
    return Stampe::Letterale(s);
}

}  // namespace

namespace StampaFatturaPA {

QString TestoAllegati(claFPA& fattura) {
    if (fattura.Documenti.Count() == 0) return {};
    claFPADocumento& d = fattura.Documenti.Item(1);
    if (d.Allegati.Count() == 0) return {};
    QStringList nomi;
    // Items count from 1. Two attachments a.pdf and b.xml give "Allegati: 'a.pdf' 'b.xml'"; the
    // cut at 240 characters can fall inside a name and drop its closing quote.
    for (int i = 1; i <= d.Allegati.Count(); ++i) nomi << u'\'' + d.Allegati.Item(i).NomeAllegato + u'\'';
    return (u"Allegati: "_s + nomi.join(u' ')).left(240);
}

bool StampaReport(claFPA& fattura, bool FlStampaDiretta, qint16 NumeroCopie, QString& ExportPDF,
                  QWidget* parent) {
    Clessidra clessidra;
    LavoroStampa lavoro;
    lavoro.layout = NomiLayout::FatturaPA;
    lavoro.formule[u"NomeFile"_s] = letterale(u"ID: "_s + fattura.IDFatturaPA);
    if (const QString allegati = TestoAllegati(fattura); !allegati.isEmpty())
        lavoro.formule[u"Allegati"_s] = letterale(allegati);
    lavoro.didascalia = u"Report Fattura PA "_s;
    // A file name wins over FlStampaDiretta, so an export never reaches the printer.
    if (!ExportPDF.isEmpty())
        return Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Pdf, ExportPDF).eseguita;
    if (FlStampaDiretta) {
        const ImpostazioniStampa::Stampante s = ImpostazioniStampa::LeggiStampante();
        if (s.nome.trimmed().isEmpty()) {
            Seams::prompt().error(u"Attenzione, stampante di default non configurata!"_s);
            return false;
        }
        QString motivo;
        std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(lavoro, motivo);
        if (!r) {
            // A preparation can fail without a reason; the result is then false with no message.
            if (!motivo.isEmpty()) Seams::prompt().error(motivo);
            return false;
        }
        try {
            const QPrinterInfo info = QPrinterInfo::printerInfo(s.nome);
            // An unknown printer name gives a null info. Throwing here sends it through the same
            // message as a failure while printing; exceptions other than ReportError go on to the
            // caller.
            if (info.isNull()) throw report::ReportError(u"Stampante non trovata: "_s + s.nome);
            QPrinter printer(info, QPrinter::HighResolution);
            report::preparaStampante(printer, r->layout());
            // Zero and negative counts both print one copy: -3 gives 1, 2 gives 2.
            printer.setCopyCount(NumeroCopie > 0 ? NumeroCopie : 1);
            report::Stampa(*r, printer);
        } catch (const report::ReportError& e) {
            Seams::prompt().error(lavoro.prefissoErrore + e.text());
            return false;
        }
        return true;
    }
    const Stampe::EsitoStampa e = Stampe::EseguiStampa(lavoro, Stampe::Destinazione::Anteprima, {}, parent);
    if (e.visore) e.visore->setWindowModality(Qt::ApplicationModal);
    return e.eseguita;
}

}  // namespace StampaFatturaPA

bool ServiziFinestreFatturaPA::StampaReport(claFPA& fattura, QString& filePdf) {
    db::Connection* c = Globale::Run().cnTmp();
    if (!c) return false;
    // The received-invoice window leaves the tables filled with the user's
    // choices; otherwise they are filled here from the invoice.
    const bool piena =
        c->tableExists(u"TmpDocumento"_s) &&
        c->scalarInt(u"SELECT COUNT(*) FROM TmpDocumento WHERE ProgressivoInvio = ?"_s, {fattura.Invio}) > 0;
    // The table's existence is tested before the count, because the SELECT would fail on a missing
    // table. Rows of another invoice do not count: tables holding Invio 12 are filled again for
    // 13.
    if (!piena) {
        GridBuffer griglia;
        ImpostazioniTabelleFattura i;
        i.Anno = Globale::Run().AnnoCorrente;
        // The buffer is only there to receive the grid rows of the filling and is dropped
        // afterwards.
        if (!TabelleFattura::CaricaTabelleFattura(*c, fattura, griglia, i).caricata) return false;
    }
    // Direct printing is off, so an empty filePdf opens the viewer.
    return StampaFatturaPA::StampaReport(fattura, false, 1, filePdf);
}
