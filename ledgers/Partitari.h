#pragma once
// The statements of the ledger viewer, headless: the ledger of an account or a
// party with its running balance, and the lists behind the status of a financial
// chapter with the sums the viewer adds to the budget engine's figures.
//
// Every value a user chose (codes, party, dates) reaches the statements bound.
// The running balance of the ledger is summed by the grid in the order the rows
// are shown: a page continues the one before it, and a page read far off starts
// from one sum of the rows before it, so that the first screen reads only its
// own rows.

#include "common/grid/GridBand.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class claGestFin;

namespace Partitari {

// The filters of the ledger of an account or a party.
struct FiltroEP {
    int Anno = 0;                            // the current year
    bool EserciziPrecedenti = false;         // rows of every year
    int Mastro = 0, Conto = 0, Partita = 0;  // Partita 0: no account
    QString Flag;                            // the account's nature ("C", "R", ...)
    int CliFor = 0;                          // 0: no party
    QDate Dal, Al;                           // invalid: no bound
    int CodSep = 0;                          // 0: no activity chosen
};

// The filters of the cost-centre ledger: the centre's levels (0 in level 2 or 3:
// the whole branch), the responsibility centre and the base budget unit (0: any).
struct FiltroCdC {
    int Anno = 0;
    int Livello1 = 0, Livello2 = 0, Livello3 = 0;
    int CodCdR = 0;
    int CodUPB = 0;
};

// The filters of the liquidations and registrations of a party: an account of
// the financial chart (empty Tipo: none; Voce 0: the chapter itself) and the dates
// (invalid: no bound), which bound the entries and, each alone, the orders.
struct FiltroLiquidazioni {
    int Anno = 0;
    int CliFor = 0;
    QString Tipo;
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;
    QDate Dal, Al;
};

// The bands of the liquidations grid, in this order: the party's financial rows
// that liquidate a commitment row or register an assessment row (those of the
// current year, and those of earlier years still open or settled by an order of
// the current year on the residue carried from them), then the order rows that
// settle them, of the current year: payment orders on the commitment row
// ("MandatiPN"), on its carried residue ("MandatiPN2"), collection orders on the
// commitment row ("ReversaliPN3"), on the assessment row ("ReversaliPN"), on its
// carried residue ("ReversaliPN2"), payment orders on the assessment row
// ("MandatiPN3"). Every band is read only; the child rows of a page of financial
// rows are read with one statement per band.
QVector<GridBand> BandeLiquidazioni(const FiltroLiquidazioni& f, bool conProgressivo, bool conCdR,
                                    bool conUPB);
enum BandaLiquidazioni {
    BandaFin = 0,
    BandaMandatiPN = 1,
    BandaMandatiPN2 = 2,
    BandaReversaliPN3 = 3,
    BandaReversaliPN = 4,
    BandaReversaliPN2 = 5,
    BandaMandatiPN3 = 6
};
// Whether a band of the liquidations grid holds payment orders (collection orders otherwise).
bool BandaDiMandati(int banda);

// The sort of the ledger: a column of the grid, ascending or descending. An empty
// column is the ledger's own order (date and number of the entry).
struct OrdineEP {
    QString colonna;
    bool discendente = false;
    bool operator==(const OrdineEP&) const = default;
};

// Whether the ledger can be sorted on that column.
bool OrdinabileEP(const QString& colonna);

// The cost-centre rows of the year, in entry and row order or sorted on a column
// (then entry and row), with their running balance in the order shown; the centre
// and the two codes of a row may be changed (the row is written only when nobody
// changed it since it was read) when `modifica`.
GridBand BandaMovimentiCdC(const FiltroCdC& f, bool modifica, bool conCdR, bool conUPB,
                           const OrdineEP& ordine = {});
bool OrdinabileCdC(const QString& colonna);

// The read-only band of the ledger (grid dbgEP): the rows of the filter with
// their Dare, Avere and running Saldo in the order asked; a party without an
// account adds the column of the economic/patrimonial account. The band pages by
// its order (date, entry, year, row, after the column asked) and the key of its
// rows (Anno, NumReg, Riga); "Segnato" holds each row's signed amount.
GridBand BandaMovimentiEP(const FiltroEP& f, const OrdineEP& ordine = {}, bool economica = false);

// The filters of a financial account's status.
struct FiltroCapitolo {
    int Anno = 0;
    QString Tipo;                                           // "U" or "E"
    int Titolo = 0, Categoria = 0, Capitolo = 0, Voce = 0;  // Voce 0: every item of the chapter
    int CodCdR = 0;
    qint32 CodUPB = 0;
    QDate Dal, Al;
};

// The seven lists of the status, bands of their grids.
GridBand BandaImpegni(const FiltroCapitolo& f);
GridBand BandaAccertamenti(const FiltroCapitolo& f);
GridBand BandaMandati(const FiltroCapitolo& f);
GridBand BandaReversali(const FiltroCapitolo& f);
GridBand BandaPrimaNota(const FiltroCapitolo& f);
GridBand BandaResidui(const claGestFin& g, const QString& Tipo);
GridBand BandaVariazioni(const FiltroCapitolo& f, bool mostraUPB, bool mostraCdR);

// The sums of the summary panel made by the viewer itself.
struct SommeCapitolo {
    Amount CassaDiff;       // PrevisioneCassa - CassaPagatoVersato
    Amount ImpAccDaPagRis;  // liquidated (registered) and ordered (collected) not yet paid
    Amount ResDaPagRis;     // residues not yet ordered plus not yet paid
    Amount ResiduiFinali;
};
SommeCapitolo Somme(const claGestFin& g);

}  // namespace Partitari
