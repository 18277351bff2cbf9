#include "journal/claPNRigaF.h"

#include "journal/ImportiCollegamento.h"

namespace {

RigaFinCollegata collegamento(const claPNRigaF& l) {
    RigaFinCollegata r;
    r.AnnoI = l.AnnoI;
    r.Impegno = l.Impegno;
    r.ProgressivoI = l.ProgressivoI;
    r.AnnoA = l.AnnoA;
    r.Accertamento = l.Accertamento;
    r.ProgressivoA = l.ProgressivoA;
    r.AnnoPN = l.AnnoPN;
    r.NumRegPN = l.NumRegPN;
    r.ImportoSaldato = l.ImportoSaldato;
    return r;
}

}  // namespace

void claPNRigaF::CalcolaImportoLiquidato() {
    Importo = ImportiCollegamento::ImportoLiquidato(collegamento(*this));
}

void claPNRigaF::CalcolaImportoSaldato() {
    ImportoSaldato = ImportiCollegamento::ImportoSaldato(collegamento(*this));
}

void claPNRigaF::AggiornaImportoSaldato() const {
    ImportiCollegamento::AggiornaImportoSaldato(collegamento(*this));
}
