#pragma once
// A treasury list (table Distinte): a numbered, dated list of payment and
// collection orders drawn on one cash account, numbered separately for each
// year, series and kind (0 "Mista", 1 "Mandati", 2 "Reversali"). The record
// loads a list, gives the highest number of a sequence, ties orders to a list
// and unties them, and computes the list's totals and those carried forward
// from the earlier lists of its sequence.
//
// An order belongs to a list when its link columns (AnnoD, SerieD, TipoD,
// Distinta) equal the list's key; the list stores no count or total. The link
// columns are written by the orders engine (DocumentoOrdine), the one writer of
// the order tables.
//
// The record shows no message: every operation says what happened through its
// result, and the words of a database error stay in Errore for the caller.

#include "common/grid/GridTableWriter.h"
#include "common/report/LavoroStampa.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

class claDistinta {
  public:
    int Anno = 0;
    int Serie = 0;
    int Tipo = 0;
    int NumReg = 0;
    QDate DataReg;
    QString Descrizione;
    int Mastro = 0, Conto = 0, Partita = 0;  // the cash account
    int ContaM = 0;                          // payment orders in the list, set by TotM
    int ContaR = 0;                          // collection orders in the list, set by TotR
    // The words of the last database error.
    QString Errore;

    enum class EsitoCerca { Trovata, NonTrovata, Errore };
    // Loads the list. Not found: the fields cleared as by Clear. Error: the fields as they were.
    [[nodiscard]] EsitoCerca Cerca(int iAnno, int bSerie, int bTipo, int lNumReg);

    enum class EsitoLegame { Eseguito, Errore };
    // Ties payment order Anno/Serie/Mandato to list (Anno, Serie, Tipo, Distinta),
    // or unties it when Distinta is 0 (the four link columns Null). An order that
    // does not exist is Eseguito with nothing written; on Errore the order is unchanged.
    [[nodiscard]] EsitoLegame AggiornaMandato(int Anno, int Serie, int Mandato, int Tipo, int Distinta);
    [[nodiscard]] EsitoLegame AggiornaReversale(int Anno, int Serie, int Reversale, int Tipo, int Distinta);

    // The total of the list's payment (collection) orders; ContaM (ContaR) gets
    // their number. 0 and a count of 0 on a database error too (Errore says it).
    Amount TotM(int iAnno, int bSerie, int bTipo, int lNumReg);
    Amount TotR(int iAnno, int bSerie, int bTipo, int lNumReg);
    // The orders held by the lists of the same year, series and kind numbered
    // below lNumReg: the amounts carried forward into the list.
    Amount TotPrecM(int iAnno, int bSerie, int bTipo, int lNumReg);
    Amount TotPrecR(int iAnno, int bSerie, int bTipo, int lNumReg);
    // The four totals of a list row at once (one statement per order table), the
    // counts in ContaM and ContaR; all 0 on a database error (Errore says it).
    struct Totali {
        Amount TotM, TotR, TotPrecM, TotPrecR;
    };
    Totali CalcolaTotali(int iAnno, int bSerie, int bTipo, int lNumReg);

    // Records the identifier of the XML order flow generated for the whole list,
    // on the caller's connection and transaction. False when there is no such list.
    static bool ImpostaFlussoOI(db::Connection& c, int Anno, int Serie, int Tipo, int NumReg,
                                const QString& identificativo);

    // The number of a new list: the highest of its year, series and kind plus
    // one, taken on the caller's connection inside its transaction, so that two
    // sessions creating lists at once never get the same one.
    static int NuovoNumero(db::Connection& c, int Anno, int Serie, int Tipo);

    // Key, date, description and cash account emptied; the counts stay.
    void Clear();

    // The highest list number of the current fiscal year for the series and
    // kind: 0 when there is none; nullopt on a database error (Errore says it).
    [[nodiscard]] std::optional<int> MaxNumReg(int Serie, int Tipo);

  private:
    EsitoLegame aggiorna(bool mandato, int Anno, int Serie, int NumReg, int Tipo, int Distinta);
    Amount totale(bool mandato, int iAnno, int bSerie, int bTipo, int lNumReg, int* conta);
    Amount totalePrecedente(bool mandato, int iAnno, int bSerie, int bTipo, int lNumReg);
};

// How the lists window's grid writes table Distinte (GridBand::writer): a new
// list without a number (none or 0) is numbered by claDistinta::NuovoNumero
// inside the row's transaction and written with it; NumeroDato then holds that
// number for the window's row (0 when the row came with its own).
class ScrittoreDistinte : public TableGridWriter {
  public:
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override;
    int NumeroDato = 0;
};

// The print of one list (layout "Distinte", print environment 64): the list by
// its key, with the amounts carried forward from the lists before it.
LavoroStampa LavoroStampaDistinta(int Anno, int Serie, int Tipo, int NumReg, const Amount& TotPrecM,
                                  const Amount& TotPrecR);
