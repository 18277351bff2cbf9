// Modify mode of the commitments and assessments windows: tab 2 offers the
// party, and on a row its accounts, centre and unit; saving carries them into the
// linked documents (ModificaImpAcc).

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "commitments/CelleImpAcc.h"
#include "commitments/ModificaImpAcc.h"
#include "commitments/frmImpAcc.h"
#include "commitments/ucoImpAcc.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "ui_frmImpAcc.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

using celle_impacc::kCrLf;

using valori_documento::intero;

}  // namespace

// Starts from the editor's active row: band 0 is the header, band 1 a detail row and band 2, on
// commitments alone, a liquidation. It stores the keys of that choice in rigaModifica_, fills the
// look-ups with the present values and moves to tab 2. The save methods later read bandaModifica_
// and rigaModifica_, not the active row.
void frmImpAcc::ApriModifica() {
    const GridRow r = editor_->ActiveRow();
    const bool impegni = lato_.commitments;
    const int banda = r.isValid() ? r.band() : -1;
    // Without an active row banda is -1 and fails here too. On assessments the limit is 1, so a
    // row of band 2 is refused with the same warning.
    if (banda < 0 || banda > (impegni ? 2 : 1)) {
        Seams::prompt().warning(impegni ? u"Selezionare una riga impegno o liquidazione!"_s
                                        : u"Selezionare una riga di dettaglio!"_s);
        return;
    }
    const claEsercizio& es = Globale::Esercizio();
    // From a liquidation this climbs two levels. The document's number has to come from band 0,
    // because the NumReg of a band 2 row is stored below as NumRegPN, the number of the journal
    // entry.
    GridRow testa = r;
    while (testa.band() > 0) testa = testa.parent();
    // A liquidation borrows accounts, centre and unit from the commitment row above it; the other
    // bands use the row itself.
    const GridRow riga = banda == 2 ? r.parent() : r;
    flagModifica_ = true;
    bandaModifica_ = banda;
    // What the correction addresses; the checks read the stored document.
    rigaModifica_.clear();
    // The map was emptied first, so the journal keys of an earlier liquidation cannot remain when
    // a header or a detail row is now chosen.
    rigaModifica_.insert(u"NumReg"_s, testa.value(u"NumReg"_s));
    // A header row changes the document's party: no row of it is addressed.
    rigaModifica_.insert(u"Progressivo"_s, banda == 0 ? QVariant(0) : riga.value(u"Progressivo"_s));
    if (banda == 2) {
        rigaModifica_.insert(u"AnnoPN"_s, r.value(u"Anno"_s));
        rigaModifica_.insert(u"NumRegPN"_s, r.value(u"NumReg"_s));
        rigaModifica_.insert(u"RigaPN"_s, r.value(u"Riga"_s));
    }

    // The look-ups: the party always, the accounts of a row (shown, not usable, for a liquidation).
    const bool conti = banda != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->ucoPdcF, ui_->ucoPdcEP, ui_->ucoCdR, ui_->ucoUPB,
                                                      ui_->lblPdcF, ui_->lblPdcEP, ui_->lblCdR, ui_->lblUPB})
        w->setVisible(conti);
    // Cleared for a header as well, where the boxes are hidden, so that no account of an earlier
    // modification stays in them.
    ui_->ucoPdcF->Clear();
    ui_->ucoPdcEP->Clear();
    if (conti) {
        ui_->ucoPdcF->Tipo = riga.value(u"Tipo"_s).toString();
        ui_->ucoPdcF->Titolo = intero(riga.value(u"Titolo"_s));
        ui_->ucoPdcF->Categoria = intero(riga.value(u"Categoria"_s));
        ui_->ucoPdcF->Capitolo = intero(riga.value(u"Capitolo"_s));
        ui_->ucoPdcF->Voce = intero(riga.value(u"Voce"_s));
        // The five parts of the key are already in the look-up when the search reads them back. If
        // the account is not found, the key stays and the description remains blank.
        claPdcF f;
        if (f.Cerca(ui_->ucoPdcF->Tipo, ui_->ucoPdcF->Titolo, ui_->ucoPdcF->Categoria, ui_->ucoPdcF->Capitolo,
                    ui_->ucoPdcF->Voce) == claPdcF::EsitoCerca::Trovato) {
            ui_->ucoPdcF->Text(f.DescrizioneExt);
            claPdcEP ep;
            // A Partita of 0 means that the account has no counterpart to propose, and the second
            // look-up stays empty.
            if (f.Partita != 0 && ep.Cerca(f.Mastro, f.Conto, f.Partita) == claPdcEP::EsitoCerca::Trovato) {
                ui_->ucoPdcEP->Mastro = ep.Mastro;
                ui_->ucoPdcEP->Conto = ep.Conto;
                ui_->ucoPdcEP->Partita = ep.Partita;
                ui_->ucoPdcEP->Text(ep.DescrizioneExt);
            }
        }
        if (es.GestCdR) ui_->ucoCdR->Codice(intero(riga.value(u"CodCdR"_s)));
        if (es.GestUPB) ui_->ucoUPB->Codice(intero(riga.value(u"CodUPB"_s)));
        // Only a detail row can change these. On a liquidation SalvaModificaLiquidazione reads
        // nothing but the party.
        const bool abilitati = banda == 1;
        ui_->ucoPdcF->Enabled(abilitati);
        ui_->ucoPdcEP->Enabled(abilitati);
        ui_->ucoCdR->setEnabled(abilitati && es.GestCdR);
        ui_->ucoUPB->setEnabled(abilitati && es.GestUPB);
    }
    ui_->ucoCliForModifica->Clear();
    // A liquidation can have a party of its own, so that one is proposed instead of the header's.
    // Code 0 skips the search and leaves the box empty.
    const QVariant parte = banda == 2 ? r.value(u"CliFor"_s) : testa.value(u"CliFor"_s);
    if (intero(parte) != 0) (void)ui_->ucoCliForModifica->Cerca(intero(parte));

    ui_->txtLog->clear();
    QTabWidget* t = ui_->tabImpAcc;
    // Tab 2 is enabled and selected before the other two are disabled: disabling the current tab
    // would make the tab widget pick another by itself.
    t->setTabEnabled(2, true);
    t->setCurrentIndex(2);
    t->setTabEnabled(0, false);
    t->setTabEnabled(1, false);
    if (impegni) t->setTabText(2, banda == 2 ? u"Modifica Liquidazione"_s : u"Modifica Impegno"_s);
    // The main toolbar forwards commands to the editor, which must not change while its row is
    // being modified.
    ui_->Toolbar->setVisible(false);
    // Saving needs a stored document to change.
    if (intero(rigaModifica_.value(u"NumReg"_s)) != 0) ui_->ucoToolbarMod->ButtonEnable(u"Salva"_s);
}

// A save that returns false leaves tab 2 open with what was entered, so the user can correct it
// and try again. An exception has the same effect after its message.
void frmImpAcc::ucoToolbarMod_ButtonClick(const QString& chiave) {
    try {
        if (chiave == u"Salva") {
            const bool fatto = bandaModifica_ == 2 ? SalvaModificaLiquidazione() : SalvaModifica();
            if (fatto) ChiudiModifica();
        } else if (chiave == u"Annulla") {
            flagModifica_ = false;
            ChiudiModifica();
        }
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
    }
}

// Undoes the tab and toolbar changes of ApriModifica and lands on the editor. Salva is disabled
// here because ApriModifica enables it again only for a document number other than 0.
void frmImpAcc::ChiudiModifica() {
    QTabWidget* t = ui_->tabImpAcc;
    t->setTabEnabled(0, true);
    t->setTabEnabled(1, true);
    t->setCurrentIndex(1);
    t->setTabEnabled(2, false);
    ui_->ucoToolbarMod->ButtonDisable(u"Salva"_s);
    ui_->Toolbar->setVisible(true);
}

// After a choice the type is set again to the window's side, U for commitments and E for
// assessments, since SalvaModifica sends the look-up's Tipo as it stands.
void frmImpAcc::ucoPdcF_AfterClick() {
    ui_->ucoPdcF->Tipo = lato_.commitments ? u"U"_s : u"E"_s;
}

// Collects the new values, has them checked, asks for confirmation and only then writes. A false
// return means refused, declined or not written, and flagModifica_ stays set.
bool frmImpAcc::SalvaModifica() {
    Prompt& p = Seams::prompt();
    const claEsercizio& es = Globale::Esercizio();
    const QVariantMap& m = rigaModifica_;
    DatiModifica dati;
    dati.NumReg = intero(m.value(u"NumReg"_s));
    dati.CliForNuovo = ui_->ucoCliForModifica->Codice;
    // For a header just the number and the new party are filled in; the row fields keep the
    // defaults of DatiModifica.
    if (bandaModifica_ == 1) {
        dati.Progressivo = intero(m.value(u"Progressivo"_s));
        dati.Tipo = ui_->ucoPdcF->Tipo;
        dati.Titolo = ui_->ucoPdcF->Titolo;
        dati.Categoria = ui_->ucoPdcF->Categoria;
        dati.Capitolo = ui_->ucoPdcF->Capitolo;
        dati.Voce = ui_->ucoPdcF->Voce;
        dati.Mastro = ui_->ucoPdcEP->Mastro;
        dati.Conto = ui_->ucoPdcEP->Conto;
        dati.Partita = ui_->ucoPdcEP->Partita;
        // Where the year does not manage centres or units, 0 is sent whatever the box holds.
        dati.CodCdR = es.GestCdR ? ui_->ucoCdR->Codice() : 0;
        dati.CodUPB = es.GestUPB ? ui_->ucoUPB->Codice() : 0;
    }
    ModificaImpAcc mod(lato_.lato, *Globale::Run().cnAzienda);
    const ModificaImpAcc::Verifica v = mod.Controlla(dati);
    if (!v.Errore.isEmpty()) {
        p.error(v.Errore);
        return false;
    }
    // Errore stops both sides. Problemi stops a commitment, while on an assessment the user may
    // accept them and then still gets the general question below.
    if (!v.Problemi.isEmpty()) {
        if (lato_.commitments) {
            p.warning(u"Attenzione, la riga contiene errori:"_s + kCrLf + v.Problemi);
            return false;
        }
        if (!p.yes(v.Problemi + u"Confermi?"_s)) return false;
    }
    if (!p.yes(u"Confermi le modifiche?"_s)) return false;
    // The wait cursor comes after the last question, so it does not cover a dialog.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool fatto = mod.SalvaModifica(dati);
    QGuiApplication::restoreOverrideCursor();
    if (!fatto) return false;
    ui_->txtLog->setPlainText(mod.Log);
    editor_->NumReg(dati.NumReg);
    flagModifica_ = false;
    return true;
}

// Changes the party of one liquidation, addressed by its commitment row together with the year,
// number and line of the journal entry. Controlla is not called on this path, so a missing party
// is refused here before the question.
bool frmImpAcc::SalvaModificaLiquidazione() {
    Prompt& p = Seams::prompt();
    const QVariantMap& m = rigaModifica_;
    DatiLiquidazione dati;
    dati.NumReg = intero(m.value(u"NumReg"_s));
    dati.Progressivo = intero(m.value(u"Progressivo"_s));
    dati.AnnoPN = intero(m.value(u"AnnoPN"_s));
    dati.NumRegPN = intero(m.value(u"NumRegPN"_s));
    dati.Riga = intero(m.value(u"RigaPN"_s));
    dati.CliForNuovo = ui_->ucoCliForModifica->Codice;
    if (dati.CliForNuovo == 0) {
        p.error(u"Inserire l'anagrafica!"_s);
        return false;
    }
    if (!p.yes(u"Confermi le modifiche?"_s)) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ModificaImpAcc mod(lato_.lato, *Globale::Run().cnAzienda);
    const bool fatto = mod.SalvaModificaLiquidazione(dati);
    QGuiApplication::restoreOverrideCursor();
    if (!fatto) return false;
    ui_->txtLog->setPlainText(mod.Log);
    editor_->NumReg(dati.NumReg);
    flagModifica_ = false;
    return true;
}
