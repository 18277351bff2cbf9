// The subject fields of the registry window: tabs "Dettagli" and "Dati
// Professionali", the display of a subject, its save and the caller's prefill.

#include "common/db/Db.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "lookups/ucoCollProf.h"
#include "parties/frmCliFor.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// The state of the subject fields.
struct frmCliFor::Dettagli {
    int codiceMostrato = 0;  // the subject shown in the detail; 0 none
};

void frmCliFor::CancellaDettagli::operator()(Dettagli* d) const {
    delete d;
}

void frmCliFor::CostruisciDettagli() {
    d_.reset(new Dettagli);

    auto* dettaglio = new QFormLayout(frmDettaglio);
    auto* dataFine = new ucoData(frmDettaglio);
    dataFine->setObjectName(u"ucoDataFine"_s);
    dettaglio->addRow(u"Data Cessazione"_s, dataFine);

    auto* professionali = new QFormLayout(frmDatiProfessionali);
    auto* collProf = new ucoCollProf(frmDatiProfessionali);
    collProf->setObjectName(u"ucoCollProf"_s);
    professionali->addRow(u"Causale Ritenuta"_s, collProf);
    auto* iscrizione = new ucoData(frmDatiProfessionali);
    iscrizione->setObjectName(u"ucoDataIscrizione"_s);
    professionali->addRow(u"Data Iscrizione"_s, iscrizione);
    auto* cancellazione = new ucoData(frmDatiProfessionali);
    cancellazione->setObjectName(u"ucoDataCancellazione"_s);
    professionali->addRow(u"Data Cancellazione"_s, cancellazione);
}

void frmCliFor::MostraAnagrafica(int codice) {
    d_->codiceMostrato = codice != 0 ? codice : codiceAttivo();
    frmDettaglio->setEnabled(false);
    frmDatiProfessionali->setEnabled(false);
}

void frmCliFor::PulisciDettagli() {
    d_->codiceMostrato = 0;
}

void frmCliFor::AbilitaDettagli(bool) {}

bool frmCliFor::SalvaAnagrafica() {
    return false;
}

void frmCliFor::PreparaNuovo() {
    txtRagSocR->clear();
    txtCodFiscR->clear();
    PulisciDettaglio();
    nuovo_ = true;
    AbilitaModifica();
}

void frmCliFor::ApplicaDatiChiamante() {}

void frmCliFor::ImpostaDefaultFPA() {}

void frmCliFor::CaricaPagamenti() {}
