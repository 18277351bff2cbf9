#pragma once
// The change of a posted order's series (which gives it the next number of the
// new series) and of its cash account, with the journal rows that follow them:
// the financial links that point to the order, the cash row of the posting and,
// for a collection order, the payment orders tied to it. Everything is written
// in one transaction; the log text goes to table Log after the commit.

#include "orders/TipoOrdine.h"

#include <QString>

struct ModificaSerieContoDati {
    int Serie = 0, NumReg = 0;  // the order, of the current year
    bool SerieScelta = false;   // a series is chosen
    int SerieNuova = 0;
    bool ContoScelto = false;  // a cash account is chosen
    int Mastro = 0, Conto = 0, Partita = 0;
};

struct ModificaSerieContoEsito {
    bool Fatto = false;
    QString Log;                // the lines written, each ended with CR LF
    int Serie = 0, NumReg = 0;  // the order's key after the change; 0 and 0 when nothing changed
};

// Asks the confirmations, writes the change and reports it; Fatto false when it
// was refused, declined or failed, with nothing written.
ModificaSerieContoEsito ModificaSerieConto(TipoOrdine tipo, const ModificaSerieContoDati& dati);
