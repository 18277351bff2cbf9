/*
 * Hands the link to the ImportiCollegamento routines as one plain record and keeps in the row what
 * the two calculations return.
 */
#include "journal/claPNRigaF.h"

#include "journal/ImportiCollegamento.h"

RigaFinCollegata claPNRigaF::Collegamento() const {
    RigaFinCollegata r;
    r.AnnoI = Impegno.Anno;
    r.Impegno = Impegno.Numero;
    r.ProgressivoI = Impegno.Progressivo;
    r.AnnoA = Accertamento.Anno;
    r.Accertamento = Accertamento.Numero;
    r.ProgressivoA = Accertamento.Progressivo;
    r.AnnoPN = AnnoPN;
    r.NumRegPN = NumRegPN;
    r.ImportoSaldato = ImportoSaldato;
    return r;
}

void claPNRigaF::CalcolaImportoLiquidato() {
    Importo = ImportiCollegamento::ImportoLiquidato(Collegamento());
}

void claPNRigaF::CalcolaImportoSaldato() {
    ImportoSaldato = ImportiCollegamento::ImportoSaldato(Collegamento());
}

// Writes the ImportoSaldato held at the time of the call, so CalcolaImportoSaldato has to run
// first for a fresh figure.
void claPNRigaF::AggiornaImportoSaldato() const {
    ImportiCollegamento::AggiornaImportoSaldato(Collegamento());
}
