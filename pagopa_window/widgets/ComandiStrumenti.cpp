#include "pagopa_window/widgets/ComandiStrumenti.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "pagopa/CancellazionePD.h"
#include "pagopa/RettificaPD.h"
#include "pagopa/claPagoPA.h"
#include "pagopa_window/frmPagoPA.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "shell/Avvio.h"
#include "shell/Connessioni.h"
#include "shell/claAbilitazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The list's active row as the engines take it: a flow, a position (with its
// flow), or nothing.
PagoPA::SelezioneLista Selezione(const frmPagoPA& f) {
    const GridRow r = f.RigaAttivaElenco();
    PagoPA::SelezioneLista s;
    if (!r.isValid()) return s;
    if (PagoPA::RigaFlusso(r)) {
        s.IdPagoPA = r.value(u"IdPagoPA"_s).toInt();
    } else if (PagoPA::RigaPosizione(r)) {
        s.IdPagoPA = r.value(u"IdPagoPA"_s).toInt();
        s.IdPagoPaRiga = r.value(u"IdPagoPaRiga"_s).toInt();
    }
    return s;
}

void CercaPosizioni(frmPagoPA& f) {
    if (f.CercaPosizioni) f.CercaPosizioni();
}

PagoPA::CancellazionePD Cancellazione(frmPagoPA& f) {
    PagoPA::MotorePagoPA& m = f.motore();
    PagoPA::CancellazionePD c(Globale::ConnessioneEnte(), m.Log);
    c.Anno = m.Anno;
    c.DelScadute = m.DelScadute;
    c.SoloPagoPA = Globale::Run().FlSoloPagoPA;
    try {
        c.TreliscoQ = claAbilitazioni().LeggiParametro(u"TreliscoOPI"_s).contains(u'Q');
    } catch (const InfrastructureError&) {
    }
    if (auto* servizi = f.findChild<QComboBox*>(u"cmbServizioRic"_s)) {
        for (int i = 0; i < servizi->count(); ++i) c.ServiziLista << servizi->itemText(i);
        if (servizi->currentIndex() >= 0) c.ServizioScelto = servizi->currentText();
    }
    c.Storno = m.Storno;
    return c;
}

// After a cancellation run: the box a check pointed at gets the focus; when
// anything changed, "Posizioni da cancellare" is unticked (its click reloads
// the list) or the list reloaded.
void DopoCancellazione(frmPagoPA& f, PagoPA::CancellazionePD& c) {
    f.motore().Storno = c.Storno;
    if (c.Focus == u"cboServizio"_s) {
        if (auto* servizi = f.findChild<QComboBox*>(u"cmbServizioRic"_s)) servizi->setFocus();
    }
    if (!c.Modificato) return;
    auto* daCancellare = f.findChild<QCheckBox*>(u"chkPdDaCancellare"_s);
    if (daCancellare && daCancellare->isChecked() && daCancellare->isEnabled())
        daCancellare->click();
    else
        CercaPosizioni(f);
}

void EliminaPd(frmPagoPA& f) {
    PagoPA::CancellazionePD c = Cancellazione(f);
    (void)c.GeneraFlussoCancellazione();
    DopoCancellazione(f, c);
}

void EliminaPdScadute(frmPagoPA& f, bool fineValidita) {
    PagoPA::CancellazionePD c = Cancellazione(f);
    const bool marcate = c.EliminaPdScadute(fineValidita);
    if (marcate && !c.Modificato) c.Modificato = true;
    DopoCancellazione(f, c);
}

// The marking commands: the engine asks and tells the count; the list shows
// the new marks.
void Contrassegna(frmPagoPA& f, bool (PagoPA::CancellazionePD::*marca)(const PagoPA::SelezioneLista&)) {
    PagoPA::CancellazionePD c = Cancellazione(f);
    if ((c.*marca)(Selezione(f))) CercaPosizioni(f);
}

void ContrassegnaFineValidita(frmPagoPA& f) {
    PagoPA::CancellazionePD c = Cancellazione(f);
    if (c.ContrassegnaFineValidita()) CercaPosizioni(f);
}

PagoPA::RettificaPD Rettifica(frmPagoPA& f) {
    PagoPA::RettificaPD r(Globale::ConnessioneEnte(), f.motore().Log);
    r.Anno = f.motore().Anno;
    return r;
}

void RettificaPd(frmPagoPA& f) {
    PagoPA::RettificaPD r = Rettifica(f);
    (void)r.RettificaPd(Selezione(f));
    // A recorded flow changed positions (or is pending): the list shows them.
    if (r.IdRettifica > 0) CercaPosizioni(f);
}

// "Aggiorna posizioni debitorie": the positions (and, when asked, the
// payments) brought in line with the reports.
void AggiornaPD(frmPagoPA& f) {
    Prompt& p = Seams::prompt();
    if (p.message(u"Confermi l'aggiornamento delle posizioni debitorie con le rendicontazioni?"_s,
                  Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return;
    const bool versamenti = p.message(u"Vuoi aggiornare anche i versamenti?"_s, Buttons::YesNo,
                                      Icon::Question, {}, Answer::No) == Answer::Yes;
    claPagoPA pagopa;
    if (versamenti) {
        {
            Clessidra attesa;
            (void)pagopa.AggiornaVersamenti();
        }
        if (f.CercaVersamenti) f.CercaVersamenti();
    }
    {
        Clessidra attesa;
        (void)pagopa.AggiornaPD(true);
    }
    p.info(u"Aggiornamento terminato!"_s);
    CercaPosizioni(f);
}

// "Cambia Ente" (PagoPA-only edition): the window leaves the screen and the
// start-up runs again from the entity choice; a new entity sets the window up
// again, giving up keeps the one still open, nothing left ends the program.
void CambioEnte(frmPagoPA& f) {
    QPointer<frmPagoPA> finestra(&f);
    f.hide();
    const EsitoScelta esito = Globale::SceltaEnteEsercizio();
    if (!finestra) return;
    if (esito == EsitoScelta::Annullato) {
        finestra->close();
        return;
    }
    // A new entity shows the window through its set-up; the old one stays as it was.
    if (!finestra->isVisible()) finestra->show();
}

}  // namespace

void RiprendiRettifiche(frmPagoPA& f) {
    // Nothing pending, nothing asked (nor the support library checked).
    const int anno = f.motore().Anno;
    const QVariant pendente = Globale::ConnessioneEnte().scalar(
        u"SELECT IdPagoPA FROM PagoPA WHERE Tipo = 'V' AND Stato = 'I' AND DataReg >= ? AND DataReg < ?"_s,
        {QDate(anno, 1, 1).startOfDay(), QDate(anno + 1, 1, 1).startOfDay()});
    if (!pendente.isValid()) return;
    PagoPA::RettificaPD r = Rettifica(f);
    (void)r.EseguiRettifica(0);
}

void RegistraComandiStrumenti(frmPagoPA& f) {
    using C = PagoPA::CancellazionePD;
    f.Comandi.insert(u"mnuEliminaPd"_s, [&f] { EliminaPd(f); });
    f.Comandi.insert(u"mnuEliminaPdScadute"_s, [&f] { EliminaPdScadute(f, false); });
    f.Comandi.insert(u"mnuEliminaPdNonValide"_s, [&f] { EliminaPdScadute(f, true); });
    f.Comandi.insert(u"mnuRettificaPd"_s, [&f] { RettificaPd(f); });
    f.Comandi.insert(u"mnuAggiornaPD"_s, [&f] { AggiornaPD(f); });
    f.Comandi.insert(u"mnuRipubblica"_s, [&f] { Contrassegna(f, &C::ContrassegnaPubblicazione); });
    f.Comandi.insert(u"mnuReinvia"_s, [&f] { Contrassegna(f, &C::ContrassegnaInvio); });
    f.Comandi.insert(u"mnuContrassegnaPD"_s, [&f] { Contrassegna(f, &C::ContrassegnaCancellazione); });
    f.Comandi.insert(u"mnuFineValiditaPD"_s, [&f] { ContrassegnaFineValidita(f); });
    f.Comandi.insert(u"cmdDaCancellare"_s, [&f] { Contrassegna(f, &C::ContrassegnaDaCancellare); });
    f.Comandi.insert(u"mnuCambioEnte"_s, [&f] { CambioEnte(f); });
}
