/*
 * Builds print jobs for documents of table Ricevute and runs them to a PDF file, the printer or
 * the preview. Lavoro makes a whole job from a document's key and date, and the two PDF services
 * differ only in the flag they pass to it. DaFinestra instead completes a job the caller already
 * has, without touching its layout, and Stampa runs such a job.
 */
#include "invoices_window/widgets/StampaPdfDocumenti.h"

#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/values/NumeroFattura.h"
#include "common/widgets/EseguiStampa.h"
#include "invoices/FiltriSdI.h"
#include "invoices_window/widgets/RegistraFinestraFatture.h"
#include "shell/claAbilitazioni.h"
#include "shell/frmMain.h"

using namespace Qt::StringLiterals;

namespace StampaPdfDocumenti {

LavoroStampa Lavoro(bool ricevuta, const QString& tipo, int ivaReg, int numReg, const QDate& data) {
    // The document's own year comes before the working year, and it decides the layout, the
    // number's format and the key: a document dated 15 March 2023 is looked up in 2023 even when
    // the working year is 2024.
    const int anno = data.isValid() ? data.year() : Globale::Run().AnnoCorrente;
    LavoroStampa l;
    if (ricevuta) {
        l.layout = NomiLayout::Ricevute;
    } else {
        l.layout = Globale::NomeReportFatture(anno);
        // The inner quotes belong to the value, because a formula's text must itself be a string
        // literal. For a type other than N or F the heading formula is not set.
        if (tipo == u"N")
            l.formuleFacoltative[u"IntestazioneFattura"_s] = u"\"Nota di Accredito n. \""_s;
        else if (tipo == u"F")
            l.formuleFacoltative[u"IntestazioneFattura"_s] = u"\"Fattura n. \""_s;
        l.formuleFacoltative[u"NumeroFattura"_s] =
            Globale::FormulaNumeroRicevuta(anno, Globale::Abilitazioni().NumerazioneFatture());
    }
    l.filtri = {{u"Ricevute.Anno"_s, anno},
                {u"Ricevute.Tipo"_s, tipo},
                {u"Ricevute.IvaReg"_s, ivaReg},
                {u"Ricevute.NumReg"_s, numReg}};
    // The same key goes in twice, as filters on the table's columns and as named parameters; keep
    // both in step.
    l.parametri = {{u"Anno"_s, anno}, {u"IvaReg"_s, ivaReg}, {u"NumReg"_s, numReg}, {u"Tipo"_s, tipo}};
    return l;
}

void DaFinestra(LavoroStampa& l, int anno, const QString& tipo, int ivaReg, qint64 numReg,
                const QString& titolo, const QString& chiaveCopie) {
    // Filters and parameters are replaced, not added to, so whatever the job held there before is
    // lost.
    l.filtri = {{u"Ricevute.Anno"_s, anno},
                {u"Ricevute.IvaReg"_s, ivaReg},
                {u"Ricevute.NumReg"_s, numReg},
                {u"Ricevute.Tipo"_s, tipo}};
    l.parametri = {{u"Anno"_s, anno}, {u"IvaReg"_s, ivaReg}, {u"NumReg"_s, numReg}, {u"Tipo"_s, tipo}};
    l.titolo = titolo;
    l.didascalia = titolo;
    l.chiaveCopie = chiaveCopie;
    l.copieOrdine = true;
}

bool Stampa(const std::optional<LavoroStampa>& l, bool anteprima, frmCRV*& visore) {
    visore = nullptr;
    // No job gives false with a null viewer, the same answer as a print that was not carried out
    // and opened no viewer.
    if (!l) return false;
    const Stampe::EsitoStampa esito = Stampe::EseguiStampa(
        *l, anteprima ? Stampe::Destinazione::Anteprima : Stampe::Destinazione::Stampante, {},
        frmMain::Corrente(), false);
    visore = esito.visore;
    return esito.eseguita;
}

}  // namespace StampaPdfDocumenti

bool ServiziStampaFatture::StampaDocumentoPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                                              const QString& file) {
    return Stampe::EseguiStampa(StampaPdfDocumenti::Lavoro(false, tipo, ivaReg, numReg, data),
                                Stampe::Destinazione::Pdf, file)
        .eseguita;
}

bool ServiziStampaFatture::StampaRicevutaPdf(const QString& tipo, int ivaReg, int numReg, const QDate& data,
                                             const QString& file) {
    return Stampe::EseguiStampa(StampaPdfDocumenti::Lavoro(true, tipo, ivaReg, numReg, data),
                                Stampe::Destinazione::Pdf, file)
        .eseguita;
}

void RegistraServiziFatture() {
    Servizi::registra<ServiziFatture>(std::make_shared<ServiziStampaFatture>());
}
