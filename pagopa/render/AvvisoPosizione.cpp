/*
 * Builds two callbacks that turn a payment position into a PDF notice. The first takes a position
 * already read, joins it to the body's data, resolves the layout, writes the file and optionally
 * prints. The second finds the position by IUV and hands it to the first with printing off. Both
 * return false on failure, with the reason in motivo.
 */
#include "pagopa/render/AvvisoPosizione.h"

#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "pagopa/render/PdfAvviso.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

// The callback keeps its own copy of ente but only a reference to c, so the connection must
// outlive it.
GeneratoreAvviso GeneratoreAvvisoPdf(db::Connection& c, const DatiAvviso& ente) {
    return [&c, ente](const PosizioneAvviso& p, const QString& file, bool stampa, QString& motivo) {
        // A fresh copy for each call keeps one position's fields out of the next notice.
        DatiAvviso d = ente;
        d.IdPagoPaRiga = p.IdPagoPaRiga;
        d.IUV = p.IUV;
        d.NumeroAvviso = p.NumeroAvviso;
        d.Importo = c.scalarAmount(u"SELECT Importo FROM PagoPaRighe WHERE IdPagoPaRiga = ?"_s,
                                   {qlonglong(p.IdPagoPaRiga)});
        const QString percorso = Globale::PercorsoFileStampa(NomiLayout::AvvisoPagoPA, u".json"_s);
        if (percorso.isEmpty()) {
            motivo = u"Attenzione, report non trovato ("_s + NomiLayout::AvvisoPagoPA + u")"_s;
            return false;
        }
        LavoroStampa lavoro;
        if (!PreparaAvviso(d, percorso, u"Avvisi PagoPA"_s, lavoro, motivo)) return false;
        if (!ScriviPdfAvviso(lavoro, file, motivo)) return false;
        // The PDF is already written here, so a printing failure below returns false but leaves
        // the file in place.
        if (!stampa) return true;
        std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(lavoro, motivo);
        if (!r) return false;
        try {
            report::StampaDiretta(*r);
        } catch (const report::ReportError& e) {
            motivo = e.text();
            return false;
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    };
}

ScrittorePdf ScrittoreAvvisoPdf(db::Connection& c, const DatiAvviso& ente) {
    const GeneratoreAvviso genera = GeneratoreAvvisoPdf(c, ente);
    return [&c, genera](const RichiestaPdf& r, QString& motivo) {
        const long id =
            long(c.scalar(u"SELECT IdPagoPaRiga FROM PagoPaRighe WHERE IUV = ?"_s, {r.IUV}).toLongLong());
        PosizioneAvviso p;
        // An IUV with no row gives id 0, reported the same way as a failed read.
        if (id == 0 || !LeggiPosizioneAvviso(c, id, p)) {
            motivo = u"Posizione debitoria non trovata per lo IUV "_s + r.IUV;
            return false;
        }
        return genera(p, r.PathName, false, motivo);
    };
}

}  // namespace PagoPA
