// The subject fields of the registry window: tabs "Dettagli" and "Dati
// Professionali", the display of a subject, its save and the caller's prefill.
// The controls and their rules are DettagliCliFor's; the checks and the write,
// claDettaglioCliFor's.

#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Grid.h"
#include "parties/claDettaglioCliFor.h"
#include "parties/frmCliFor.h"
#include "parties/ucoCatCF.h"
#include "parties/widgets/DettagliCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The state of the subject fields.
struct frmCliFor::Dettagli {
    DettagliCliFor* controlli = nullptr;  // owned by the frame of tab 1
};

void frmCliFor::CancellaDettagli::operator()(Dettagli* d) const {
    delete d;
}

void frmCliFor::CostruisciDettagli() {
    d_.reset(new Dettagli);
    d_->controlli = new DettagliCliFor(frmDettaglio, frmDatiProfessionali);
    d_->controlli->Nuovo = [this] { return nuovo_; };
}

void frmCliFor::InizializzaDettagli() {
    d_->controlli->Inizializza();
}

void frmCliFor::MostraAnagrafica(int codice) {
    if (codice == 0) codice = codiceAttivo();
    if (codice == 0) return;
    if (!d_->controlli->MostraAnagrafica(codice)) {
        // The subject is no longer there: nothing of the one shown before may stay
        // on show as if it were the list's row.
        PulisciDettaglio();
        return;
    }
    // The addresses shown again on the contacts tab.
    for (auto [da, a] : {std::pair{"txtEmail", "txtEmailR"}, std::pair{"txtPEC", "txtPECR"},
                         std::pair{"txtInternet", "txtInternetR"}})
        if (auto* r = findChild<QLineEdit*>(QString::fromLatin1(a)))
            r->setText(findChild<QLineEdit*>(QString::fromLatin1(da))->text());
    if (ModoInterno()) {
        CaricaContatti();
        if (ServiziInterna* i = Servizi::di<ServiziInterna>(); i && tabCliFor->isTabVisible(3))
            i->CaricaContratti(frmContratti, codice);
    }
    CaricaCIG();
    CaricaDURC();
    if (gestioneSoci()) CaricaContributi();
}

void frmCliFor::PulisciDettagli() {
    d_->controlli->PulisciDettagli();
    for (Grid* g : {dbgRubrica, dbgCIG, dbgDURC, dbgContributi}) g->setBands({});
}

void frmCliFor::AbilitaDettagli(bool modifica) {
    if (modifica) d_->controlli->ApplicaRegole();
}

bool frmCliFor::SalvaAnagrafica() {
    DettagliCliFor& c = *d_->controlli;
    claDettaglioCliFor d = c.Dettaglio();
    const bool controllato = d.ControllaAnagrafica() == claDettaglioCliFor::Esito::Superato;
    // A new subject is written into a fresh list, whatever the checks said.
    if (nuovo_) CaricaGriglia();
    const bool scritto = controllato && d.Scrivi() == claDettaglioCliFor::Esito::Superato;
    c.Riporta(d);
    if (!scritto) return false;

    const int codice = d.Codice;
    if (daChiamante_) {
        // The caller finds the subject written, and its code in the result group.
        leggiRisultati(codice);
        modificaInCorso_ = false;
        nuovo_ = false;
        if (!chiusa_) {
            chiusa_ = true;
            Form_Unload();
            accept();
            close();
        }
        return true;
    }
    nuovo_ = false;
    PulisciDettaglio();
    CaricaGriglia();
    GridBuffer& righe = dbgCliFor->model().buffer();
    for (int i = 0; i < righe.fetchedTopRows(); ++i) {
        GridRow r = righe.topRow(i);
        if (r.isValid() && r.value(u"Codice"_s).toInt() == codice) {
            dbgCliFor->setActiveCell(r);
            break;
        }
    }
    MostraAnagrafica(0);
    modificaInCorso_ = false;
    return true;
}

void frmCliFor::PreparaNuovo() {
    txtRagSocR->clear();
    txtCodFiscR->clear();
    ucoCatCFR->Clear();
    if (ModoInterno()) {
        // Every contract state, so that the new subject's row is listed.
        cmdStatoContratti->setProperty("Tag", QString());
        cmdStatoContratti_Click();
    }
    PulisciDettaglio();
    nuovo_ = true;
    try {
        // The list shows the subject being added as a row of its own.
        GridRow r = dbgCliFor->addRow();
        if (r.isValid()) dbgCliFor->setActiveCell(r);
    } catch (const std::exception&) {
        // A list not loaded (a cloud database waiting for a name) has no row to add.
    }
    AbilitaModifica();
    d_->controlli->PreparaNuovo();
}

void frmCliFor::ApplicaDatiChiamante() {
    // The prefill fields are public fields of the result group, by the same names.
    d_->controlli->ApplicaDatiChiamante(Risultati());
}

void frmCliFor::ImpostaDefaultFPA() {
    d_->controlli->ImpostaDefaultFPA();
}

void frmCliFor::CaricaPagamenti() {
    d_->controlli->CaricaPagamenti();
}
