// The commands of the orders windows: the main toolbar, the "Nuovo" menu, the
// toolbars of the posting page and of the "Modifica PN" page, and the buttons of
// the main grid's cells. The work itself is done by the orders' routines
// (deletion, posting, change of series, print, exports, picking); here the
// window reads its controls and rows for them and refreshes itself after.

#include "body/ErroreComune.h"
#include "body/claEnte.h"
#include "charts/ucoPdcEP.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/frmRicerche.h"
#include "lookups/ucoSerie.h"
#include "orders/DocumentoOrdine.h"
#include "orders/EsportaOrdini.h"
#include "orders/ModificaSerieConto.h"
#include "orders/frmOrdini.h"
#include "orders/widgets/CancellaOrdine.h"
#include "orders/widgets/ContabilizzaOrdine.h"
#include "orders/widgets/SelezioneImpAcc.h"
#include "orders/widgets/StampaOrdine.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using valori_documento::intero;

// Back from the posting page (hidden) or the "Modifica PN" page (disabled) to
// the order, with the list and the main toolbar.
void chiudiPagina(frmOrdini& f, frmOrdini::Pagina pagina) {
    // The order's two pages are enabled before the page being closed goes away: when its current
    // tab is hidden or disabled, QTabWidget moves by itself to another enabled tab, and the
    // explicit switch below then settles on PaginaDettaglio.
    f.TabMandati->setTabEnabled(frmOrdini::PaginaRicerca, true);
    f.TabMandati->setTabEnabled(frmOrdini::PaginaDettaglio, true);
    if (pagina == frmOrdini::PaginaContabilizzazione)
        f.TabMandati->setTabVisible(pagina, false);
    else
        f.TabMandati->setTabEnabled(pagina, false);
    f.TabMandati->setCurrentIndex(frmOrdini::PaginaDettaglio);
    f.Toolbar->setVisible(true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Main toolbar and its "Nuovo" menu

void frmOrdini::Toolbar_ButtonClick(const QString& chiave) {
    // Gives back the buttons that the "Nuovo" menu turned off while a row was being inserted.
    // Pulsante yields null for a key the toolbar lacks, hence the test.
    const auto comandi = [this](bool attivi) {
        for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Stampa"_s, u"Anteprima"_s})
            if (QAction* a = Pulsante(k)) a->setEnabled(attivi);
    };
    try {
        if (chiave == u"Trova"_s) {
            FlRicerca = true;
            Ricerca();
        } else if (chiave == u"Salva"_s) {
            // The result of updateData is not tested here. FineInserimento goes on only when
            // FlRigaValida is set; otherwise the list page and the buttons stay locked and the
            // user is still on the row.
            dbgMandati->updateData();
            FineInserimento();
        } else if (chiave == u"Annulla"_s) {
            // Drops the pending row first, then undoes the locks that Toolbar_ButtonMenuClick set:
            // the list page and the four buttons.
            dbgMandati->cancelActive();
            TabMandati->setTabEnabled(PaginaRicerca, true);
            comandi(true);
            FlNuovo = false;
        } else if (chiave == u"Anteprima"_s || chiave == u"Stampa"_s) {
            // The printer holds for this command only.
            FlStampa = chiave == u"Stampa"_s;
            StampaOrdine();
            FlStampa = false;
        } else if (chiave == u"Contabilizza"_s) {
            ApriContabilizzazione();
        } else if (chiave == u"Modifica"_s) {
            GridRow r = dbgMandati->activeRow();
            if (!r.isValid()) return;
            if (r.band() == BandaTesta)
                ApriModifica();
            else
                Seams::prompt().warning(u"Selezionare una riga di dettaglio!"_s);
        } else if (chiave == u"Excel"_s) {
            EsportaElenco();
        } else if (chiave == u"T2000"_s) {
            EsportaT2000();
        } else if (chiave == u"Elimina"_s) {
            Elimina();
        }
    } catch (const std::exception& e) {
        // An exception thrown by StampaOrdine skips the reset that follows the call, so the flag
        // is lowered here too. restoreOverrideCursor removes a wait cursor left by the interrupted
        // command and does nothing when none is set.
        FlStampa = false;
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, objectName() + u'.' + chiave);
    }
}

void frmOrdini::Toolbar_ButtonMenuClick(const QString& chiave) {
    const auto comandi = [this](bool attivi) {
        for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Stampa"_s, u"Anteprima"_s})
            if (QAction* a = Pulsante(k)) a->setEnabled(attivi);
    };
    // Each step stands alone: a failing one is passed over.
    const auto passo = [this](const char* dove, auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Errori::Registra(e, objectName() + u'.' + QString::fromLatin1(dove));
        }
    };
    // The key does not choose the kind of order: either one adds a header to this window's own
    // grid, and the kind is fixed by the constructor.
    if (chiave == u"Mandato"_s || chiave == u"Reversale"_s) {
        // Both flags are up before the page changes and the detail loads, so whatever runs during
        // those steps already finds the window in insert mode.
        FlNuovo = FlNuovaTestata = true;
        passo("Nuovo", [&] { TabMandati->setCurrentIndex(PaginaDettaglio); });
        passo("Nuovo", [&] { CaricaDettaglio(); });
        // Disabled only after PaginaDettaglio has become current. FineInserimento or the "Annulla"
        // button enables the list page again.
        passo("Nuovo", [&] { TabMandati->setTabEnabled(PaginaRicerca, false); });
        passo("Nuovo", [&] {
            GridRow n = dbgMandati->addRow(BandaTesta);
            if (n.isValid()) dbgMandati->setActiveCell(n);
            dbgMandati->setFocus();
        });
        passo("Nuovo", [&] { comandi(false); });
        return;
    }
    if (chiave != u"DettaglioCompetenza"_s && chiave != u"DettaglioResiduo"_s) return;
    GridRow r = dbgMandati->activeRow();
    if (!r.isValid()) return;
    passo("Nuovo", [&] { TabMandati->setCurrentIndex(PaginaDettaglio); });
    // Climbs to the header from whichever band is active: from a journal row it takes two steps,
    // from an order row one, from the header none.
    GridRow testa = r;
    while (testa.isValid() && testa.band() != BandaTesta) testa = testa.parent();
    if (!testa.isValid()) return;
    // Carries a refusal out of the steps: a return inside one of the lambdas would end that step
    // only, not the command.
    bool fermo = false;
    passo("Nuovo", [&] {
        // With FlSemplMR an order holds one row at most: a header with no rows passes, one that
        // already has a row is refused.
        if (Globale::Ente().FlSemplMR && !testa.children(BandaRighe).isEmpty()) {
            Seams::prompt().error(
                mandati() ? u"Attenzione: è possibile inserire solo una dettaglio per ogni Mandato!"_s
                          : u"Attenzione: è possibile inserire solo una dettaglio per ogni Reversale!"_s);
            fermo = true;
        }
    });
    if (fermo) return;
    passo("Nuovo", [&] {
        // An active journal row is proof enough that the order was posted, so the header is
        // examined only for the other two bands.
        if (r.band() == BandaPrimaNota || ordineContabilizzato(testa)) {
            Seams::prompt().warning(mandati() ? u"Non è possibile aggiungere dettagli a Mandati chiusi!"_s
                                              : u"Non è possibile aggiungere dettagli a Reversali chiusi!"_s);
            fermo = true;
        }
    });
    if (fermo) return;
    passo("Nuovo", [&] {
        // The new row is hung on the header found above, not on the active row, which may itself
        // be a detail row.
        GridRow n = dbgMandati->addRow(BandaRighe, testa);
        if (n.isValid()) dbgMandati->setActiveCell(n);
        TabMandati->setTabEnabled(PaginaRicerca, false);
        comandi(false);
    });
    // Reached only when no check has refused the row. The two flags are opposites; SelezionaImpAcc
    // later passes FlDettaglioCompetenza to the setup of the pick list.
    FlDettaglioCompetenza = chiave == u"DettaglioCompetenza"_s;
    FlDettaglioResiduo = !FlDettaglioCompetenza;
}

// ---------------------------------------------------------------------------
// The commands' routines

void frmOrdini::Elimina() {
    GridRow r = dbgMandati->activeRow();
    if (!r.isValid()) return;
    const TipoOrdine tipo = tipo_.tipo;
    // A journal row deletes nothing, but the search below still runs.
    if (r.band() == BandaTesta || r.band() == BandaRighe) {
        if (r.isNew()) {
            // Not stored yet: only what was typed goes.
            dbgMandati->cancelActive();
        } else {
            // Series and number are read from the header in both cases; a detail row adds only its
            // own Progressivo to them.
            GridRow testa = r.band() == BandaTesta ? r : r.parent();
            const int serie = intero(testa.value(u"Serie"_s)), numero = intero(testa.value(u"NumReg"_s));
            if (r.band() == BandaTesta)
                (void)CancellaOrdine(*documento_, serie, numero, TravasoCorrente);
            else
                (void)CancellaRigaOrdine(tipo, serie, numero, intero(r.value(u"Progressivo"_s)));
        }
    }
    // The count is still that of the list before the deletion: with one order listed and just
    // deleted it is 1, so the search runs and the list is brought up to date. With an empty list
    // there is nothing to refresh.
    if (dbgRicerca->model().topRowCount() > 0) {
        FlRicerca = true;
        Ricerca();
    }
}

void frmOrdini::FineInserimento() {
    // Nothing is unlocked until a row has been accepted. The flag is lowered again at the end, so
    // a second call does nothing until it is raised anew.
    if (!FlRigaValida) return;
    try {
        // Unlike the other searches started in these commands, this one does not raise FlRicerca
        // first.
        if (dbgMandati->activeRow().isValid()) Ricerca();
        TabMandati->setTabEnabled(PaginaRicerca, true);
        for (const QString& k : {u"Nuovo"_s, u"Elimina"_s, u"Stampa"_s, u"Anteprima"_s})
            if (QAction* a = Pulsante(k)) a->setEnabled(true);
        FlRigaValida = false;
        FlNuovo = false;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

void frmOrdini::StampaOrdine() {
    // The order printed is the active one of the result list, not the one in the main grid; with
    // no active row in the list the command does nothing. FlStampa comes from the caller: true for
    // "Stampa", false for "Anteprima".
    GridRow r = dbgRicerca->activeRow();
    if (!r.isValid()) return;
    const int anno = Globale::Run().AnnoCorrente, serie = intero(r.value(u"Serie"_s)),
              numero = intero(r.value(u"NumReg"_s));
    const QDate data = r.value(u"DataReg"_s).toDate();
    if (mandati())
        Globale::StampaMandato(anno, serie, numero, FlStampa, 59, data);
    else
        Globale::StampaReversale(anno, serie, numero, FlStampa, 60, data);
}

void frmOrdini::ApriModifica() {
    GridRow r = dbgMandati->activeRow();
    if (!r.isValid() || r.band() != BandaTesta) return;
    FlModifica = true;
    // The account control is emptied before the header's values go in, so nothing remains from an
    // order opened here earlier.
    ucoPdcEP->Clear();
    ucoPdcEP->Mastro = intero(r.value(u"Mastro"_s));
    ucoPdcEP->Conto = intero(r.value(u"Conto"_s));
    ucoPdcEP->Partita = intero(r.value(u"Partita"_s));
    // The text is more than display: ModificaSerieConto counts the account as chosen only while it
    // is not empty.
    ucoPdcEP->Text(r.value(u"DesPdcEP"_s).toString());
    ucoPdcEP->Tipo = u"C"_s;
    ucoSerieMod->Codice(intero(r.value(u"Serie"_s)));
    txtLog->clear();
    // The page is enabled and made current before the other two are disabled; in the opposite
    // order QTabWidget would have to leave a disabled current tab by its own choice. The main
    // toolbar then stays hidden until chiudiPagina shows it again.
    TabMandati->setTabEnabled(PaginaModifica, true);
    TabMandati->setCurrentIndex(PaginaModifica);
    TabMandati->setTabEnabled(PaginaRicerca, false);
    TabMandati->setTabEnabled(PaginaDettaglio, false);
    Toolbar->setVisible(false);
}

// Exports by the filters of the last search, not by what the bar holds now, so that the statement
// matches the list on screen. The last argument tells whether that list has rows. The leading ::
// reaches the free function instead of calling this method again.
void frmOrdini::EsportaElenco() {
    ::EsportaElenco(tipo_.tipo, UltimiFiltri(), dbgRicerca->model().topRowCount() > 0);
}

void frmOrdini::EsportaT2000() {
    // As for the print, the order is taken from the result list.
    GridRow r = dbgRicerca->activeRow();
    if (!r.isValid()) return;
    ::EsportaT2000(tipo_.tipo, intero(r.value(u"Serie"_s)), intero(r.value(u"NumReg"_s)));
}

// ---------------------------------------------------------------------------
// Posting page and "Modifica PN" page

bool frmOrdini::ContabilizzaOrdine() {
    // Any row of the order will do: the loop climbs to its header, which holds the series and
    // number. False means that nothing was posted for lack of an order, or the result of the
    // posting routine.
    GridRow r = dbgMandati->activeRow();
    while (r.isValid() && r.band() != BandaTesta) r = r.parent();
    if (!r.isValid()) return false;
    return ::ContabilizzaOrdine(tipo_.tipo, intero(r.value(u"Serie"_s)), intero(r.value(u"NumReg"_s)),
                                ucoDataReg->FormattedText(),
                                {ucoPdcCF->Mastro, ucoPdcCF->Conto, ucoPdcCF->Partita, ucoPdcCF->FlagCF});
}

void frmOrdini::ucoToolbarMod_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"PrimaNotaMod"_s) {
            // When the posting is not done the page stays open with the date and account as
            // entered; an exception has the same effect through the return in the catch. Any other
            // key goes straight to closing the page.
            if (!ContabilizzaOrdine()) return;
            // The detail is loaded again before the page closes, so the user goes back to an order
            // read after its posting.
            CaricaDettaglio();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, objectName() + u'.' + chiave);
        return;
    }
    chiudiPagina(*this, PaginaContabilizzazione);
}

bool frmOrdini::ModificaSerieConto() {
    GridRow r = dbgMandati->activeRow();
    while (r.isValid() && r.band() != BandaTesta) r = r.parent();
    if (!r.isValid()) return false;
    ModificaSerieContoDati d;
    d.Serie = intero(r.value(u"Serie"_s));
    d.NumReg = intero(r.value(u"NumReg"_s));
    // An empty control is passed on as "not chosen" through its own flag, so the routine need not
    // infer it from the code or from the account numbers.
    d.SerieScelta = !ucoSerieMod->Text().isEmpty();
    d.SerieNuova = ucoSerieMod->Codice();
    d.ContoScelto = !ucoPdcEP->Text().isEmpty();
    d.Mastro = ucoPdcEP->Mastro;
    d.Conto = ucoPdcEP->Conto;
    d.Partita = ucoPdcEP->Partita;
    const ModificaSerieContoEsito e = ::ModificaSerieConto(tipo_.tipo, d);
    // On refusal the log, the filters and FlModifica stay untouched, and the caller keeps the page
    // open.
    if (!e.Fatto) return false;
    txtLog->setPlainText(e.Log);
    // The filters take the number and series that the routine returns, not those read from the
    // grid. If order 1/25 comes back as 2/7, the number filter becomes 7 and the series filter 2,
    // and the search looks for the order where it now stands.
    txtNumReg->setText(QString::number(e.NumReg));
    ucoSerie->Codice(e.Serie);
    FlRicerca = true;
    Ricerca();
    // Lowered only after the search, which therefore still runs with FlModifica set.
    FlModifica = false;
    return true;
}

void frmOrdini::ucoToolbarMandati_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Salva"_s) {
            if (!ModificaSerieConto()) return;
        } else if (chiave == u"Annulla"_s) {
            // Nothing has been stored at this point, so leaving only takes lowering the flag and
            // closing the page.
            FlModifica = false;
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Errori::Confine(e, objectName() + u'.' + chiave);
        return;
    }
    chiudiPagina(*this, PaginaModifica);
}

void frmOrdini::ucoPdcCF_AfterClick() {
    if (!mandati()) return;
    if (!ucoPdcCF->Text().isEmpty()) {
        // Three outcomes for payment orders: an account flagged C or F is accepted at once;
        // another with FlMovRes is kept only if the user confirms; one with neither is refused.
        // Both refusals empty the control.
        const bool anagrafico = ucoPdcCF->FlagCF == u"C"_s || ucoPdcCF->FlagCF == u"F"_s;
        if (!anagrafico && !ucoPdcCF->FlMovRes) {
            Seams::prompt().warning(
                u"Attenzione, il conto selezionato non è un conto anagrafico o un conto di residuo patrimoniale!"_s);
            ucoPdcCF->Clear();
        } else if (!anagrafico &&
                   !Seams::prompt().yes(
                       u"Attenzione, il conto selezionato non è un conto anagrafico: confermi?"_s)) {
            ucoPdcCF->Clear();
        }
    }
    // Done even when the text is empty or was just cleared. The condition states the same rule as
    // the check above, and the two must change together.
    ucoPdcCF->Flag.clear();
    ucoPdcCF->SqlWhereAgg = u"(FlagCF = 'C' OR FlagCF = 'F' OR FlMovRes <> 0)"_s;
}

void frmOrdini::ucoPdcEP_AfterClick() {
    if (mandati()) ucoPdcEP->Tipo = u"C"_s;
}

// ---------------------------------------------------------------------------
// Cell buttons and picking

void frmOrdini::ApriRicercaCella(GridRow& riga, const QString& chiave) {
    if (!riga.isValid()) return;
    // Raised while the cells are being set and lowered on the last line, which the catch also
    // reaches. A return added inside the try would leave it raised.
    FlNoAggiorna = true;
    try {
        GridRow testa = riga;
        while (testa.isValid() && testa.band() != BandaTesta) testa = testa.parent();
        const bool postato = testa.isValid() && ordineContabilizzato(testa);
        if (chiave == u"DesPdcEP"_s && riga.band() == BandaTesta) {
            if (!postato) {
                const std::optional<QVariantMap> s = Seams::pickers().pick(
                    Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"Tipo"_s, u"C"_s}});
                // A pick without a Partita is ignored silently; one with a Partita but without
                // FlCassa is refused with a warning.
                if (s && intero(s->value(u"Partita"_s)) != 0) {
                    if (!s->value(u"FlCassa"_s).toBool()) {
                        Seams::prompt().warning(u"Attenzione, il conto selezionato non è un conto cassa"_s);
                    } else {
                        for (const QString& k : {u"Mastro"_s, u"Conto"_s, u"Partita"_s})
                            (void)riga.setValue(k, s->value(k));
                        // Comes after the three keys are set, as the description is that of the
                        // account the row now holds.
                        Globale::ImpostaDescrizioneConto(u"DesPdcEP"_s, riga);
                    }
                }
            }
        } else if ((chiave == u"Impegno"_s || chiave == u"Accertamento"_s) && riga.band() == BandaRighe) {
            // The kinds test different columns. A payment row with Impegno 12 and ProgressivoI 0
            // may still pick; a collection row with Accertamento 12 may not.
            const bool riferita =
                mandati()
                    ? intero(riga.value(u"ProgressivoI"_s)) > 0 || intero(riga.value(u"ProgressivoA"_s)) > 0
                    : intero(riga.value(u"Impegno"_s)) > 0 || intero(riga.value(u"Accertamento"_s)) > 0;
            // An order already posted, or one whose header has FlGiroConto, does not open the
            // selection.
            if (!riferita && !postato && !testa.value(u"FlGiroConto"_s).toBool())
                SelezionaImpAcc(riga, chiave);
        } else if (chiave == u"DesCliFor"_s && riga.band() == BandaTesta) {
            if (!riga.value(u"FlChiuso"_s).toBool() && dbgMandati->canEdit(riga, chiave)) {
                QVariantMap a{{u"HelpTipo"_s, u"Help"_s}};
                const QString testo = riga.value(u"DesCliFor"_s).toString();
                // The typed text becomes a search only while no code is set. Once CliFor holds
                // one, the text is the name belonging to it and the picker opens without it.
                if (!testo.isEmpty() && intero(riga.value(u"CliFor"_s)) == 0) a.insert(u"Ricerca"_s, testo);
                const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor(a);
                if (s && intero(s->value(u"Codice"_s)) != 0) {
                    (void)riga.setValue(u"CliFor"_s, s->value(u"Codice"_s));
                    (void)riga.setValue(u"DesCliFor"_s, s->value(u"RagSocExt"_s));
                }
            }
        } else if (chiave == u"AggRif"_s && riga.band() == BandaRighe && mandati()) {
            const int impegno = intero(riga.value(u"Impegno"_s));
            QVariantMap a{{u"HelpTipo"_s, u"ImpegniLQ"_s},
                          {u"StatoImpegno"_s, u"X"_s},
                          {u"NumReg"_s, impegno},
                          {u"DataMax"_s, testa.value(u"DataReg"_s).toDate().toString(u"dd/MM/yyyy"_s)},
                          {u"FlChiuso"_s, true},
                          {u"CliFor"_s, intero(testa.value(u"CliFor"_s))}};
            // One query answers two questions: a valid date says that the Impegno is a residual
            // one, and the date itself becomes the lower limit of the search. With no matching row
            // the date is invalid and the other branch applies.
            const QDate residuo = Globale::ConnessioneEnte()
                                      .scalar(
                                          u"SELECT DataReg FROM Impegni WHERE Anno = ? AND NumReg = ? AND "
                                          u"FlResiduo <> 0"_s,
                                          {riga.value(u"AnnoI"_s), impegno})
                                      .toDate();
            if (residuo.isValid()) {
                a.insert(u"DataMin"_s, residuo.toString(u"dd/MM/yyyy"_s));
                a.insert(u"FlagResiduo"_s, u"S"_s);
                // The answer is inverted: Yes to the residual ones gives FlCompetenza false, No
                // gives true.
                a.insert(u"FlCompetenza"_s, !Seams::prompt().yes(u"Vuoi cercare le liquidazioni residue?"_s));
            } else {
                a.insert(u"FlagResiduo"_s, u"N"_s);
                a.insert(u"FlCompetenza"_s, true);
            }
            const std::optional<QVariantMap> s = Seams::pickers().pick(Conti::Ricerche, a);
            // The pick must belong to the row's own Impegno and carry both journal keys. The
            // question stands last in the chain, so the user is not asked about a pick that cannot
            // be used.
            if (s && intero(s->value(u"NumReg"_s)) == impegno && intero(s->value(u"NumRegPN"_s)) != 0 &&
                intero(s->value(u"AnnoPN"_s)) != 0 &&
                Seams::prompt().yes(u"Confermi l'aggiornamento dei riferimenti alla riga del Mandato con la "
                                    u"registrazione selezionata?"_s)) {
                (void)riga.setValue(u"NumRegPN"_s, s->value(u"NumRegPN"_s));
                (void)riga.setValue(u"AnnoPN"_s, s->value(u"AnnoPN"_s));
                // The new references are written at once instead of waiting for the user to leave
                // the row.
                dbgMandati->updateData();
            }
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Fiscali::ErroreComune(e);
    }
    FlNoAggiorna = false;
}

void frmOrdini::SelezionaImpAcc(GridRow& riga, const QString& Tipo) {
    GridRow testa = riga.parent();
    if (!testa.isValid()) return;
    // The header must be stored and unchanged, because its series, number, CliFor and date are
    // read from it below and the new rows are attached to it.
    if (testa.isNew() || testa.hasChanges()) {
        Seams::prompt().warning(
            mandati()
                ? u"Prima di selezionare un Impegno/Accertamento occorre confermare l'inserimento del Mandato!"_s
                : u"Prima di selezionare un Impegno/Accertamento occorre confermare l'inserimento della "
                  u"Reversale!"_s);
        return;
    }
    const int anno = Globale::Run().AnnoCorrente, serie = intero(testa.value(u"Serie"_s)),
              numero = intero(testa.value(u"NumReg"_s));
    // The mark left on the cell tells which key opened the selection. It is read once and cleared,
    // so that the next opening does not inherit it.
    const bool f10 = riga.mark(Tipo, u"Tag"_s).toInt() == 121;
    riga.setMark(Tipo, u"Tag"_s, QVariant());

    frmRicerche f(this);
    f.ClearAll();
    // The list name returned here serves twice: it sets up the window, and its ending "LQ" later
    // tells RigheSceltaImpAcc how to read the chosen rows.
    const QString lista =
        ImpostaRicercaImpAcc(f, {Tipo, FlDettaglioCompetenza, f10, riga.value(Tipo).toString(),
                                 intero(testa.value(u"CliFor"_s)), testa.value(u"DataReg"_s).toDate()});
    f.HelpTipo(lista);
    f.exec();

    const bool impegno = Tipo == u"Impegno"_s;
    if (f.NumReg != 0) {
        // One row chosen: the row being edited takes it and is checked when written.
        if (!impegno && AccertamentoAlboRifiutato(f.Travaso)) return;
        // A row points at one side only. For "Accertamento", pieno is "A" and vuoto is "I": AnnoA,
        // Accertamento and ProgressivoA are filled, while AnnoI, Impegno and ProgressivoI are
        // emptied.
        const QString pieno = impegno ? u"I"_s : u"A"_s, vuoto = impegno ? u"A"_s : u"I"_s;
        (void)riga.setValue(u"Anno"_s + pieno, anno);
        (void)riga.setValue(Tipo, f.NumReg);
        (void)riga.setValue(u"Progressivo"_s + pieno, f.Progressivo);
        (void)riga.setValue(u"Anno"_s + vuoto, QVariant());
        (void)riga.setValue(impegno ? u"Accertamento"_s : u"Impegno"_s, QVariant());
        (void)riga.setValue(u"Progressivo"_s + vuoto, QVariant());
        // A choice without a journal entry leaves the row's NumRegPN and AnnoPN as they were.
        if (f.NumRegPN != 0) {
            (void)riga.setValue(u"NumRegPN"_s, f.NumRegPN);
            (void)riga.setValue(u"AnnoPN"_s, f.AnnoPN);
        }
        // The row shows at once the account and description of what it now
        // points at, and what is left of it.
        dbgMandati_InitializeRow(riga);
        // When no residual can be given, ImportoRes keeps its value.
        if (const std::optional<Amount> residuo = residuoRiga(riga))
            (void)riga.setValue(u"ImportoRes"_s, QVariant::fromValue(*residuo));
        return;
    }

    // Several rows chosen (or none): each becomes a row of the order that goes
    // through the row check like a typed one; a refused row is not written.
    std::vector<RigaSceltaImpAcc> righe;
    // Without selected rows the vector stays empty: no row is added, but the pending one is still
    // dropped and the refresh below still runs.
    if (f.SelRighe) righe = RigheSceltaImpAcc(Tipo, lista.endsWith(u"LQ"_s), *f.SelRighe);
    // The row the selection started from is given up, as each choice gets a new row of its own.
    dbgMandati->cancelActive();
    for (const RigaSceltaImpAcc& s : righe) {
        if (!impegno && AccertamentoAlboRifiutato(s.Travaso)) continue;
        GridRow n = dbgMandati->addRow(BandaRighe, testa);
        if (!n.isValid()) continue;
        // A zero is written as null, so the side not in use stays empty: a choice with AnnoI 0 and
        // Impegno 0 leaves both cells blank.
        const auto metti = [&n](const QString& k, int v) {
            (void)n.setValue(k, v != 0 ? QVariant(v) : QVariant());
        };
        metti(u"AnnoI"_s, s.AnnoI);
        metti(u"Impegno"_s, s.Impegno);
        metti(u"ProgressivoI"_s, s.ProgressivoI);
        metti(u"AnnoA"_s, s.AnnoA);
        metti(u"Accertamento"_s, s.Accertamento);
        metti(u"ProgressivoA"_s, s.ProgressivoA);
        metti(u"NumRegPN"_s, s.NumRegPN);
        metti(u"AnnoPN"_s, s.AnnoPN);
        (void)n.setValue(u"Importo"_s, QVariant::fromValue(s.Importo));
        // A refused row is cancelled at once, so that it is not still pending when the next one is
        // added.
        if (!dbgMandati->updateData()) dbgMandati->cancelActive();
    }
    // Raised here whatever the single rows gave, because FineInserimento returns at once without
    // it and the page and buttons would stay locked.
    FlRigaValida = true;
    FineInserimento();
    FlRicerca = true;
    Ricerca();
    // The header is taken afresh from the grid, since the search has run after testa was obtained;
    // anno, serie and numero are plain numbers read before the selection and still identify the
    // order.
    GridRow t = dbgMandati->activeRow();
    while (t.isValid() && t.band() != BandaTesta) t = t.parent();
    if (t.isValid()) {
        t.setTag(dbgMandati->objectName());
        AggiornaTotale(anno, serie, numero, t);
    }
    // Needs only the three numbers, so it runs even when no header is active after the search.
    AggiornaCollegati(anno, serie, numero);
}
