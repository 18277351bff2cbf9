#pragma once
// One fiscal year of the body: a row of table Esercizi, keyed by Anno. The run's
// current year is Globale::Esercizio(), loaded when a year is chosen.

#include "common/values/Amount.h"

#include <QString>

namespace db {
class Connection;
}

class claEsercizio {
  public:
    bool GestEC = false;
    bool GestPag = false;
    bool GestCdR = false;
    bool GestUPB = false;
    bool GestFO = false;
    bool GestCdC = false;
    bool GestSep = false;
    QString Stato;
    bool MovCapitoli = false;
    bool VerDispPdG = false;
    Amount AvanzoPresunto;
    Amount DisavanzoPresunto;
    Amount FondoCassaPresunto;
    Amount Avanzo;
    Amount Disavanzo;
    Amount FondoCassa;
    Amount EntratePresunte;
    Amount UscitePresunte;
    Amount VarResAttPresunte;
    Amount VarResPasPresunte;
    Amount CreditoIVA;
    Amount ProRata;
    bool FlPPPC = false;
    bool FlInvisibile = false;

    enum class EsitoLoad { Caricato, Mancante, Errore };
    enum class EsitoSave { Salvato, Mancante, Errore };

    // A failed read clears the fields and gives Errore (never a half-read year).
    [[nodiscard]] EsitoLoad Load(int Anno, db::Connection* cn = nullptr);
    // Writes every column; a missing year is added only with FlNuovo.
    [[nodiscard]] EsitoSave Save(int Anno, bool FlNuovo, db::Connection* cn = nullptr);
    void Clear();
};

namespace Globale {
// The run's current fiscal year.
claEsercizio& Esercizio();
// In a closed fiscal year the procedures that post or load documents do nothing:
// says so ("Questa procedura non può essere eseguita su un esercizio chiuso!") and
// answers true.
bool EsercizioChiuso();
}  // namespace Globale
