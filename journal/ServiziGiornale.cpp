#include "journal/ServiziGiornale.h"

#include "common/run/Seams.h"
#include "journal/ImportiCollegamento.h"

using namespace Qt::StringLiterals;

void ServiziGiornale::CalcolaImportoSaldato(RigaFinCollegata& riga) {
    riga.ImportoSaldato = ImportiCollegamento::ImportoSaldato(riga);
}

void ServiziGiornale::AggiornaImportoSaldato(const RigaFinCollegata& riga) {
    ImportiCollegamento::AggiornaImportoSaldato(riga);
}

bool ServiziGiornale::ModificaPnCliFor(int, int, int, int, bool, const QString&, int) {
    Seams::prompt().warning(
        u"Modifica dell'anagrafica in prima nota: funzione non disponibile in questa versione."_s);
    return false;
}

void RegistraServiziPrimaNota() {
    Servizi::registra<ServiziPrimaNota>(std::make_shared<ServiziGiornale>());
}
