/*
 * Gives the window's notice commands their actions: RegistraComandiAvvisi stores a closure for
 * each command name in the form's Comandi, and the closure runs one of the helpers above it. The
 * helpers look up widgets on the form by object name, take their target from the list rows or the
 * current tab, and pass the work to the PagoPA classes with the engine's configuration. Sending
 * and importing then repeat the position search, so that the list is read again.
 */
#include "pagopa_window/widgets/ComandiAvvisi.h"

#include "common/excel/frmExport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "comms/frmEmail.h"
#include "pagopa/EsportaPostalizzazione.h"
#include "pagopa/ImportaPDdaCSV.h"
#include "pagopa/InvioAvvisi.h"
#include "pagopa/LinkPosizione.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/render/AvvisoPosizione.h"
#include "pagopa/render/GeneraAvviso.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The positions of a run: in the ungrouped view the rows selected, when more
// than one; else the list's active row, a position or a flow.
PagoPA::SceltaAvvisi Scelta(frmPagoPA& f, Grid* elenco) {
    PagoPA::SceltaAvvisi s;
    if (!elenco) return s;
    const QVector<GridRow> scelte = f.RigheAttiveElenco();
    auto* senzaGruppi = f.findChild<QCheckBox*>(u"chkSenzaRaggruppamenti"_s);
    // A single selected row is not treated as a selection; it falls through to the active row
    // below.
    if (senzaGruppi && senzaGruppi->isChecked() && scelte.size() > 1) {
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Selezione;
        // Selected rows that are not positions are skipped: with positions 11 and 12 and a flow
        // row selected, Righe holds 11 and 12.
        for (const GridRow& r : scelte)
            if (PagoPA::RigaPosizione(r)) s.Righe << long(r.value(u"IdPagoPaRiga"_s).toLongLong());
        // The flow is that of the first selected row, even when the selection spans several flows.
        s.IdPagoPA = long(scelte.first().value(u"IdPagoPA"_s).toLongLong());
        return s;
    }
    const GridRow r = elenco->activeRow();
    if (!r.isValid()) return s;
    // The flow's id is set for both kinds of row; tipo tells whether the run concerns one position
    // or the whole flow.
    s.IdPagoPA = long(r.value(u"IdPagoPA"_s).toLongLong());
    if (PagoPA::RigaPosizione(r)) {
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Posizione;
        s.Righe = {long(r.value(u"IdPagoPaRiga"_s).toLongLong())};
    } else {
        s.tipo = PagoPA::SceltaAvvisi::Tipo::Flusso;
    }
    return s;
}

PagoPA::DatiAvviso DatiEnte(frmPagoPA& f) {
    return PagoPA::DatiAvvisoPosizione(f.motore(), {});
}

// Prepares the run completely before starting it, since the generator, the options and the two
// callbacks are members that the run reads. The callbacks hold references to the form and to
// locals of this function, so run must not be kept beyond it.
void InviaPubblica(frmPagoPA& f, bool pubblica, bool test) {
    auto* elenco = f.findChild<Grid*>(u"dbgElenco"_s);
    auto* barra = f.findChild<QProgressBar*>(u"ProgressBar"_s);
    auto* riquadro = f.findChild<QGroupBox*>(u"fraPosizioniDebitorie"_s);
    db::Connection& c = Globale::ConnessioneEnte();
    PagoPA::MotorePagoPA& m = f.motore();
    PagoPA::InvioAvvisi run(c, m.PagoPaCfg, m.Log);
    run.GeneraAvviso = PagoPA::GeneratoreAvvisoPdf(c, DatiEnte(f));
    run.flNoTastoInvia = f.flNoTastoInvia;
    run.flOggettoEmail = m.flOggettoEmail;
    run.flImportaPDsftp = m.flImportaPDsftp;
    run.ServerInterno = f.flServerInterno;
    run.Regole = PagoPA::RegoleAvvisiEnte(m.PagoPaCfg, m.Opzioni, m.EnteCodiceFiscale);
    // Shows the message in the e-mail window for the user to edit. When it is not confirmed, false
    // is returned and the three arguments keep their values; otherwise they take what the window
    // holds.
    run.ComponiEmail = [&f](QString& oggetto, QString& corpo, QStringList& allegati) {
        frmEmail e(&f);
        e.Oggetto = oggetto;
        e.contenuto = corpo;
        e.email({});
        e.exec();
        if (!e.flOk) return false;
        oggetto = e.Oggetto;
        corpo = e.contenuto;
        allegati = e.Allegati;
        return true;
    };
    // A maximum above 0 means work in progress: (3, 10) locks the group box and shows the bar at 3
    // of 10, while (0, 0) unlocks the box and hides the bar.
    run.Progresso = [&](int valore, int massimo) {
        const bool attivo = massimo > 0;
        f.flInvioAvvisi = attivo;
        if (riquadro) riquadro->setEnabled(!attivo);
        if (barra) {
            // The maximum goes first because QProgressBar ignores a value outside its range. It is
            // kept at 1 or more, as a range of 0 to 0 would turn the bar into a busy indicator.
            barra->setMaximum(std::max(massimo, 1));
            barra->setValue(valore);
            barra->setVisible(attivo);
        }
    };
    const PagoPA::SceltaAvvisi s = Scelta(f, elenco);
    (void)run.InviaPubblicaAvvisi(pubblica, test, s);
    // The idle state is set again here, so it does not depend on the run's last progress call
    // having a maximum of 0.
    f.flInvioAvvisi = false;
    if (riquadro) riquadro->setEnabled(true);
    if (barra) barra->setVisible(false);
    // The search is repeated whatever the run returned, unless nothing had been chosen.
    // CercaPosizioni may be unset, hence the test before the call.
    if (s.tipo != PagoPA::SceltaAvvisi::Tipo::Nessuna && f.CercaPosizioni) f.CercaPosizioni();
}

// Needs an active row and a chosen service: without the row it returns silently, without the
// service it shows an error and enables the box, so that the user can choose one at once.
void EsportaPostalizzazione(frmPagoPA& f) {
    auto* elenco = f.findChild<Grid*>(u"dbgElenco"_s);
    auto* servizio = f.findChild<QComboBox*>(u"cmbServizioRic"_s);
    auto* daInviare = f.findChild<QCheckBox*>(u"chkAvvisiDaInviare"_s);
    if (!elenco || !elenco->activeRow().isValid()) return;
    if (!servizio || servizio->currentIndex() < 0 || servizio->currentText().trimmed().isEmpty()) {
        Seams::prompt().error(u"Occorre selezionare il codice servizio richiesto!"_s);
        if (servizio) {
            servizio->setEnabled(true);
            servizio->setFocus();
        }
        return;
    }
    if (!Seams::prompt().yes(u"Confermi l'esportazione del flusso per la postalizzazione?"_s)) return;
    const long flusso = long(elenco->activeRow().value(u"IdPagoPA"_s).toLongLong());
    // The shared export window writes the rows as a CSV file where the user chooses.
    frmExport e(&f);
    e.TipoExport = 1;
    // The parameters are the service code and then the flow, in the order the query expects. If
    // loading fails the window is not opened.
    if (!e.CaricaGriglia(PagoPA::SqlPostalizzazione(daInviare && daInviare->isChecked()),
                         PagoPA::TipiPostalizzazione(), {servizio->currentText(), qlonglong(flusso)}))
        return;
    e.exec();
}

// The current tab decides which grid supplies the row; on other tabs g stays null and nothing
// happens. Rows without an IUV cell are passed over as well.
void ApriLink(frmPagoPA& f) {
    auto* schede = f.findChild<QTabWidget*>(u"tabPagoPA"_s);
    if (!schede) return;
    Grid* g = nullptr;
    if (schede->currentIndex() == frmPagoPA::Elenco)
        g = f.findChild<Grid*>(u"dbgElenco"_s);
    else if (schede->currentIndex() == frmPagoPA::Rendicontazione)
        g = f.findChild<Grid*>(u"dbgVersamenti"_s);
    if (!g) return;
    const GridRow r = g->activeRow();
    if (!r.isValid() || !r.hasCell(u"IUV"_s)) return;
    (void)PagoPA::ApriLinkPosizione(f.motore().PagoPaCfg, r.value(u"IUV"_s).toString());
}

// Sets up the import with the engine's options, the local folder for the company code and the PDF
// writer, then runs it. The list is searched again whatever the result.
void CreaPDdaFileCSV(frmPagoPA& f) {
    PagoPA::MotorePagoPA& m = f.motore();
    db::Connection& c = Globale::ConnessioneEnte();
    PagoPA::ImportaPosizioniCSV i(c, m.PagoPaCfg, m.Log);
    i.flImportaPDftp = m.Opzioni.ImportaPDftp;
    i.flImportaPDsftp = m.Opzioni.ImportaPDsftp;
    i.CartellaLocale = claPagoPA().GetPathName(m.CodAzienda, u"GeneraPD"_s);
    i.ScriviAvviso = PagoPA::ScrittoreAvvisoPdf(c, DatiEnte(f));
    (void)i.ImportaPDdaCSV();
    if (f.CercaPosizioni) f.CercaPosizioni();
}

}  // namespace

// Call it once, after the form's widgets exist: a check box not found is skipped without notice,
// and a second call would connect the boxes twice. The closures hold f by reference and are stored
// in f itself.
void RegistraComandiAvvisi(frmPagoPA& f) {
    f.Comandi.insert(u"Invia"_s, [&f] { InviaPubblica(f, false, false); });
    f.Comandi.insert(u"TestInvia"_s, [&f] { InviaPubblica(f, false, true); });
    f.Comandi.insert(u"Pubblica"_s, [&f] { InviaPubblica(f, true, false); });
    f.Comandi.insert(u"EsportaPT"_s, [&f] { EsportaPostalizzazione(f); });
    f.Comandi.insert(u"LinkPD"_s, [&f] { ApriLink(f); });
    f.Comandi.insert(u"mnuCreaPDdaFileCSV"_s, [&f] { CreaPDdaFileCSV(f); });
    // The notice commands show by the notice boxes: the toolbar follows them.
    for (const char* nome : {"chkAvvisiDaInviare", "chkAvvisiDaPubblicare", "chkPdDaIncassare"})
        if (auto* b = f.findChild<QCheckBox*>(QString::fromLatin1(nome)))
            QObject::connect(b, &QCheckBox::toggled, &f, [&f] { f.ImpostaToolbar(); });
}
