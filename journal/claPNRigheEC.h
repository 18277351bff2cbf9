#pragma once
// The due-date rows of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.
// The rules of open items are the collection's own operations too.

#include "common/values/Collezione.h"
#include "journal/PartiteAperte.h"
#include "journal/claPNRigaEC.h"

class claPNRigheEC : public Collezione<claPNRigaEC> {
  public:
    claPNRigheEC() : Collezione(u'R') {}

    // Adds a row keyed "S" + a second running number of its own, filled with
    // party, amount, sign and payment terms.
    claPNRigaEC& AddShort(int CliFor, const Amount& Importo, const QString& Segno, const QString& CodPag);

    // Closes or reopens the item (PartiteAperte::ElaboraPartita); the reason of
    // a refusal is left in MsgErr.
    PartiteAperte::EsitoPartita ElaboraPartita(int CliFor, int Partita, int Anno, int CodChiuso) {
        return PartiteAperte::ElaboraPartita(CliFor, Partita, Anno, CodChiuso, MsgErr);
    }
    static int MaxPartita(int CliFor, int Anno) { return PartiteAperte::MaxPartita(CliFor, Anno); }
    static std::optional<qint32> NewCodChiuso(int CliFor) { return PartiteAperte::NewCodChiuso(CliFor); }

    QString MsgErr;  // the message of the last refused ElaboraPartita

  private:
    int contatoreS_ = 0;
};
