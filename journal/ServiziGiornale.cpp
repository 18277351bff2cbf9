#include "journal/ServiziGiornale.h"

#include "journal/AnagraficaPN.h"
#include "journal/ImportiCollegamento.h"

using namespace Qt::StringLiterals;

void ServiziGiornale::CalcolaImportoSaldato(RigaFinCollegata& riga) {
    riga.ImportoSaldato = ImportiCollegamento::ImportoSaldato(riga);
}

void ServiziGiornale::AggiornaImportoSaldato(const RigaFinCollegata& riga) {
    ImportiCollegamento::AggiornaImportoSaldato(riga);
}

bool ServiziGiornale::ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo,
                                       bool MantieniTransazione, const QString& Tipo, int NumDoc) {
    return AnagraficaPN::ModificaPnCliFor(NumReg, Riga, CliForVecchio, CliForNuovo, MantieniTransazione, Tipo,
                                          NumDoc);
}

void RegistraServiziPrimaNota() {
    Servizi::registra<ServiziPrimaNota>(std::make_shared<ServiziGiornale>());
}
