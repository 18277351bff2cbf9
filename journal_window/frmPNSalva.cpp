// "Salva" of the journal entry window: the checks, the save of the entry through
// the journal engine, the outcome and the reminder of suspended VAT.

#include "body/claEnte.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "journal_window/frmPN.h"
#include "parties/claCliFor.h"
#include "ui_frmPN.h"

#include <QAction>

using namespace Qt::StringLiterals;

bool frmPN::ControlliSalva() {
    // The cell being edited on an allocation tab is stored first.
    for (QWidget* f : std::initializer_list<QWidget*>{ui_->frmCdC, ui_->frmScadenzario, ui_->frmImpegni,
                                                      ui_->frmAccertamenti, ui_->frmMR})
        for (Grid* g : f->findChildren<Grid*>())
            if (g->isEditing()) (void)g->commitEditor();

    const EsitoControlliSalva e = ControllaSalvataggio(doc_);
    if (e.stato == EsitoControlliSalva::Stato::Superati) return true;
    if (e.scheda >= 0) ui_->tabPN->setCurrentIndex(e.scheda);
    return false;
}

void frmPN::Salva() {
    if (!ControlliSalva()) return;
    try {
        EsitoSalvaRegistrazione e;
        {
            Clessidra clessidra;
            doc_.Testa.NumReg = ui_->txtNumReg->text().trimmed().toInt();
            doc_.Testa.NumRegNew = flModifica_ ? ui_->txtNumRegNew->text().trimmed().toInt() : 0;
            e = SalvaRegistrazione(doc_);
        }
        Prompt& prompt = Seams::prompt();
        if (e.esito != EsitoPN::Fatto) {
            // An empty message: the engine told the user itself.
            if (!e.Msg.isEmpty()) prompt.error(u"Aggiornamento Prima Nota interrotto\r\n"_s + e.Msg);
            return;
        }
        prompt.info(u"Prima Nota aggiornata correttamente\r\n"_s + e.Msg);
        pulsante(u"Salva"_s)->setEnabled(false);

        // The parties of the entry that still have invoices with suspended VAT to settle.
        for (const int cliFor : AnagraficheIvaSospesa(doc_)) {
            claCliFor cf;
            (void)cf.Cerca(cliFor);
            prompt.info(u"Esistono fatture non saldate con IVA in sospensione per l'anagrafica "_s +
                        cf.RagSocExt);
            if (ServiziElaborazioni* elaborazioni = Servizi::di<ServiziElaborazioni>())
                elaborazioni->ElaborazioneIvaSospesa(this, cliFor);
        }
        ImpostaStatoIniziale();
        CercaRegistrazioni();
    } catch (const std::exception& ex) {
        Errori::Confine(ex, u"frmPN.Salva"_s);
    }
}
