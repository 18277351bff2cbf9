#include "journal/claPNRigaF.h"

#include "journal/ImportiCollegamento.h"

namespace {

RigaFinCollegata collegamento(const claPNRigaF& l) {
    RigaFinCollegata r;
    r.AnnoI = l.Impegno.Anno;
    r.Impegno = l.Impegno.Numero;
    r.ProgressivoI = l.Impegno.Progressivo;
    r.AnnoA = l.Accertamento.Anno;
    r.Accertamento = l.Accertamento.Numero;
    r.ProgressivoA = l.Accertamento.Progressivo;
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
